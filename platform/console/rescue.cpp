/*
 * Puts the terminal back before a fatal signal ends the process. armRescue saves the settings and
 * then installs the handler, so the handler never runs without them; setRescueSequence appends
 * output for it. Arming empties that output, so the sequence has to be set afterwards.
 */
#include "platform/console/rescue.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/base/text.h"

namespace kova::os {
namespace {

constexpr int kFatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGTERM};

// Plain data, since a signal handler reads it.
struct {
  termios settings;
  Byte sequence[128];
  std::size_t length;
} saved;

void rescue(int number) {
  tcsetattr(STDIN_FILENO, TCSANOW, &saved.settings);
  [[maybe_unused]] const auto written = write(STDOUT_FILENO, saved.sequence, saved.length);
  // With the default action back in place, raising the signal again ends the process by that same
  // signal, and its parent sees the true cause.
  std::signal(number, SIG_DFL);
  std::raise(number);
}

void replaceHandlers(sighandler_t from, sighandler_t to) {
  for (const int number : kFatalSignals) {
    struct sigaction present {};
    // Disarming therefore also spares a handler that was installed after arming.
    if (sigaction(number, nullptr, &present) == 0 && present.sa_handler == from) std::signal(number, to);
  }
}

}  // namespace

void armRescue() {
  tcgetattr(STDIN_FILENO, &saved.settings);
  saved.length = 0;
  replaceHandlers(SIG_DFL, rescue);
}

void disarmRescue() { replaceHandlers(rescue, SIG_DFL); }

void setRescueSequence(std::initializer_list<const char*> parts) {
  for (const char* part : parts) {
    // A '$' starts a request for padding, which is not to be sent.
    if (part != nullptr)
      saved.length += copyBytes(Bytes(saved.sequence).subspan(saved.length), asBytes(upTo(part, '$')));
  }
}

}  // namespace kova::os
