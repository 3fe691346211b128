#include "kova/window.h"

#include "platform/ipc/window_message.h"

uint32_t kova_window() { return *kova::os::threadWindow(); }

int kova_window_take(KovaWindowMessage* message, int32_t milliseconds) {
  if (message == nullptr) return 0;
  const auto taken = kova::os::takeMessage(kova::os::Milliseconds(milliseconds));
  if (taken) *message = {taken->id, taken->first, taken->second};
  return taken ? 1 : 0;
}
