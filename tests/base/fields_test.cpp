#include "platform/base/fields.h"

#include <gmock/gmock.h>

#include "platform/base/text.h"
#include "platform/far/far.h"

namespace kova {
namespace {

using testing::ElementsAre;

template <Record T>
std::vector<Byte> stored(const T& field) {
  return {bytesOf(field).begin(), bytesOf(field).end()};
}

TEST(Fields, NumbersKeepTheirByteOrder) {
  EXPECT_THAT(stored(Le16(1557)), ElementsAre(0x15, 0x06));
  EXPECT_THAT(stored(Be16(1557)), ElementsAre(0x06, 0x15));
  EXPECT_THAT(stored(Far<>(0x12345678)), ElementsAre(0x78, 0x56, 0x34, 0x12));
  EXPECT_EQ(BeInt32(-2).value(), -2);
}

TEST(Fields, PackedDecimalsCarrySignAndLowDigits) {
  EXPECT_THAT(stored(Packed<4>(1234)), ElementsAre(0x00, 0x01, 0x23, 0x4C));
  EXPECT_EQ(Packed<4>(-1234567).value(), -1234567);
  EXPECT_EQ(Packed<2>(12345).value(), 345);
}

TEST(Fields, NamesArePaddedCutAndOrderedAsKeys) {
  EXPECT_EQ(Name<8>("PAY").view(), "PAY     ");
  EXPECT_EQ(Name<4>(Name<8>("PAYROLL")), "PAYR");
  EXPECT_TRUE(Name<4>{}.empty());
  EXPECT_LT(Name<4>("ZZZZ"), Name<4>::filled('\xFF'));
}

TEST(Fields, ZeroPaddedNamesEndInZeroBytes) {
  EXPECT_EQ(Name<5>::zeroPadded("AB").view(), std::string_view("AB\0\0\0", 5));
  EXPECT_EQ(Name<2>::zeroPadded("ABC").view(), "AB");
  EXPECT_EQ(Name<4>("dfhA").upperCased(), Name<4>("DFHA"));
}

TEST(Text, LeadingTextReadsNoFurtherThanItMay) {
  const char unterminated[] = {'K', 'O', 'V', 'A'};
  EXPECT_EQ(leadingText(unterminated, sizeof unterminated), "KOVA");
  EXPECT_EQ(leadingText("AB\0CD", 4), "AB");
}

TEST(Text, OnlyWholeNumbersParse) {
  EXPECT_EQ(parseUnsigned("0042"), 42U);
  for (const char* bad : {"", "4 ", "-1", "99999999999999999999"}) EXPECT_FALSE(parseUnsigned(bad)) << bad;
}

}  // namespace
}  // namespace kova
