// Fields of a shared record that some threads change while others, in any process, watch them. Every
// access to such a field goes through these types, so that none is a plain read or write.
#pragma once

#include <array>
#include <cstddef>

#include "platform/base/fields.h"

namespace kova {

template <class T>
requires(sizeof(T) == 1) class Published {
 public:
  Published() = default;

  [[nodiscard]] T value() const { return static_cast<T>(__atomic_load_n(&byte_, __ATOMIC_ACQUIRE)); }
  operator T() const { return value(); }

  Published& operator=(T next) {
    __atomic_store_n(&byte_, static_cast<unsigned char>(next), __ATOMIC_RELEASE);
    return *this;
  }

  // The value before.
  T exchange(T next) {
    return static_cast<T>(__atomic_exchange_n(&byte_, static_cast<unsigned char>(next), __ATOMIC_ACQ_REL));
  }

 private:
  unsigned char byte_;
};

// Characters that are read and written one at a time: a reader may see some old and some new, but never a
// torn character.
template <std::size_t N>
class PublishedName {
 public:
  PublishedName() = default;

  [[nodiscard]] Name<N> value() const {
    Name<N> name;
    for (std::size_t i = 0; i < N; ++i) name.chars[i] = chars_[i];
    return name;
  }
  operator Name<N>() const { return value(); }

  PublishedName& operator=(Name<N> next) {
    for (std::size_t i = 0; i < N; ++i) chars_[i] = next.chars[i];
    return *this;
  }

 private:
  std::array<Published<char>, N> chars_;
};

}  // namespace kova
