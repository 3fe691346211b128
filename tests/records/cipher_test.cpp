/*
 * Checks the DES block function against fixed answers, then the password encipherment built on it.
 * The sign-on tests set or unset the key variable in the environment before enciphering, because
 * the result depends on it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/des.h"
#include "common/display/display.h"
#include "common/sign_on_cipher.h"

namespace kova {
namespace {

std::string stored(Name<8> password) { return hexText(encipherPassword(password).value()); }

TEST(Des, GivesThePublishedAnswers) {
  const std::uint64_t vectors[][3] = {
      // key, clear, enciphered
      {0x0123456789ABCDEF, 0x4E6F772069732074, 0x3FA40E8A984D4815},
      {0x0101010101010101, 0x8000000000000000, 0x95F8A5E5DD31D900},
      {0x8001010101010101, 0x0000000000000000, 0x95A8D72813DAA94D},
      {0x7CA110454A1A6E57, 0x01A1D6D039776742, 0x690F5B0D9A26939B},
      {0x0131D9619DC1376E, 0x5CD54CA83DEF57DA, 0x7A389D10354BD271},
      {0x1C587F1C13924FEF, 0x305532286D6F295A, 0x63FAC0D034D9F793},
  };
  // The data comes first and the key second, the reverse of the columns above.
  for (const auto& [key, clear, enciphered] : vectors) EXPECT_EQ(desEncipher(clear, key), enciphered);
}

// So long a chain passes through every cell of every substitution box.
TEST(Des, SurvivesAChainOfItsOwnResults) {
  // Each result is the next input, so one wrong step spoils everything after it.
  std::uint64_t block = 0x0123456789ABCDEF;
  for (int i = 0; i < 1000; ++i) block = desEncipher(block, 0x133457799BBCDFF1);
  EXPECT_EQ(block, 0x72AC681262968052U);
}

TEST(SignOnCipher, UsesTheDefaultKeyAndIgnoresPadding) {
  unsetenv(kSignOnKeyVariable);
  EXPECT_EQ(stored("SECRET"), "8C82CDCE8AFBCD7C");
  EXPECT_EQ(stored("NEWPW"), "E09E7AFC6F5D4955");
  // What follows a zero byte in the password has no effect, whereas case does.
  EXPECT_EQ(stored("NEWPW\0XY"), stored("NEWPW"));
  EXPECT_TRUE(passwordMatches(*encipherPassword("SECRET"), "SECRET"));
  EXPECT_FALSE(passwordMatches(*encipherPassword("SECRET"), "secret"));
}

TEST(SignOnCipher, TakesItsKeyFromTheSettingAndRefusesAMalformedOne) {
  setenv(kSignOnKeyVariable, "0123456789abcdef", 1);
  // These eight characters are the clear block of the first DES vector, under the same key, so the
  // answer must agree.
  EXPECT_EQ(stored("Now is t"), "3FA40E8A984D4815");

  // The key ends at its first zero byte: both settings begin 12 34 00, and the differing bytes
  // after that are ignored.
  setenv(kSignOnKeyVariable, "1234000000000000", 1);
  const CipherBlock underShortKey = *encipherPassword("SECRET");
  setenv(kSignOnKeyVariable, "123400FEDCBA9876", 1);
  EXPECT_TRUE(passwordMatches(underShortKey, "SECRET"));

  // Too few digits, a character that is not hexadecimal, and 17 digits instead of 16.
  for (const char* malformed : {"1234", "123400000000000G", "01234000000000000"}) {
    setenv(kSignOnKeyVariable, malformed, 1);
    EXPECT_FALSE(encipherPassword("SECRET")) << malformed;
    EXPECT_FALSE(passwordMatches(underShortKey, "SECRET")) << malformed;
  }
}

}  // namespace
}  // namespace kova
