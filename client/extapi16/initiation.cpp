// Asking the monitor to start a transaction, without a call.
#include <optional>

#include "client/extapi16/call_entries.h"
#include "common/system_names.h"
#include "kova/control_codes.h"
#include "platform/ipc/memory.h"
#include "platform/ipc/queue.h"

namespace kova {
namespace {

struct Outcome {
  std::uint16_t code;
  Status status = Status::ok;
};

std::optional<EtiTerminalKind> terminalKindOf(Name<4> kind) {
  // The first two characters decide here, whatever follows them; the other kinds must match in
  // full.
  if (kind.view().starts_with("PM")) return EtiTerminalKind::window;
  if (kind == "3270") return EtiTerminalKind::fullScreen;
  if (kind == "NONF") return EtiTerminalKind::none;
  return std::nullopt;
}

template <std::size_t N>
Name<N> zerosIfBlank(Name<N> item) {
  // Makes an item left blank look the same to the monitor as one left at zero.
  return item.isBlank() ? Name<N>{} : item;
}

std::uint16_t codeOfAnswer(Byte result) {
  if (result == 0) return ETI_RC_OK;
  // Refusals map onto consecutive return codes, so the two lists must keep the same order: a
  // result of 1 gives ETI_RC_UNKNOWN_TRANSACTION itself. A result above kLastRefusal is not taken
  // for a refusal.
  return result <= EtiBlock::kLastRefusal ? ETI_RC_UNKNOWN_TRANSACTION + result - 1 : ETI_RC_BAD_ANSWER;
}

Outcome ask(const os::SharedBlock& memory) {
  const Result<os::QueueHandle> queue = os::Queue::open(kGlobalQueueName);
  if (!queue) return {ETI_RC_NO_QUEUE, queue.status()};
  const os::ProcessId monitor = queue->owner();
  // The monitor needs access to the block before the request with its address reaches the queue.
  if (const Status status = memory.giveTo(monitor); status != Status::ok) return {ETI_RC_GIVE_FAILED, status};
  const Result<os::Event> done = os::Event::create();
  if (!done) return {ETI_RC_NO_SEMAPHORE, done.status()};

  EtiBlock& block = *memory.as<EtiBlock>();
  // Stored before the write, since the monitor may answer as soon as it has the request.
  block.doneEvent = done->raw();
  const auto request = static_cast<std::uint32_t>(GlobalRequest::initiateTransaction);
  if (const Status status = queue->write({.request = request, .data = memory.address()}); status != Status::ok) {
    return {ETI_RC_WRITE_FAILED, status};
  }
  // There is no time limit, but the monitor's process is named in the wait, and a wait that fails
  // is reported as no monitor. The result is read after a successful wait, when the answer is
  // there.
  if (const Status status = done->wait(os::kForever, monitor); status != Status::ok) return {ETI_RC_NO_MONITOR, status};
  return {codeOfAnswer(block.result)};
}

Outcome initiate(const EtiRequest& request) {
  // Opened just to see whether a monitor is active; nothing is read from it.
  if (const auto mark = os::SharedBlock::open(kActiveMarkName); !mark) return {ETI_RC_NO_MONITOR, mark.status()};
  const Result<os::SharedBlock> memory = os::SharedBlock::allocate(sizeof(EtiBlock));
  if (!memory) return {ETI_RC_NO_MEMORY, memory.status()};
  const std::optional<EtiTerminalKind> kind = terminalKindOf(request.terminalKind);
  if (!kind) return {ETI_RC_BAD_TERMINAL_KIND};

  *memory->as<EtiBlock>() = {.userId = zerosIfBlank(request.userId),
                             .password = zerosIfBlank(request.password),
                             .termModel = zerosIfBlank(request.termModel),
                             .termId = zerosIfBlank(request.termId),
                             .terminalKind = *kind,
                             .tranId = zerosIfBlank(request.tranId)};
  return ask(*memory);
}

}  // namespace

std::uint16_t _QRNETI(EtiRequest* request) {
  const Outcome outcome = initiate(*request);
  // Stays at ok when the monitor itself refuses, which tells such a refusal from a failed system
  // call.
  request->systemRc = static_cast<std::uint16_t>(outcome.status);
  return outcome.code;
}

std::uint16_t _QrnExternalTrans(EtiRequest* request) { return _QRNETI(request); }
std::uint16_t _QRNEXTERNALTRANS(EtiRequest* request) { return _QRNETI(request); }

}  // namespace kova
