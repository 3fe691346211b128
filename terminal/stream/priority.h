// The priorities that the terminal modules give their threads. Any thread; each call
// is about the calling one.
#pragma once

#include <cstdint>

namespace kova::stream {

// Kinds 0 to 4 have a fixed priority, and this one takes it from a value of 0 to 255.
inline constexpr std::uint16_t kScaledPriority = 5;
inline constexpr std::uint16_t kKeyboardPriority = 2;

inline constexpr std::uint32_t kPriorityRefused = 99;

// Both return the system's code, or kPriorityRefused for a value out of range, and are bound by name as
// _UTPTYSETPRTY and _UTPTYMIXPRTY.
std::uint32_t setThreadPriority(std::uint16_t kind, std::uint16_t value, std::uint32_t* priorityClass,
                                std::uint32_t* delta);

// Adds the first two values and scales the sum into the range above `floor`. A refusal sets the regular priority.
std::uint32_t mixThreadPriority(std::uint16_t first, std::uint16_t second, std::uint16_t floor,
                                std::uint32_t* priorityClass, std::uint32_t* delta, std::uint16_t* combined);

}  // namespace kova::stream
