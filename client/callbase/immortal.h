// State of a library that its own thread, or its exit routine, may use while the process exits.
#pragma once

#include <memory>

namespace kova {

// The process's one T, made at first use and never destroyed.
template <class T>
T& immortal() {
  static T* const instance = std::make_unique<T>().release();
  return *instance;
}

}  // namespace kova
