#include "platform/console/console.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/console/input.h"
#include "platform/console/video.h"

namespace kova::os {
namespace {

// Keys beyond these are dropped while nobody reads.
constexpr std::size_t kMaxWaitingKeys = 16384;

class Session {
 public:
  // Never destroyed, since a reader may still be waiting for a key when the process ends.
  static Session& instance() {
    static Session* const session = std::make_unique<Session>().release();
    return *session;
  }

  const char* open(const ConsoleOptions& options) {
    const std::lock_guard lock(mutex_);
    if (video_) return "the console is in use by another terminal of this process.";
    try {
      codePage_.emplace(options.codePage);
      video_.emplace(options, *codePage_);
    } catch (const std::runtime_error& error) {
      problem_ = error.what();
      return problem_.c_str();
    }
    input_.emplace(*codePage_, Input::Handlers{[this](std::uint16_t code) { addKey(code); },
                                               [this] { withVideo([](Video& video) { video.fitToTerminal(); }); }});
    return nullptr;
  }

  void close() {
    // Before the lock, which the input thread may be waiting for.
    input_.reset();
    const std::lock_guard lock(mutex_);
    video_.reset();
    keys_.clear();
    changed_.notify_all();
  }

  template <class Use>
  void withVideo(const Use& use) {
    const std::lock_guard lock(mutex_);
    if (video_) use(*video_);
  }

  void addKey(std::uint16_t code) {
    const std::lock_guard lock(mutex_);
    if (keys_.size() < kMaxWaitingKeys) keys_.push_back(code);
    changed_.notify_all();
  }

  Status takeKey(KeyInfo& key) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !keys_.empty() || !video_; });
    if (!video_) return Status::notReady;
    key = {.character = static_cast<Byte>(keys_.front()), .scanCode = static_cast<Byte>(keys_.front() >> 8)};
    keys_.pop_front();
    return Status::ok;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::uint16_t> keys_;
  std::string problem_;
  std::optional<CodePage> codePage_;
  std::optional<Video> video_;
  std::optional<Input> input_;
};

}  // namespace

extern "C" {

const char* kova_console_open(const ConsoleOptions* options) {
  const char* problem = Session::instance().open(*options);
  if (problem == nullptr) std::atexit(kova_console_close);
  return problem;
}

void kova_console_close() { Session::instance().close(); }

void kova_console_interrupt() { Session::instance().addKey(0); }

void kova_console_beep() {
  Session::instance().withVideo([](Video& video) { video.soundBell(); });
}

void VioWrtCellStr(const VideoCell* cells, std::size_t count, unsigned row, unsigned column) {
  Session::instance().withVideo([&](Video& video) { video.put({cells, count}, row, column); });
}

void VioWrtCharStrAtt(const char* characters, std::size_t count, unsigned row, unsigned column, Byte attribute) {
  std::vector<VideoCell> cells;
  for (const Byte character : asBytes({characters, count})) cells.push_back({character, attribute});
  VioWrtCellStr(cells.data(), cells.size(), row, column);
}

void VioSetCurPos(unsigned row, unsigned column) {
  Session::instance().withVideo([&](Video& video) { video.placeCursor(row, column); });
}

void VioShowBuf() {
  Session::instance().withVideo([](Video& video) { video.show(); });
}

Status KbdCharIn(KeyInfo* key) { return Session::instance().takeKey(*key); }

void KbdSetStatus(const KeyboardStatus*) {}
}

}  // namespace kova::os
