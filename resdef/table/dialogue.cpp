/*
 * Runs one turn of the dialogue from saved state to saved state. restore fetches the
 * temporary-storage item, the COMMAREA is copied into state_, and the transaction id and map name
 * in it decide which step handles the input. The steps leave their result in state_, the table and
 * the report, from which send builds the screen. close then stores both areas for the next turn,
 * unless control has gone to the menu.
 */
#include "resdef/table/dialogue.h"

#include "resdef/command/assistance.h"

namespace kova::table {
namespace {

struct BarItem {
  std::uint16_t lastColumn;
  std::optional<Action> action;
};

constexpr BarItem kActionBar[] = {{10, Action::update}, {20, Action::add}, {30, Action::view}, {40, Action::erase},
                                  {50, Action::search}, {60, {}},          {70, Action::exit}, {79, Action::help}};

// From these places on, PF10 goes to the action bar; before them it goes back.
constexpr std::uint16_t kFirstListRow = 801;
constexpr std::uint16_t kBelowActionBar = 80;

// Stands in for the place to go back to on a screen that has no input field.
constexpr std::uint16_t kInFirstAction = 2;

Name<8> queueName(Name<4> transaction, Name<4> terminal) {
  return Name<8>(std::string(transaction.view()).append(terminal.view()));
}

// The COMMAREA may hold any byte here. Only the three modes that change data are kept; everything
// else, search, exit and help included, becomes view.
Action modeOrView(Action action) {
  return action == Action::update || action == Action::add || action == Action::erase ? action : Action::view;
}

}  // namespace

Dialogue::Dialogue(Table& table)
    : table_(table),
      task_(table.task),
      rules_(table.rules),
      state_(table.state),
      report_(table.report),
      store_(table.store),
      queue_(queueName(rules_.transaction, task_.terminalId())) {}

void Dialogue::runTurn() {
  restore();
  // Without a COMMAREA there is no dialogue to continue. restore has already run by then, so an
  // item left over from an earlier one is gone.
  if (task_.commarea().empty()) return;

  state_ = task_.commareaAs<TblCommarea>();
  state_.listAction = modeOrView(state_.listAction);
  state_.detailAction = modeOrView(state_.detailAction);
  state_.topKey.kind = state_.bottomKey.kind = rules_.kind;
  // A foreign transaction id means that the COMMAREA comes from outside this dialogue. firstTurn
  // enters the program's own id, so later turns take the other branches.
  if (state_.tranId != task_.transactionId()) {
    firstTurn();
  } else if (onList()) {
    listStep();
  } else {
    detailStep();
  }
  if (ended_) return;
  send();
  close();
}

// An item of another size is deleted too: the next one would otherwise pile up behind it, and never be read.
void Dialogue::restore() {
  const Bytes area = table_.saved.whole;
  const command::Delivery item = task_.readItem(queue_, 1, area, {Condition::qIdErr, Condition::lengErr});
  // A missing item or one of the wrong length is replaced by zeros as a whole, so no step works on
  // a partly filled area.
  if (!item.ok() || item.length != area.size()) fillBytes(area, 0);
  if (item != Condition::qIdErr) task_.deleteQueue(queue_, Condition::qIdErr);
}

void Dialogue::firstTurn() {
  // The new value is complete before it is assigned, so verb and entryName can still be read from
  // the state being replaced. Members not named here start out empty.
  state_ = {.verb = state_.verb,
            .tranId = rules_.transaction,
            .entryName = state_.entryName,
            .topKey = store_.firstKey(),
            .bottomKey = store_.firstKey(),
            .selIndex = 1,
            .listAction = Action::view,
            .detailAction = Action::view,
            .step = Step::start};
  fillBytes(table_.saved.whole, 0);

  if (state_.verb == kFromMenu && state_.entryName != EntryName{}) {
    // An entry named in the menu's request opens directly, without the list. If it is not found,
    // the list appears with a message.
    if (const Found named = table_.lookUp(state_.entryName)) return table_.show(*named);
    report_.say(rules_.messages.notFound);
  }
  showList();
}

void Dialogue::layOut(Screen& screen) {
  if (onList()) {
    table_.layOutList(screen);
  } else {
    table_.layOutDetail(screen);
  }
}

void Dialogue::send() {
  Screen screen(onList(), actionInForce());
  layOut(screen);

  state_.lastMsgId = {};
  if (const auto& message = report_.message()) {
    const MessageRequest fetched =
        command::linkMessage(task_, message->msgId, message->inserts[0].view(), message->inserts[1].view());
    screen.showMessage(fetched.reply, messageStyle(message->msgId));
    // Remembered for the next turn, where PF1 explains this message and PF10 may show it again.
    state_.lastMsgId = message->msgId;
  }

  // Off the action bar, so that ENTER goes on with the action in force.
  if (!screen.takesTyping() && !report_.cursorPosition()) report_.putCursorAt(toActionBar_ ? 0 : kBelowActionBar);
  if (toActionBar_) screen.pointAtActionBar();
  screen.send(task_, state_, report_, table_.saved.marks);
}

FieldStyle Dialogue::messageStyle(MessageId id) const {
  if (onList()) return {rules_.listMessageAttribute, Colour::red};
  FieldStyle style = styleOfMessage(id, id == rules_.messages.confirmDelete);
  if (rules_.brightInformation) style.attribute = Attribute::skipBright;
  return style;
}

void Dialogue::close() {
  // The next turn needs the item as well as the COMMAREA, so it is set up only once the item has
  // been written.
  if (task_.writeItem(queue_, table_.saved.whole, Condition::lengErr) != Condition::normal) return;
  task_.returnTo(state_.tranId, state_, Condition::lengErr);
}

Action Dialogue::chosenAction() const {
  // The first item whose last column is not left of the cursor wins: position 15 passes 10 and
  // stops at 20, which is add. Position 55 falls into the item without an action, and from 80 on
  // no item matches; both leave the action in force.
  const auto* item =
      std::ranges::find_if(kActionBar, [this](const BarItem& each) { return cursor_ <= each.lastColumn; });
  if (item == std::end(kActionBar) || !item->action) return actionInForce();
  return *item->action == Action::search && !onList() ? actionInForce() : *item->action;
}

void Dialogue::help() {
  // The operator may read for as long as they like; nobody is to wait for a record meanwhile.
  if (store_.isHolding()) {
    store_.release();
    task_.syncPoint();
  }
  // The message meant is the one sent with the previous turn, not one from this turn's report.
  command::linkHelp(task_, state_.lastMsgId.empty() ? table_.helpItem() : command::helpItemOf(state_.lastMsgId));
  report_.putCursorAt(cursor_);
}

void Dialogue::toggleActionBar() {
  const bool takesTyping = Screen(onList(), actionInForce()).takesTyping();
  Le16& saved = table_.saved.cursor;
  // On the list, PF10 at position 965 is past 801, so 965 is saved and the cursor goes up. PF10 at
  // position 15 then brings it back to 965. A saved 0 means there is no place to return to.
  toActionBar_ = cursor_ >= (onList() ? kFirstListRow : kBelowActionBar);
  if (toActionBar_) {
    saved = takesTyping ? cursor_ : kInFirstAction;
    if ((takesTyping || rules_.toggleKeepsMessage) && !state_.lastMsgId.empty()) report_.say(state_.lastMsgId);
  } else if (takesTyping && saved != 0) {
    report_.putCursorAt(saved);
  }
}

// Without a menu to go back to, the list stays.
void Dialogue::leave() {
  // A copy is changed, so that state_ is still intact for sending the list if the transfer fails.
  TblCommarea handed = state_;
  handed.verb = kBackToMenu;
  handed.tranId = "";
  ended_ = task_.transfer(kMenuProgram, handed, Condition::pgmIdErr) == Condition::normal;
}

}  // namespace kova::table
