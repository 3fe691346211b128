// A terminal without a device, for tests: it takes writes and keys, and counts alarms.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "common/terminal_entry.h"
#include "platform/base/text.h"
#include "terminal/model/terminal.h"
#include "terminal/stream/builder.h"

namespace kova::model {

// The names that press() accepts between braces. It looks them up with at(), so a misspelt name
// throws instead of being typed as text.
inline const std::map<std::string_view, KeyAction> kActions = {
    {"right", KeyAction::right},
    {"left", KeyAction::left},
    {"up", KeyAction::up},
    {"down", KeyAction::down},
    {"tab", KeyAction::tab},
    {"backtab", KeyAction::backTab},
    {"newline", KeyAction::newLine},
    {"home", KeyAction::home},
    {"del", KeyAction::deleteCharacter},
    {"bs", KeyAction::backspace},
    {"eof", KeyAction::eraseToEndOfField},
    {"erase", KeyAction::eraseInput},
    {"ins", KeyAction::toggleInsert},
    {"select", KeyAction::cursorSelect},
    {"print", KeyAction::print},
};

// The rig is itself the terminal's display, and it lends the reply buffer, screen and terminal
// entry whose addresses go into the request. The loans are members because those addresses are
// used on later calls too.
class Rig : Display {
 public:
  explicit Rig(const Dialect& rules = {}, const ScrnDesc& header = ScreenStorage::display(24, 80))
      : dialect(rules), storage(header) {
    request.io.buffer = bufferLoan_.address();
    request.io.screen = screenLoan_.address<ScrnDesc>();
    request.terminal = entryLoan_.address<TerminalEntry>();
    if (!terminal.bind(request)) throw std::logic_error("no screen");
  }

  // By default a write starts from an erased screen. The control value is given plain and encoded
  // here; the result is false when the terminal reports failure, for example a print that did not
  // succeed.
  bool write(std::string_view orders, unsigned control = 0, TerminalCommand command = TerminalCommand::eraseWrite) {
    fill(orders);
    request.io.command = command;
    request.io.control = static_cast<char>(stream::encodeSixBits(control));
    return terminal.write();
  }

  void loadKeys(std::string_view table) {
    fill(table);
    terminal.loadKeys(request.io);
  }

  // Types the text, in which "{tab}" and the like are key actions. True when one completed a read.
  bool press(std::string_view keys) {
    // Each branch leaves the last character of what it used for the loop to remove. For "{tab}x"
    // the inner step takes four characters and leaves "}x". A lead byte needs its second byte
    // behind it.
    for (; !keys.empty(); keys.remove_prefix(1)) {
      if (keys[0] == '{') {
        const auto action = kActions.at(upTo(keys.substr(1), '}'));
        keys.remove_prefix(keys.find('}'));
        // Keys behind one that completes a read are not typed, since the reply has to be fetched
        // first.
        if (terminal.perform({0, 0, action})) return true;
      } else if (screen().isLeadByte(keys[0])) {
        terminal.typeDoubleByte(keys[0], keys[1]);
        keys.remove_prefix(1);
      } else {
        terminal.type(keys[0]);
      }
    }
    return false;
  }

  // The reply goes into the same buffer that writes are passed in, and its length replaces the
  // length of the last write.
  std::string readModified(std::uint16_t maxLength = 4096) {
    request.io.maxLength = maxLength;
    terminal.readModified();
    return buffer_.substr(0, request.io.length);
  }

  std::string readBuffer(std::uint16_t maxLength = 4096) {
    request.io.maxLength = maxLength;
    terminal.readBuffer();
    return buffer_.substr(0, request.io.length);
  }

  Screen& screen() { return terminal.screen(); }

  // The terminal is built from the dialect and the loans from storage and entry, so these must
  // stay declared ahead of them.
  Dialect dialect;
  ScreenStorage storage;
  TermReq request{};
  TerminalEntry entry{};
  Terminal terminal{dialect, *this, {}};
  int alarms = 0;

 private:
  void show(const Terminal&) override {}
  void soundAlarm() override { ++alarms; }

  void fill(std::string_view data) {
    data.copy(buffer_.data(), buffer_.size());
    request.io.length = static_cast<std::uint16_t>(data.size());
  }

  // Must keep its size: a string that grew would move its bytes away from the lent address.
  std::string buffer_ = std::string(4096, '\0');
  Loan bufferLoan_{asBytes(buffer_)};
  Loan screenLoan_{ConstBytes(storage.bytes())};
  Loan entryLoan_{ConstBytes(bytesOf(entry))};
};

}  // namespace kova::model
