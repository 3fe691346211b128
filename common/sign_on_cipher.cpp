/*
 * Enciphers sign-on passwords with DES under a key read from the environment at each call. A
 * password is checked by enciphering it again and comparing the blocks, so nothing here deciphers.
 */
#include "common/sign_on_cipher.h"

#include <algorithm>
#include <string>

#include "common/des.h"
#include "platform/base/text.h"
#include "platform/process/process.h"

namespace kova {
namespace {

constexpr char kDefaultKey[] = "5A17C3E09B4D2F68";

using BlockNumber = Be<std::uint64_t>;

std::optional<CipherBlock> signOnKey() {
  const std::string digits = os::environmentValue(kSignOnKeyVariable).value_or(kDefaultKey);
  const std::optional<std::uint64_t> key = parseUnsigned(digits, 16);
  // The length is checked apart because fewer digits can form a valid number too. Only an unset
  // variable takes the default.
  if (!key || digits.size() != 2 * sizeof(CipherBlock)) return std::nullopt;
  return std::bit_cast<CipherBlock>(BlockNumber(*key));
}

// Passwords and keys alike end at their first zero byte.
std::uint64_t significantPart(CipherBlock block) {
  std::fill(std::ranges::find(block, 0), block.end(), 0);
  return std::bit_cast<BlockNumber>(block);
}

}  // namespace

bool QrnEncryptPassword(CipherBlock& area) {
  const std::optional<CipherBlock> key = signOnKey();
  if (!key) return false;
  area = std::bit_cast<CipherBlock>(BlockNumber(desEncipher(significantPart(area), significantPart(*key))));
  return true;
}

std::optional<CipherBlock> encipherPassword(Name<8> password) {
  CipherBlock area{};
  // Trimmed into a zeroed block, so "ABC" with and without trailing blanks enciphers alike.
  copyBytes(area, asBytes(trimmedRight(password.view())));
  if (!QrnEncryptPassword(area)) return std::nullopt;
  return area;
}

// An empty optional equals no block, hence false when enciphering fails.
bool passwordMatches(const CipherBlock& stored, Name<8> password) { return encipherPassword(password) == stored; }

}  // namespace kova
