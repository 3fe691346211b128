// The options of every verb, and the names of conditions and keys, as chains of numbered rows: how to
// tell that a command has an option, where its value lies and how to show it. Constant; any thread.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/fields.h"

namespace kova {
struct WJXEIBLK;
}

namespace kova::syntax {

// Counted from 1.
using RowNumber = std::uint16_t;

inline constexpr RowNumber kNoRow = 0;
inline constexpr RowNumber kOptionRowCount = 574;

// RESP, RESP2 and NOHANDLE, with which every chain of options ends.
inline constexpr RowNumber kResponseRow = 444;

// Stands for the item of an ASSIGN.
inline constexpr RowNumber kAssignItemRow = 447;

// As a related row: the length depends on the command.
inline constexpr RowNumber kOpenLength = 999;

// Indexed by keyword number, from 1 to 151. Within one chain a number has one meaning.
using PresenceFlags = std::bitset<152>;

// The keyword numbers that readers test by themselves.
namespace keyword_number {

inline constexpr std::uint8_t kAssignItem = 1;
inline constexpr std::uint8_t kTransientData = 71;
inline constexpr std::uint8_t kAbend = 72;
inline constexpr std::uint8_t kCondition = 73;
inline constexpr std::uint8_t kEnd = 126;
inline constexpr std::uint8_t kStart = 131;

// No option has these: the diagnostic hook sets them to keep an ABEND, and the end that follows, from being shown.
inline constexpr std::uint8_t kQuietAbend = 68;
inline constexpr std::uint8_t kQuietEnd = 82;

}  // namespace keyword_number

enum class OptionKind : char {
  placeholder = '*',
  neverShown = '0',
  flagged = '1',
  groupMember = '7',  // named by its ordinal among the first characters of the descriptor
  alwaysShown = '8',
  condition = '9',  // or a key
};

enum class OptionForm : char {
  plain = 'S',
  commandWord = 'C',  // part of the command's name
  object = 'B',       // part of its name, and has a value too
};

// All but the first two name a field of the command block.
enum class ValueSource : std::uint8_t {
  none = 0,
  operand = 1,
  length = 6,
  count = 7,
  time = 8,
  firstId = 9,
  secondId = 10,
  nextTransaction = 11,
  name = 12,
  mapset = 13,
  netName = 14,
  item = 15,
  keyLength = 16,
  systemId = 17,
  cursor = 18,
  secondName = 19,
  fullword = 20,
  browseId = 21,
  dataLength = 22,
  triggerLevel = 23,
  descriptor = 24,
  response = 25,
  response2 = 26,
  extraValue = 27,  // the reader's own
  language = 28,
  password = 29,
  taskNumber = 30,
  dateSeparator = 31,
  timeSeparator = 32,
  hours = 33,
  minutes = 34,
  seconds = 35,
  conversationState = 36,
};

// The tens say how the value is reached, the units what it is.
enum class DataType : std::uint8_t {
  none = 0,
  binary = 1,
  characters = 2,
  packed = 4,
  referencedLength = 5,
  resourceAddress = 7,  // in no row: the RESOURCE of an ENQ or DEQ that has no LENGTH
  cvda = 8,
  addressAt = 10,
  charactersAt = 12,
  packedAt = 14,
  binaryAt = 15,
  cvdaAt = 18,
  charactersThroughPointer = 22,
};

enum class ValueForm { address, binary, characters, cvda, packed };

ValueForm formOf(DataType type);

// When a value is worth showing: before the command runs, after, or both.
enum class ValueClass : char { always = 'Z', after = 'A', before = 'B', condition = 'X' };

struct OptionValue {
  ValueSource source = ValueSource::none;
  std::uint8_t operand = 0;  // counted from 1
  DataType type = DataType::none;
  ValueClass shown = ValueClass::always;
  std::uint8_t length = 0;        // characters or digits; 0: not fixed
  RowNumber relatedRow = kNoRow;  // the option that gives the length
};

// The character by which a descriptor says that a command has the option.
struct DescriptorMark {
  std::uint8_t position = 0;  // counted from 1; 0: the option has no mark
  char letter = ' ';
  std::uint8_t otherPosition = 0;  // where the command interpreter puts it, if that is elsewhere

  [[nodiscard]] bool isIn(std::string_view descriptor) const;
};

struct CmdOption {
  static constexpr char kNoOrdinal = '-';

  RowNumber row = kNoRow;
  Name<12> keyword = Name<12>::filled('*');
  std::uint8_t number = 0;  // of its presence flag, or of a condition or key in HANDLE commands
  DescriptorMark mark;
  OptionValue value;
  RowNumber nextRow = kNoRow;
  OptionKind kind = OptionKind::placeholder;
  OptionForm form = OptionForm::plain;
  char ordinal = kNoOrdinal;  // of a group's member: '0' + n
};

// Every row, row 1 first.
std::span<const CmdOption> CmdOptionTable();

// Null for a placeholder, and for a number that is no row's.
const CmdOption* findOption(RowNumber row);

// Copies of the rows of a chain, in its order.
std::vector<CmdOption> optionChain(RowNumber firstRow);

// The field that holds a value; empty for a source that names none.
Bytes valueField(WJXEIBLK& block, ValueSource source);

// What a reader knows of one command.
struct CommandEvidence {
  PresenceFlags flags;
  std::string_view descriptor;
  std::span<const std::uint16_t> handleNumbers;  // of its HANDLE pairs
  bool groupsByFlag = false;                     // the descriptor holds no ordinals
};

// Those of the chain that the command has. A group's member gets the operand at which its ordinal stands.
std::vector<CmdOption> presentOptions(std::span<const CmdOption> chain, const CommandEvidence& command);

}  // namespace kova::syntax
