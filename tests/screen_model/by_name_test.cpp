// The 3270 helpers as a program that binds them at run time finds them: lib3270help.so loaded, each routine
// looked up by its name.
#include <gmock/gmock.h>

#include <array>
#include <vector>

#include "platform/files/module.h"
#include "platform/process/thread.h"
#include "terminal/3270help/3270help.h"
#include "terminal/stream/codes.h"

namespace kova::stream {
namespace {

using testing::ElementsAre;
using enum os::PriorityClass;

constexpr std::string_view kRoutines[] = {
    "_BYTXBIT", "_BITXBYT",  "_WRDTBIT",  "_QRNUTF4", "_QRNUTF5", "_SBACOMP",      "_COMPSBA",      "_ASCTBCD",
    "_BCDTASC", "_XLATSTRM", "_FILLSTRM", "_GETLN64", "_TRUNC64", "_UTPTYSETPRTY", "_UTPTYMIXPRTY",
};

class ByName : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so routine() can dereference an
  // address without a check for each name in kRoutines.
  void SetUp() override {
    ASSERT_EQ(library_.load("3270help"), Status::ok) << library_.problem();
    for (const std::string_view name : kRoutines) {
      ASSERT_NE(library_.address(name), nullptr) << name << " is not found";
    }
  }

  // Nothing checks at run time that the signature fits the routine. The tests therefore take it by
  // decltype from the declaration in the header.
  template <class Signature>
  Signature& routine(std::string_view name) const {
    return *library_.entry<Signature>(name);
  }

  // The references that routine() returns point into the loaded library, so it has to stay loaded
  // for the whole test.
  os::Module library_;
};

using Pair = std::array<Byte, 2>;

TEST_F(ByName, BufferAddressesGoBothWays) {
  auto& toAddress = routine<decltype(_COMPSBA)>("_COMPSBA");
  auto& toPosition = routine<decltype(_SBACOMP)>("_SBACOMP");
  struct Case {
    std::uint16_t position;
    Pair address;
  };
  // Positions count from 1, the encoded offsets from 0, in two digits of six bits. Position 81 is
  // offset 80, or 1 * 64 + 16: the digits are EBCDIC 0xC1 and 0x50, in ASCII 0x41 and 0x26.
  // Position 1920 is offset 1919, or 29 * 64 + 63, which gives 0x5D and 0x7F, in ASCII 0x29 and
  // 0x22.
  for (const auto& [position, address] : {Case{1, {0x20, 0x20}}, {81, {0x41, 0x26}}, {1920, {0x29, 0x22}}}) {
    SCOPED_TRACE(position);
    Pair encoded{};
    std::uint16_t decoded = 0;
    EXPECT_EQ(toAddress(&position, encoded.data()), 0);
    EXPECT_EQ(encoded, address);
    EXPECT_EQ(toPosition(address.data(), &decoded), 0);
    EXPECT_EQ(decoded, position);
  }
  // EBCDIC 0x2F 0x80: no top bit in the first byte, so the 14-bit form.
  const Pair fourteenBits = {0x07, 0x80};
  std::uint16_t decoded = 0;
  toPosition(fourteenBits.data(), &decoded);
  EXPECT_EQ(decoded, 0x2F80 + 1);
}

TEST_F(ByName, BitsBecomeCharactersAndCodes) {
  auto& toCode = routine<decltype(_BITXBYT)>("_BITXBYT");
  struct Case {
    std::string_view bits;
    Byte code;
  };
  // The two high bits never count, and anything but '1' is a clear bit.
  for (const auto& [bits, code] : {Case{"11110000", '0'}, {"00000000", ' '}, {"11000000", ' '}, {"ab111111", '"'}}) {
    Byte stored = 0;
    // The six low bits choose an EBCDIC code that is stored in ASCII: 110000 is 0xF0, the digit 0;
    // 000000 is 0x40, the blank; 111111 is 0x7F, the quotation mark.
    EXPECT_EQ(toCode(bits.data(), &stored), 0);
    EXPECT_EQ(stored, code) << bits;
  }

  // Room for the sixteen digits of a word. The comparisons below give the length themselves and
  // need no terminating zero.
  char bits[16];
  const Byte letter = 'A';
  EXPECT_EQ(routine<decltype(_BYTXBIT)>("_BYTXBIT")(&letter, bits), 0);
  EXPECT_EQ(std::string_view(bits, 8), "11000001");  // of EBCDIC 0xC1
  // The word is taken as it is, high bit first, without the step to EBCDIC that the letter above
  // goes through.
  const std::uint16_t word = 0x8041;
  EXPECT_EQ(routine<decltype(_WRDTBIT)>("_WRDTBIT")(&word, bits), 0);
  EXPECT_EQ(std::string_view(bits, 16), "1000000001000001");

  Byte flags[8];
  Byte packed = 0xA1;
  // The first flag is the highest bit: 0xA1 is 10100001.
  EXPECT_EQ(routine<decltype(_QRNUTF5)>("_QRNUTF5")(&packed, flags), 0);
  EXPECT_THAT(flags, ElementsAre(1, 0, 1, 0, 0, 0, 0, 1));
  // Only the low bit of each counts.
  const Byte loose[8] = {0x03, 0x02, 0xFF, 0xFE, 0, 0x10, 0x80, 0x81};
  EXPECT_EQ(routine<decltype(_QRNUTF4)>("_QRNUTF4")(&packed, loose), 0);
  EXPECT_EQ(packed, 0xA1);
}

TEST_F(ByName, LengthsAreTrimmedAndEncoded) {
  auto& trim = routine<decltype(_TRUNC64)>("_TRUNC64");
  struct Trim {
    std::string_view field;
    std::uint16_t length;
    std::uint16_t trimmed;
  };
  // The length goes in and comes out through the same variable. Blanks and zero bytes are cut from
  // the end only, so AB followed by a zero, a blank and a zero shrinks from 5 to 2. Blanks inside
  // a field stay, and the blank behind the fourth character of the last case lies beyond its
  // length.
  for (const auto& [field, length, trimmed] :
       {Trim{{"AB\0 \0", 5}, 5, 2}, {"     ", 5, 0}, {"AB", 0, 0}, {"A  B ", 4, 4}}) {
    std::uint16_t counted = length;
    EXPECT_EQ(trim(&counted, reinterpret_cast<const Byte*>(field.data())), 0);
    EXPECT_EQ(counted, trimmed) << field;
  }

  auto& encode = routine<decltype(_GETLN64)>("_GETLN64");
  struct Run {
    std::uint16_t value;
    Pair characters;
  };
  // The value is split into two digits to the base 64, the high one first: 100 is 1 * 64 + 36. In
  // these cases a digit below 32 has 0x40 added and one from 32 on 0xC0, so 31 becomes 0x5F, 32
  // becomes 0xE0 and 36 becomes 0xE4.
  for (const auto& [value, characters] : {Run{100, {0x41, 0xE4}}, {31, {0x40, 0x5F}}, {32, {0x40, 0xE0}}}) {
    Pair encoded{};
    EXPECT_EQ(encode(value, encoded.data()), 0);
    EXPECT_EQ(encoded, characters) << value;
  }
}

TEST_F(ByName, StreamsTranslateInPlaceUpToTheirLength) {
  auto& translate = routine<decltype(_XLATSTRM)>("_XLATSTRM");
  auto& toAscii = routine<decltype(_BCDTASC)>("_BCDTASC");
  auto& toEbcdic = routine<decltype(_ASCTBCD)>("_ASCTBCD");
  // The order codes that the translated stream is to carry. In the cases below 0x29 turns into
  // 0x10 and 0x28 into 0x1F.
  const Byte asciiOrders[] = {order::kStartFieldExtended, order::kModifyField, order::kSetAttribute};
  // Bytes beyond the length, which would change if they were read as pairs or data.
  const std::vector<Byte> beyond = {0xC1, 0xF1};
  struct Case {
    std::vector<Byte> ebcdic;
    std::vector<Byte> ascii;
  };
  // After an extended field order come a count and then pairs, of which the type byte stays and
  // only the value is translated: 0xC0 is kept, 0x60 becomes a hyphen. The other streams break off
  // before the pairs their count promises, before the count, or inside a pair, and must still stop
  // at the length.
  const Case cases[] = {
      {{0x29, 0x02, 0x41, 0xF1, 0xC0, 0x60}, {0x10, 0x02, 0x41, '1', 0xC0, '-'}},
      {{0x29, 0x02}, {0x10, 0x02}},
      {{0x29}, {0x10}},
      {{0x28, 0xC2}, {0x1F, 0xC2}},
  };
  for (const auto& [ebcdic, ascii] : cases) {
    SCOPED_TRACE(testing::PrintToString(ebcdic));
    const auto length = static_cast<std::uint16_t>(ebcdic.size());
    std::vector<Byte> stream = ebcdic;
    stream.insert(stream.end(), beyond.begin(), beyond.end());
    EXPECT_EQ(translate(stream.data(), length, kEbcdicToAscii.data(), asciiOrders), 0);
    EXPECT_EQ(std::vector(stream.begin(), stream.begin() + length), ascii);
    EXPECT_EQ(std::vector(stream.begin() + length, stream.end()), beyond);

    // Works on the result of the step before: ASCII goes back to the EBCDIC it came from, and then
    // to ASCII again. The bytes beyond the length are compared once more after all three passes.
    EXPECT_EQ(toEbcdic(stream.data(), length), 0);
    EXPECT_EQ(std::vector(stream.begin(), stream.begin() + length), ebcdic);
    EXPECT_EQ(toAscii(stream.data(), length), 0);
    EXPECT_EQ(std::vector(stream.begin(), stream.begin() + length), ascii);
    EXPECT_EQ(std::vector(stream.begin() + length, stream.end()), beyond);
  }
}

TEST_F(ByName, FillSetsItsStretchAlone) {
  auto& fill = routine<decltype(_FILLSTRM)>("_FILLSTRM");
  std::array<Byte, 5> stretch = {'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(fill(stretch.data() + 1, 3, '-'), 0);
  // A length of zero writes nothing, so the leading a stays.
  EXPECT_EQ(fill(stretch.data(), 0, '*'), 0);
  EXPECT_THAT(stretch, ElementsAre('a', '-', '-', '-', 'e'));
}

// A start value that differs from the levels expected below, so that an output nobody wrote can be
// recognized.
constexpr std::uint32_t kUntouched = 77;

TEST_F(ByName, PrioritiesFollowTheirKindAndValue) {
  auto& set = routine<decltype(_UTPTYSETPRTY)>("_UTPTYSETPRTY");
  struct Case {
    std::uint16_t kind;
    std::uint16_t value;
    os::Priority chosen;
  };
  // Under kind 5 the value runs through the classes from the lowest up: 85 is the end of idle, at
  // level 31, 86 the start of regular, at level 0, and 255 the top of foreground. The order of the
  // cases counts, as the last one leaves the priority that the refusals below must not change.
  for (const auto& [kind, value, chosen] : {Case{0, 0, {timeCritical, 1}},
                                            {4, 0, {regular, 0}},
                                            {5, 85, {idle, 31}},
                                            {5, 86, {regular, 0}},
                                            {5, 255, {foreground, 31}}}) {
    SCOPED_TRACE(testing::Message() << kind << " " << value);
    std::uint32_t priorityClass = kUntouched;
    std::uint32_t delta = kUntouched;
    EXPECT_EQ(set(kind, value, &priorityClass, &delta), 0);
    EXPECT_EQ(priorityClass, static_cast<std::uint32_t>(chosen.priorityClass));
    EXPECT_EQ(delta, chosen.level);
    EXPECT_EQ(os::priority(), chosen);
  }

  // Refused at once: nothing written, nothing set.
  for (const auto& [kind, value] : {std::pair<std::uint16_t, std::uint16_t>{6, 0}, {5, 256}}) {
    std::uint32_t priorityClass = kUntouched;
    std::uint32_t delta = kUntouched;
    EXPECT_EQ(set(kind, value, &priorityClass, &delta), 99);
    EXPECT_EQ(priorityClass, kUntouched);
    EXPECT_EQ(delta, kUntouched);
    // Still the priority that the value 255 set in the last case above.
    EXPECT_EQ(os::priority(), (os::Priority{foreground, 31}));
  }
}

TEST_F(ByName, MixedPrioritiesScaleTheSumAboveTheFloor) {
  auto& mix = routine<decltype(_UTPTYMIXPRTY)>("_UTPTYMIXPRTY");
  struct Case {
    std::array<std::uint16_t, 3> values;
    std::uint32_t result;
    std::uint16_t combined;
    os::Priority chosen;
  };
  // 118 = 100 + 30 * 155 / 255, divided after the product; a value above 255 gives the regular priority.
  for (const auto& [values, result, combined, chosen] : {Case{{200, 100, 0}, 0, 255, {foreground, 31}},
                                                         {{10, 20, 100}, 0, 118, {regular, 12}},
                                                         {{200, 100, 300}, 99, 86, {regular, 0}}}) {
    // The third value is the floor, and the sum of the first two is scaled into the room above it:
    // for 10, 20 and 100 that room is 255 - 100 = 155, and 4650 / 255 gives 18. A sum of 300 over
    // no floor is held at 255. The case with a floor of 300 returns 99, but unlike a refused
    // _UTPTYSETPRTY it still writes its outputs and sets the priority.
    SCOPED_TRACE(testing::PrintToString(values));
    std::uint32_t priorityClass = kUntouched;
    std::uint32_t delta = kUntouched;
    std::uint16_t mixed = 0;
    EXPECT_EQ(mix(values[0], values[1], values[2], &priorityClass, &delta, &mixed), result);
    EXPECT_EQ(mixed, combined);
    EXPECT_EQ(priorityClass, static_cast<std::uint32_t>(chosen.priorityClass));
    EXPECT_EQ(delta, chosen.level);
    EXPECT_EQ(os::priority(), chosen);
  }
}

}  // namespace
}  // namespace kova::stream
