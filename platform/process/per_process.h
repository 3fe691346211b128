// The platform's own process-wide state.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <memory>
#include <new>

namespace kova::os {

// The process's one T. It is never destroyed, since other threads run on while the process exits; and the
// child of a fork gets a new one, since the thread that had the old one locked is not there.
template <class T>
T& perProcess() {
  alignas(T) static std::byte storage[sizeof(T)];
  static constexpr auto kRenew = [] { std::construct_at(reinterpret_cast<T*>(storage)); };
  [[maybe_unused]] static const int once = (kRenew(), pthread_atfork(nullptr, nullptr, kRenew));
  return *std::launder(reinterpret_cast<T*>(storage));
}

}  // namespace kova::os
