// SCRNLIST, the transaction CSCA: lists the maps of the screen-definition file, shows them and deletes them.
// It is pseudo-conversational like the table programs, and shares their COMMAREA and their way with fields.

#include "maps/scrnlist.h"

#include <utility>

#include "resdef/command/assistance.h"
#include "resdef/table/screen.h"
#include "utility/scrnlist/screen_file.h"

namespace kova::scrnlist {
namespace {

using namespace table;
using command::Task;

constexpr Name<4> kTransaction = "CSCA";

constexpr MessageId kConfirm = "QRN1801I";
constexpr MessageId kNothingSelected = "QRN1802E";
constexpr MessageId kNotFound = "QRN1803E";
constexpr MessageId kBadMark = "QRN1807E";
constexpr MessageId kDeleted = "QRN1810I";
constexpr MessageId kIsSystemMap = "QRN1822E";

constexpr std::string_view kSystemPrefix = "QRN";

// From here on PF10 goes to the action bar; before, it goes back.
constexpr std::uint16_t kFirstRow = 803;
constexpr std::uint16_t kInFirstAction = 2;

struct BarItem {
  std::uint16_t first;
  std::uint16_t last;
  Action action;
};

constexpr BarItem kActionBar[] = {{1, 10, Action::view},
                                  {11, 20, Action::erase},
                                  {21, 30, Action::search},
                                  {61, 70, Action::exit},
                                  {71, 80, Action::help}};

// The steps of a delete.
constexpr Step kAsked = Step::second;
constexpr Step kAnswered = Step::third;

struct StateItem {
  Le16 cursor;
  std::array<FieldStyle, 15> marks;
};
static_assert(sizeof(StateItem) == 47);

EntryName entryOf(const ScreenKey& key) { return EntryName::of({{}, Name<12>(key.mapset), key.map}); }

ResDefKey pageKeyOf(const ScreenKey& key) {
  const EntryName entry = entryOf(key);
  return {{}, entry.name, entry.group};
}

ScreenKey keyOf(const EntryName& entry) { return {Name<8>(entry.name.text()), Name<8>(entry.group.text())}; }
ScreenKey keyOf(const ResDefKey& pageKey) { return keyOf(EntryName{pageKey.name, pageKey.group}); }

class ScreenList {
 public:
  explicit ScreenList(Task& task)
      : task_(task), file_(task), queue_(std::string(kTransaction.view()).append(task.terminalId().view())) {}

  void runTurn() {
    if (task_.commarea().empty()) {
      begin();
    } else {
      restore();
      isViewing() ? continueView() : answerList();
    }
    if (!isViewing()) sendList();
    task_.writeItem(queue_, saved_, Condition::lengErr);
    task_.returnTo(kTransaction, state_);
  }

 private:
  // --- The turn ---

  void begin() {
    task_.deleteQueue(queue_, Condition::qIdErr);
    state_ = {.verb = "0000",
              .tranId = kTransaction,
              .mapName = maps::ScreenList::kMap,
              .selIndex = 1,
              .listAction = Action::view,
              .step = Step::start};
    refresh();
  }

  void restore() {
    state_ = task_.commareaAs<TblCommarea>();
    if (state_.listAction != Action::erase) state_.listAction = Action::view;
    if (!task_.readItem(queue_, 1, saved_, {Condition::qIdErr, Condition::lengErr}).ok()) saved_ = {};
    task_.deleteQueue(queue_, Condition::qIdErr);
  }

  [[nodiscard]] bool isViewing() const { return state_.detailAction == Action::view; }

  maps::ScreenList& layOut(Screen& screen) {
    auto& map = screen.use<maps::ScreenList>();
    for (std::size_t row = 0; row < kPageRows; ++row) {
      screen.input(marks_[row], map.rows[row].mark);
      screen.output(rows_[row].mapset, map.rows[row].mapset);
      screen.output(rows_[row].map, map.rows[row].map);
    }
    screen.input(start_.mapset, map.mapset);
    screen.input(start_.map, map.map);
    return map;
  }

  void answerList() {
    Screen screen(true, Action::search);
    layOut(screen);
    const Aid key = screen.receive(task_) ? task_.aid() : Aid::none;
    if (screen.isFolded()) fillRows(file_.keysFrom(keyOf(state_.topKey), kPageRows));
    screen.take();

    if (key != Aid::enter) state_.step = Step::start;
    switch (key) {
      case Aid::enter: return enter();
      case Aid::pf1: return help();
      case Aid::pf3:
      case Aid::pf12: return leave();
      case Aid::pf7: return showPageEndingAt(keyOf(state_.topKey));
      case Aid::pf8:
        if (keyOf(state_.bottomKey) != kEndOfFile) showPageFrom(keyOf(state_.bottomKey));
        return;
      case Aid::pf10: return toggleActionBar();
      default: return refresh();
    }
  }

  void sendList() {
    file_.release();
    Screen screen(true, Action::search);
    auto& map = layOut(screen);
    map.actions[state_.listAction == Action::erase ? 1 : 0].label.setStyle(kActionInForce);
    if (toActionBar_) screen.pointAtActionBar();

    state_.lastMsgId = report_.message() ? report_.message()->msgId : MessageId{};
    if (const MessageId id = state_.lastMsgId; !id.empty()) {
      screen.showMessage(command::linkMessage(task_, id).reply, styleOfMessage(id, id == kConfirm));
    }
    screen.send(task_, state_, report_, saved_.marks);
  }

  void help() {
    command::linkHelp(task_, state_.lastMsgId.empty() ? maps::ScreenList::kMap : command::helpItemOf(state_.lastMsgId));
  }

  void leave() {
    task_.send(Name<16>{});
    task_.finish();
  }

  void toggleActionBar() {
    toActionBar_ = task_.cursor() >= kFirstRow;
    if (!toActionBar_) return report_.putCursorAt(saved_.cursor);
    saved_.cursor = task_.cursor();
    if (!state_.lastMsgId.empty()) report_.say(state_.lastMsgId);
  }

  // --- The page ---

  void refresh() { showPageFrom(keyOf(state_.topKey)); }

  void showPageFrom(const ScreenKey& top) {
    std::vector<ScreenKey> keys = file_.keysFrom(top, kPageRows + 1);
    if (keys.empty() && top != ScreenKey{}) return showPageEndingAt(kEndOfFile);
    const bool moreAfter = keys.size() > kPageRows;
    state_.topKey = pageKeyOf(keys.empty() ? top : keys.front());
    state_.bottomKey = pageKeyOf(moreAfter ? keys[kPageRows - 1] : kEndOfFile);
    state_.setMore(!keys.empty() && file_.keysBackFrom(keys.front(), 2).size() == 2, moreAfter);
    saved_.marks = {};
    fillRows(keys);
  }

  void showPageEndingAt(const ScreenKey& bottom) {
    const std::vector<ScreenKey> keys = file_.keysBackFrom(bottom, kPageRows);
    showPageFrom(keys.size() < kPageRows ? ScreenKey{} : keys.back());
  }

  void fillRows(const std::vector<ScreenKey>& keys) {
    for (std::size_t row = 0; row < kPageRows; ++row) {
      rows_[row] = row < keys.size() ? keys[row] : ScreenKey{};
      marks_[row] = row < keys.size() && state_.isWaiting(entryOf(keys[row])) ? kSelected : ' ';
    }
  }

  // --- The actions ---

  void enter() {
    saved_.cursor = kInFirstAction;
    Action action = state_.listAction;
    for (const BarItem& item : kActionBar) {
      if (task_.cursor() >= item.first && task_.cursor() <= item.last) action = item.action;
    }
    if (action == Action::help) return help();
    saved_.marks = {};
    if (action != Action::erase) state_.step = Step::start;
    if (action == Action::exit) return leave();
    if (action == Action::search) return showPageFrom(std::exchange(start_, {}));

    state_.listAction = action;
    if (action == Action::erase) return erase();
    if (chooseEntry()) view();
  }

  [[nodiscard]] bool namesEntry() const { return !start_.mapset.empty() || !start_.map.empty(); }

  // Holds the map that the start fields name, or else the first one marked.
  bool chooseEntry() {
    if (namesEntry()) {
      state_.entryName = entryOf(start_);
      if (!report_.require(file_.hold(keyOf(state_.entryName)), start_.mapset, kNotFound)) report_.mark(start_.map);
    }
    state_.clearSelection();
    for (std::size_t row = 0; row < kPageRows; ++row) {
      if (marks_[row] == kSelected) {
        state_.select(entryOf(rows_[row]));
      } else if (!isEmpty(marks_[row])) {
        report_.faultRow(marks_[row], kBadMark);
      }
    }
    if (report_.passed() && !namesEntry() && state_.waiting().empty()) report_.refuse(kNothingSelected);
    return report_.passed() && (namesEntry() || takeNext());
  }

  // With none left, the page is built afresh.
  bool takeNext() {
    while (const auto entry = state_.takeSelection()) {
      state_.entryName = *entry;
      if (file_.hold(keyOf(*entry))) return true;
    }
    refresh();
    return false;
  }

  void view() {
    const ScreenKey key = keyOf(state_.entryName);
    if (task_.sendMapOnly(key.mapset, key.map, {.freeKeyboard = true}, command::kAnyCondition) == Condition::normal) {
      state_.detailAction = Action::view;
    } else {
      refresh();
      report_.refuse(kNotFound);
    }
  }

  void continueView() {
    state_.detailAction = {};
    if (task_.aid() == Aid::pf3 || task_.aid() == Aid::pf12) return refresh();
    if (takeNext()) view();
  }

  void erase() {
    const Step step = std::exchange(state_.step, Step::start);
    if (step == kAnswered) {
      start_ = {};
      if (!takeNext()) return;
    }
    // A confirmation counts only for the map that it was asked about.
    const EntryName askedAbout = state_.entryName;
    if (!chooseEntry()) return;
    const bool confirmed = step == kAsked && state_.entryName == askedAbout;
    state_.step = confirmed ? kAnswered : kAsked;

    const ScreenKey key = keyOf(state_.entryName);
    for (std::size_t row = 0; row < kPageRows; ++row) {
      if (confirmed && rows_[row] == key) marks_[row] = ' ';
    }
    if (key.mapset.view().starts_with(kSystemPrefix)) return report_.refuse(kIsSystemMap);
    if (confirmed) file_.deleteHeld();
    report_.say(confirmed ? kDeleted : kConfirm);
  }

  Task& task_;
  ScreenFile file_;
  const Name<8> queue_;
  TblCommarea state_{};
  StateItem saved_{};
  Report report_;
  std::array<ScreenKey, kPageRows> rows_{};
  std::array<char, kPageRows> marks_{};
  ScreenKey start_{};
  bool toActionBar_ = false;
};

}  // namespace

extern "C" std::int32_t SCRNLIST(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, [](Task& task) {
    if (task.transactionId() == kTransaction) ScreenList(task).runTurn();
  });
}

}  // namespace kova::scrnlist
