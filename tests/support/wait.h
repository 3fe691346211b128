// Waiting for something that another thread or process brings about.
#pragma once

#include <chrono>
#include <functional>

namespace kova::test {

// Real time, and generous: only a failing test waits this long.
inline constexpr std::chrono::milliseconds kPatience{30'000};

// Whether `condition` came true in time.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience);

}  // namespace kova::test
