/*
 * Turns a kind and a value into a priority class and level, and sets them for the calling thread.
 * Fixed kinds come from a table and ignore the value; the scaled kind divides 0 to 255 into idle,
 * regular and foreground bands. mixThreadPriority() first makes one value of three and then goes
 * the same way.
 */
#include "terminal/stream/priority.h"

#include <algorithm>

#include "platform/process/thread.h"

namespace kova::stream {
namespace {

using enum os::PriorityClass;

constexpr unsigned kHighestValue = 255;
constexpr std::uint16_t kRegularValue = 86;
constexpr unsigned kForegroundValue = 171;

constexpr os::Priority kFixedPriorities[kScaledPriority] = {
    {timeCritical, 1}, {timeCritical, 0}, {timeCritical, 2}, {timeCritical, 2}, {regular, 0},
};

// Each class spreads its band of values over its 32 levels.
os::Priority scaled(unsigned value) {
  // Rounds down and stays below 32, because `value` is below `end`: 128 is regular, and 42 * 32 /
  // 85 gives level 15.
  const auto level = [value](unsigned from, unsigned end) {
    return static_cast<std::uint8_t>((value - from) * 32 / (end - from));
  };
  if (value < kRegularValue) return {idle, level(0, kRegularValue)};
  if (value < kForegroundValue) return {regular, level(kRegularValue, kForegroundValue)};
  return {foreground, level(kForegroundValue, kHighestValue + 1)};
}

}  // namespace

std::uint32_t setThreadPriority(std::uint16_t kind, std::uint16_t value, std::uint32_t* priorityClass,
                                std::uint32_t* delta) {
  // A refusal leaves both results untouched; otherwise they are filled in before the system is
  // asked, even if it then fails.
  if (kind > kScaledPriority || (kind == kScaledPriority && value > kHighestValue)) return kPriorityRefused;
  const os::Priority priority = kind == kScaledPriority ? scaled(value) : kFixedPriorities[kind];
  *priorityClass = static_cast<std::uint32_t>(priority.priorityClass);
  *delta = priority.level;
  return codeOf(os::setPriority(priority.priorityClass, priority.level));
}

std::uint32_t mixThreadPriority(std::uint16_t first, std::uint16_t second, std::uint16_t floor,
                                std::uint32_t* priorityClass, std::uint32_t* delta, std::uint16_t* combined) {
  if (std::max({first, second, floor}) > kHighestValue) {
    *combined = kRegularValue;
    setThreadPriority(kScaledPriority, kRegularValue, priorityClass, delta);
    return kPriorityRefused;
  }
  // The cap keeps the result between `floor` and 255, so the call below is not refused: 100 and 50
  // above a floor of 55 give 55 + 150 * 200 / 255 = 172.
  const unsigned sum = std::min<unsigned>(first + second, kHighestValue);
  *combined = static_cast<std::uint16_t>(floor + sum * (kHighestValue - floor) / kHighestValue);
  return setThreadPriority(kScaledPriority, *combined, priorityClass, delta);
}

}  // namespace kova::stream
