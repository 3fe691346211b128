/*
 * Checks the coding of the data stream with fixed byte values and round trips. Addresses and whole
 * streams are taken from one character set to the other and back, so an error in either direction
 * shows. The helpers for bits, flags, lengths and thread priorities are checked against known
 * results.
 */
#include <gmock/gmock.h>

#include "platform/process/thread.h"
#include "terminal/stream/codes.h"
#include "terminal/stream/helpers.h"
#include "terminal/stream/priority.h"

namespace kova::stream {
namespace {

using testing::ElementsAre;

// An address counts from 0 and is split into two six-bit digits: 81 becomes 80, which is 1 * 64 +
// 16. Two digits reach 64 * 64, hence the limit of 4096.
TEST(Stream, EveryAddressSurvivesEncodingAndTranslation) {
  EXPECT_THAT(encodeAddress(81), ElementsAre(0x41, 0x26));
  EXPECT_THAT(encodeAddress(1920), ElementsAre(0x29, 0x22));
  for (std::uint16_t position = 1; position <= 4096; ++position) {
    Byte address[2];
    std::uint16_t decoded = 0;
    positionToAddress(&position, address);
    streamToEbcdic(address, 2);
    streamToAscii(address, 2);
    addressToPosition(address, &decoded);
    ASSERT_EQ(decoded, position);
  }
  // ASCII 07 is 2F in EBCDIC, and the pair is read as the binary number 2F80 instead of two
  // digits; positions count from 1.
  EXPECT_EQ(decodeAddress(0x07, 0x80), 0x2F80 + 1);
}

TEST(Stream, TranslationKeepsCountsAndTypesAndStopsAtTheEnd) {
  // A byte may be a character or a type, depending on its place: in the second case the first C2
  // stays and the last becomes 'B'. In the last case the count claims five pairs, but the data
  // ends after one byte.
  const std::pair<std::vector<Byte>, std::vector<Byte>> cases[] = {
      {{0x29, 0x02, 0x41, 0xF1, 0xC0, 0x60, 0xC1}, {0x10, 0x02, 0x41, '1', 0xC0, '-', 'A'}},
      {{0x28, 0xC2, 0xF2, 0xC2}, {0x1F, 0xC2, '2', 'B'}},
      {{0x2C, 0x05}, {0x1E, 0x05}},
      {{0x29, 0x05, 0xC2}, {0x10, 0x05, 0xC2}},
  };
  for (const auto& [ebcdic, ascii] : cases) {
    std::vector<Byte> stream = ebcdic;
    toAscii(stream);
    EXPECT_EQ(stream, ascii);
    toEbcdic(stream);
    EXPECT_EQ(stream, ebcdic);
  }
}

TEST(Stream, BitAndLengthHelpers) {
  char bits[16];
  Byte byte = 'A';
  // The character is taken to EBCDIC first, so 'A' gives the bits of C1, and F0 comes back as '0'
  // below. The word further down is shown as it is.
  characterToBits(&byte, bits);
  EXPECT_EQ(std::string_view(bits, 8), "11000001");
  bitsToCode("11110000", &byte);
  EXPECT_EQ(byte, '0');
  const std::uint16_t word = 0x8041;
  wordToBits(&word, bits);
  EXPECT_EQ(std::string_view(bits, 16), "1000000001000001");

  Byte flags[8];
  unpackFlags(&(byte = 0xA1), flags);
  EXPECT_THAT(flags, ElementsAre(1, 0, 1, 0, 0, 0, 0, 1));
  packFlags(&(byte = 0), flags);
  EXPECT_EQ(byte, 0xA1);

  // The low six bits of each byte hold a digit: 100 is 1 * 64 + 36, and 31 is 0 * 64 + 31.
  EXPECT_THAT(encodeRunLength(100), ElementsAre(0x41, 0xE4));
  EXPECT_THAT(encodeRunLength(31), ElementsAre(0x40, 0x5F));
  EXPECT_EQ(significantLength(asBytes({"AB\0 \0", 5})), 2);
  EXPECT_EQ(significantLength(asBytes("     ")), 0);
}

TEST(Stream, PrioritiesFallIntoBands) {
  std::uint32_t priorityClass = 0;
  std::uint32_t delta = 0;
  // The high byte is the class and the low byte the delta. The delta climbs to 1F at 85 and starts
  // again at 0 in the next class at 86.
  for (const auto& [value, expected] : {std::pair{85, 0x11F}, {86, 0x200}, {170, 0x21F}, {255, 0x41F}}) {
    EXPECT_EQ(setThreadPriority(kScaledPriority, value, &priorityClass, &delta), 0);
    EXPECT_EQ(os::priority().word(), expected);
  }
  EXPECT_EQ(setThreadPriority(6, 0, &priorityClass, &delta), 99);

  std::uint16_t combined = 0;
  EXPECT_EQ(mixThreadPriority(200, 100, 0, &priorityClass, &delta, &combined), 0);
  // 200 + 100 is capped at 255.
  EXPECT_EQ(combined, 255);
  EXPECT_EQ(mixThreadPriority(200, 100, 300, &priorityClass, &delta, &combined), 99);
  EXPECT_EQ(os::priority().word(), 0x200);
}

}  // namespace
}  // namespace kova::stream
