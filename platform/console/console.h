// The process's full-screen session: a screen of character cells and a PC keyboard, on the terminal that
// is its standard input and output. Without an open session, writes are dropped and reads fail. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/fields.h"
#include "platform/base/status.h"

namespace kova::os {

struct VideoCell {
  Byte character;  // in the session's code page
  Byte attribute;  // foreground in the low four bits, background in the next three, then blink

  friend bool operator==(const VideoCell&, const VideoCell&) = default;
};

// Bits of a shift state. A terminal reports no shift key by itself, so they stay clear there.
namespace shift {
inline constexpr std::uint16_t kRight = 0x0001;
inline constexpr std::uint16_t kLeft = 0x0002;
inline constexpr std::uint16_t kCapsLock = 0x0040;
inline constexpr std::uint16_t kLeftCtrl = 0x0100;
inline constexpr std::uint16_t kLeftAlt = 0x0200;
inline constexpr std::uint16_t kRightCtrl = 0x0400;
inline constexpr std::uint16_t kRightAlt = 0x0800;
}  // namespace shift

struct KeyInfo {
  Byte character;  // 0 for a function key, 0xE0 for a grey one
  Byte scanCode;
  Reserved<2> status;
  Le16 shiftState;
  Reserved<4> time;
};

// A terminal's keyboard has one mode: raw, without echo.
struct KeyboardStatus {
  Reserved<10> mode;
};

static_assert(sizeof(KeyInfo) == 10 && sizeof(KeyboardStatus) == 10);

struct ConsoleOptions {
  unsigned rows;  // the least that the terminal must have; rows below these are shown if it has more
  unsigned columns;
  unsigned codePage;
};

extern "C" {

// Takes over the terminal until the session is closed or the process ends, however it does. Ctrl-C then
// sends the process SIGINT, and a hang-up SIGHUP. Returns null, or what is wrong and what to do about it.
const char* kova_console_open(const ConsoleOptions* options);
void kova_console_close();

// Makes a read return a key that has neither character nor scan code.
void kova_console_interrupt();
void kova_console_beep();

// Rows and columns count from 0. What is written stays within its row, and appears at the next VioShowBuf.
void VioWrtCellStr(const VideoCell* cells, std::size_t count, unsigned row, unsigned column);
void VioWrtCharStrAtt(const char* characters, std::size_t count, unsigned row, unsigned column, Byte attribute);
void VioSetCurPos(unsigned row, unsigned column);
void VioShowBuf();

// Waits for a key; notReady once there is no session.
Status KbdCharIn(KeyInfo* key);
void KbdSetStatus(const KeyboardStatus* status);
}

}  // namespace kova::os
