// Views of raw bytes, and bounded copies between them. Any thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace kova {

using Byte = std::uint8_t;
using Bytes = std::span<Byte>;
using ConstBytes = std::span<const Byte>;

// A type whose bytes are its whole meaning, and which may lie at any address.
template <class T>
concept Record = std::is_trivially_copyable_v<T> && alignof(T) == 1 && !std::is_pointer_v<T>;

template <Record T>
Bytes bytesOf(T& record) requires(!std::is_const_v<T>) {
  return {reinterpret_cast<Byte*>(&record), sizeof(T)};
}

template <Record T>
ConstBytes bytesOf(const T& record) {
  return {reinterpret_cast<const Byte*>(&record), sizeof(T)};
}

inline ConstBytes asBytes(std::string_view text) { return {reinterpret_cast<const Byte*>(text.data()), text.size()}; }

inline std::string_view asText(ConstBytes bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// The record at the start of `bytes`, or null when they are too few.
template <Record T>
T* recordIn(Bytes bytes) {
  return bytes.size() < sizeof(T) ? nullptr : reinterpret_cast<T*>(bytes.data());
}

template <Record T>
const T* recordIn(ConstBytes bytes) {
  return bytes.size() < sizeof(T) ? nullptr : reinterpret_cast<const T*>(bytes.data());
}

// Copies as much of `from` as fits and returns how much that was. The two may overlap.
inline std::size_t copyBytes(Bytes to, ConstBytes from) {
  const std::size_t count = std::min(to.size(), from.size());
  if (count != 0) std::memmove(to.data(), from.data(), count);
  return count;
}

inline void fillBytes(Bytes bytes, Byte value) { std::fill(bytes.begin(), bytes.end(), value); }

// Copies as much of `from` as fits and fills the rest of `to`.
inline void copyPadded(Bytes to, ConstBytes from, Byte padding = ' ') {
  fillBytes(to.subspan(copyBytes(to, from)), padding);
}

// At most `count` bytes from `offset` on; empty when `offset` lies beyond the end.
template <class T>
constexpr std::span<T> slice(std::span<T> bytes, std::size_t offset, std::size_t count = std::dynamic_extent) {
  if (offset >= bytes.size()) return {};
  return bytes.subspan(offset, std::min(count, bytes.size() - offset));
}

// A record with every byte set to `value`.
template <Record T>
T filledWith(Byte value) {
  T record;
  fillBytes(bytesOf(record), value);
  return record;
}

}  // namespace kova
