#include "platform/console/input.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/console/key_decoder.h"

namespace kova::os {
namespace {

constexpr char kCtrlC = '\x03';

// How long the rest of a sequence may take before its Esc counts as the key.
constexpr int kSequenceMilliseconds = 50;

// Wakes the thread to look at the terminal's size and at its stop token. A signal handler writes to it, so it
// is never closed.
int wakeDescriptor() {
  static const int descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return descriptor;
}

void wake(int) {
  const int error = errno;
  eventfd_write(wakeDescriptor(), 1);
  errno = error;
}

}  // namespace

Input::Input(const CodePage& codePage, Handlers handlers) : codePage_(codePage), handlers_(std::move(handlers)) {
  wakeDescriptor();
  std::signal(SIGWINCH, wake);
  thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

Input::~Input() {
  std::signal(SIGWINCH, SIG_DFL);
  thread_.request_stop();
  wake(0);
}

void Input::run(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    pollfd sources[] = {{STDIN_FILENO, POLLIN, 0}, {wakeDescriptor(), POLLIN, 0}};
    const int ready = poll(sources, std::size(sources), undecoded_.empty() ? -1 : kSequenceMilliseconds);
    eventfd_t wakes = 0;
    if (sources[1].revents != 0 && eventfd_read(wakeDescriptor(), &wakes) == 0 && !stop.stop_requested()) {
      handlers_.onResize();
    }
    if (sources[0].revents != 0 && !receive()) {
      kill(getpid(), SIGHUP);
      return;
    }
    deliver(ready == 0);
  }
}

// False when the terminal has hung up.
bool Input::receive() {
  char bytes[1024];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count > 0) undecoded_.append(bytes, static_cast<std::size_t>(count));
  return count > 0 || (count < 0 && (errno == EINTR || errno == EAGAIN));
}

void Input::deliver(bool final) {
  std::string_view rest = undecoded_;
  while (!rest.empty()) {
    const DecodedKey key = decodeKey(rest, final, codePage_);
    if (key.length == 0) break;
    if (rest.front() == kCtrlC) {
      // To this process alone: the terminal driver would signal the whole job that started it.
      kill(getpid(), SIGINT);
    } else if (key.code != 0) {
      handlers_.onKey(key.code);
    }
    rest.remove_prefix(key.length);
  }
  undecoded_.erase(0, undecoded_.size() - rest.size());
}

}  // namespace kova::os
