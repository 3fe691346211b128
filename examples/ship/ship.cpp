// A sample transaction program: ships a READ, a WRITEQ and a LINK to the mirror of another system, and commits.
// At a terminal: SHIP sysid. When it is called, its COMMAREA names the system and takes the report.
#include "examples/ship/conversation.h"
#include "intersys/shipwire/ship_message.h"
#include "platform/base/text.h"

namespace kova::example {
namespace {

using ship::Form;
using ship::Group;
using ship::ShipMessage;

// The three functions share one number; the group in the request (files, queues or programs) tells
// them apart.
constexpr Byte kRead = 0x02;
constexpr Byte kWriteQueue = 0x02;
constexpr Byte kLink = 0x02;

// The flags of the items.
constexpr Byte kName = 0x02;
constexpr Byte kRecord = 0x04;
constexpr Byte kRecordLength = 0x06;
constexpr Byte kKey = 0x08;
// Flags have a meaning only within their function: 0x04 is the record in a READ but the length of
// the COMMAREA in a LINK, and 0x06 is shared in the same way.
constexpr Byte kCommareaLength = 0x04;
constexpr Byte kCommarea = 0x06;

constexpr std::array<Byte, 6> kNoOptions{};
constexpr std::array<Byte, 1> kTemporaryStorage{2};

// Thrown by ask and caught in shipTo, so the steps between them need no error handling. It carries
// finished report lines and does not derive from std::exception.
struct Failure {
  std::vector<std::string> lines;
};

// What a result means depends on the link, and the page on links tells.
Failure failureOf(const Conversation& partner) {
  // result() and partnersText() describe the last exchange, so this has to run before another one.
  Failure failure{{"The conversation failed with result " + std::to_string(partner.result()) + '.'}};
  if (!partner.partnersText().empty()) {
    failure.lines.back() += " The partner says why:";
    failure.lines.push_back(partner.partnersText());
  }
  failure.lines.emplace_back("docs/links.md says what the result means and what to do.");
  return failure;
}

// The answer lasts only until the next exchange, so each step turns the reply into a string before
// it returns. A conversation that breaks off and a reply that cannot be parsed both end the
// remaining steps.
ShipMessage ask(Conversation& partner, const ShipMessage& request) {
  const std::optional<ConstBytes> answer = partner.exchange(ship::encode(request));
  if (!answer) throw failureOf(partner);
  const std::optional<ShipMessage> reply = ship::parse(*answer);
  if (!reply) throw Failure{{"The partner's reply makes no sense."}};
  return *reply;
}

// A missing item is reported as a refusal and not thrown, so the next step still runs.
std::string itemOf(const ShipMessage& reply, Byte flag) {
  const auto found = std::ranges::find(reply.items, flag, &ship::Item::flag);
  return found == reply.items.end() ? "refused" : std::string(trimmed(asText(found->data)));
}

// Every system has the file of message texts.
std::string read(Conversation& partner) {
  // The file name is put into the partner's character set, whereas the key in the request below
  // goes out unconverted.
  const std::vector<Byte> file = partner.spelt("QRNMGFMG");
  const Be16 length = 80;
  const ShipMessage request{.form = Form::items,
                            .group = Group::files,
                            .function = kRead,
                            .parameters = {kNoOptions},
                            .items = {{kName, file}, {kKey, asBytes("QRN5802I")}, {kRecordLength, bytesOf(length)}}};
  return "READ: " + itemOf(ask(partner, request), kRecord);
}

std::string writeQueue(Conversation& partner) {
  const std::vector<Byte> queue = partner.spelt("SHIPPED");
  const ShipMessage request{.form = Form::plainData,
                            .group = Group::queues,
                            .function = kWriteQueue,
                            .fixed = kTemporaryStorage,
                            .parameters = {queue},
                            .data = asBytes("Greetings from afar")};
  // The item number is read from the reply's parameter. A null pointer is taken as a refusal,
  // which leaves the conversation usable for the LINK.
  const Be16* const item = recordIn<Be16>(ask(partner, request).parameter(1));
  return item == nullptr ? "WRITEQ: refused" : "WRITEQ: item " + std::to_string(*item) + " of queue SHIPPED";
}

std::string link(Conversation& partner) {
  constexpr std::string_view kText = "hello, partner";
  const std::vector<Byte> program = partner.spelt("UPPER");
  // Taken from kText, here 14, so that the length item always agrees with the data item.
  const Be16 length = kText.size();
  const ShipMessage request{
      .form = Form::items,
      .group = Group::programs,
      .function = kLink,
      .parameters = {kNoOptions},
      .items = {{kName, program}, {kCommareaLength, bytesOf(length)}, {kCommarea, asBytes(kText)}}};
  return "LINK: " + itemOf(ask(partner, request), kCommarea);
}

// Returns the report as lines without regard to their destination, because run formats them
// differently for a caller and for a terminal.
std::vector<std::string> shipTo(command::Task& task, std::string_view sysId) {
  if (sysId.empty()) return {"Name the system id of a connection, as in SHIP BBBB. CEDA defines connections."};
  // Upper case lets SHIP bbbb find connection BBBB.
  const Name<4> connection = Name<4>(sysId).upperCased();
  Conversation partner(task, connection);
  if (!partner.isDefined()) {
    return {"Connection " + std::string(connection.text()) + " is not defined here.",
            "Choose 5 in CEDA to see the connections or add one; then enter SHIP and its id."};
  }
  // Declared outside the try block, so the lines of finished steps survive a failure. If WRITEQ
  // fails, the report keeps its READ line and adds the reason; LINK and the commit are not
  // attempted.
  std::vector<std::string> report;
  try {
    for (const auto step : {read, writeQueue, link}) report.push_back(step(partner));
    report.emplace_back(partner.commit() ? "Committed." : "Not committed.");
  } catch (const Failure& failure) {
    report.insert(report.end(), failure.lines.begin(), failure.lines.end());
  }
  return report;
}

void run(command::Task& task) {
  constexpr std::size_t kColumns = 80;
  std::string text;
  if (!task.commarea().empty()) {
    // The system id is a view into the COMMAREA, so the whole report is built in `text` before the
    // area is overwritten.
    for (const std::string& line : shipTo(task, trimmed(asText(task.commarea())))) text += line + '\n';
    return copyPadded(task.commarea(), asBytes(text));
  }
  auto typed = Name<kColumns>::blank();
  task.receive(typed, Condition::lengErr);
  const std::string_view input = trimmed(typed.view());
  // The first word is the transaction's own name: "SHIP BBBB" leaves BBBB, and "SHIP" alone leaves
  // nothing, which shipTo answers with a hint. Padding to 80 columns makes the next line start on
  // a new row without a line break.
  for (const std::string& line : shipTo(task, trimmed(input.substr(upTo(input, ' ').size()))))
    text += padded(line, kColumns);
  task.sendText(text, {.erase = true, .freeKeyboard = true});
}

}  // namespace
}  // namespace kova::example

// C linkage keeps the symbol's name unmangled, so it can be found as SHIPDEMO.
extern "C" std::int32_t SHIPDEMO(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea, kova::example::run);
}
