// Far addresses: the 4-byte addresses that records hold. A selector names a segment of at most 64 KiB,
// either a shared block, which means the same in every process of the machine, or memory that this
// process has lent. Every use states a length, and a null, released, foreign or too-short address
// resolves to nothing. Any thread; no call here takes a lock or enters the kernel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "platform/base/fields.h"

namespace kova {

inline constexpr std::size_t kMaxSegmentSize = 0x10000;

namespace far {

// The bytes from `address` to the end of its segment; data() is null when it names no data.
Bytes reach(std::uint32_t address) noexcept;

using Code = void (*)();

// The function that `address` names, or null.
Code code(std::uint32_t address) noexcept;

// These return 0 when the memory is null or too large, or no selector is free.
std::uint32_t lend(void* memory, std::size_t size) noexcept;
std::uint32_t lendCode(Code entry) noexcept;

// Ends a loan. Ignores any other address.
void release(std::uint32_t address) noexcept;

}  // namespace far

// The address of a T, or of the first of several: offset word, then selector word.
template <class T = Byte>
class Far {
 public:
  Far() = default;
  constexpr Far(std::nullptr_t) : raw_(0) {}
  constexpr explicit Far(std::uint32_t address) : raw_(address) {}

  [[nodiscard]] constexpr std::uint32_t raw() const { return raw_; }
  [[nodiscard]] constexpr std::uint16_t selector() const { return static_cast<std::uint16_t>(raw() >> 16); }
  [[nodiscard]] constexpr std::uint16_t offset() const { return static_cast<std::uint16_t>(raw()); }
  constexpr explicit operator bool() const { return raw() != 0; }

  template <class U = Byte>
  [[nodiscard]] constexpr Far<U> as() const {
    return Far<U>(raw());
  }

  // The address `bytes` further on; null when that leaves the segment's range.
  [[nodiscard]] constexpr Far plus(std::size_t bytes) const {
    return bytes < kMaxSegmentSize - offset() ? Far(raw() + static_cast<std::uint32_t>(bytes)) : Far(nullptr);
  }

  // Everything from here to the end of the segment; empty when the address is bad.
  [[nodiscard]] Bytes reach() const { return far::reach(raw()); }

  // Exactly `count` elements, or nothing.
  [[nodiscard]] std::optional<std::span<T>> resolve(std::size_t count) const {
    const Bytes bytes = reach();
    if (bytes.data() == nullptr || count > bytes.size() / sizeof(T)) return std::nullopt;
    return std::span<T>(reinterpret_cast<T*>(bytes.data()), count);
  }

  // One whole T, or null.
  [[nodiscard]] T* get() const {
    const Bytes bytes = reach();
    return bytes.size() < sizeof(T) ? nullptr : reinterpret_cast<T*>(bytes.data());
  }

  friend constexpr bool operator==(const Far& a, const Far& b) { return a.raw() == b.raw(); }

 private:
  Le32 raw_;
};

// The address of a function of this process.
template <class Signature>
class FarCode {
 public:
  FarCode() = default;
  constexpr FarCode(std::nullptr_t) : raw_(0) {}
  constexpr explicit FarCode(std::uint32_t address) : raw_(address) {}

  [[nodiscard]] constexpr std::uint32_t raw() const { return raw_; }
  constexpr explicit operator bool() const { return raw() != 0; }

  // The function, or null.
  [[nodiscard]] Signature* get() const { return reinterpret_cast<Signature*>(far::code(raw())); }

 private:
  Le32 raw_;
};

// Gives ordinary memory or a function a far address for as long as the loan lives.
class Loan {
 public:
  Loan() = default;

  // The borrower of constant bytes is trusted only to read them.
  explicit Loan(ConstBytes memory) : address_(far::lend(const_cast<Byte*>(memory.data()), memory.size())) {}

  template <class Result, class... Arguments>
  explicit Loan(Result (*entry)(Arguments...)) : address_(far::lendCode(reinterpret_cast<far::Code>(entry))) {}

  Loan(Loan&& other) noexcept : address_(std::exchange(other.address_, 0)) {}
  Loan& operator=(Loan&& other) noexcept {
    std::swap(address_, other.address_);
    return *this;
  }
  ~Loan() {
    if (address_ != 0) far::release(address_);
  }

  template <class T = Byte>
  [[nodiscard]] Far<T> address() const {
    return Far<T>(address_);
  }

  template <class Signature>
  [[nodiscard]] FarCode<Signature> entry() const {
    return FarCode<Signature>(address_);
  }

  explicit operator bool() const { return address_ != 0; }

 private:
  std::uint32_t address_ = 0;
};

static_assert(Record<Far<>> && sizeof(Far<>) == 4);
static_assert(Record<FarCode<void()>> && sizeof(FarCode<void()>) == 4);

}  // namespace kova
