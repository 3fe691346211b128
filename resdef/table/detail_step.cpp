// The dialogue while a detail screen is shown.
#include "resdef/table/dialogue.h"

namespace kova::table {
namespace {

// The steps of a delete.
constexpr Step kConfirming = Step::second;
constexpr Step kDeleted = Step::third;

}  // namespace

// Handles one key on the detail screen. The saved values are recalled and the screen laid out
// before the answer is received into it. The handlers change only the state, the table and the
// report; runTurn sends the result afterwards.
void Dialogue::detailStep() {
  using enum Aid;
  table_.recall();
  Screen screen(false, state_.detailAction);
  layOut(screen);
  const bool answered = screen.receive(task_);
  cursor_ = task_.cursor();
  // Where the rules do not ask for the list, an answer without data counts as no key at all, and
  // the same screen is sent again.
  if (!answered && rules_.mapFailShowsList) return showList();
  screen.take();

  table_.detailAnswer = answered ? task_.aid() : none;
  switch (*table_.detailAnswer) {
    case enter: return enterOnDetail();
    case pf1: return help();
    case pf3: return showList();
    case pf7: return table_.turnPage(Direction::backward);
    case pf8: return table_.turnPage(Direction::forward);
    case pf10: return toggleActionBar();
    // showNext can go back to an interrupted add without touching the step, so it is reset
    // beforehand.
    case pf12: state_.step = Step::start; return showNext();
    case clear: return showAfresh();
    default: return;
  }
}

void Dialogue::showAfresh() {
  const Found current = table_.hold(table_.entryKey());

  // The question was about the definition as it was then.
  const bool asked = state_.detailAction == Action::erase && state_.step == kConfirming;
  // The question stands only if the record still exists and equals what was shown. Otherwise the
  // next ENTER starts the delete from its first step.
  if (asked && !(current && table_.isAsShown(*current))) state_.step = Step::start;
  table_.clearMarks();
  table_.discardTyping(current);
}

void Dialogue::enterOnDetail() {
  const Action mode = state_.detailAction;
  const Action chosen = chosenAction();
  // When this early call has taken hold of the entry, the later one finds held_ set and returns at
  // once.
  if (rules_.rereadsBeforeChecks && !holdAsShown()) return;

  ResDefRecord built{};
  // Typing is checked only if ENTER carries on with an add or update. A switch to another action,
  // help or exit works with faulty input on the screen, and built stays empty then.
  if (chosen == mode && (mode == Action::add || mode == Action::update)) {
    table_.clearMarks();
    built = table_.check();
    if (!report_.passed()) return;
  }
  // Stands before help and exit too, so an entry that has changed or gone meanwhile is reported
  // before anything else happens.
  if (!holdAsShown()) return;

  if (chosen == Action::help) return help();
  if (chosen == Action::exit) return showList();
  if (chosen != mode) return switchTo(chosen);
  carryOut(built);
}

// Holds the entry from here to the end of the turn, so that what was compared is what gets changed.
// True too while the screen is about no stored entry.
bool Dialogue::holdAsShown() {
  const Action mode = state_.detailAction;
  if (held_ || (mode == Action::add && !justAdded()) || (mode == Action::erase && state_.step == kDeleted)) return true;

  held_ = table_.hold(table_.entryKey());
  if (!held_) {
    report_.refuse(rules_.messages.gone);
  } else if (!table_.isAsShown(*held_)) {
    // A screen that has just added its entry keeps its step and so still counts as just added. A
    // delete always starts over, because stepAfterAdd may have the same value as the confirming
    // step, and an old confirmation must not apply to a changed record.
    if (state_.step != rules_.stepAfterAdd || mode == Action::erase) state_.step = Step::start;
    table_.show(*held_);
    report_.refuse(rules_.messages.changedMeanwhile);
  }
  return report_.passed();
}

bool Dialogue::justAdded() const { return state_.detailAction == Action::add && state_.step == rules_.stepAfterAdd; }

void Dialogue::carryOut(const ResDefRecord& built) {
  switch (state_.detailAction) {
    case Action::add:
      // held_ is filled here only if the entry was just added, so justAdded must be tested first.
      // After an add, ENTER with another key adds a second entry, the same key without changes
      // clears the screen for the next add, and the same key with changes becomes an update.
      if (!justAdded() || built.key != held_->key) return add(built);
      if (!table_.isChange(built, *held_)) return prepareNextAdd();
      state_.detailAction = Action::update;
      state_.addBecameChange = Flag::on;
      return change(built);
    case Action::update: return table_.isChange(built, *held_) ? change(built) : showNext();
    case Action::erase: return erase();
    default: return showNext();
  }
}

void Dialogue::switchTo(Action action) {
  // Kept aside because showNext overwrites detailAction.
  const Action from = state_.detailAction;
  table_.clearMarks();
  state_.step = Step::start;
  if (from == Action::add && rules_.addMustBeFinished) return report_.refuse(rules_.messages.nothingSelected);
  if (action == Action::erase) state_.addBecameChange = Flag::off;

  if (held_) {
    table_.load(*held_);
  } else {
    // With nothing held, the next entry has to be found first. If that ends on the list, there is
    // nothing to switch.
    showNext();
    if (onList()) return;
  }
  state_.detailAction = action;
  if (action == Action::add) {
    table_.clearForAdd(from);
    state_.mapName = table_.firstMap();
  }
}

void Dialogue::showNext() {
  // An action picked on the bar lasts for the current entry only; the next one opens again with
  // the action chosen on the list.
  state_.detailAction = state_.listAction;
  state_.checksFailed = Flag::off;
  if (state_.listAction == Action::add) {
    const bool resumed = state_.addBecameChange == Flag::on;
    state_.addBecameChange = Flag::off;

    // A change that grew out of an add goes back to where that add stood. An add of several screens begins anew.
    if (resumed && rules_.stepAfterAdd != Step::second) return prepareNextAdd();
    if (resumed) return;
    table_.restartAdd();
    return beginAddScreen();
  }
  state_.step = Step::start;
  // Selected entries that no longer exist are passed over without a message.
  while (const auto entry = state_.takeSelection()) {
    if (const Found record = table_.hold(entry->keyOf(rules_.kind))) return table_.show(*record);
  }
  showList();
}

void Dialogue::beginAddScreen() {
  state_.step = Step::start;
  state_.mapName = table_.firstMap();
  table_.forgetShown();
  table_.clearMarks();
}

void Dialogue::prepareNextAdd() {
  table_.clearForAdd(Action::add);
  state_.entryName = {};
  state_.step = Step::start;
  state_.mapName = table_.firstMap();
}

void Dialogue::add(const ResDefRecord& built) {
  const bool free = !table_.isTaken(built.key);
  if (free && !table_.readyToAdd()) return;
  // The insert can fail although the key was free a moment ago, if another task has written it
  // since. Both cases get the same message.
  if (!free || !table_.insert(built)) {
    state_.mapName = table_.firstMap();
    return report_.fail(table_.nameField(), rules_.messages.exists, Video::plain);
  }
  table_.completeWrite(built);
  state_.step = rules_.stepAfterAdd;
  showWritten(built);
  report_.say(rules_.messages.added);
}

// Under a new key the record is written first, so that a clash cannot lose the definition.
void Dialogue::change(const ResDefRecord& built) {
  if (built.key == held_->key) {
    store_.rewriteHeld(built);
  } else if (store_.write(built)) {
    store_.deleteHeld();
  } else {
    return report_.fail(table_.groupField(), rules_.messages.keyTaken, Video::plain);
  }
  table_.completeWrite(built);
  showWritten(built);
  report_.say(rules_.messages.changed);
}

// So that ENTER with nothing changed finds the screen as it was, and the record equal to it.
void Dialogue::showWritten(const ResDefRecord& written) {
  if (rules_.keepsTypingAfterWrite) {
    table_.remember(written);
  } else {
    table_.show(written);
  }
}

// A delete takes up to three ENTERs: the first checks the record and asks, the second deletes it,
// the third moves on to the next entry. A failed check or delete leads back to the first.
void Dialogue::erase() {
  if (state_.step == kDeleted) return showNext();

  const bool confirmed = state_.step == kConfirming;
  if (confirmed) {
    table_.erase(*held_);
  } else {
    table_.checkDeletable(*held_);
  }
  if (!report_.passed()) {
    state_.step = Step::start;
  } else if (confirmed) {
    state_.step = kDeleted;
    state_.mapName = table_.firstMap();
    report_.say(rules_.messages.deleted);
  } else {
    state_.step = kConfirming;
    report_.say(rules_.messages.confirmDelete);
  }
}

}  // namespace kova::table
