// The 3270 terminal behind the window: its screen, its keyboard and the read that waits for a key. The owner's
// thread runs commands on it while the window's thread brings keys and clicks, so every call takes one lock.
#pragma once

#include <deque>
#include <mutex>
#include <variant>

#include "platform/ipc/semaphore.h"
#include "platform/window/window.h"
#include "terminal/model/terminal.h"

namespace kova::termwin {

class Session : model::Display {
 public:
  struct Signals {
    os::EventHandle readDone;
    os::EventHandle keyQueued;
  };

  Session(TermReq& request, os::Window& window, Signals signals);

  // Takes up the request's screen and code page; false when it names no screen.
  [[nodiscard]] bool bind();
  // For a window that is being shown, and one that is being hidden.
  void open(bool erase);
  void close();

  // Any command but a read. False when it is unknown, or fails.
  [[nodiscard]] bool run();

  // Unlocks the keyboard and takes the keys that were typed ahead. `readDone` is posted once the request holds the
  // reply. A read that only polls is done at once when there are none.
  void startRead(bool polls);
  // True when the monitor has asked for that and the read was not done yet.
  [[nodiscard]] bool abandonRead();

  void press(const os::KeyStroke& stroke);
  void click(os::Place place, bool twice);
  void setCapsLock(bool on);

 private:
  // An abandoned read still takes typing. But nobody would get its reply, so attention keys wait for the next read.
  enum class Read { none, pending, abandoned };

  struct Selection {
    model::Position position;
  };
  using Input = std::variant<os::KeyStroke, Selection>;

  void accept(const Input& input);
  void takeQueuedInput();
  [[nodiscard]] std::optional<KeyMapEntry> entryOf(const Input& input) const;
  [[nodiscard]] bool mayCompleteRead(const Input& input) const;
  bool process(const Input& input);
  void type(const os::KeyStroke& stroke);
  void repaint();

  [[nodiscard]] os::Picture pictureOf(const model::Terminal& terminal) const;
  void show(const model::Terminal& terminal) override;
  void soundAlarm() override;
  void flash(const model::Terminal& terminal, const model::Field& field) override;

  TermReq& request_;
  os::Window& window_;
  Signals signals_;

  std::mutex mutex_;
  model::Terminal terminal_;
  bool bound_ = false;
  Read read_ = Read::none;
  std::deque<Input> queue_;
};

// The code page of the request's terminal.
unsigned codePageOf(const TermReq& request);

}  // namespace kova::termwin
