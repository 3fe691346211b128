// CMDINTRP, the transaction CECI: the operator types a command, sees it checked, runs it and inspects the
// result. One task converses until PF3.

#include "cmdtools/cmdintrp/command_screen.h"
#include "cmdtools/cmdintrp/runner.h"
#include "cmdtools/cmdintrp/variable_screens.h"
#include "common/installed_tables.h"
#include "common/task_area.h"
#include "platform/base/text.h"
#include "resdef/command/assistance.h"
#include "terminal/stream/codes.h"

namespace kova::interp {
namespace {

using command::kAnyCondition;
using command::Task;

constexpr Byte kDisplayTerminal = 0x91;
constexpr Name<2> kStartedByInput = "TD";
constexpr std::size_t kMessagesShown = 18;

enum class Screen : std::uint8_t { command, variables, value, block, messages };

// What the next ENTER does on the command screens.
enum class Pending : std::uint8_t { check, takeDefault, run };

bool runsOnDisplay(Task& task) {
  std::array<Byte, 2> code{};
  return task.assign(AssignItem::termCode, code, Condition::invReq) == Condition::normal && code[0] == kDisplayTerminal;
}

// What was typed behind the transaction code on a clear screen.
std::string firstCommandLine(Task& task) {
  constexpr std::size_t kLongestLine = 69;
  if (task.assign<Name<2>>(AssignItem::startCode) != kStartedByInput) return {};
  auto input = Name<124>::blank();
  task.receive(input, kAnyCondition);
  if (input[0] == stream::order::kSetBufferAddress) return {};
  const std::string_view typed = trimmed(input.view());
  return std::string(trimmed(asText(slice(asBytes(typed), sizeof(Name<4>), kLongestLine))));
}

// The inquiry brings the task's file table up to date with the file's definition.
std::size_t keyLengthOf(Task& task, Name<8> file) {
  constexpr Descriptor kByFileName = "         F      ";
  task.block().name = file;
  if (task.issue(Command::inquireFile, kByFileName, {}, kAnyCondition) != Condition::normal) return 0;
  const FileEntry* const entry = findFile(task.taskArea().fileTable, file);
  return entry != nullptr ? entry->keyLength.value() : 0;
}

class Conversation {
 public:
  explicit Conversation(Task& task) : task_(task), line_(firstCommandLine(task)), snapshot_(task.block()) {}

  void run() {
    checkLine();
    for (Reply reply = converse(); reply.key != Aid::pf3; reply = converse()) respond(reply);
    leaveCommandLine();
  }

 private:
  // --- The screens ---

  [[nodiscard]] Name<8> currentMap() const {
    const bool inHex = notation_ == Notation::hexadecimal;
    switch (screen_) {
      case Screen::variables: return inHex ? maps::VariableHexScreen::kMap : maps::VariableScreen::kMap;
      case Screen::value: return inHex ? maps::ValueHexScreen::kMap : maps::ValueScreen::kMap;
      case Screen::block: return maps::BlockScreen::kMap;
      case Screen::messages: return maps::MessageScreen::kMap;
      case Screen::command: break;
    }
    return command_.verb == nullptr ? maps::VerbScreen::kMap : maps::CommandScreen::kMap;
  }

  // Shows the current screen and takes in what was typed on it.
  Reply converse() {
    edited_ = false;
    complaints_ = {};
    Reply reply = converseOnScreen();
    if (reply.commandLine) {
      line_ = *reply.commandLine;
      options_ = {};
    }
    if (edited_ || reply.commandLine) checkLine();
    if (!complaints_.empty()) {
      const Lines lines = textsOf(complaints_);
      messageLines_.insert(messageLines_.begin(), lines.begin(), lines.end());
      notice_ = lines.front();
      pending_ = Pending::check;
    }
    return reply;
  }

  Reply converseOnScreen() {
    switch (screen_) {
      case Screen::variables: return converseOnVariables();
      case Screen::value: return converseOnValue();
      case Screen::block:
        return converseOnLines<maps::BlockScreen>(blockLines(snapshot_, blockPage_, notation_),
                                                  {"EXEC INTERFACE BLOCK:"});
      case Screen::messages: return converseOnMessages();
      case Screen::command: break;
    }
    return command_.verb == nullptr ? converseOnLines<maps::VerbScreen>(verbLines(), captions_) : converseOnCommand();
  }

  template <class Map>
  Reply turn(Map& map, Captions captions) {
    if (!notice_.empty()) captions.message = std::exchange(notice_, {});
    return frame_.converse(currentMap(), map, line_, captions);
  }

  template <class Map>
  Reply converseOnLines(const Lines& lines, const Captions& captions) {
    Map map{};
    for (std::size_t index = 0; index < std::min(lines.size(), std::size(map.lines)); ++index) {
      map.lines[index].set(lines[index]);
    }
    return turn(map, captions);
  }

  Reply converseOnMessages() {
    Lines lines = messageLines_.empty() ? Lines{"There are no messages."} : messageLines_;
    lines.resize(kMessagesShown);
    return converseOnLines<maps::MessageScreen>(lines, {"Messages"});
  }

  Reply converseOnCommand() {
    maps::CommandScreen map{};
    options_.show(map, command_, notation_);
    Reply reply = turn(map, captions_);
    edited_ = options_.take(map, command_, notation_, complaints_);
    return reply;
  }

  Reply converseOnVariables() {
    maps::VariableScreen map{};
    showVariables(map, variables_, notation_);
    Reply reply = turn(map, {"Variable   Length Value"});
    edited_ = reply.key == Aid::enter && takeVariables(map, variables_, notation_, complaints_);
    return reply;
  }

  Reply converseOnValue() {
    maps::ValueScreen map{};
    value_->show(map, notation_);
    Reply reply = turn(map, {value_->title()});
    edited_ = reply.key == Aid::enter && value_->take(map, notation_, complaints_);
    return reply;
  }

  // --- The keys ---

  void respond(const Reply& reply) {
    switch (reply.key) {
      case Aid::enter: return enter(reply);
      case Aid::pf1: return showHelp();
      case Aid::pf2:
        notation_ = notation_ == Notation::characters ? Notation::hexadecimal : Notation::characters;
        break;
      case Aid::pf4:
        screen_ = Screen::block;
        blockPage_ = 1;
        break;
      case Aid::pf5: screen_ = Screen::variables; break;
      case Aid::pf6: return userScreen_.show();
      case Aid::pf7: return back();
      case Aid::pf8: return forward();
      case Aid::pf9:
        if (screen_ != Screen::messages) previousScreen_ = std::exchange(screen_, Screen::messages);
        break;
      default:
        if (screen_ == Screen::variables || screen_ == Screen::value) break;
        screen_ = Screen::command;
        checkLine();
    }
  }

  // Only a command that the operator has seen checked, and has left as it was, is run.
  void enter(const Reply& reply) {
    if (!complaints_.empty()) return;
    if (reply.commandLine) {
      screen_ = Screen::command;
      return;
    }
    switch (screen_) {
      case Screen::command:
        if (edited_) return;
        if (pending_ == Pending::run) return runCommand();
        return checkLine(pending_ == Pending::takeDefault ? LoneVerb::takeDefault : LoneVerb::offerObjects);
      case Screen::variables:
        if (VariableEntry* const variable = variableOnRow(variables_, reply.row)) {
          value_.emplace(*variable);
          screen_ = Screen::value;
        } else if (!edited_) {
          screen_ = Screen::command;
        }
        break;
      case Screen::value:
        if (!edited_) screen_ = Screen::variables;
        break;
      case Screen::block: screen_ = Screen::command; break;
      case Screen::messages: screen_ = previousScreen_; break;
    }
  }

  void back() {
    if (screen_ == Screen::command) options_.back();
    if (screen_ == Screen::value) value_->back(notation_);
    if (screen_ == Screen::block) blockPage_ = 1;
  }

  void forward() {
    if (screen_ == Screen::command) options_.forward();
    if (screen_ == Screen::value) value_->forward(notation_);
    if (screen_ == Screen::block) blockPage_ = 2;
  }

  void showHelp() {
    if (command::linkHelp(task_, currentMap(), kAnyCondition) == Condition::normal && task_.block().eibResp2 == 0)
      return;
    notice_ = textOf(messageRequest(msg::kHelpUnavailable)).value_or("QRN0215E Help unavailable");
  }

  // ENTER then starts a new conversation on the same command.
  void leaveCommandLine() {
    Name<82> text{};
    copyBytes(bytesOf(text), asBytes(line_.empty() ? "CECI" : "CECI " + withoutPasswords(line_, command_)));
    task_.send(text);
  }

  // --- The command ---

  void checkLine(LoneVerb lone = LoneVerb::offerObjects) {
    command_ = check(line_, variables_, lone, [this](Name<8> file) { return keyLengthOf(task_, file); });
    captions_ = captionsOf(command_);
    messageLines_ = textsOf(command_.messages);
    pending_ = Pending::check;
    if (command_.verdict == Verdict::needsObject) pending_ = Pending::takeDefault;
    if (command_.verdict == Verdict::sound) pending_ = Pending::run;
  }

  void runCommand() {
    const Outcome outcome = interp::run(task_, command_, userScreen_);
    line_ = withoutPasswords(line_, command_);
    snapshot_ = outcome.snapshot;
    captions_ = {"Command execution complete", outcome.responseLine()};
    pending_ = Pending::check;
  }

  std::optional<std::string> textOf(MessageRequest request) {
    task_.fetchMessage(request);
    return request.succeeded() ? std::optional<std::string>(request.reply.line()) : std::nullopt;
  }

  Lines textsOf(const MessageList& messages) {
    Lines lines;
    for (const MessageRequest& request : messages.kept()) {
      lines.push_back(
          textOf(request).value_or("Message retrieval error for message " + std::string(request.msgId.view())));
    }
    return lines;
  }

  Task& task_;
  Frame frame_{task_};
  UserScreen userScreen_{task_};
  VariableList variables_{task_.terminalId()};

  std::string line_;
  ParsedCommand command_;
  Pending pending_ = Pending::check;
  Captions captions_;
  Lines messageLines_;
  WJXEIBLK snapshot_;  // after the operator's last command

  Screen screen_ = Screen::command;
  Screen previousScreen_ = Screen::command;  // where the message screen leads back to
  Notation notation_ = Notation::characters;
  OptionView options_;
  std::optional<ValueView> value_;
  unsigned blockPage_ = 1;
  std::string notice_;  // takes the message line of the next screen

  // Of the last turn: whether a value was typed over, and what was wrong with that.
  bool edited_ = false;
  MessageList complaints_;
};

}  // namespace

extern "C" std::int32_t CMDINTRP(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, [](Task& task) {
    if (runsOnDisplay(task)) Conversation(task).run();
  });
}

}  // namespace kova::interp
