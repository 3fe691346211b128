// The process's full-screen session: a screen of character cells and a PC keyboard, on the terminal that
// is its standard input and output. Without an open session, writes are dropped and reads fail. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/fields.h"
#include "platform/base/pc_keys.h"
#include "platform/base/status.h"

namespace kova::os {

struct VideoCell {
  Byte character;  // in the session's code page
  Byte attribute;  // foreground in the low four bits, background in the next three, then blink

  friend bool operator==(const VideoCell&, const VideoCell&) = default;
};

// A terminal's keyboard has one mode: raw, without echo.
struct KeyboardStatus {
  Reserved<10> mode;
};

static_assert(sizeof(KeyboardStatus) == 10);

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

// Waits for a key; notReady once there is no session. A terminal reports no shift state.
Status KbdCharIn(KeyInfo* key);
void KbdSetStatus(const KeyboardStatus* status);
}

}  // namespace kova::os
