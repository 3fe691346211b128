#include "platform/ipc/window_message.h"

#include "platform/ipc/queue.h"

namespace kova::os {

Result<WindowHandle> threadWindow() {
  thread_local Queue window;
  // The child of a fork finds its parent's window here.
  if (!window || window.owner() != currentProcess()) {
    if (const Status status = Queue::create().moveTo(window); status != Status::ok) return status;
  }
  return window.raw();
}

Status postMessage(WindowHandle window, const WindowMessage& message) {
  return QueueHandle(window).write({.request = message.id, .length = message.first, .data = Far<>(message.second)});
}

Result<WindowMessage> takeMessage(Milliseconds limit) {
  const Result<WindowHandle> window = threadWindow();
  if (!window) return window.status();
  const Result<QueueElement> element = QueueHandle(*window).read(limit);
  if (!element) return element.status() == Status::queueEmpty ? Status::timeout : element.status();
  return WindowMessage{.id = element->request, .first = element->length, .second = element->data.raw()};
}

}  // namespace kova::os
