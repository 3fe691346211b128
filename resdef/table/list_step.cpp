// The dialogue while the list is on the screen.
#include "resdef/table/dialogue.h"

namespace kova::table {

void Dialogue::listStep() {
  using enum Aid;
  Screen screen(true, state_.listAction);
  layOut(screen);
  const bool answered = screen.receive(task_);
  cursor_ = task_.cursor();

  // The rows come back with the answer, so a mark means the entry that the operator saw.
  // Their lower-case letters, though, only the file can tell.
  if (screen.isFolded()) fillRows(store_.pageFrom(state_.topKey));
  // For a folded answer this must follow the refill: take() keeps a value whose text differs from
  // the answer only by case, so the value needs the file's spelling by then.
  screen.take();

  switch (answered ? task_.aid() : none) {
    case enter: return enterOnList();
    case pf1: return help();
    case pf10: return toggleActionBar();
    case pf3:
    case pf12: return leave();
    // Pages overlap by one row: the present top entry becomes the last row, unless that leaves the
    // page short, and PF8 likewise begins with the present bottom entry.
    case pf7: return showPageFrom(store_.topOfPageEndingAt(state_.topKey), ListEnd::lastPageIfEmpty);
    case pf8:
      if (state_.moreAfter != More::some) return showList();
      // With an open end a search may show an empty page, but paging forward falls back to the
      // last one.
      return showPageFrom(state_.bottomKey,
                          rules_.listEnd == ListEnd::open ? ListEnd::lastPageIfEmpty : rules_.listEnd);
    default: return showList();
  }
}

void Dialogue::enterOnList() {
  const Action action = chosenAction();
  if (action == Action::help) return help();

  // A confirmation that was left unanswered must not count for the next entry.
  state_.step = Step::start;
  state_.addBecameChange = state_.checksFailed = Flag::off;
  table_.clearMarks();
  if (action != Action::search && action != Action::exit) state_.listAction = state_.detailAction = action;

  table_.checkEntryFields(action);
  if (!report_.passed()) return;
  switch (action) {
    case Action::exit: return leave();
    case Action::search: return showPageFrom(table_.takeSearchKey(), rules_.listEnd);
    case Action::add: return selectAdd();
    default: return selectEntries();
  }
}

void Dialogue::selectEntries() {
  const Found named = table_.namedEntry();
  // Marks are collected even when an entry is named, so that their faults are reported too and the
  // marked entries wait while the named one is shown.
  collectMarks(state_.listAction);
  if (!report_.passed()) return;
  if (named) return table_.show(*named);
  if (state_.waiting().empty()) return report_.refuse(rules_.messages.nothingSelected);
  showNext();
}

void Dialogue::selectAdd() {
  const EntryName entry = table_.entryToAdd();
  collectMarks(Action::add);
  if (!report_.passed()) return;
  // startAdd() takes its key from the entry name, so this comes first, and only once no mark is at
  // fault.
  state_.entryName = entry;
  table_.startAdd();
  beginAddScreen();
}

void Dialogue::collectMarks(Action action) {
  const MessageId fault = action == Action::add ? rules_.messages.nothingSelected : rules_.messages.badMark;
  state_.clearSelection();
  for (std::size_t row = 0; row < kPageRows; ++row) {
    char& mark = table_.rowMarks[row];
    if (isEmpty(mark)) continue;
    const std::optional<ResDefKey> key = table_.keyOfRow(row);
    // A row is at fault if its mark is another character or it holds no entry. On an add every
    // mark is, since the entry fields name the new entry.
    if (mark == kSelected && key && action != Action::add) {
      state_.select(EntryName::of(*key));
    } else {
      report_.faultRow(mark, fault);
    }
  }
}

void Dialogue::showList() {
  store_.release();
  state_.mapName = rules_.listMap;
  showPageFrom(state_.topKey, ListEnd::lastPageIfEmpty);
}

void Dialogue::showPageFrom(const ResDefKey& top, ListEnd end) {
  Store::Page page = store_.pageFrom(top);
  // The fewest rows that are accepted. If 3 rows are found and a page has more, lastPageIfShort
  // goes to the last page, while the other two keep the 3; if none are found, only open keeps the
  // empty page.
  const std::size_t least = end == ListEnd::lastPageIfShort ? kPageRows : end == ListEnd::lastPageIfEmpty ? 1 : 0;
  if (page.rows.size() < least) page = store_.pageFrom(store_.topOfPageEndingAt(store_.lastKey()));

  if (page.rows.empty()) {
    // When entries lie before an empty page, the key asked for is kept, so that paging backward
    // starts from there.
    state_.topKey = state_.bottomKey = page.moreBefore ? top : store_.firstKey();
  } else {
    state_.topKey = page.rows.front().key;
    state_.bottomKey = page.rows.back().key;
  }
  if (rules_.listEnd == ListEnd::open && page.rows.size() < kPageRows) state_.bottomKey = store_.lastKey();
  state_.setMore(page.moreBefore, page.moreAfter);
  table_.clearMarks();
  fillRows(page);
}

void Dialogue::fillRows(const Store::Page& page) {
  for (std::size_t row = 0; row < kPageRows; ++row) {
    const ResDefRecord* record = row < page.rows.size() ? &page.rows[row] : nullptr;
    table_.showRow(row, record);
    const bool selected = record != nullptr && state_.isWaiting(EntryName::of(record->key));
    table_.rowMarks[row] = selected ? kSelected : ' ';
  }
}

}  // namespace kova::table
