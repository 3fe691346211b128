/*
 * Turns the text of definition sources into the binary records of resource definitions.
 * parseDefinitions cuts the lines into blocks, a heading with the indented lines below it, and
 * remembers the current group. parseDefinition gathers the word=value pairs of a block in a
 * Settings and picks the define instance for its kind. define makes the key, then lets the fill
 * overload for that record type take the settings it knows, with ranges and defaults. Settings
 * that are left over at the end are a mistake, so a fill has to ask for each word that its kind
 * admits.
 */
#include "data/compiler/definitions.h"

#include <algorithm>
#include <bit>

#include "common/aid.h"
#include "common/resdefs/file_definition.h"
#include "common/resdefs/program_definitions.h"
#include "common/resdefs/queue_definitions.h"
#include "common/resdefs/system_definitions.h"
#include "data/compiler/settings.h"
#include "platform/base/text.h"
#include "platform/filemgr/keyed_file.h"

namespace kova::data {
namespace {

using namespace resdefs;

// The largest value of a signed 16-bit number.
constexpr unsigned kLargestHalfword = 32767;

// The fill overloads are chosen by the record type in define. In a number call the last three
// arguments are the smallest value, the largest value and the default: priority runs from 0 to 255
// and is 0 when the source does not give it.
void fill(TransactionDefinition& transaction, Settings& settings) {
  settings.text("program", transaction.program);
  settings.flag("secure", transaction.secure, false);
  settings.flag("purgeable", transaction.purgeable, true);
  settings.flag("dumpOnAbend", transaction.dumpOnAbend, false);
  settings.number("priority", transaction.priority, 0, 255, 0);
  settings.number("taskClass", transaction.taskClass, 0, 10, 0);
  settings.text("remoteSystem", transaction.remoteSystem);
  settings.text("remoteName", transaction.remoteName);
}

void fill(ProgramDefinition& program, Settings& settings) {
  settings.choice("type", program.type,
                  {{"program", ProgramType::program}, {"mapset", ProgramType::mapSet}, {"data", ProgramType::data}});
  settings.choice(
      "residence", program.residence,
      {{"none", Residence::none}, {"permanent", Residence::permanent}, {"temporary", Residence::temporary}});
  settings.text("remoteSystem", program.remoteSystem);
  settings.text("remoteName", program.remoteName);
  settings.text("remoteTransaction", program.remoteTransaction);
}

// Only key-sequenced files with one key.
void fill(FileDefinition& file, Settings& settings) {
  using namespace filemgr;
  file.organisation = Organisation::keySequenced;
  settings.choice("state", file.state,
                  {{"closed", FileState::closedEnabled},
                   {"open", FileState::openEnabled},
                   {"disabled", FileState::closedDisabled}});
  settings.choice("openMode", file.openMode,
                  {{"normal", resdefs::OpenMode::normal}, {"readOnly", resdefs::OpenMode::readOnly}});
  // The default path follows from the name in the key, so the key must be set before fill runs: a
  // file ORDERS gets DATA\ORDERS.BTR, with the extension that datac gives its own files.
  settings.text("path", file.path, Name<60>("DATA\\" + std::string(file.key.name.text()) + ".BTR"));
  settings.number("keyPosition", file.keyPosition, 1, 4088, 1);
  settings.number("keyLength", file.keyLength, 1, 255, 8);
  // Not a field of its own in the definition: it reaches the record through the layout below, and
  // serves as lower bound and default of maxRecordLength.
  Le16 recordLength;
  // A record must reach at least to the end of its key, so position and length are read first. A
  // key at position 5 with length 10 ends at byte 14, and 5 - 1 + 10 = 14 is the smallest length
  // allowed.
  settings.number("recordLength", recordLength, file.keyPosition - 1 + file.keyLength, 4088, 80);
  settings.number("maxRecordLength", file.maxRecordLength, recordLength, kLargestHalfword, recordLength);
  // A maximum above the record length makes the file variable: 80 and 200 give variable records,
  // 80 and 80 fixed ones.
  const Layout layout = leadingKeyLayout(file.keyLength, recordLength,
                                         file.maxRecordLength > recordLength ? Lengths::variable : Lengths::fixed,
                                         settings.yes("equalKeys", false) ? EqualKeys::admitted : EqualKeys::refused);
  file.spec = layout.file;
  file.segments = layout.segments;
  // The layout was made from the key's length alone, for a key at the start of the record; here
  // its one segment moves to the position from the source, which counts from 1.
  file.segments.front().position = file.keyPosition;
  file.baseKeyNumber = 0;
  file.converted = YesNo::no;
  file.reserved545 = {};
}

void fill(TemporaryQueueDefinition& queue, Settings& settings) {
  // The name is no setting: it comes from the key that define has already made, and the
  // significant length is that of the same name.
  queue.queueName = Name<8>(queue.key.name);
  queue.significantLength = static_cast<std::uint16_t>(queue.queueName.text().size());
  settings.flag("recoverable", queue.recoverable, false);
}

void fill(DestinationDefinition& queue, Settings& settings) {
  using Queue = DestinationDefinition;
  // The settings below are read for each type alike, so an indirect queue also gets a record
  // length and a trigger level, 0 unless the source says otherwise.
  settings.choice(
      "type", queue.type,
      {{"local", Queue::Type::local}, {"indirect", Queue::Type::indirect}, {"external", Queue::Type::external}});
  settings.flag("recoverable", queue.recoverable, false);
  settings.number("triggerLevel", queue.triggerLevel, 0, 9999, 0);
  settings.text("triggerTransaction", queue.triggerTransaction);
  settings.text("triggerTerminal", queue.triggerTerminal);
  settings.text("indirectQueue", queue.indirectQueue);
  settings.number("recordLength", queue.recordLength, 0, kLargestHalfword, 0);
  settings.choice("recordFormat", queue.recordFormat,
                  {{"none", Queue::RecordFormat::none},
                   {"fixed", Queue::RecordFormat::fixed},
                   {"variable", Queue::RecordFormat::variable}});
  settings.choice("medium", queue.medium,
                  {{"none", Queue::Medium::none}, {"file", Queue::Medium::file}, {"stream", Queue::Medium::stream}});
  settings.choice(
      "direction", queue.direction,
      {{"none", Queue::Direction::none}, {"input", Queue::Direction::input}, {"output", Queue::Direction::output}});
  settings.text("path", queue.path);
}

void fillScreen(TerminalDefinition& terminal, Settings& settings) {
  settings.number("rows", terminal.rows, 1, 43, 24);
  settings.number("columns", terminal.columns, 1, 132, 80);
  // The status line lies just below the screen and is as wide as the screen, so rows and columns
  // must be read before it. The defaults of 24 and 80 give row 25, column 1, length 80.
  terminal.statusRow = static_cast<std::uint16_t>(terminal.rows + 1);
  terminal.statusColumn = 1;
  terminal.statusLength = terminal.columns;
  terminal.colour.set(settings.yes("colour", true));
  terminal.highlight.set(settings.yes("highlight", true));
  terminal.upperCase.set(settings.yes("upperCase", true), '\0');
  terminal.shiftMarkers.set(settings.yes("shiftMarkers", false), '\0');
  settings.number("characterSet", terminal.characterSet, 1, 65534, 697);
  settings.number("codePage", terminal.codePage, 437, 1381, 850);
}

void fill(TerminalDefinition& terminal, Settings& settings) {
  using enum TerminalType;
  terminal.variant = Variant::terminal;
  terminal.origin = TerminalDefinition::Origin::local;
  terminal.level = Level::currentTerminal;
  // No setting sets these two, and without this they would keep the blanks that define fills the
  // record with.
  terminal.subtype = terminal.serialPortEnd = 0;
  settings.choice("type", terminal.type,
                  {{"video", video}, {"serial", ascii}, {"printer", printer}, {"sequential", sequential}});
  fillScreen(terminal, settings);
  settings.text("netName", terminal.netName);
  settings.text("keyboard", terminal.keyboard);
  // The default for a missing printer must stay the same value that hasPrinter compares with
  // below.
  settings.text("printer", terminal.printer, {});
  // PRN fills three of the four characters; the fourth becomes a zero byte here.
  if (terminal.printer == "PRN") terminal.printer.chars.back() = '\0';
  const bool hasPrinter = terminal.printer != Name<4>{};
  // The default depends on the printer, so that is read first: with one it is closed at the end of
  // a task, without one there is nothing to close.
  settings.choice(
      "printerClose", terminal.printerClose,
      {{"never", PrinterClose::none}, {"taskEnd", PrinterClose::atTaskEnd}, {"formFeed", PrinterClose::atFormFeed}},
      hasPrinter ? PrinterClose::atTaskEnd : PrinterClose::none);
  settings.text("serialPort", terminal.serialPort, {});
  settings.digits("lineSpeed", terminal.lineSpeed, 99999);
  settings.choice("session", terminal.sessionKind, {{"any", '\0'}, {"window", TerminalDefinition::kWindowSession}});
  settings.text("permanentTransaction", terminal.permanentTransaction);
  terminal.initialTransaction.set(settings.yes("initialTransaction", true));
  settings.number("userAreaLength", terminal.userAreaLength, 0, 255, 0);
  settings.number("priority", terminal.priority, 0, 255, 0);
  settings.flag("isModel", terminal.isModel, false);
  settings.flag("acceptsStarts", terminal.acceptsStarts, true);
  settings.flag("autoConnect", terminal.autoConnect, false);
}

// An empty word gives 0, for a key whose entry names no aid. A word such as pf12 is split into the
// prefix and a number from 1 to 24; the other names go through the list.
char aidNamed(const Line& line, std::string_view word) {
  if (word.empty()) return 0;
  if (word.starts_with("pf")) return static_cast<char>(pfKey(line.numberIn(word.substr(2), 1, 24)));
  using enum Aid;
  return static_cast<char>(chosen<Aid>(
      line, word,
      {{"enter", enter}, {"clear", clear}, {"pa1", pa1}, {"pa2", pa2}, {"pa3", pa3}, {"lightPen", lightPen}}));
}

// "code,action" or "code,action,aid".
KeyMapEntry keyEntry(const Line& line, std::string_view value) {
  // Cuts the next item off the front of value. From "13,sendAid,enter" the first call returns "13"
  // and the second "sendAid", which leaves "enter".
  const auto nextItem = [&value] {
    const std::string_view item = upTo(value, ',');
    // The last item has no comma behind it, so item.size() + 1 can exceed what is left, and
    // remove_prefix must not go past the end. For "tab" alone the minimum is 3 and value becomes
    // empty.
    value.remove_prefix(std::min(item.size() + 1, value.size()));
    return item;
  };
  // The calls of nextItem depend on their order, so code and action are taken in separate
  // statements, and the aid is what remains after both.
  const auto code = static_cast<KeyCode>(line.numberIn(nextItem(), 1, 0xFFFF));
  using enum KeyAction;
  const auto action = chosen<KeyAction>(line, nextItem(),
                                        {{"nothing", nothing},
                                         {"sendAid", sendAid},
                                         {"right", right},
                                         {"left", left},
                                         {"up", up},
                                         {"down", down},
                                         {"backTab", backTab},
                                         {"deleteCharacter", deleteCharacter},
                                         {"clear", clear},
                                         {"eraseInput", eraseInput},
                                         {"eraseToEndOfField", eraseToEndOfField},
                                         {"mark", mark},
                                         {"resetModified", resetModified},
                                         {"shortRead", shortRead},
                                         {"cursorSelect", cursorSelect},
                                         {"tab", tab},
                                         {"newLine", newLine},
                                         {"backspace", backspace},
                                         {"print", print},
                                         {"home", home},
                                         {"toggleInsert", toggleInsert}});
  return {code, aidNamed(line, value), action};
}

void fill(KeyboardDefinition& keyboard, Settings& settings) {
  std::vector<KeyMapEntry> entries;
  // The word key may occur many times in one definition; each call takes one of them, until none
  // is left.
  while (const auto setting = settings.take("key")) {
    const KeyMapEntry entry = keyEntry(setting->line, setting->value);
    // The code alone decides, so one key with two different actions is refused as well.
    const auto sameKey = [&](const KeyMapEntry& other) { return other.key.value() == entry.key.value(); };
    if (std::ranges::any_of(entries, sameKey)) setting->line.fail("this key is listed twice");
    // The test comes before push_back, so exactly kCapacity entries are admitted. The copy into
    // the table below relies on this limit.
    if (entries.size() == KeyMapTable::kCapacity) setting->line.fail("the key table is full");
    entries.push_back(entry);
  }
  // By character, then scan code: the order in which a search by halving finds every key.
  std::ranges::sort(entries, {}, [](const KeyMapEntry& entry) { return std::rotl(entry.key.value(), 8); });
  // This assigns a whole new table, so members not named here lose the blanks from define too. It
  // must therefore come before the entries and the colours are filled in.
  keyboard.keys = {.count = static_cast<std::uint16_t>(entries.size())};
  std::ranges::copy(entries, keyboard.keys.entries.begin());

  ColourTable& colours = keyboard.keys.colours;
  std::size_t next = 0;
  // The order of the words is the order of the table: blue goes to index 0, status to index 7.
  for (const std::string_view word : {"blue", "red", "pink", "green", "turquoise", "yellow", "white", "status"}) {
    Le32 attributes;
    settings.number(word, attributes, 0, 0xFFFFFFFF, 0);
    // Big-endian, so that the number reads like the bytes of the entry: 0x01020304 is stored as 01
    // 02 03 04. bit_cast demands that ColourEntry has the same four bytes in size.
    colours[next++] = std::bit_cast<ColourEntry>(Be32(attributes));
  }
}

void fill(SystemDefinition& system, Settings& settings) {
  using System = SystemDefinition;
  settings.text("sysName", system.sysName);
  settings.text("sysId", system.sysId);
  settings.text("initialTransaction", system.initialTransaction);
  settings.number("commonWorkAreaSize", system.commonWorkAreaSize, 0, kLargestHalfword, 0);
  settings.number("transactionWorkAreaSize", system.transactionWorkAreaSize, 0, kLargestHalfword, 0);
  settings.number("traceSlots", system.traceSlots, 0, 2048, 2048);
  settings.number("maxTasks", system.maxTasks, 1, 99, 99);
  settings.number("minFreeTasks", system.minFreeTasks, 0, 99, 0);
  settings.flag("statistics", system.statistics, false);
  settings.text("dateFormat", system.dateFormat, {"DDMMYY"});
  settings.text("dumpPath", system.dumpPath);
  settings.choice("loadMode", system.loadMode,
                  {{"whenNeeded", System::LoadMode::whenNeeded}, {"preload", System::LoadMode::preload}});
  settings.text("terminalPrefixes", system.terminalPrefixes);
  settings.number("defaultPriority", system.defaultPriority, 0, 255, 86);
  settings.number("priorityOffset", system.priorityOffset, 0, 255, 0);
  unsigned taskClass = 0;
  // The settings are numbered from 1, so the first element of classLimits is read from
  // classLimit1. Each limit is from 1 to 99, and 1 by default.
  for (Le16& limit : system.classLimits) settings.number("classLimit" + std::to_string(++taskClass), limit, 1, 99, 1);
  settings.number("netbiosSessions", system.netbiosSessions, 0, 254, 0);
}

// Makes the record for one kind. Layout supplies the kind through kKind and selects the fill
// overload, and each instance has the same signature, so that parseDefinition can pick one from a
// list.
template <View Layout>
ResDefRecord define(const Line& line, std::string_view name, Group group, Settings& settings) {
  // The permitted length depends on the kind, and is checked before the name goes into the key.
  line.requireFit("the name", name, findKind(Layout::kKind)->nameLength);
  // Each byte starts as a blank, which suits text. A fill must therefore set binary fields itself,
  // even to zero: two blanks left in a 16-bit number would read as 0x2020, or 8224.
  auto definition = filledWith<Layout>(' ');
  definition.key = makeKey(Layout::kKind, name, group);
  definition.level = Level::current;
  settings.text("description", definition.description);
  fill(definition, settings);
  // This must follow fill: what has not been taken by now is a word that this kind does not know,
  // such as a misspelt one.
  settings.requireAllTaken();
  return recordOf(definition);
}

// `lines` are the definition's own line and the indented ones below it.
Definition parseDefinition(std::span<const Line> lines, Group group) {
  const Line& head = lines.front();
  const std::vector<std::string> heading = head.words();
  if (heading.size() < 2) head.fail("write: kind NAME word=value...");
  // The group stays empty until the first group line.
  if (group.empty()) head.fail("a 'group' line must come first");
  Settings settings;
  for (const Line& line : lines) {
    const std::vector<std::string> words = line.words();
    // The first two words of the heading are kind and name, so settings start at its third word;
    // on the lines below they start at the first. The comparison is by address, so head must refer
    // to the element in lines.
    for (std::size_t i = &line == &head ? 2 : 0; i < words.size(); ++i) settings.add(line, words[i]);
  }
  // A list of function pointers, one for each kind. A new kind needs an entry here and a fill
  // overload for its record type.
  const auto defineKind = chosen<decltype(&define<ProgramDefinition>)>(head, heading[0],
                                                                       {{"program", define<ProgramDefinition>},
                                                                        {"transaction", define<TransactionDefinition>},
                                                                        {"file", define<FileDefinition>},
                                                                        {"terminal", define<TerminalDefinition>},
                                                                        {"keyboard", define<KeyboardDefinition>},
                                                                        {"tsqueue", define<TemporaryQueueDefinition>},
                                                                        {"tdqueue", define<DestinationDefinition>},
                                                                        {"system", define<SystemDefinition>}});
  return {head, defineKind(head, heading[1], group, settings)};
}

}  // namespace

std::vector<Definition> parseDefinitions(const Lines& lines) {
  std::vector<Definition> definitions;
  Group group{};
  // A line that is neither empty nor indented starts something new.
  const auto isHeading = [](const Line& line) { return !line.text.empty() && line.indent() == 0; };
  for (auto line = lines.begin(); line != lines.end();) {
    // The search starts one line further on, so a block has at least its own first line. Empty
    // lines do not end a block.
    const auto next = std::find_if(line + 1, lines.end(), isHeading);
    if (line->text.starts_with("group ")) {
      const std::vector<std::string> words = line->words();
      if (words.size() != 2) line->fail("write: group NAME");
      line->requireFit("the name", words[1], Group::size());
      // The group holds for the definitions that follow, up to the next group line.
      group = Group(words[1]);
    } else if (!line->text.empty()) {
      definitions.push_back(parseDefinition({line, next}, group));
      // Goes on behind the whole block, as its indented lines have been used; the other cases
      // advance by a single line.
      line = next;
      continue;
    }
    ++line;
  }
  return definitions;
}

}  // namespace kova::data
