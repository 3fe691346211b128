/*
 * Drives the definition screens the way a person does, by filling fields, moving the cursor and
 * pressing keys, and reads back what the screen shows. Entries are found by their captions, and
 * after the key press the message id is taken from the message row of the new screen. Apart from
 * that, the free functions open the definitions file directly, without the screens, to read what
 * was stored or to put a record there. A file that cannot be opened or written ends the test with
 * an exception.
 */
#include "tests/resdef/operator.h"

#include "common/resdefs/terminal_definitions.h"
#include "platform/base/text.h"
#include "platform/filemgr/keyed_file.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

constexpr unsigned kMessageRow = 23;

void openDefinitions(filemgr::KeyedFile& file) {
  initWorkDirectory();
  if (file.open(workPath("DATA/RESDEFS.BTR")) != filemgr::FileStatus::ok)
    throw std::runtime_error("cannot open RESDEFS");
}

}  // namespace

Operator::Operator(Choice choice, const TerminalChoice& terminal) : Terminal(terminal) {
  // The menu takes the number of the choice, so the enumerators must keep the order of the menu:
  // programs types 2.
  run("CEDA").type(std::to_string(static_cast<int>(choice))).press(Aid::enter);
}

std::string Operator::enter(const Entries& entries) {
  for (const auto& [caption, text] : entries) fill(caption, text);
  return hit(Aid::enter);
}

std::string Operator::choose(Action action, const Entries& entries) {
  // The place of a letter gives its column on the action bar, ten columns apart from column 6: U
  // is at 6, D at index 3 is at 36. The blank holds a place open, which puts X at 66.
  constexpr std::string_view kBar = "UAVDS XH";
  for (const auto& [caption, text] : entries) fill(caption, text);
  moveTo({1, static_cast<unsigned>(kBar.find(static_cast<char>(action))) * 10 + 6});
  return hit(Aid::enter);
}

std::string Operator::open(Action action, std::string_view name, std::string_view group) {
  return choose(action, {{"Name . .", name}, {"Group . .", group}});
}

std::string Operator::hit(Aid key) {
  press(key);
  return messageId();
}

Operator& Operator::mark(unsigned row, std::string_view with) {
  fill({kFirstListRow + row, 2}, with);
  return *this;
}

// The old values are read before anything is typed, because they are typed back afterwards for the
// next case to start from the same fields. Without a cursorAfter the first entry is the one to
// blame, so a refusal then needs at least one entry.
void Operator::expectRefusals(const std::vector<Refusal>& refusals) {
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(testing::PrintToString(refusal.entries));
    std::vector<std::string> before;
    for (const auto& entry : refusal.entries) before.push_back(value(entry.first));
    EXPECT_EQ(enter(refusal.entries), refusal.message);
    const ScreenField blamed = inputAfter(refusal.cursorAfter.empty() ? refusal.entries[0].first : refusal.cursorAfter);
    EXPECT_EQ(cursor(), blamed.start);
    EXPECT_EQ(blamed.colour, stream::Colour::red);
    for (std::size_t i = 0; i < before.size(); ++i) fill(refusal.entries[i].first, before[i]);
  }
}

std::string Operator::messageId() const { return std::string(upTo(trimmed(row(kMessageRow)), ' ')); }

std::string Operator::page() const {
  std::vector<std::string> names;
  for (unsigned line = kFirstListRow; line < kFirstListRow + table::kPageRows; ++line) {
    if (const std::string name = fieldAt({line, 5}).text; !name.empty()) names.push_back(name);
  }
  const std::string range = names.empty() ? "none" : names.front() + '-' + names.back();
  return range + (shows("F7=") ? " F7" : "") + (shows("F8=") ? " F8" : "");
}

std::string Operator::value(std::string_view caption) const {
  const Place place = find(caption);
  const std::string line = row(place.row);
  // Skips the blanks and leader dots behind the caption. Columns count from 1 and the string from
  // 0, hence the minus one. A colon there marks a field that is only displayed, which starts two
  // columns after it: a colon at index 20 is in column 21, its field in 23.
  const std::size_t end = line.find_first_not_of(" .", place.column - 1 + caption.size());
  const bool displayOnly = end != line.npos && line[end] == ':';
  const ScreenField field = displayOnly ? fieldAt({place.row, static_cast<unsigned>(end) + 3}) : inputAfter(caption);
  // For a field of underscores alone the search gives npos, and adding 1 wraps to 0, which makes
  // the result empty.
  return field.text.substr(0, field.text.find_last_not_of('_') + 1);
}

std::vector<std::string> storedRecords(std::string_view keyStart) {
  filemgr::KeyedFile file;
  openDefinitions(file);
  std::vector<std::string> records;
  ResDefRecord buffer;
  // Starts at the first key not below keyStart and follows the key order, so the first record that
  // begins otherwise ends the run.
  for (auto found = file.read(filemgr::Seek::greaterOrEqual, asBytes(keyStart), bytesOf(buffer));
       found && asText(found.record).starts_with(keyStart); found = file.readNext(bytesOf(buffer))) {
    records.emplace_back(asText(found.record));
  }
  return records;
}

std::string storedRecord(std::string_view keyStart) {
  const std::vector<std::string> records = storedRecords(keyStart);
  if (records.size() == 1) return records.front();
  throw std::runtime_error(std::to_string(records.size()) + " records begin with " + std::string(keyStart));
}

std::string hexAt(std::string_view record, std::size_t offset, std::size_t count) {
  std::string text;
  // A record that ends early gives fewer bytes, but an offset beyond its end makes substr throw.
  for (const Byte byte : asBytes(record.substr(offset, count))) text += (text.empty() ? "" : " ") + hexDigits(byte, 2);
  return text;
}

void storeRecord(const ResDefRecord& record) {
  filemgr::KeyedFile file;
  openDefinitions(file);
  if (file.insert(record.stored()) != filemgr::FileStatus::ok) throw std::runtime_error("cannot write RESDEFS");
}

ResDefRecord tcpConnection(std::string_view name, resdefs::Group group) {
  // Text fields not set below stay blank. A number left alone would be made of blanks too, so even
  // a zero port is set.
  auto link = filledWith<resdefs::ConnectionDefinition>(' ');
  link.key = resdefs::makeKey(link.kKind, name, group);
  link.variant = link.kVariant;
  link.level = resdefs::Level::current;
  link.linkType = LinkType::tcp;
  link.sessionCount = link.priority = 1;
  link.bufferSize = 4096;
  link.partnerCodePage = 437;
  link.security = AttachSecurity::local;
  link.localHost = link.remoteHost = "localhost.localdomain";
  link.remotePort = 0;
  return resdefs::recordOf(link);
}

}  // namespace kova::test
