// Attention identifiers: the keys that send a 3270 screen to the monitor, in the ASCII form of the
// data stream. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace kova {

// clang-format off
enum class Aid : char {
  none = ' ',
  enter = '\'', clear = '_', clearPartition = '|',
  pa1 = '%', pa2 = '>', pa3 = ',',
  pf1 = '1', pf2, pf3, pf4, pf5, pf6, pf7, pf8, pf9, pf10 = ':', pf11 = '#', pf12 = '@',
  pf13 = 'A', pf14, pf15, pf16, pf17, pf18, pf19, pf20, pf21, pf22 = '[', pf23 = '.', pf24 = '<',
  lightPen = '=', operatorId = 'W', magneticStripe = 'X', structuredField = 'h', trigger = '"',
  absent = '\xFF',  // a terminal's answer when no key was pressed
};
// clang-format on

inline constexpr std::string_view kProgramFunctionAids = "123456789:#@ABCDEFGHI[.<";

// PF1 to PF24 by number.
constexpr Aid pfKey(unsigned number) { return Aid{kProgramFunctionAids[number - 1]}; }

// 1 to 24 for a PF key, 0 for any other.
constexpr unsigned pfNumber(Aid aid) {
  return static_cast<unsigned>(kProgramFunctionAids.find(static_cast<char>(aid)) + 1);
}

// Keys and conditions share one space of numbers in HANDLE commands. This one stands for any key
// that has no label of its own.
inline constexpr std::uint16_t kAnyKeyHandleNumber = 1;

// 0 for a key that HANDLE AID cannot name.
constexpr std::uint16_t handleNumber(Aid aid) {
  constexpr std::uint16_t kBeforePf1 = 7;
  switch (aid) {
    case Aid::clear: return 2;
    case Aid::enter: return 3;
    case Aid::pa1: return 4;
    case Aid::pa2: return 5;
    case Aid::pa3: return 6;
    case Aid::lightPen: return 7;
    default: return pfNumber(aid) == 0 ? 0 : static_cast<std::uint16_t>(kBeforePf1 + pfNumber(aid));
  }
}

}  // namespace kova
