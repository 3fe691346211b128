// A 3270 terminal but for its device: it runs the commands of a terminal request and the actions of keys
// against the request's screen. A terminal module adds a Display, a way to wait for keys, and a Dialect,
// and calls show() when a command or a key is done. One thread at a time.
#pragma once

#include <optional>
#include <string>

#include "common/command_block.h"
#include "terminal/model/editing.h"
#include "terminal/model/key_table.h"
#include "terminal/model/printer.h"

namespace kova::model {

// What the status line tells the operator.
struct Indicators {
  enum class Activity { ready, locked, printing };

  Activity activity = Activity::ready;
  bool shift = false;
  bool capsLock = false;
  bool insert = false;

  // From the bits of `os::shift`.
  void setShiftState(std::uint16_t state);

  // Blank, "X SYSTEM" or "X PRINT ".
  [[nodiscard]] std::string_view message() const;
};

// What trace entries show of a request: its fields from the length up to the offset `end`.
inline ConstBytes tracedPart(const TerminalIo& io, std::size_t end) {
  return bytesOf(io).first(end).subspan(offsetof(TerminalIo, length));
}

class Terminal;

// Used for display terminals only, but for printStarts().
class Display {
 public:
  virtual ~Display() = default;

  // Brings the screen, the status line and the cursor up to date.
  virtual void show(const Terminal& terminal) = 0;
  virtual void soundAlarm() = 0;
  // Acknowledges a selector-pen attention in this field.
  virtual void flash(const Terminal&, const Field&) {}
  virtual void printStarts() {}
};

class Terminal {
 public:
  // `ownKeys` are the built-in keys that not every terminal has. The dialect and the display must outlive it.
  Terminal(const Dialect& dialect, Display& display, std::initializer_list<KeyMapEntry> ownKeys)
      : dialect_(dialect), display_(display), keys_(dialect, ownKeys) {}

  // Needs no screen.
  void loadKeys(const TerminalIo& io) { keys_.load(slice(io.buffer.reach(), 0, io.length)); }

  // Everything below works on this request and its screen, which is erased when it is new.
  // False when the request names no screen.
  [[nodiscard]] bool bind(TermReq& request);

  // Write or Erase/Write with all that the control character asks for. False when the print failed.
  bool write() { return write(request_->io.command != TerminalCommand::write); }
  bool write(bool erase);
  void readBuffer();
  // For the AID that a key has left in the request.
  void readModified();
  // Whether the monitor wants the wait for a key given up.
  [[nodiscard]] bool readIsAbandoned() const;

  void lockKeyboard();
  void unlockKeyboard() { indicators_.activity = Indicators::Activity::ready; }

  // True when the key completes a read; its AID is then in the request and the keyboard is locked.
  bool perform(const KeyMapEntry& key);
  // Ignores a control character.
  void type(Byte character);
  void typeDoubleByte(Byte lead, Byte second);

  void show();

  [[nodiscard]] Screen& screen() { return *screen_; }
  [[nodiscard]] const Screen& screen() const { return *screen_; }
  [[nodiscard]] const KeyTable& keys() const { return keys_; }
  [[nodiscard]] Indicators& indicators() { return indicators_; }
  [[nodiscard]] const Indicators& indicators() const { return indicators_; }

  // As long as the screen record wants it.
  [[nodiscard]] std::string statusLine() const;

 private:
  bool attention(char aid, ScrnDesc::ReadKind kind);
  bool cursorSelect();
  void edit(KeyAction action);
  bool print(PrintFormat format);
  void alarmUnless(bool accepted);
  [[nodiscard]] TypingMode typingMode() const { return indicators_.insert ? TypingMode::insert : TypingMode::replace; }
  [[nodiscard]] Bytes room() const { return slice(request_->io.buffer.reach(), 0, request_->io.maxLength); }

  const Dialect& dialect_;
  Display& display_;
  KeyTable keys_;
  Indicators indicators_;
  Printer printer_;
  TermReq* request_ = nullptr;
  std::optional<Screen> screen_;
};

}  // namespace kova::model
