/*
 * Checks the byte layout of resource definition records and the table that describes their fields.
 * Keys and field positions are compared with literal values, so a change in layout shows up here.
 */
#include <gtest/gtest.h>

#include "common/resdefs/field_descriptors.h"
#include "common/resdefs/terminal_definitions.h"

namespace kova::resdefs {
namespace {

TEST(Definitions, KeysFollowTheirKind) {
  // Each key has 21 bytes: a kind letter and 20 more, split for transactions into a 12-byte name
  // and an 8-byte group. CEBRX is cut to four characters, a sign-on drops its group, a system key
  // has SET for its name, and a conversion name fills all 20.
  const std::pair<ResDefKey, std::string_view> keys[] = {
      {makeKey(Kind::transaction, "CEBRX", "GROUP"), "PCEBR        GROUP   "},
      {makeKey(Kind::signOn, "OPERATOR", "GROUP"), "SOPERATOR            "},
      {makeKey(Kind::system, "ANY", "GROUP"), "ZSET         GROUP   "},
      {makeKey(Kind::conversion, "FCACCOUNTS0011234567", "GROUP"), "CFCACCOUNTS0011234567"},
  };
  for (const auto& [key, bytes] : keys) EXPECT_EQ(asText(bytesOf(key)), bytes);
}

TEST(Definitions, TheVariantTellsATerminalFromAConnection) {
  ConnectionDefinition connection{makeKey(Kind::terminal, "SYSB")};
  // Both definitions use the terminal kind in their key, so the variant alone tells them apart.
  connection.variant = Variant::connection;
  const ResDefRecord record = recordOf(connection);
  EXPECT_TRUE(record.is<ConnectionDefinition>());
  EXPECT_FALSE(record.is<TerminalDefinition>());
  EXPECT_EQ(record.stored().size(), 592U);
}

// Stored files rely on these places, so a view must not shift them.
TEST(FieldDescriptors, PlaceEachField) {
  const std::tuple<int, char, int, int> places[] = {
      {12, 'Z', 93, 2},   {35, 'Z', 202, 2},  {40, 'Z', 219, 40}, {109, 'P', 78, 2},  {205, 'S', 78, 8},
      {309, 'F', 104, 2}, {307, 'F', 544, 1}, {403, 'T', 108, 4}, {423, 'T', 538, 1}, {509, '%', 73, 8},
      {511, '%', 73, 8},  {520, '%', 520, 2}, {604, 'Q', 44, 30}, {709, 'D', 83, 40}, {805, 'O', 223, 4},
  };
  for (const auto& place : places) {
    // An unknown number gives null, as 3 does below, so list only fields that exist.
    const QrnFieldDesc& field = *findField(std::get<0>(place));
    EXPECT_EQ((std::tuple<int, char, int, int>(field.number, field.letter, field.offset, field.length)), place);
  }
  EXPECT_EQ(findField(204)->maximum, 23);
  EXPECT_EQ(findField(3), nullptr);
}

TEST(FieldDescriptors, AdmitOnlyWholeItemsOfTheirLists) {
  // PT1L could straddle two neighbouring items such as LPT1 and LPT2, and must not pass for one.
  // Field 511 is eight bytes long and takes its value padded, not as a bare "1".
  const std::tuple<int, std::string_view, bool> cases[] = {
      {403, "PRN", true}, {403, "LPT5", true},     {403, "PT1L", false}, {403, "", false},     {418, " ", true},
      {418, "X", false},  {511, "1       ", true}, {511, "1", false},    {21, "YYMMDD", true}, {100, "ANY", true},
  };
  for (const auto& [field, text, admitted] : cases)
    EXPECT_EQ(findField(field)->admits(text), admitted) << field << text;
}

}  // namespace
}  // namespace kova::resdefs
