/*
 * Brings a definition record up to the current level in place: fields get the values that suit the
 * new level, and then the level is stamped. The record's kind picks the view through which it is
 * read, and fillIn is overloaded on that view, with an empty template for the kinds that need no
 * more than the stamp. Decisions about age read the level stored in the record, so the stamp has
 * to come last. The outcome travels as a Tally to _CONVERT_DATA, which turns it into one of the
 * caller's counters.
 */
#include "utility/pkglevel/levels.h"

#include "common/resdefs/file_definition.h"
#include "common/resdefs/program_definitions.h"
#include "common/resdefs/queue_definitions.h"
#include "common/resdefs/system_definitions.h"
#include "common/resdefs/terminal_definitions.h"
#include "platform/base/text.h"

namespace kova::package {
namespace {

using namespace resdefs;

enum class Tally : std::uint8_t { converted, connection, skipped, unknown };

constexpr std::uint16_t kUsualPriority = 86;
constexpr int kMaxSessions = 99;
constexpr std::uint32_t kOldestCodePage = 37;
constexpr std::uint32_t kOldestBufferSize = 32847;

bool isOld(Level level) { return level != Level::current && level != Level::previous; }
// Level::currentTerminal also passes this test, so code that handles terminals has to exclude it
// separately.
bool isOldest(Level level) { return isOld(level) && level != Level::early; }

template <std::size_t N>
bool isUnset(const Name<N>& field) {
  // Old records may hold blanks or NULs in a field that was never filled, and both count as unset.
  return field.isBlank() || field.isAll('\0');
}

std::uint16_t priorityOf(char digit) {
  constexpr std::uint16_t kPriorities[] = {0, 86, 97, 107, 118, 128, 139, 150, 160, 170};
  // The digit is an index into the table: '3' gives 107, and '0' gives 0. Anything but a digit
  // gives the usual 86, the same as '1'.
  return isDigit(digit) ? kPriorities[digit - '0'] : kUsualPriority;
}

// Most kinds have only their level raised.
template <View Definition>
void fillIn(Definition&) {}

void fillIn(FileDefinition& file) {
  constexpr char kLastCharacter = 0x7F;
  const auto letter = static_cast<Byte>(file.organisation);
  // Done at every level, the current one included. A lower-case 'v' (0x76) becomes 'V' (0x56);
  // codes above 0x7F stay as they are.
  if (letter >= 'a' && letter <= kLastCharacter) file.organisation = static_cast<Organisation>(letter - ('a' - 'A'));
  if (file.level != Level::current) file.converted = YesNo::no;
}

void fillIn(TransactionDefinition& transaction) {
  if (isOld(transaction.level)) {
    transaction.dumpOnAbend = YesNo::no;
    transaction.priority = 0;
    transaction.taskClass = 0;
  }
  // Turns any value other than no into yes, whatever the level, so that the field ends up with one
  // of the two.
  if (transaction.purgeable != YesNo::no) transaction.purgeable = YesNo::yes;
}

void fillIn(TerminalDefinition& terminal) {
  constexpr std::string_view kTypesConnectedOnDemand = "PSQ";
  if (isOld(terminal.level)) terminal.priority = priorityOf(terminal.priorityDigit);
  if (terminal.level == Level::current) return;
  const bool onDemand = terminal.isModel == YesNo::yes ||
                        kTypesConnectedOnDemand.find(static_cast<char>(terminal.type)) != std::string_view::npos;
  terminal.acceptsStarts = YesNo::yes;
  // A model, or a terminal of type P, S or Q, gets no here, whatever the record held before.
  terminal.autoConnect = onDemand ? YesNo::no : YesNo::yes;
  // A terminal named T001 without a network name gets NET$T001, which fills the eight characters
  // exactly.
  if (isUnset(terminal.netName)) terminal.netName = Name<8>("NET$" + std::string(terminal.key.name.view()));
}

void fillIn(ConnectionDefinition& connection) {
  if (!isOld(connection.level)) return;
  connection.priority = priorityOf(connection.priorityDigit);
  // The two counts are merged and capped: 60 and 50 give 99, not 110. On an import of the oldest
  // levels sessionCount is already 0, so extraSessions alone decides.
  connection.sessionCount =
      static_cast<std::uint16_t>(std::min(connection.sessionCount + connection.extraSessions, kMaxSessions));
  connection.extraSessions = 0;
  if (connection.linkType == LinkType::netbios) connection.modelName = "";
}

void fillIn(SystemDefinition& system) {
  if (isOld(system.level)) {
    if (system.loadMode != SystemDefinition::LoadMode::preload)
      system.loadMode = SystemDefinition::LoadMode::whenNeeded;
    if (isUnset(system.terminalPrefixes)) system.terminalPrefixes = "MPNA";
    system.defaultPriority = kUsualPriority;
    system.priorityOffset = 0;
    std::ranges::fill(system.classLimits, Le16(1));
    system.defaultRemoteSystem = "";
    if (isUnset(system.sysId)) system.sysId = "KOVA";
    system.netbiosAdapters = SystemDefinition::Adapters::none;
    system.netbiosSessions = 0;
  }
  if (system.level == Level::current) return;
  // An old record loses its name even if one is set; a record of the previous level keeps a name
  // that is not blank.
  if (isOld(system.level) || system.sysName.isBlank()) system.sysName = "KOVAOS2";
  system.localHost = "";
}

template <View Definition>
Tally raise(ResDefRecord& record, Tally tally = Tally::converted) {
  Definition& definition = record.as<Definition>();
  // fillIn reads the level to decide what to change. Stamping first would make each record look
  // current and leave the old values in it.
  fillIn(definition);
  definition.level = Level::current;
  return tally;
}

Tally raiseTerminalOrConnection(ResDefRecord& record) {
  if (record.variant == Variant::terminal) {
    // Such a terminal is already up to date under a level of its own. It counts as converted but
    // is not touched.
    if (record.as<TerminalDefinition>().level == Level::currentTerminal) return Tally::converted;
    return raise<TerminalDefinition>(record);
  }
  const LinkType type = record.as<ConnectionDefinition>().linkType;
  // Connections of other link types are left whole, with their old level, and counted as skipped.
  if (type != LinkType::appc && type != LinkType::netbios) return Tally::skipped;
  return raise<ConnectionDefinition>(record, Tally::connection);
}

Tally raiseByKind(ResDefRecord& record) {
  switch (record.key.kind) {
    case Kind::database: return raise<DatabaseDefinition>(record);
    case Kind::conversion: return Tally::converted;
    case Kind::destination: return raise<DestinationDefinition>(record);
    case Kind::file: return raise<FileDefinition>(record);
    case Kind::keyboard: return raise<KeyboardDefinition>(record);
    case Kind::program: return raise<ProgramDefinition>(record);
    case Kind::transaction:
      if (record.as<TransactionDefinition>().origin == TransactionDefinition::Origin::supplied) return Tally::skipped;
      return raise<TransactionDefinition>(record);
    case Kind::temporaryQueue: return raise<TemporaryQueueDefinition>(record);
    case Kind::signOn: return raise<SignOnEntry>(record);
    case Kind::terminal: return raiseTerminalOrConnection(record);
    case Kind::system: return raise<SystemDefinition>(record);
    case Kind::skeleton:
    case Kind::remoteTerminal: return Tally::skipped;
  }
  // Reached by a kind that matches no case. The record stays unchanged and no counter moves.
  return Tally::unknown;
}

void adjustTerminalOrConnection(ResDefRecord& record) {
  if (record.variant != Variant::connection) {
    auto& terminal = record.as<TerminalDefinition>();
    // This happens before fillIn, so for these terminals the type alone decides about autoConnect.
    if (isOldest(terminal.level) && terminal.level != Level::currentTerminal) terminal.isModel = YesNo::no;
  } else if (auto& connection = record.as<ConnectionDefinition>(); isOldest(connection.level)) {
    connection.sessionCount = 0;
    connection.partnerCodePage = kOldestCodePage;
    connection.bufferSize = kOldestBufferSize;
  }
}

}  // namespace

void _CONVERT_DATA(ResDefRecord* record, std::uint16_t* converted, std::uint16_t* connections, std::uint16_t* skipped) {
  switch (raiseByKind(*record)) {
    case Tally::converted: ++*converted; break;
    case Tally::connection: ++*connections; break;
    case Tally::skipped: ++*skipped; break;
    case Tally::unknown: break;
  }
}

void raiseToCurrentLevel(ResDefRecord& record) {
  // Has to precede _CONVERT_DATA, which stamps the level that the adjustments go by. The counts
  // are of no interest here, so one variable can serve as all three counters.
  if (record.key.kind == Kind::terminal) adjustTerminalOrConnection(record);
  std::uint16_t unread = 0;
  _CONVERT_DATA(&record, &unread, &unread, &unread);
}

}  // namespace kova::package
