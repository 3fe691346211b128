/*
 * Plays a display on a serial line. A thread empties the far end of a pseudo-terminal at least
 * every 20 ms, gathers the text and answers a query that stands at the end of it. take() does the
 * same reading on the caller's thread, so a mutex guards the text and the set-up, whereas shows()
 * only looks at what has been gathered. Answers depend on the speed that is set at the near end.
 */
#include "tests/devices/scripted_display.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <utility>

#include "tests/support/machine.h"
#include "tests/support/wait.h"

namespace kova::test {

ScriptedDisplay::ScriptedDisplay(DisplayScript script)
    : script_(std::move(script)), far_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK)) {
  // The near end cannot be opened until it is unlocked. It is then kept open here, so that the
  // line does not hang up when the terminal under test closes its own descriptor.
  unlockpt(far_);
  near_ = open(ptsname(far_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  const winsize size{.ws_row = 25, .ws_col = 80};
  ioctl(far_, TIOCSWINSZ, &size);
  EXPECT_EQ(symlink(ptsname(far_), workPath("port").c_str()), 0);
  thread_ = std::jthread([this](const std::stop_token& stop) {
    // The time limit of 20 ms lets the thread notice a stop request even when nothing arrives.
    for (pollfd line{.fd = far_, .events = POLLIN}; !stop.stop_requested(); poll(&line, 1, 20)) receive();
  });
}

ScriptedDisplay::~ScriptedDisplay() {
  // Assigning an empty thread asks the old one to stop and joins it, so that it no longer uses the
  // descriptors when they are closed.
  thread_ = {};
  unlink(workPath("port").c_str());
  close(near_);
  close(far_);
}

void ScriptedDisplay::press(std::string_view bytes) const {
  EXPECT_EQ(write(far_, bytes.data(), bytes.size()), bytes.size());
}

// A read of a pseudo-terminal that finds nothing has waited for all that was written before.
void ScriptedDisplay::receive() {
  const std::scoped_lock lock(mutex_);
  char bytes[4096];
  for (ssize_t count = 0; (count = read(far_, bytes, sizeof bytes)) > 0;) received_.append(bytes, count);
  answerQueries();
}

// A query is always the last thing sent, since the port then waits for the answer.
void ScriptedDisplay::answerQueries() {
  // The two characters after the last set-up sequence are kept for the answer to a later query:
  // after \033!9LJ they are LJ.
  if (const std::size_t at = received_.rfind("\033!9"); at != received_.npos && script_.hasColour) {
    setUp_ = received_.substr(at + 3, 2);
  }
  for (const auto& [query, answer] :
       {std::pair("\033$7", script_.status), {"\033 7", script_.model}, {"\033!7", setUp_ + "\r\r\r\r"}}) {
    if (!received_.ends_with(query)) continue;
    // Each query is three bytes long. It is removed even when no answer follows, so take() does
    // not return it.
    received_.resize(received_.size() - 3);
    if (portSpeed() == script_.speed && !answer.empty()) press(query + answer);
  }
}

std::string ScriptedDisplay::take() {
  // receive() locks the mutex itself, so the lock here can only be taken after it.
  receive();
  const std::scoped_lock lock(mutex_);
  return std::exchange(received_, {});
}

bool ScriptedDisplay::shows(std::string_view text) {
  return waitUntil([&] {
    const std::scoped_lock lock(mutex_);
    return received_.find(text) != received_.npos;
  });
}

unsigned ScriptedDisplay::portSpeed() const {
  // termios2 holds the speed as a plain number, so a rate such as 3600, which has no constant of
  // its own, can be compared too.
  termios2 settings{};
  ioctl(near_, TCGETS2, &settings);
  return settings.c_ospeed;
}

}  // namespace kova::test
