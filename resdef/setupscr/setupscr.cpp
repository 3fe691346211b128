// SETUPSCR, the transaction CSFE: shows and changes the two settings in the global area. One task holds the
// terminal for the whole dialogue, and one terminal at a time may.

#include "maps/setupscr.h"

#include "common/global_area.h"
#include "resdef/command/assistance.h"

namespace kova::setupscr {
namespace {

using command::kAnyCondition;
using command::Task;
using Terminals = StartupSettings::Terminal;

constexpr Name<8> kResource = "QRNCSFE";
constexpr std::uint16_t kStartValue = 948;

constexpr MessageId kBusy = "QRN4400W";
constexpr MessageId kWrongKey = "QRN4401E";
constexpr MessageId kEnded = "QRN4402I";
constexpr MessageId kBadSwitch = "QRN4403E";
constexpr MessageId kNoTransaction = "QRN4404E";
constexpr MessageId kUnknownTransaction = "QRN4405E";
constexpr MessageId kBadChoice = "QRN4406E";
constexpr MessageId kApplied = "QRN4407I";
constexpr MessageId kSystemTransaction = "QRN4408E";

constexpr char kSystemPrefix = 'C';

// The same in every language.
constexpr char kNoTerminal = 'N';

constexpr FieldStyle kChecked{Attribute::inputBrightModified, Colour::green};
constexpr FieldStyle kFaulty{Attribute::inputBrightModified, Colour::red, Highlight::reverse};

// Without its text, a message is still shown by its id.
Name<72> messageLine(Task& task, MessageId id) {
  const MessageRequest request = command::linkMessage(task, id);
  return request.succeeded() ? Name<72>(request.reply.line()) : Name<72>(id);
}

// map_ carries the screen in both directions, so after a turn it holds just what came back, and
// each handler must leave it filled for the next send. settings_ refers into the global area
// itself: apply has no separate step that writes the values back.
class Dialogue {
 public:
  explicit Dialogue(Task& task)
      : task_(task), settings_(task.globalArea().settings), letters_(task.globalArea().letters) {}

  void run() {
    showStored();
    while (exchange()) {
      switch (task_.aid()) {
        case Aid::enter: enter(); break;
        case Aid::pf1: help(); break;
        // PF3 stores nothing: whatever was typed since the last ENTER that passed its checks is
        // dropped.
        case Aid::pf3: task_.sendText(messageLine(task_, kEnded), {}, kAnyCondition); return;
        default: keepInput(); say(kWrongKey);
      }
    }
  }

 private:
  // False when the terminal is lost.
  bool exchange() {
    task_.sendMap(map_, {.cursor = command::Show::kMarkedField}, kAnyCondition);
    // Emptied between send and receive, so that nothing that was sent can pass for input from the
    // operator.
    map_ = {};
    const Condition condition = task_.receiveMap(map_, kAnyCondition);
    // A mapFail still is an answer: the operator pressed a key but no field data came in. The map
    // stays empty and the key alone decides what happens.
    return condition == Condition::normal || condition == Condition::mapFail;
  }

  void showStored() {
    map_ = {};
    showStoredTransaction();
    showStoredTerminals();
  }

  void showStoredTransaction() {
    // Any stored value other than off is shown as yes together with its id. With off, the id field
    // is emptied even if the settings still hold one.
    const bool on = settings_.transaction != StartupSettings::Transaction::off;
    map_.isOn.data[0] = on ? letters_.yes : letters_.no;
    map_.tranId.data = on ? settings_.tranId : Name<4>{};
  }

  void showStoredTerminals() {
    const bool none = settings_.terminal == Terminals::none;
    // A letter the operator typed is kept, right or wrong, so that a refused choice stays visible
    // for correction. Otherwise the enumerator's own value is the letter to show.
    if (!map_.choice.typed()) map_.choice.data[0] = none ? letters_.no : static_cast<char>(settings_.terminal);
    map_.termId.data = settings_.terminal == Terminals::current ? settings_.termId : Name<4>{};
  }

  // Fills what was not typed into from the settings, and has all of it sent back from now on.
  void keepInput() {
    // Switch and id are replaced as a pair, so an id typed beside an empty switch gives way to the
    // stored one.
    if (!map_.isOn.typed()) showStoredTransaction();
    showStoredTerminals();
    map_.isOn.attribute = map_.tranId.attribute = map_.choice.attribute = kChecked.attribute;
  }

  // What ENTER has looked at turns green, until a fault makes it red.
  void enter() {
    // Has to come first: the checks and apply then work on a complete map, with stored values
    // standing in for what was not typed.
    keepInput();
    for (const FieldView field : {FieldView(map_.isOn), FieldView(map_.tranId), FieldView(map_.choice)}) {
      field.setStyle(kChecked);
    }
    map_.termId.colour = kChecked.colour;
    // The first fault ends the checks, so one field at most turns red, and the settings stay
    // untouched until both checks have passed.
    if (!checkTransaction() || !checkChoice()) return;
    apply();
    say(kApplied);
  }

  bool checkTransaction() {
    if (!map_.isOn.typed()) return true;
    if (map_.isOn.data[0] == letters_.no) {
      // With the switch at no the id has no meaning, so it is dropped unchecked instead of being
      // refused.
      map_.tranId.reset();
      return true;
    }
    // The order matters. Each && keeps the later rules from being evaluated, so the first letter
    // is looked at only in an id that was typed, and the lookup is made last, for an id that
    // passed everything else.
    return require(map_.isOn.data[0] == letters_.yes, map_.isOn, kBadSwitch) &&
           require(map_.tranId.typed(), map_.tranId, kNoTransaction) &&
           require(map_.tranId.data[0] != kSystemPrefix, map_.tranId, kSystemTransaction) &&
           require(task_.transactionIsDefined(map_.tranId.data), map_.tranId, kUnknownTransaction);
  }

  bool checkChoice() {
    const bool known = chosenTerminals() != Terminals::none || map_.choice.data[0] == kNoTerminal;
    return require(known || !map_.choice.typed(), map_.choice, kBadChoice);
  }

  // A letter that matches no enumerator comes back as none, just like a deliberate none. A caller
  // that must tell the two apart has to look at the letter itself, as checkChoice does.
  [[nodiscard]] Terminals chosenTerminals() const {
    const Terminals chosen{map_.choice.data[0]};
    return chosen == Terminals::all || chosen == Terminals::current ? chosen : Terminals::none;
  }

  // Returns the rule's own result, so that calls can be chained and the message of the first
  // broken rule is the one that stays.
  bool require(bool rule, FieldView field, MessageId fault) {
    if (rule) return true;
    field.setStyle(kFaulty);
    field.placeCursor();
    say(fault);
    return false;
  }

  void apply() {
    const bool on = map_.isOn.data[0] == letters_.yes;
    settings_.transaction = on ? StartupSettings::Transaction::on : StartupSettings::Transaction::off;
    settings_.tranId = on ? map_.tranId.data : Name<4>{};
    settings_.terminal = chosenTerminals();
    // The choice of the current terminal is settled here and now: the id of the terminal running
    // this dialogue is stored, whichever terminal asks later.
    settings_.termId = settings_.terminal == Terminals::current ? task_.terminalId() : Name<4>{};
    showStoredTerminals();
  }

  void help() {
    // PF1 explains the last message if there was one since the previous help, otherwise the screen
    // itself. Forgetting the message afterwards makes a second PF1 lead to the screen's help.
    // Typing that was not applied is lost, because the stored settings are shown again.
    command::linkHelp(task_, lastMessage_.empty() ? map_.kMap : lastMessage_);
    lastMessage_ = {};
    showStored();
  }

  void say(MessageId id) {
    map_.message.data = messageLine(task_, id);
    lastMessage_ = id;
  }

  Task& task_;
  StartupSettings& settings_;
  const NationalLetters letters_;
  maps::Settings map_{};
  MessageId lastMessage_{};
};

void showSettings(Task& task) {
  if (task.enqueue(kResource, false, kAnyCondition) == Condition::enqBusy) {
    task.sendText(messageLine(task, kBusy), {}, kAnyCondition);
    return;
  }
  Dialogue(task).run();
  // run comes back both after PF3 and after a lost terminal, so the name is given up in either
  // case.
  task.dequeue(kResource, kAnyCondition);
}

}  // namespace

extern "C" std::int32_t SETUPSCR(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, showSettings, {.value = kStartValue});
}

}  // namespace kova::setupscr
