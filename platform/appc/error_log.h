// The file in which the APPC stand-in keeps the log data that partners send with an error: a header, then
// entries, the newest last. Any thread of any process.
#pragma once

#include <array>

#include "platform/base/fields.h"

namespace kova::appc {

inline constexpr char kErrorLogPath[] = R"(C:\XPLIB\ERROR.DAT)";

struct ErrorLogHeader {
  Le32 newestPosition;
  Le16 newestLength;
  Reserved<14> reserved6;
};

struct ErrorLogDate {
  Byte day;
  Byte month;
  Le16 year;
};

// The log data follows: a total length, 0x12 0xE1, and subfields that each begin with their big-endian length.
struct ErrorLogEntry {
  static constexpr Name<2> kMark = "EL";
  static constexpr Name<8> kComponent = "APPC";

  Name<2> mark;
  Reserved<4> reserved2;
  Le16 previousLength;  // of the entry before; 0 for the first
  Le16 dataLength;
  Reserved<6> reserved10;
  ErrorLogDate date;
  Reserved<4> reserved20;
  Name<8> component;
  Reserved<7> reserved32;
};

// No entry lies before this.
inline constexpr std::uint32_t kFirstErrorPosition = sizeof(ErrorLogHeader) + 1;

inline constexpr std::uint16_t kErrorLogVariable = 0x12E1;

static_assert(sizeof(ErrorLogHeader) == 20 && sizeof(ErrorLogEntry) == 39);

// For the stand-in itself. A log that cannot be written loses the entry.
void logError(ConstBytes logData);

}  // namespace kova::appc
