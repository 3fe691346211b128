// The field types that records are made of. Each has alignment 1 and no padding, so a struct of them
// is its own byte layout; `Record record{}` is all zeros. Any thread.
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/base/bytes.h"
#include "platform/base/text.h"

namespace kova {

// An integer or enumeration stored in a stated byte order.
template <class T, std::endian Order>
class Ordered {
 public:
  Ordered() = default;
  constexpr Ordered(T number) : bytes_(inOrder(std::bit_cast<Stored>(number))) {}

  [[nodiscard]] constexpr T value() const { return std::bit_cast<T>(inOrder(bytes_)); }
  constexpr operator T() const { return value(); }

  constexpr Ordered& operator+=(T amount) { return *this = static_cast<T>(value() + amount); }
  constexpr Ordered& operator-=(T amount) { return *this = static_cast<T>(value() - amount); }

 private:
  using Stored = std::array<Byte, sizeof(T)>;

  static constexpr Stored inOrder(Stored bytes) {
    if constexpr (Order != std::endian::native) std::reverse(bytes.begin(), bytes.end());
    return bytes;
  }

  Stored bytes_;
};

template <class T>
using Le = Ordered<T, std::endian::little>;
template <class T>
using Be = Ordered<T, std::endian::big>;

using Le16 = Le<std::uint16_t>;
using Le32 = Le<std::uint32_t>;
using Be16 = Be<std::uint16_t>;
using Be32 = Be<std::uint32_t>;
using LeInt16 = Le<std::int16_t>;
using LeInt32 = Le<std::int32_t>;
using BeInt16 = Be<std::int16_t>;
using BeInt32 = Be<std::int32_t>;

// N characters, padded on the right with blanks. Compares byte by byte, as keys do.
template <std::size_t N>
struct Name {
  std::array<char, N> chars;

  Name() = default;

  // Cuts a text that is too long.
  constexpr explicit Name(std::string_view from) : chars{} {
    for (std::size_t i = 0; i < N; ++i) chars[i] = i < from.size() ? from[i] : ' ';
  }

  // A literal that is too long does not compile.
  template <std::size_t M>
  requires(M <= N + 1) constexpr Name(const char (&literal)[M]) : Name(std::string_view(literal, M - 1)) {}

  template <std::size_t M>
  requires(M != N) constexpr explicit Name(const Name<M>& other) : Name(other.view()) {}

  static constexpr Name filled(char with) {
    Name name{};
    name.chars.fill(with);
    return name;
  }
  static constexpr Name blank() { return filled(' '); }
  // Cut, or filled on the right with zero bytes, as fields that end at a zero byte are.
  static constexpr Name zeroPadded(std::string_view text) {
    Name name{};
    for (std::size_t i = 0; i < N && i < text.size(); ++i) name.chars[i] = text[i];
    return name;
  }
  static constexpr std::size_t size() { return N; }

  // All N characters.
  [[nodiscard]] constexpr std::string_view view() const { return {chars.data(), N}; }

  // Without the blanks and zero bytes at the end.
  [[nodiscard]] constexpr std::string_view text() const {
    return view().substr(0, view().find_last_not_of(std::string_view(" \0", 2)) + 1);
  }

  [[nodiscard]] constexpr bool isAll(char wanted) const { return view().find_first_not_of(wanted) == view().npos; }
  [[nodiscard]] constexpr bool isBlank() const { return isAll(' '); }

  // Nothing but blanks and zero bytes.
  [[nodiscard]] constexpr bool empty() const { return text().empty(); }

  [[nodiscard]] constexpr Name upperCased() const {
    Name upper = *this;
    for (char& c : upper.chars) c = upperCase(c);
    return upper;
  }

  constexpr char& operator[](std::size_t index) { return chars[index]; }
  constexpr char operator[](std::size_t index) const { return chars[index]; }

  friend constexpr bool operator==(const Name& a, const Name& b) { return a.view() == b.view(); }
  friend constexpr std::strong_ordering operator<=>(const Name& a, const Name& b) { return a.view() <=> b.view(); }
};

// 2N - 1 decimal digits, two to a byte, followed by a sign: 0xC plus, 0xD minus.
template <std::size_t N>
struct Packed {
  std::array<Byte, N> bytes;

  Packed() = default;

  // Keeps the low digits of a number that is too long.
  constexpr explicit Packed(std::int64_t number) : bytes{} {
    auto rest = number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    bytes[N - 1] = static_cast<Byte>(rest % 10 << 4 | (number < 0 ? kMinus : kPlus));
    rest /= 10;
    for (std::size_t i = N - 1; i-- > 0; rest /= 100) bytes[i] = static_cast<Byte>(rest / 10 % 10 << 4 | rest % 10);
  }

  [[nodiscard]] constexpr std::int64_t value() const {
    std::int64_t number = 0;
    for (std::size_t i = 0; i + 1 < N; ++i) number = number * 100 + (bytes[i] >> 4) * 10 + (bytes[i] & 0xF);
    number = number * 10 + (bytes[N - 1] >> 4);
    return (bytes[N - 1] & 0xF) == kMinus ? -number : number;
  }

  friend constexpr bool operator==(const Packed&, const Packed&) = default;

 private:
  static constexpr Byte kPlus = 0xC;
  static constexpr Byte kMinus = 0xD;
};

// Bytes that no module gives a meaning, kept so that the fields after them lie where they must.
template <std::size_t N>
struct Reserved {
  std::array<Byte, N> bytes;
};

}  // namespace kova
