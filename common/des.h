// The Data Encryption Standard (FIPS 46), for one block. It is far too weak for any new use; stored
// sign-on entries need it. Any thread.
#pragma once

#include <cstdint>

namespace kova {

// The first byte of a block or key is the most significant. The key's parity bits are ignored.
std::uint64_t desEncipher(std::uint64_t block, std::uint64_t key);

}  // namespace kova
