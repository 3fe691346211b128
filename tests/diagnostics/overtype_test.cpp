/*
 * Checks how text typed over a displayed value is turned back into the bytes of that value, and
 * how it is refused. Tables of cases give the typed text, the format, the verdict and the bytes
 * expected afterwards, and one shared runner applies them to either overtype function, starting
 * from the same four bytes. Further tests cover display numbers, addresses, and the places of
 * conditions and abend codes in their classes.
 */
#include "cmdtools/overtype/overtype.h"

#include <gtest/gtest.h>

#include "cmdtools/watcharea/condition_classes.h"

namespace kova::watch {
namespace {

using namespace std::string_literals;
using enum Verdict;
using syntax::ValueForm;

constexpr ValueFormat kText{ValueForm::characters, 4};
constexpr ValueFormat kHex{ValueForm::characters, 4, std::endian::big, true};
constexpr ValueFormat kHalfword{ValueForm::binary, 5, std::endian::big};
constexpr ValueFormat kFullword{ValueForm::binary, 10, std::endian::little};
constexpr ValueFormat kPacked{ValueForm::packed, 7};
constexpr ValueFormat kCvda{ValueForm::cvda, 0, std::endian::big};
constexpr ValueFormat kAddress{ValueForm::address, 4};

// The zero byte cannot be shown, so it appears as a dot; a dot typed back in its place has to keep
// it. The s suffix is needed because a plain literal would end at that byte.
const std::string kBefore = "a\0cd"s;

// A case that leaves out after expects the value untouched, which is what the refused entries rely
// on.
struct Case {
  std::string_view typed;
  ValueFormat format;
  Verdict verdict;
  std::string after = kBefore;
};

// The function gets just the bytes of the format, but all four are compared, so a halfword that
// spills over into the c and d is noticed.
template <class Overtype>
void check(std::initializer_list<Case> cases, Overtype overtype) {
  for (const Case& each : cases) {
    std::vector<Byte> value(kBefore.begin(), kBefore.end());
    EXPECT_EQ(overtype(each.typed, each.format, Bytes(value).first(each.format.size())), each.verdict) << each.typed;
    EXPECT_EQ(asText(value), each.after) << each.typed;
  }
}

// Without the dots after the quote, a short text is filled up with blanks; with them, the bytes
// not typed stay. The odd fifth digit of X'41424'... changes nothing. Number 258 is X'0102',
// stored low byte first as 2, 1, 0, 0.
TEST(Overtype, StoresAnOptionsValueOrLeavesItAlone) {
  check({{" KEY ('a.Xd')", kText, accepted, "a\0Xd"s},
         {" KEY ('.)')", kText, accepted, ".)  "},
         {" KEY ('Z.'...)", kText, accepted, "Z\0cd"s},
         {" KEY (X'41424'...)     AT X'0001:0000'", kHex, accepted, "ABcd"},
         {" KEY (-32768)", kHalfword, accepted, "\x80\0cd"s},
         {" KEY (+258)", kFullword, accepted, "\2\1\0\0"s},
         {" KEY (-123)", kPacked, accepted, "\0\0\x12\x3D"s},
         {" KEY (OPEN)", kCvda, accepted, "\0\0\0\x12"s},
         {" KEY (X'0102:0304')", kAddress, accepted, "\4\3\2\1"},
         {" KEY", kText, badData},
         {" KEY (AJAR)", kCvda, badData},
         {" KEY 'a')", kText, badDelimiters},
         {" KEY ('a'", kText, badDelimiters},
         {" KEY ('abcde')", kText, tooLong},
         {" KEYS ('a')", kText, keywordChanged},
         {" KEY (')", kText, badQuotes},
         {" KEY (1-)", kHalfword, badNumber},
         {" KEY (-)", kHalfword, badNumber},
         {" KEY (X'4G')", kHex, badHex},
         {" KEY (X'')", kHex, badHex},
         {" KEY (32768)", kHalfword, outOfRange},
         {" KEY (12345678)", kPacked, outOfRange},
         {" KEY (99999999999999999999)", kFullword, outOfRange}},
        [](std::string_view typed, const ValueFormat& format, Bytes value) {
          return overtypeOption(typed, "KEY", format, value);
        });
}

TEST(Overtype, StoresAFieldOfTheInterfaceBlock) {
  constexpr ValueFormat kHexNumber{ValueForm::binary, 10, std::endian::little, true};
  check({{"X'41424344'", kText, accepted, "ABCD"},
         {"X'2C'", kHexNumber, accepted, "\x2C\0\0\0"s},
         {"X'0000001C'", kPacked, accepted, "\0\0\0\x1C"s},
         {"X41", kText, badQuotes},
         {"AB'", kText, badQuotes},
         {"X'123456789'", kHexNumber, tooLong},
         {"-1", kFullword, badNumber},
         {"4294967296", kFullword, outOfRange}},
        overtypeField);
}

// A number counts displays backwards from 0, the live one, to 10, so anything but zero needs its
// minus sign.
TEST(Overtype, ReadsDisplayNumbersAndAddresses) {
  for (const char* live : {"000", " 00", "   ", "0"}) EXPECT_EQ(parseDisplayNumber(live), 0U) << live;
  for (const char* third : {"-3 ", "-03", " -3"}) EXPECT_EQ(parseDisplayNumber(third), 3U) << third;
  EXPECT_EQ(parseDisplayNumber("-10"), 10U);
  for (const char* bad : {"-11", "3", "-", "-X", "--1"}) EXPECT_FALSE(parseDisplayNumber(bad)) << bad;
  for (const char* bad : {"0001;0000", "000G:0000", "1:0"}) EXPECT_FALSE(parseAddress(bad)) << bad;
}

// A condition in no class gives an empty place, while an unlisted abend code still falls into
// class 7, with -1 for its place.
TEST(ConditionClasses, PlaceConditionsAndAbendCodes) {
  EXPECT_EQ(placeOfCondition(Condition::qIdErr), (ClassPlace{4, 4}));
  EXPECT_EQ(placeOfCondition(Condition::fileNotFound), (ClassPlace{1, 12}));
  EXPECT_EQ(placeOfCondition(Condition::mapFail), (ClassPlace{3, 30}));
  EXPECT_EQ(placeOfCondition(Condition::eods), ClassPlace{});
  EXPECT_EQ(placeOfAbend("AEY9"), (ClassPlace{3, 3}));
  EXPECT_EQ(placeOfAbend("????"), (ClassPlace{7, 2}));
  EXPECT_EQ(placeOfAbend("MINE"), (ClassPlace{7, -1}));
}

}  // namespace
}  // namespace kova::watch
