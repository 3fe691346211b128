// The label table that every program written on Task shares, and the jumps that labels stand for.
// Private to the command layer.
#pragma once

#include <cstdint>

namespace kova::command {

inline constexpr std::uint16_t kConditionLabel = 2;
inline constexpr std::uint16_t kKeyLabel = 3;
inline constexpr std::uint16_t kAbendLabel = 4;

// Neither derives from std::exception, so that no handler for errors takes them by mistake.
struct ProgramEnded {};
struct AbendHandled {};

}  // namespace kova::command
