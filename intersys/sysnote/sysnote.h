// Statistics notes: a module notes an occasion by its two-character code, and they are counted. Any thread.
#pragma once

#include <cstdint>

namespace kova {

// The LAN link has taken a request, and has finished with it.
inline constexpr char kNoteLanRequestTaken[] = "NS";
inline constexpr char kNoteLanRequestDone[] = "NP";

// The two words are not kept.
extern "C" void SYSNOTE(const char* code, std::uint16_t first, std::uint16_t second);

// How often this process has noted the code.
extern "C" std::uint64_t SYSNOTE_COUNT(const char* code);

}  // namespace kova
