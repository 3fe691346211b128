// TBLPURGE deletes the remote-terminal entries that no longer hold. Started for one terminal, it only
// asks the partner about that one and reports.
#include <vector>

#include "common/message_request.h"
#include "common/resdefs/terminal_definitions.h"
#include "common/service_request.h"
#include "platform/base/text.h"
#include "resdef/command/browse.h"

namespace kova {
namespace {

using command::kAnyCondition;
using command::Task;
using namespace resdefs;

// Limits how many entries one run examines, and so how many times it can ask a partner.
constexpr std::size_t kEntriesPerRun = 50;
constexpr Name<2> kStartedForOneTerminal = "R";

// What the partner did with its own entry for the terminal.
enum class PartnerState : Byte { removed = 0, unknown = 1, inUse = 2, noAnswer = 0xFF };

struct PartnerReply {
  static constexpr std::array<Byte, 6> kHeader = {0x07, 'C', 'f', 0x01, 0x00, 0x00};

  std::array<Byte, 6> header;
  PartnerState state;
  Reserved<93> reserved7;
};

// The question travels in the task's block, so name, system and length must be set before the
// command is issued. The command's own response is not used; the reply's header decides.
PartnerState askPartner(Task& task, Name<8> terminal, Name<4> partner) {
  PartnerReply reply{};
  task.block().name = terminal;
  task.block().systemId = partner;
  task.block().length = sizeof reply;
  task.issueInternal(Command::partnerQuery, {bytesOf(reply)});
  // The reply starts as zeros, and a zero state means removed. Without the header check, a reply
  // that was never filled in would make examine erase the entry.
  return reply.header == PartnerReply::kHeader ? reply.state : PartnerState::noAnswer;
}

// The entries are copied out first, so examine deletes records only after this browse object is
// gone. The count is tested before next, so no record is read beyond the fiftieth.
std::vector<RemoteTerminalEntry> firstEntries(Task& task) {
  std::vector<RemoteTerminalEntry> entries;
  command::Browse browse(task, kDataSetName, ResDefKey{Kind::remoteTerminal, "", ""}, kAnyCondition);
  for (RemoteTerminalEntry entry{}; entries.size() < kEntriesPerRun && browse.next(entry);) entries.push_back(entry);
  return entries;
}

// A shipped definition does not count as one made here, so examine goes on to check its entry with
// the partner.
bool isDefinedHere(Task& task, Name<4> terminal) {
  ResDefRecord record{};
  return task.read(kDataSetName, makeKey(Kind::terminal, terminal.view()), record, {.orNext = true}, kAnyCondition)
             .ok() &&
         record.as<TerminalDefinition>().origin != TerminalDefinition::Origin::shipped;
}

void examine(Task& task, const RemoteTerminalEntry& entry) {
  const auto erase = [&] {
    const RemoteTerminalEntry key{Kind::remoteTerminal, entry.localName, entry.partner, entry.remoteName, ""};
    // An entry begins with its key, so only that leading part is passed. Any condition is
    // accepted, so failing to delete does not end the run.
    task.deleteKey(kDataSetName, bytesOf(key).first(sizeof(ResDefKey)), kAnyCondition);
  };
  if (locateTerminal(task.taskArea(), entry.localName) == nullptr) {
    erase();
  } else if (isDefinedHere(task, entry.localName)) {
    return;
  }

  const TerminalEntry* const partner = locateTerminal(task.taskArea(), entry.partner);
  // If the partner is gone, or its name now belongs to another system, there is nobody to ask and
  // the entry is erased at once.
  if (partner == nullptr || partner->netName != entry.remoteName) return erase();
  const PartnerState state = askPartner(task, Name<8>(entry.localName), entry.partner);
  if (state == PartnerState::removed)
    task.logMessage(messageRequest("QRN2401I", entry.localName.view(), entry.partner.view()));
  // An entry that is in use, or whose partner gave no valid answer, is kept and can be examined
  // again in a later run.
  if (state == PartnerState::removed || state == PartnerState::unknown) erase();
}

std::array<MessageId, 2> messagesFor(PartnerState state) {
  switch (state) {
    case PartnerState::unknown: return {"QRN4301E", "QRN4304I"};
    case PartnerState::inUse: return {"QRN4300E", "QRN4303I"};
    // Covers a missing answer and any state byte without a name. A removed state does not get
    // here, because checkOne returns first.
    default: return {"QRN4302E", "QRN4305I"};
  }
}

// `names` holds the terminal's name here, and then a second one.
void checkOne(Task& task, Name<8> names) {
  // Takes the first four characters. With "T001R001" the terminal is T001, and R001 is used as the
  // first insert of the messages below.
  const Name<4> terminal(names);
  SvcRequest locate = serviceRequest(svc::kLocateTerminal, terminal);
  const SvcResult result = callService(task.taskArea(), locate);
  const TerminalEntry* const entry = locate.answer.as<TerminalEntry>().get();
  // Both tests are needed, as the pointer is used below and the result alone does not show that an
  // entry was returned.
  if (result != SvcResult::done || entry == nullptr) {
    return task.logMessage(
        messageRequest("QRN4306E", terminal.view(), decimalDigits(static_cast<unsigned>(result), 4)));
  }

  const TerminalEntry* const partner = entry->partner.get();
  const Name<4> partnerName = partner != nullptr ? partner->termId : Name<4>::blank();
  // Here the partner receives both names, whereas examine sends one name padded with blanks. An
  // entry without a partner is reported as unanswered, with a blank partner name.
  const PartnerState state = partner != nullptr ? askPartner(task, names, partnerName) : PartnerState::noAnswer;
  if (state == PartnerState::removed) return;
  for (const MessageId id : messagesFor(state)) {
    task.logMessage(messageRequest(id, names.view().substr(4), terminal.view(), partnerName.view()));
  }
}

}  // namespace

extern "C" std::int32_t TBLPURGE(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, [](Task& task) {
    // In this case the block's mapset field carries the two names, and no entry is deleted from
    // the data set.
    if (task.assign<Name<2>>(AssignItem::startCode) == kStartedForOneTerminal)
      return checkOne(task, task.block().mapset);
    for (const RemoteTerminalEntry& entry : firstEntries(task)) examine(task, entry);
  });
}

}  // namespace kova
