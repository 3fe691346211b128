/*
 * Checks conversions between bytes and text, including what they leave untouched.
 */
#include "common/display/display.h"

#include <gtest/gtest.h>

#include "platform/base/fields.h"

namespace kova {
namespace {

TEST(Display, HexadecimalGoesBothWaysWithinTheRoomGiven) {
  Name<5> digits = "*****";
  // Five places hold two whole pairs of digits, so the last asterisk stays.
  _DISTHEX(asBytes({"\x00\x7F\xFF", 3}), bytesOf(digits));
  EXPECT_EQ(digits, "007F*");

  Name<5> bytes = "*****";
  // The unpaired 4 is dropped, leaving 2A, the asterisk.
  _HEXTDIS(asBytes("7f7F  Z:4"), bytesOf(bytes));
  EXPECT_EQ(hexText(bytesOf(bytes)), "7F7F00332A");
}

TEST(Display, OnlyTheIntendedBytesChange) {
  Name<8> field = "az`{A9\xE4'";
  _UCTRAN(bytesOf(field));
  EXPECT_EQ(field, "AZ`{A9\xE4'");
  EXPECT_EQ(displayText(asBytes({"\x00\x1F A~\x7F\x80\xFF", 8})), ".. A~\x7F..");
}

}  // namespace
}  // namespace kova
