// The form in which sign-on entries hold passwords. The key is the environment variable
// KOVA_SIGNON_KEY, 16 hexadecimal digits; an entry is only good under the key it was made with. Any thread.
#pragma once

#include <array>
#include <optional>

#include "platform/base/fields.h"

namespace kova {

inline constexpr char kSignOnKeyVariable[] = "KOVA_SIGNON_KEY";

using CipherBlock = std::array<Byte, 8>;

// Trailing blanks, and whatever follows a zero byte, do not count. Nothing when the key is malformed:
// falling back to the default would store passwords under a key that the operator did not choose.
std::optional<CipherBlock> encipherPassword(Name<8> password);

// False, too, when the key is malformed.
bool passwordMatches(const CipherBlock& stored, Name<8> password);

// Enciphers in place, blanks and all. False, with the area untouched, when the key is malformed.
bool QrnEncryptPassword(CipherBlock& area);

}  // namespace kova
