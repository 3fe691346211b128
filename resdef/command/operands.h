// What the typed commands take and give back. Plain values; any thread.
#pragma once

#include <concepts>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "common/command_block.h"

namespace kova::command {

// Bytes that a command reads: a record, a text or a span.
struct In : ConstBytes {
  In() = default;
  template <std::convertible_to<ConstBytes> Span>
  In(const Span& bytes) : ConstBytes(bytes) {}
  template <std::convertible_to<std::string_view> Text>
  In(const Text& text) : ConstBytes(asBytes(text)) {}
  template <Record T>
  requires(!std::convertible_to<T, ConstBytes> && !std::is_array_v<T>) In(const T& record)
      : ConstBytes(bytesOf(record)) {}
};

// Bytes that a command fills: a record or a span.
struct Out : Bytes {
  Out() = default;
  // A container lends its bytes only as an lvalue; a span may be a temporary.
  template <class Span>
  requires(std::convertible_to<Span&, Bytes> && !std::derived_from<Span, Out>) Out(Span& bytes) : Bytes(bytes) {}
  template <class Span>
  requires(std::convertible_to<const Span&, Bytes> && !std::derived_from<Span, Out>) Out(const Span& bytes)
      : Bytes(bytes) {}
  template <Record T>
  requires(!std::convertible_to<T&, Bytes> && !std::is_const_v<T>) Out(T& record) : Bytes(bytesOf(record)) {}
};

// The conditions that the caller of a command deals with itself. Any other ends the task abnormally.
class Accept {
 public:
  constexpr Accept() = default;
  constexpr Accept(Condition condition) { add(condition); }
  constexpr Accept(std::initializer_list<Condition> conditions) {
    for (const Condition condition : conditions) add(condition);
  }

  static constexpr Accept any() {
    Accept accept;
    accept.any_ = true;
    return accept;
  }

  [[nodiscard]] constexpr bool isAny() const { return any_; }
  [[nodiscard]] constexpr std::span<const Condition> listed() const { return {listed_.data(), count_}; }
  [[nodiscard]] constexpr bool covers(Condition condition) const {
    return any_ || std::find(listed().begin(), listed().end(), condition) != listed().end();
  }

 private:
  constexpr void add(Condition condition) { listed_.at(count_++) = condition; }

  std::array<Condition, 10> listed_{};
  std::size_t count_ = 0;
  bool any_ = false;
};

// NOHANDLE: every condition comes back as the command's result.
inline constexpr Accept kAnyCondition = Accept::any();

// The result of a command that delivers data.
struct Delivery {
  Condition condition = Condition::normal;
  std::size_t length = 0;  // after LENGERR the length there was, which is more than was delivered

  [[nodiscard]] bool ok() const { return condition == Condition::normal; }
  friend bool operator==(const Delivery& delivery, Condition wanted) { return delivery.condition == wanted; }
};

// How a file command finds its record.
struct Search {
  bool orNext = false;   // GTEQ: the first key that is not below the one given
  bool generic = false;  // the key given is only the start of the file's key
  bool hold = false;     // UPDATE: keep the record for this task until it is rewritten, deleted or unlocked
};

// How a screen is sent.
struct Show {
  static constexpr std::int16_t kMarkedField = -1;

  bool erase = true;
  std::optional<std::int16_t> cursor;  // 0-based; kMarkedField leaves the place to the map's data
  bool freeKeyboard = false;
  bool alarm = false;
  bool dataOnly = false;  // maps: leave the constant fields as they stand on the screen
};

// What START passes on to the transaction that it starts.
struct Start {
  In data;
  std::optional<Name<4>> terminal;
  std::optional<Name<8>> requestId;
  std::optional<Packed<4>> interval;  // hhmmss
};

// A generated map structure.
template <class T>
concept SymbolicMap = Record<T> && requires {
  { T::kMap } -> std::convertible_to<Name<8>>;
  { T::kMapset } -> std::convertible_to<Name<8>>;
};

}  // namespace kova::command
