/*
 * Holds a constant table with one row per field number, finds the row for a number, and tells
 * whether a text is among the values that a row lists. The rows are built by number(), bitSet()
 * and text() from a Place, which KOVA_PLACE takes from the definition structures themselves. When
 * a structure's layout changes, its rows follow, while field numbers, bounds and value lists are
 * kept by hand. A caller goes from findField() to the row, and from there to in() for the bytes
 * and admits() for the value list.
 */
#include "common/resdefs/field_descriptors.h"

#include <algorithm>
#include <type_traits>

#include "common/resdefs/file_definition.h"
#include "common/resdefs/program_definitions.h"
#include "common/resdefs/queue_definitions.h"
#include "common/resdefs/system_definitions.h"
#include "common/resdefs/terminal_definitions.h"

namespace kova::resdefs {
namespace {

// A connection has the same kind as a terminal, so kKind cannot tell the two apart and the
// connection gets a letter of its own. kindOfDescriptorLetter() leads back from that letter to
// Kind::terminal. Another type needs a case here only if it too shares its kind.
template <View T>
constexpr char kDescriptorLetter = std::is_same_v<T, ConnectionDefinition> ? kConnectionLetter
                                                                           : static_cast<char>(T::kKind);

struct Place {
  char letter;
  // KOVA_PLACE fills this within braces, so an offset or length above 65535 does not compile,
  // instead of being cut.
  std::uint16_t offset;
  std::uint16_t length;
};

// Has to be a macro, since offsetof needs the member's name and a function cannot take one. The
// member may be nested or an array element, as with spec.recordLength. The offset counts from the
// start of the record, key included: TransactionDefinition::secure gives offset 62 and length 1,
// which go into row 102.
#define KOVA_PLACE(T, member) (Place{kDescriptorLetter<T>, offsetof(T, member), sizeof(T::member)})

// The bounds are only recorded here; whoever sets the field has to compare the value with them.
// The value list stays empty, so admits() returns true for such a row whatever the text, and says
// nothing about the range.
constexpr QrnFieldDesc number(std::uint16_t field, Place place, std::int32_t minimum, std::int32_t maximum) {
  return {place.letter, field, place.offset, place.length, FieldType::number, minimum, maximum, {}};
}

// The bounds are member numbers, not values: eight members to a byte, counted from 0. A field of 3
// bytes has members 0 to 3 * 8 - 1 = 23.
constexpr QrnFieldDesc bitSet(std::uint16_t field, Place place) {
  return {place.letter, field, place.offset, place.length, FieldType::bitSet, 0, place.length * 8 - 1, {}};
}

// The items in `values` stand end to end without separators, so each must fill the length of the
// field. A blank has to be listed to be admitted: "YN " in row 702 takes one, "YN" in row 102 does
// not. The two zero bounds mean nothing for text.
constexpr QrnFieldDesc text(std::uint16_t field, Place place, std::string_view values = {}) {
  QrnFieldDesc row{place.letter, field, place.offset, place.length, FieldType::text, 0, 0, {}};
  // The bytes after the list stay zero from the line above, and the first of them ends the list
  // for admits(). A list of up to 100 characters leaves room for it. One longer than 101 would run
  // past the array, which does not compile, as the table is a constant expression.
  std::ranges::copy(values, row.values.chars.begin());
  return row;
}

// Kind by kind: Z, P, S, F, T, %, Q, D, O.
constexpr QrnFieldDesc kFields[] = {
    number(1, KOVA_PLACE(SystemDefinition, commonWorkAreaSize), 0, 32767),
    number(2, KOVA_PLACE(SystemDefinition, transactionWorkAreaSize), 0, 32767),
    text(19, KOVA_PLACE(SystemDefinition, initialTransaction)),
    text(18, KOVA_PLACE(SystemDefinition, sysId)),
    number(10, KOVA_PLACE(SystemDefinition, traceSlots), 0, 2048),
    number(11, KOVA_PLACE(SystemDefinition, maxTasks), 1, 99),
    text(20, KOVA_PLACE(SystemDefinition, statistics), "YN"),
    number(12, KOVA_PLACE(SystemDefinition, minFreeTasks), 0, 99),
    text(21, KOVA_PLACE(SystemDefinition, dateFormat), "DDMMYYMMDDYYYYMMDD"),
    text(17, KOVA_PLACE(SystemDefinition, dumpPath)),
    text(0, KOVA_PLACE(SystemDefinition, description)),
    text(22, KOVA_PLACE(SystemDefinition, loadMode), "PN"),
    text(23, KOVA_PLACE(SystemDefinition, terminalPrefixes)),
    number(24, KOVA_PLACE(SystemDefinition, defaultPriority), 0, 255),
    number(25, KOVA_PLACE(SystemDefinition, priorityOffset), 0, 255),
    number(26, KOVA_PLACE(SystemDefinition, classLimits[0]), 1, 99),
    number(27, KOVA_PLACE(SystemDefinition, classLimits[1]), 1, 99),
    number(28, KOVA_PLACE(SystemDefinition, classLimits[2]), 1, 99),
    number(29, KOVA_PLACE(SystemDefinition, classLimits[3]), 1, 99),
    number(30, KOVA_PLACE(SystemDefinition, classLimits[4]), 1, 99),
    number(31, KOVA_PLACE(SystemDefinition, classLimits[5]), 1, 99),
    number(32, KOVA_PLACE(SystemDefinition, classLimits[6]), 1, 99),
    number(33, KOVA_PLACE(SystemDefinition, classLimits[7]), 1, 99),
    number(34, KOVA_PLACE(SystemDefinition, classLimits[8]), 1, 99),
    number(35, KOVA_PLACE(SystemDefinition, classLimits[9]), 1, 99),
    text(36, KOVA_PLACE(SystemDefinition, defaultRemoteSystem)),
    text(37, KOVA_PLACE(SystemDefinition, sysName)),
    text(38, KOVA_PLACE(SystemDefinition, netbiosAdapters), "01B "),
    number(39, KOVA_PLACE(SystemDefinition, netbiosSessions), 0, 254),
    text(40, KOVA_PLACE(SystemDefinition, localHost)),

    text(100, KOVA_PLACE(TransactionDefinition, program)),
    text(106, KOVA_PLACE(TransactionDefinition, description)),
    text(102, KOVA_PLACE(TransactionDefinition, secure), "YN"),
    text(104, KOVA_PLACE(TransactionDefinition, remoteSystem)),
    text(105, KOVA_PLACE(TransactionDefinition, remoteName)),
    text(103, KOVA_PLACE(TransactionDefinition, purgeable), "YN"),
    text(107, KOVA_PLACE(TransactionDefinition, dumpOnAbend), "YN"),
    number(108, KOVA_PLACE(TransactionDefinition, priority), 0, 255),
    number(109, KOVA_PLACE(TransactionDefinition, taskClass), 0, 10),

    text(200, KOVA_PLACE(SignOnEntry, password)),
    text(206, KOVA_PLACE(SignOnEntry, description)),
    text(201, KOVA_PLACE(SignOnEntry, utilityRight), "YN"),
    bitSet(204, KOVA_PLACE(SignOnEntry, operatorClasses)),
    text(203, KOVA_PLACE(SignOnEntry, operatorId)),
    bitSet(205, KOVA_PLACE(SignOnEntry, securityKeys)),

    text(301, KOVA_PLACE(FileDefinition, state), "OZCD"),
    text(302, KOVA_PLACE(FileDefinition, openMode), "NAR"),
    text(300, KOVA_PLACE(FileDefinition, path)),
    text(303, KOVA_PLACE(FileDefinition, baseFile)),
    text(304, KOVA_PLACE(FileDefinition, remoteSystem)),
    number(308, KOVA_PLACE(FileDefinition, maxRecordLength), 0, 32767),
    number(309, KOVA_PLACE(FileDefinition, spec.recordLength), 0, 4088),
    text(306, KOVA_PLACE(FileDefinition, description)),
    text(305, KOVA_PLACE(FileDefinition, remoteName)),
    text(307, KOVA_PLACE(FileDefinition, converted), "YN"),

    text(401, KOVA_PLACE(TerminalDefinition, type), "VPJQAS"),
    text(406, KOVA_PLACE(TerminalDefinition, description)),
    text(400, KOVA_PLACE(TerminalDefinition, netName)),
    text(418, KOVA_PLACE(TerminalDefinition, colour), "C "),
    text(419, KOVA_PLACE(TerminalDefinition, highlight), "H "),
    number(413, KOVA_PLACE(TerminalDefinition, characterSet), 1, 65534),
    number(414, KOVA_PLACE(TerminalDefinition, codePage), 437, 948),
    number(407, KOVA_PLACE(TerminalDefinition, rows), 1, 43),
    number(409, KOVA_PLACE(TerminalDefinition, columns), 1, 132),
    number(420, KOVA_PLACE(TerminalDefinition, userAreaLength), 0, 255),
    text(403, KOVA_PLACE(TerminalDefinition, printer), "LPT1LPT2LPT3LPT4LPT5PRN"),
    text(411, KOVA_PLACE(TerminalDefinition, upperCase), "U "),
    text(404, KOVA_PLACE(TerminalDefinition, printerClose), "TF "),
    text(405, KOVA_PLACE(TerminalDefinition, initialTransaction), "G "),
    text(416, KOVA_PLACE(TerminalDefinition, shiftMarkers)),
    text(402, KOVA_PLACE(TerminalDefinition, isModel), "YN"),
    text(415, KOVA_PLACE(TerminalDefinition, serialPort)),
    text(417, KOVA_PLACE(TerminalDefinition, lineSpeed)),
    text(408, KOVA_PLACE(TerminalDefinition, keyboard)),
    text(410, KOVA_PLACE(TerminalDefinition, sessionKind)),
    number(421, KOVA_PLACE(TerminalDefinition, priority), 0, 255),
    text(422, KOVA_PLACE(TerminalDefinition, acceptsStarts), "YN"),
    text(423, KOVA_PLACE(TerminalDefinition, autoConnect), "YN"),

    text(500, KOVA_PLACE(ConnectionDefinition, linkType), "ZB"),
    text(502, KOVA_PLACE(ConnectionDefinition, description)),
    number(503, KOVA_PLACE(ConnectionDefinition, sessionCount), 1, 99),
    text(508, KOVA_PLACE(ConnectionDefinition, modeName)),
    text(509, KOVA_PLACE(ConnectionDefinition, localName)),
    text(511, KOVA_PLACE(ConnectionDefinition, localName), "0       1       "),
    text(510, KOVA_PLACE(ConnectionDefinition, partnerName)),
    text(513, KOVA_PLACE(ConnectionDefinition, security), "LV"),
    number(514, KOVA_PLACE(ConnectionDefinition, partnerCodePage), 37, 65534),
    number(505, KOVA_PLACE(ConnectionDefinition, bufferSize), 512, 40000),
    number(520, KOVA_PLACE(ConnectionDefinition, priority), 0, 255),

    text(601, KOVA_PLACE(TemporaryQueueDefinition, recoverable), "YN"),
    text(602, KOVA_PLACE(TemporaryQueueDefinition, remoteSystem)),
    text(603, KOVA_PLACE(TemporaryQueueDefinition, remoteName)),
    text(604, KOVA_PLACE(TemporaryQueueDefinition, description)),

    text(700, KOVA_PLACE(DestinationDefinition, type), "LRIE"),
    text(701, KOVA_PLACE(DestinationDefinition, description)),
    text(702, KOVA_PLACE(DestinationDefinition, recoverable), "YN "),
    number(703, KOVA_PLACE(DestinationDefinition, triggerLevel), 0, 9999),
    text(704, KOVA_PLACE(DestinationDefinition, triggerTransaction)),
    text(705, KOVA_PLACE(DestinationDefinition, triggerTerminal)),
    text(710, KOVA_PLACE(DestinationDefinition, remoteSystem)),
    number(711, KOVA_PLACE(DestinationDefinition, recordLength), 0, 32767),
    text(712, KOVA_PLACE(DestinationDefinition, remoteName)),
    text(713, KOVA_PLACE(DestinationDefinition, indirectQueue)),
    text(707, KOVA_PLACE(DestinationDefinition, recordFormat), "FV "),
    text(708, KOVA_PLACE(DestinationDefinition, medium), "FS "),
    text(706, KOVA_PLACE(DestinationDefinition, direction), "IO "),
    text(709, KOVA_PLACE(DestinationDefinition, path)),

    text(803, KOVA_PLACE(ProgramDefinition, type), "PMD"),
    text(800, KOVA_PLACE(ProgramDefinition, residence), "PT "),
    text(804, KOVA_PLACE(ProgramDefinition, description)),
    text(801, KOVA_PLACE(ProgramDefinition, remoteSystem)),
    text(802, KOVA_PLACE(ProgramDefinition, remoteName)),
    text(805, KOVA_PLACE(ProgramDefinition, remoteTransaction)),
};

#undef KOVA_PLACE

}  // namespace

// Compares whole items only, so a match across two items does not count: with length 4 and the
// list ABCDEFGH, ABCD and EFGH pass, but CDEF does not. Upper and lower case differ.
bool QrnFieldDesc::admits(std::string_view text) const {
  // If the list fills the array and has no zero byte, find() gives npos and substr() takes all of
  // it.
  const std::string_view items = values.view().substr(0, values.view().find('\0'));
  // The length comes from sizeof and is therefore at least 1; with 0 this loop would not end.
  for (std::size_t start = 0; start < items.size(); start += length) {
    if (items.substr(start, length) == text) return true;
  }
  // Reached when no item matched. An empty list restricts nothing, while a list with items has
  // just turned the text down.
  return items.empty();
}

// Numbers run across all kinds, so only the row's letter tells which definition the field is in.
// Check it against the record before calling in(), which applies the offset to whatever record it
// gets. 0 is a real number, that of the system's description, and cannot stand for "no field".
const QrnFieldDesc* findField(int number) {
  // Searches from the front, because the rows are grouped by kind and not sorted by number: 19
  // stands before 18, so a binary search would miss rows.
  const auto* found = std::ranges::find_if(kFields, [number](const QrnFieldDesc& row) { return row.number == number; });
  // The result points into the constant table: it stays valid while the program runs, and is not
  // the caller's to free. For 310, which no row has, it is null.
  return found == std::end(kFields) ? nullptr : found;
}

}  // namespace kova::resdefs
