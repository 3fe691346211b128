/*
 * Builds the first screen of a terminal as a string of stream orders. The layout is made for 24
 * rows by 80 columns: title, input field, transaction codes, keys and a note on the last row. The
 * codes come from the installed transaction table, so the screen offers what can be run on this
 * system, and the keys come from the device's guide. Both lists are drawn in two halves by
 * addList().
 */
#include "monitor/owner/welcome.h"

#include "common/installed_tables.h"
#include "platform/ipc/memory.h"
#include "terminal/stream/builder.h"

namespace kova::owner {
namespace {

using stream::Builder;
using stream::Colour;
using stream::attribute::kAutoskip;

constexpr unsigned kRows = 24;
constexpr unsigned kColumns = 80;

constexpr unsigned kMargin = 2;
constexpr unsigned kListWidth = 39;
constexpr unsigned kTitleRow = 1;
constexpr unsigned kInputRow = 3;
constexpr unsigned kCodesRow = 5;
// The heading takes this row and the items start on the next, so up to 12 keys fit above the note
// on row 24. Eleven keys make a left half of 6 and fill rows 18 to 23.
constexpr unsigned kKeysRow = 17;
constexpr unsigned kNoteRow = 24;

// Built into the monitor, and so in no table.
constexpr std::string_view kExit = "EXIT";

constexpr Hint kSuppliedCodes[] = {
    {"HELP", "HELP INDEX lists the topics"},
    {"CECI", "Try out a command"},
    {"CEDF", "Step through a transaction"},
    {"CEBR", "Browse a temporary queue"},
    {"CEDA", "Resource definition menu"},
    {"CAEX", "Exported resource packages"},
    {"CSCA", "List screen definitions"},
    {"CESF", "Sign off"},
    {kExit, "End this terminal"},
};

void addText(Builder& screen, Colour colour, std::string_view text) { screen.field(kAutoskip, colour).text(text); }

// A heading, and below it the items down the left half and then down the right. Returns the next free row.
unsigned addList(Builder& screen, unsigned row, std::string_view heading, std::span<const Hint> items) {
  addText(screen.at(row++, kMargin), Colour::white, heading);
  // Rounded up, so the left half gets the odd item and two passes are enough. Nine items give a
  // height of 5: five at column 3, then four at column 42. An empty list has height 0, and the
  // loop does not start.
  const std::size_t height = (items.size() + 1) / 2;
  for (unsigned column = kMargin + 1; !items.empty(); column += kListWidth, items = slice(items, height)) {
    const std::span<const Hint> half = slice(items, 0, height);
    // Measured for each half on its own. In a half whose longest name has 4 letters, the meanings
    // start 6 columns after the names.
    unsigned nameWidth = 0;
    for (const Hint& item : half) nameWidth = std::max(nameWidth, static_cast<unsigned>(item.name.size()));
    for (unsigned line = 0; line < half.size(); ++line) {
      addText(screen.at(row + line, column), Colour::yellow, half[line].name);
      addText(screen.at(row + line, column + nameWidth + 2), Colour::turquoise, half[line].meaning);
    }
  }
  return row + static_cast<unsigned>(height);
}

// A code that is defined to run on a partner is refused here, so it is not offered.
bool runsHere(const TransactionEntry& entry, Name<4> sysId) { return isLocalSystem(entry.sysId, sysId); }

// Codes that begin with C are the system's; those that are not listed above are not for people.
std::string otherCodes(Far<TransactionTable> table, Name<4> sysId) {
  constexpr std::size_t kMaxLength = 60;
  std::string codes;
  for (const TransactionEntry& entry : entriesOf(table)) {
    const std::string_view code = entry.tranId.text();
    const auto isCode = [code](const Hint& item) { return item.name == code; };
    // The search in kSuppliedCodes matters for HELP, which does not begin with C and would
    // otherwise be shown twice.
    if (code.starts_with('C') || std::ranges::any_of(kSuppliedCodes, isCode) || !runsHere(entry, sysId)) continue;
    // Tested after the filter, so the dots appear only when a further code really exists.
    // Four-letter codes take 5 characters each: twelve of them reach 60, and a thirteenth becomes
    // the dots.
    if (codes.size() >= kMaxLength) return codes + "...";
    codes.append(code).append(" ");
  }
  return codes;
}

void addCodes(Builder& screen, Far<TransactionTable> table, Name<4> sysId) {
  // Keeps the shared table in reach until both lists are built. If it cannot be had, the table is
  // treated as null and EXIT is still offered, since it needs no entry.
  const auto held = os::SharedBlock::get(table.as());
  if (!held) table = nullptr;
  std::vector<Hint> installed;
  for (const Hint& code : kSuppliedCodes) {
    const TransactionEntry* const entry = findTransaction(table, Name<4>(code.name));
    if (code.name == kExit || (entry != nullptr && runsHere(*entry, sysId))) installed.push_back(code);
  }
  const unsigned row = addList(screen, kCodesRow, "Transactions", installed);
  // With all nine supplied codes the list ends on row 10, and this line stands on row 12, clear of
  // the keys.
  if (const std::string others = otherCodes(table, sysId); !others.empty()) {
    addText(screen.at(row + 1, kMargin + 1), Colour::turquoise, "Also:");
    addText(screen, Colour::yellow, others);
  }
}

}  // namespace

std::string welcomeScreen(const QrnGlobalArea& system, Name<4> termId, unsigned rows, unsigned columns, KeyGuide keys) {
  if (rows < kRows || columns < kColumns) return {};
  const std::string enter(keys.enter);
  // Takes the real width, because buffer addresses count through whole rows. The layout itself
  // stays within 80 columns on a wider screen.
  Builder screen(columns);
  addText(screen.at(kTitleRow, kMargin), Colour::white, "KOVA");
  addText(screen, Colour::turquoise,
          " system " + std::string(system.sysName.text()) + ", terminal " + std::string(termId.text()));

  addText(screen.at(kInputRow, kMargin), Colour::green, "Type a code and press " + enter + ":");
  // The autoskip field at column 79 ends the input field. Without it, input could run on until the
  // next field, the heading on row 5.
  screen.field(0, Colour::green, stream::Highlight::underscore).cursor().at(kInputRow, kColumns - 1).field(kAutoskip);

  addCodes(screen, system.tranTable, system.sysId);
  addList(screen, kKeysRow, "Keys", keys.keys);
  addText(screen.at(kNoteRow, kMargin), Colour::blue,
          "A code works on any cleared screen. " + enter + " alone brings this list back.");
  return screen.string();
}

}  // namespace kova::owner
