#include "client/timereq/interval_client.h"

#include <mutex>
#include <string_view>

#include "common/system_names.h"
#include "common/task_area.h"
#include "platform/ipc/memory.h"
#include "platform/ipc/queue.h"

namespace kova {
namespace {

using namespace std::string_view_literals;

template <class Letter>
bool isOneOf(Letter letter, std::string_view allowed) {
  return allowed.find(static_cast<char>(letter)) != std::string_view::npos;
}

IceError checkAdd(IceRequest& request) {
  constexpr std::string_view kUnkeyedTypes = "\1\2\4\6\7\12\13\14";  // 1, 2, 4, 6, 7, 10, 11, 12
  if (!isOneOf(request.subtype, "\0ADE"sv)) return IceError::badSubtype;

  const bool isTransaction = request.elementType == IceElementType::transaction;
  if (!request.key.isAll('\0')) {
    if (request.keyQualifier != 0 || !isTransaction) return IceError::badKeyedElement;
  } else if (isTransaction) {
    request.key = Name<4>::blank();
  } else if (!isOneOf(request.elementType, kUnkeyedTypes)) {
    return IceError::badElementType;
  }

  if (!isOneOf(request.elementKind, "ABDENRT")) return IceError::badElementKind;
  return isOneOf(request.elementMode, "\0DI"sv) ? IceError::none : IceError::badElementMode;
}

IceError check(IceRequest& request) {
  if (request.requestCode == IceRequestCode::add) {
    if (const IceError error = checkAdd(request); error != IceError::none) return error;
  } else if (!isOneOf(request.requestCode, "CDILNOPRSTXZ")) {
    return IceError::badRequestCode;
  }
  const bool lacksTaskArea = request.subtype != IceSubtype::external && request.taskArea.get() == nullptr;
  return lacksTaskArea ? IceError::noTaskArea : IceError::none;
}

Result<os::QueueHandle> openQueue(const IceRequest& request) {
  return os::Queue::open(systemRequestQueueName(request.systemId));
}

// A handle that dates from an earlier monitor is replaced.
Result<os::QueueHandle> queueOf(QrnTaskArea& taskArea, const IceRequest& request) {
  static std::mutex mutex;  // several threads may call with one task area
  const std::scoped_lock lock(mutex);
  if (taskArea.queueHandle.owner() == os::kNoProcess) {
    if (const Status status = openQueue(request).moveTo(taskArea.queueHandle); status != Status::ok) return status;
    taskArea.queueOwner = taskArea.queueHandle.owner();
  }
  return taskArea.queueHandle;
}

Status exchange(IceRequest& request, os::QueueHandle queue, IceQueueMsg::Handover handover) {
  const os::ProcessId monitor = queue.owner();
  const Result<os::SharedBlock> block = os::SharedBlock::allocate(sizeof(IceQueueMsg));
  if (!block) return block.status();
  const Result<os::Event> done = os::Event::create();
  if (!done) return done.status();

  IceQueueMsg& message = *block->as<IceQueueMsg>();
  message = {.marker = IceQueueMsg::kMarker, .handover = handover, .doneEvent = done->handle(), .request = request};
  Status status = handover == IceQueueMsg::Handover::given ? block->giveTo(monitor) : Status::ok;
  if (status == Status::ok) status = queue.write({.length = sizeof message, .data = block->address()});
  if (status == Status::ok) status = done->wait(os::kForever, monitor);
  if (status == Status::ok) request = message.request;
  return status;
}

Status send(IceRequest& request) {
  QrnTaskArea* taskArea = request.subtype == IceSubtype::external ? nullptr : request.taskArea.get();
  const Result<os::QueueHandle> queue = taskArea != nullptr ? queueOf(*taskArea, request) : openQueue(request);
  if (!queue) return queue.status();
  const bool gives = taskArea == nullptr || taskArea->currentTask;
  return exchange(request, *queue, gives ? IceQueueMsg::Handover::given : IceQueueMsg::Handover::notGiven);
}

}  // namespace

std::uint32_t askIntervalControl(IceRequest& request) {
  request.result = static_cast<std::uint32_t>(check(request));
  if (request.result != 0) return request.result;
  if (const Status status = send(request); status != Status::ok) request.result = codeOf(status);
  return request.result;
}

}  // namespace kova
