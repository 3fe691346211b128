// What the handles of semaphores and queues have in common. Any thread.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/base/fields.h"
#include "platform/base/status.h"

namespace kova::os {

// Four bytes that can sit in a record and mean the same in every process of the machine; 0 is none.
// A handle owns nothing. Once its object has gone, every use of it gives a code.
class Handle {
 public:
  Handle() = default;
  constexpr explicit Handle(std::uint32_t raw) : raw_(raw) {}

  [[nodiscard]] constexpr std::uint32_t raw() const { return raw_; }
  constexpr explicit operator bool() const { return raw() != 0; }
  friend constexpr bool operator==(const Handle& a, const Handle& b) { return a.raw() == b.raw(); }

 private:
  Le32 raw_;
};

// A handle together with one of this process's references to its object.
template <class H>
class Owned : public H {
 public:
  Owned() : H(0) {}

  // Takes over a reference that release() gave up.
  explicit Owned(H adopted) : H(adopted) {}

  Owned(Owned&& other) noexcept : H(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    std::swap<H>(*this, other);
    return *this;
  }
  ~Owned() { close(); }

  [[nodiscard]] H handle() const { return *this; }

  // Leaves the reference open, until it is adopted again or the process ends.
  H release() { return std::exchange<H>(*this, H(0)); }

  Status close() { return *this ? release().dropReference() : Status::invalidHandle; }
};

}  // namespace kova::os
