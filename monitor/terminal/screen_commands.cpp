/*
 * Serves SEND, RECEIVE, CONVERSE and ISSUE PRINT for tasks that have a Dialogue. What SEND puts
 * out is laid out as orders, by a Map or by the functions here, and like the data of CONVERSE goes
 * through write, which adds the control character and hands it to the Dialogue. Input comes back
 * from the Dialogue and is either spread over the fields of a map or passed on by deliverInput.
 * withMap keeps the last map in the task's state, which ties a RECEIVE to the SEND before it.
 */
#include "monitor/terminal/screen_commands.h"

#include <algorithm>

#include "platform/base/text.h"
#include "terminal/stream/builder.h"

namespace kova::monitor {
namespace {

namespace wcc = stream::wcc;

constexpr Option kFrom{1, 'F'};
constexpr Option kMapset{3, 'M'};
constexpr Option kConversation{4, 'C'};
constexpr Option kMap{9, 'M'};

constexpr Option kText{0, 'T'};
constexpr Option kCursor{2, 'C'};
constexpr Option kNewLines{3, 'N'};
constexpr Option kAlarm{4, 'A'};
constexpr Option kErase{5, 'E'};
constexpr Option kEraseUnprotected{5, '1'};
constexpr Option kLength{6, 'L'};
constexpr Option kPrint{7, 'P'};
constexpr Option kWait{8, 'W'};
constexpr Option kControl{9, 'C'};
constexpr Option kControlCharacter{9, '1'};
constexpr Option kResetModified{11, 'F'};
constexpr Option kDataOnly{12, 'D'};
constexpr Option kFormFeed{13, 'F'};

constexpr Option kIssuePrint{7, 'P'};

// Printer controls, in their ASCII form: a printer honours them when it prints unformatted.
constexpr char kFormFeedCharacter = '\f';
constexpr char kNewLine = '\n';
constexpr char kEndOfMessage = 0x19;

constexpr Option kSet{0, 'S'};
constexpr Option kBuffer{5, 'B'};
constexpr Option kAsIs{6, 'A'};
constexpr Option kMaxLength{7, 'M'};
constexpr Option kNoTruncate{8, 'N'};

// INTO and SET share this slot: the data is copied to where it points for INTO, while SET has an
// address stored in it.
constexpr Slot kIntoSlot = Slot::p0;
constexpr Slot kFromSlot = Slot::p1;
constexpr Slot kLengthSlot = Slot::p2;

Dialogue& dialogueOf(Task& task) { return *task.facility<Dialogue>(); }

ConstBytes outputOf(const Request& request) {
  return request.has(kFrom) && request.length() > 0 ? request.bytes(kFromSlot, request.length()) : ConstBytes();
}

// Unless the program gives a control character of its own, every write frees the keyboard.
char controlCharacter(const Request& request) {
  if (request.has(kControlCharacter)) return request.name()[0];
  // A write with no map, text or control option also resets the modified tags, without being asked
  // to.
  const bool plain = !request.has(kMap) && !request.has(kText) && !request.has(kControl);
  unsigned bits = wcc::kFreeKeyboard;
  if (plain || request.has(kResetModified)) bits |= wcc::kResetModified;
  if (request.has(kAlarm)) bits |= wcc::kAlarm;
  // Text laid out with new-line characters is printed as it stands, its lines ended by them.
  if (request.has(kPrint)) bits |= wcc::kStartPrint | (request.has(kNewLines) ? 0 : wcc::kPrint80);
  return static_cast<char>(stream::encodeSixBits(bits));
}

Response write(Dialogue& dialogue, const Request& request, std::string orders) {
  // Checked before anything is sent, so that a write that is too long does not erase the
  // unprotected fields first.
  if (orders.size() > kMaxStreamSize - stream::kWriteHeaderSize) return Condition::lengErr;
  if (request.has(kEraseUnprotected)) dialogue.send({.command = TerminalCommand::eraseAllUnprotected});
  const TerminalCommand command = request.has(kErase) ? TerminalCommand::eraseWrite : TerminalCommand::write;
  dialogue.send({command, controlCharacter(request), std::move(orders)});
  if (request.has(kWait)) dialogue.flush();
  return {};
}

// The position that CURSOR gives as a number.
std::optional<stream::Position> statedCursor(const Request& request, const ScreenFormat& format) {
  if (!request.has(kCursor) || request.block().cursor < 0) return std::nullopt;
  // The program counts from 0 and the stream from 1. On a screen of 1920 cells, 0 becomes 1, and
  // 5000 is held to 1920.
  return std::min(static_cast<unsigned>(request.block().cursor) + 1, format.cells());
}

// Breaks lines between words and at new-line characters; nothing when there would be more than `most`.
std::optional<std::vector<std::string_view>> textLines(std::string_view text, const ScreenFormat& format,
                                                       std::size_t most) {
  std::vector<std::string_view> lines;
  while (!trimmedRight(text).empty()) {
    // Reached only while there is text left, so exactly `most` lines still pass.
    if (lines.size() == most) return std::nullopt;
    std::string_view line = upTo(text, '\n');
    // The search includes the blank just behind a full line, so a word that ends in the last
    // column stays whole. With 10 columns, "hello world again" breaks at 5, then again at 5. A
    // word with no blank before it is cut at the width.
    if (line.size() > format.columns)
      line = line.substr(0, std::min<std::size_t>(line.rfind(' ', format.columns), format.columns));
    lines.push_back(line);
    text.remove_prefix(line.size());
    // Drops just the one separator, so two new-line characters in a row give an empty line. It
    // also moves the text on when the line itself was empty.
    if (text.starts_with(' ') || text.starts_with('\n')) text.remove_prefix(1);
  }
  return lines;
}

// Each line on a row of its own; with NLEOM one after the other, each ended by a new-line character and the
// last by an end-of-message character, so that a printer prints them as lines however wide it is, and a page
// may have more lines than the screen has rows.
bool layOutText(stream::Builder& orders, std::string text, const Request& request, const ScreenFormat& format) {
  // Put in before the lines are broken, so it takes up one column of the first line.
  if (request.has(kFormFeed)) text.insert(text.begin(), kFormFeedCharacter);
  const auto lines = textLines(text, format, request.has(kNewLines) ? format.cells() : format.rows);
  if (!lines) return false;
  if (!request.has(kNewLines)) {
    for (unsigned row = 1; row <= lines->size(); ++row) orders.at(row, 1).text((*lines)[row - 1]);
    return true;
  }
  std::string printed;
  for (const std::string_view line : *lines) (printed += line) += kNewLine;
  // Replaces the last new-line character rather than following it: "AB" and "C" become five
  // characters, with the end of message as the fifth.
  if (!printed.empty()) printed.back() = kEndOfMessage;
  // The line ends take cells too, so the limit can be checked only now.
  if (printed.size() > format.cells()) return false;
  orders.at(1).text(printed);
  return true;
}

Response sendWithoutMap(Dialogue& dialogue, const Request& request) {
  const ScreenFormat& format = dialogue.format();
  stream::Builder orders(format.columns);
  if (!request.has(kText)) {
    if (request.has(kFormFeed)) orders.text(std::string_view(&kFormFeedCharacter, 1));
    // The program's bytes go out as they are, with any orders that it has put into them.
    orders.raw(outputOf(request));
  } else if (!layOutText(orders, std::string(asText(outputOf(request))), request, format)) {
    return Condition::lengErr;
  }
  if (const auto cursor = statedCursor(request, format)) orders.at(*cursor).cursor();
  return write(dialogue, request, orders.string());
}

Response sendMap(Dialogue& dialogue, const Request& request, const Map& map) {
  MapOutput output{.dataOnly = request.has(kDataOnly),
                   .cursorAsMarked = request.has(kCursor),
                   .cursor = statedCursor(request, dialogue.format())};
  // Without FROM the symbolic map stays empty, so the map's own texts are used. A LENGTH shorter
  // than the map leaves the fields beyond it unset.
  if (request.has(kFrom))
    output.symbolic = request.bytes(kFromSlot, request.has(kLength) ? request.length() : map.symbolicSize());
  return write(dialogue, request, map.compose(output, dialogue.format()));
}

Dialogue::Case caseOf(const Request& request) {
  return request.has(kAsIs) ? Dialogue::Case::asTyped : Dialogue::Case::asDefined;
}

Response withKey(Response response, bool keyPressed = true) {
  response.keyPressed = keyPressed;
  return response;
}

Response receiveMap(Dialogue& dialogue, const Request& request, const Map& map) {
  const bool fromTerminal = !request.has(kFrom);
  const std::string data = fromTerminal ? dialogue.receive(caseOf(request)) : std::string(asText(outputOf(request)));
  // These are views into `data`, which therefore has to live until distribute is done.
  const std::vector<InputField> fields = fieldsOf(data);
  std::vector<Byte> symbolic(map.symbolicSize());
  map.distribute(fields, dialogue.format(), symbolic);

  if (request.has(kSet)) {
    request.operand<Far<>>(kIntoSlot) = dialogue.setBuffer.assign(symbolic);
  } else if (request.letterAt(kSet.position) != ' ') {
    copyBytes(request.bytes(kIntoSlot, symbolic.size()), symbolic);
  }
  // The symbolic map, all zeros in this case, has already been delivered when MAPFAIL is returned.
  // With FROM no key was pressed, as the terminal was not read.
  return withKey(fields.empty() ? Condition::mapFail : Condition::normal, fromTerminal);
}

// MAXLENGTH, else for INTO the LENGTH that the program passes in.
std::size_t inputLimit(const Request& request) {
  if (request.has(kMaxLength)) return request.block().count;
  if (request.has(kSet) || !request.uses(kLengthSlot)) return kMaxStreamSize;
  // A negative LENGTH counts as 0, which would otherwise turn into a huge limit.
  return static_cast<std::size_t>(std::max<std::int16_t>(request.operand<BeInt16>(kLengthSlot), 0));
}

// When input is cut, LENGTH tells how long it was; with NOTRUNCATE the rest waits for the next RECEIVE.
Response deliverInput(Task& task, const Request& request, std::string data) {
  // With neither INTO nor SET nothing is delivered, but the caller has read the terminal by then,
  // so the program still waits for the operator.
  if (request.letterAt(kSet.position) == ' ') return {};
  Dialogue& dialogue = dialogueOf(task);
  const std::size_t limit = inputLimit(request);
  const bool keepsRest = data.size() > limit && request.has(kNoTruncate);
  if (keepsRest) {
    // Kept before the resize throws it away. With 25 characters and a limit of 10, 15 wait for the
    // next RECEIVE, LENGTH becomes 10 and the response is normal; without NOTRUNCATE, LENGTH
    // becomes 25 and the response is LENGERR.
    dialogue.keepRest(data.substr(limit));
    data.resize(limit);
  }
  task.block().flags.complete = keepsRest ? 0 : 0xFF;

  const ConstBytes delivered = slice(asBytes(data), 0, limit);
  if (request.has(kSet)) {
    request.operand<Far<>>(kIntoSlot) = dialogue.setBuffer.assign(delivered);
  } else if (!delivered.empty()) {
    copyBytes(request.bytes(kIntoSlot, delivered.size()), delivered);
  }
  // LENGTH goes in as the limit and comes out as the size, so inputLimit has to read it before
  // this line.
  if (request.uses(kLengthSlot)) request.operand<Be16>(kLengthSlot) = static_cast<std::uint16_t>(data.size());
  return data.size() > limit ? Condition::lengErr : Condition::normal;
}

Response receive(Task& task, const Request& request) {
  if (request.has(kBuffer)) return deliverInput(task, request, dialogueOf(task).readBuffer());
  return withKey(deliverInput(task, request, dialogueOf(task).receive(caseOf(request))));
}

Response converse(Task& task, const Request& request) {
  const Response sent = write(dialogueOf(task), request, std::string(asText(outputOf(request))));
  // When the write is refused, the operator is not asked for anything.
  return sent.normal() ? receive(task, request) : sent;
}

// Holds a share of the map, so that it outlives its replacement in the library.
struct LastMap : TaskState {
  ScreenKey key{};
  std::shared_ptr<const Map> map;
};

using MapCommand = Response(Dialogue&, const Request&, const Map&);

Response withMap(MapLibrary& maps, Task& task, const Request& request, MapCommand command) {
  Dialogue& dialogue = dialogueOf(task);
  // Without MAPSET, the map's name serves for both parts of the key.
  const ScreenKey key{request.has(kMapset) ? request.block().mapset : request.name(), request.name()};
  // The answer to a screen is read by the very map that made it, whatever the file holds by then.
  LastMap& last = task.state<LastMap>();
  // A SEND looks the map up afresh. A RECEIVE does so only for another key or when no map was
  // found last time.
  if (request.command() == Command::send || !last.map || last.key != key) last.map = maps.find(key);
  last.key = key;
  const Map* const map = last.map.get();
  if (map == nullptr) return Condition::invReq;
  if (!map->fits(dialogue.format())) return Condition::invMpSz;
  // Noted only once the map is known to fit, so a refused one does not show in ASSIGN.
  dialogue.noteMap(map->rows(), map->columns());
  return command(dialogue, request, *map);
}

bool isForTerminal(Task& task, const Request& request) {
  return task.facility<Dialogue>() != nullptr && !request.has(kConversation);
}

bool asksToPrint(Task& task, const Request& request) {
  return task.facility<Dialogue>() != nullptr && request.has(kIssuePrint);
}

// As the print key would; the keyboard stays as it is.
Response issuePrint(Task& task, const Request&) {
  dialogueOf(task).print(static_cast<char>(stream::encodeSixBits(wcc::kStartPrint | wcc::kPrint80)));
  return {};
}

}  // namespace

// The handlers hold `maps` by reference, so it has to live as long as they can be called.
void serveScreenCommands(CommandTable& commands, MapLibrary& maps) {
  commands.serve(Command::send, isForTerminal, [&maps](Task& task, const Request& request) {
    return request.has(kMap) ? withMap(maps, task, request, sendMap) : sendWithoutMap(dialogueOf(task), request);
  });
  commands.serve(Command::receive, isForTerminal, [&maps](Task& task, const Request& request) {
    return request.has(kMap) ? withMap(maps, task, request, receiveMap) : receive(task, request);
  });
  commands.serve(Command::converse, isForTerminal, converse);
  commands.serve(Command::issue, asksToPrint, issuePrint);
}

}  // namespace kova::monitor
