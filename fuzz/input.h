// What every fuzz target starts from: the fuzzer's bytes, to be taken apart from the front.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <tuple>
#include <utility>

#include "platform/base/fields.h"

namespace kova::fuzz {

class Input {
 public:
  explicit Input(ConstBytes bytes) : rest_(bytes) {}

  [[nodiscard]] bool empty() const { return rest_.empty(); }

  // These give less, or zeros, when the bytes have run out.
  ConstBytes take(std::size_t count) { return slice(std::exchange(rest_, slice(rest_, count)), 0, count); }
  ConstBytes rest() { return std::exchange(rest_, {}); }
  ConstBytes counted() { return take(next<Le16>()); }

  template <Record T = Byte>
  T next() {
    T value{};
    copyBytes(bytesOf(value), take(sizeof value));
    return value;
  }

 private:
  ConstBytes rest_;
};

inline void expect(bool invariant, std::source_location where = std::source_location::current()) {
  if (invariant) return;
  std::fprintf(stderr, "%s:%u: what should hold does not\n", where.file_name(), static_cast<unsigned>(where.line()));
  std::abort();
}

// Each target defines this.
void run(Input input);

}  // namespace kova::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kova::fuzz::run(kova::fuzz::Input({data, size}));
  return 0;
}
