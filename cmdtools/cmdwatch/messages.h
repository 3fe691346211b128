// What the message line of a diagnostic display can say. Constant; any thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "cmdtools/overtype/overtype.h"

namespace kova::watch::message {

inline constexpr std::string_view kRemembered = "DISPLAY REMEMBERED";
inline constexpr std::string_view kEnterAbendCode = "ENTER ABEND CODE AND REQUEST ABEND AGAIN";
inline constexpr std::string_view kBadCommandName = "INVALID COMMAND NAME IGNORED";
inline constexpr std::string_view kBadDisplayNumber = "INVALID DISPLAY NUMBER IGNORED";
inline constexpr std::string_view kBadCondition = "INVALID EXCEPTIONAL CONDITION IGNORED";
inline constexpr std::string_view kBadAnswer = "INVALID RESPONSE FIELD IGNORED";
inline constexpr std::string_view kUndefinedKey = "PF/PA KEY NOT DEFINED";
inline constexpr std::string_view kBadAddress = "INVALID AREA ADDRESS IGNORED";

constexpr std::string_view of(Verdict verdict) {
  switch (verdict) {
    case Verdict::commandChanged: return "INVALID COMMAND LINE MODIFICATION IGNORED";
    case Verdict::badData: return "INVALID DATA IGNORED";
    case Verdict::badDelimiters: return "INVALID DELIMITERS IGNORED";
    case Verdict::tooLong: return "INVALID EXCESS DATA IGNORED";
    case Verdict::keywordChanged: return "INVALID KEYWORD CHANGE IGNORED";
    case Verdict::badQuotes: return "INVALID USE OF QUOTES IGNORED";
    case Verdict::badNumber: return "INVALID NUMERIC VALUE IGNORED";
    case Verdict::badHex: return "INVALID HEX CHARACTERS IGNORED";
    case Verdict::outOfRange: return "INVALID LARGE NUMERIC IGNORED";
    case Verdict::riskyLength: return "LENGTH PARAMETER MAY CAUSE PROTECTION ERROR";
    default: return {};
  }
}

// Whether the line shows every text above whole.
constexpr bool allFit(std::size_t width) {
  for (const std::string_view text : {kRemembered, kEnterAbendCode, kBadCommandName, kBadDisplayNumber, kBadCondition,
                                      kBadAnswer, kUndefinedKey, kBadAddress}) {
    if (text.size() > width) return false;
  }
  for (auto verdict = Verdict::accepted; verdict <= Verdict::riskyLength;
       verdict = static_cast<Verdict>(static_cast<int>(verdict) + 1)) {
    if (of(verdict).size() > width) return false;
  }
  return true;
}

}  // namespace kova::watch::message
