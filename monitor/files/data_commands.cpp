/*
 * Turns the outcome of file and queue work into command responses, and moves operands between a
 * request and its data. Code deep in a handler throws Refused, directly or through check, and the
 * wrapper round the handler turns that into a condition. deliverRecord and choiceAt work on the
 * request's operands and keep no state of their own.
 */
#include "monitor/files/data_commands.h"

#include <fmt/core.h>

#include <algorithm>

#include "monitor/commands/families.h"
#include "monitor/core/log.h"

namespace kova::monitor {
namespace {

constexpr Option kSet{0, 'S'};
constexpr Option kLength{1, 'L'};

}  // namespace

CommandTable::Handler refusable(CommandTable::Handler handler) {
  return [handler = std::move(handler)](Task& task, const Request& request) -> Response {
    // Only Refused is caught here; the Abend that check throws for a deadlock goes on to the
    // caller.
    try {
      return handler(task, request);
    } catch (const Refused& refused) {
      return refused.condition;
    }
  };
}

CommandTable::Handler localCommand(CommandTable::Handler handler) {
  return [handler = refusable(std::move(handler))](Task& task, const Request& request) -> Response {
    // The captured handler is already the refusable one, and it does not run at all when another
    // system is named.
    return namesOtherSystem(task, request) ? Condition::sysIdErr : handler(task, request);
  };
}

void check(Task& task, filemgr::FileStatus status, std::string_view what) {
  using enum filemgr::FileStatus;
  switch (status) {
    case ok: return;
    case keyNotFound:
    case endOfFile:
    case badRecordNumber: throw Refused{Condition::notFnd};
    case duplicateKey: throw Refused{Condition::dupRec};
    case badRecordLength: throw Refused{Condition::lengErr};
    case readOnly:
    case keyNotModifiable:
    case conflict: throw Refused{Condition::invReq};
    case deadlock: throw Abend{kAbendDeadlock, fmt::format("{}: {}", what, describe(status))};
    default:
      // Cancelling a task interrupts its file client, so cancellation is ruled out before the
      // status is logged as trouble with the file.
      task.throwIfCancelled();
      logLine(fmt::format("Transaction {} cannot use {}: {}", task.tranId().text(), what, describe(status)));
      throw Refused{status == diskFull ? Condition::noSpace : Condition::ioErr};
  }
}

Response deliverRecord(const Request& request, ConstBytes record, LentBuffer& lent) {
  if (request.has(kSet)) {
    request.operand<Far<>>(Slot::p0) = lent.assign(record);
    if (request.has(kLength)) request.operand<Be16>(Slot::p1) = static_cast<std::uint16_t>(record.size());
    return {};
  }
  if (request.has(kLength)) return request.deliver(record, Slot::p0, Slot::p1);
  copyBytes(request.bytes(Slot::p0, record.size()), record);
  return {};
}

// OPEN and OPENSTATUS have one letter, as have other such pairs: only the operand tells them apart.
std::optional<Cvda> choiceAt(const Request& request, Slot slot, Keywords keywords) {
  const char letter = request.letterAt(static_cast<std::size_t>(slot));
  if (letter == ' ') return std::nullopt;
  const auto* chosen = keywords.end();
  if (request.uses(slot)) {
    const Cvda value = request.operand<Be<Cvda>>(slot);
    if (value == Cvda::ignore) return std::nullopt;
    // With the pairs O for open and C for closed, a slot that holds closed selects the second pair
    // even if the letter is O.
    chosen = std::ranges::find(keywords, value, &std::pair<char, Cvda>::second);
  } else {
    chosen = std::ranges::find(keywords, letter, &std::pair<char, Cvda>::first);
  }
  // An unlisted letter or value ends here, so chosen points at a pair below.
  refuseUnless(chosen != keywords.end(), Condition::invReq);
  return chosen->second;
}

}  // namespace kova::monitor
