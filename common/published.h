// A one-byte field of a shared record that one thread changes while others, in any process, watch it.
#pragma once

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

 private:
  unsigned char byte_;
};

}  // namespace kova
