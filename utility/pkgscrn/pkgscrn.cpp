// CAEX: lists the groups of the two package data sets side by side, and deletes groups from them.
#include "maps/pkgscrn.h"

#include "platform/base/text.h"
#include "resdef/command/assistance.h"
#include "utility/pkgscrn/contents.h"

namespace kova::package {
namespace {

using command::Task;
using maps::PackageGroups;
using resdefs::YesNo;
using Active = DialogState::Active;
using Confirmation = DialogState::Confirmation;
using Mode = DialogState::Mode;

constexpr std::uint16_t kColumns = 80;
constexpr std::int16_t kFirstActionPosition = 1;

// In the order of the map's action bar.
enum class Action : std::uint8_t { view, remove, start, main, backup, end, help, none };

constexpr std::pair<std::uint16_t, Action> kActionUpToColumn[] = {
    {10, Action::view},   {20, Action::remove}, {30, Action::start}, {40, Action::main},
    {50, Action::backup}, {60, Action::none},   {70, Action::end},   {79, Action::help},
};

Action actionAt(std::uint16_t column) {
  return std::ranges::find_if(kActionUpToColumn, [&](const auto& item) { return column <= item.first; })->second;
}

bool isPattern(Group pattern) {
  std::string_view text = pattern.text();
  if (text.ends_with('*')) text.remove_suffix(1);
  return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?@#$") == std::string_view::npos;
}

bool isMarked(const GroupLine& line) { return line.mark != ' '; }

template <std::size_t N>
Name<N> typedIn(const MapField<N>& field) {
  Name<N> text = field.data.upperCased();
  std::ranges::replace(text.chars, '\0', ' ');
  return text;
}

class Dialog {
 public:
  explicit Dialog(Task& task) : task_(task), state_(task.commareaAs<DialogState>()) {}

  void turn() {
    if (task_.commarea().empty()) {
      begin();
    } else {
      answer();
    }
    if (ended_) {
      task_.send(" ");
    } else {
      show();
      task_.returnTo(task_.transactionId(), state_);
    }
  }

 private:
  void begin() {
    state_.mode = Mode::view;
    state_.active = Active::main;
    state_.confirmation = Confirmation::none;
    state_.savedCursor = 0;
    state_.main.dataSet = "QRNAEFIE";
    state_.backup.dataSet = "QRNAEFBU";
    if (load(state_.main)) load(state_.backup);
  }

  void answer() {
    task_.handleKeys({Aid::enter, Aid::pf1, Aid::pf3, Aid::pf7, Aid::pf8, Aid::pf10, Aid::pf12});
    PackageGroups map{};
    if (task_.receiveMap(map) == Condition::mapFail || !accepts(task_.aid())) return;
    takeInput(map);
    if (task_.aid() == Aid::pf1) return help();
    if (task_.aid() == Aid::pf10) return switchCursor();
    if (task_.aid() == Aid::enter && task_.cursor() < kColumns) return perform(actionAt(task_.cursor()));

    say("");
    switch (task_.aid()) {
      case Aid::pf3: return perform(Action::end);
      case Aid::pf7: return turnPage(loadEarlierPage(task_, list()));
      case Aid::pf8: return turnPage(loadPage(task_, list(), PackageKey(list().furtherKey)));
      case Aid::pf12: return cancel();
      default:
        if (state_.mode == Mode::remove) deleteStep();
    }
  }

  bool accepts(Aid key) {
    if (key == Aid::pf7) return list().hasEarlier == YesNo::yes;
    if (key == Aid::pf8) return list().hasFurther == YesNo::yes;
    return key == Aid::enter || key == Aid::pf1 || key == Aid::pf3 || key == Aid::pf10 || key == Aid::pf12;
  }

  // A confirmation holds only for the very input that was checked.
  void takeInput(const PackageGroups& map) {
    Group group = typedIn(map.group);
    std::ranges::replace(group.chars, '_', ' ');
    bool changed = std::exchange(state_.groupField, group) != group;
    for (std::size_t i = 0; i < GroupList::kLines; ++i) {
      GroupLine& line = list().lines[i];
      const char mark = typedIn((state_.active == Active::backup ? map.backup[i].mark : map.main[i].mark))[0];
      if (line.state == LineState::unused || mark == line.mark) continue;
      line.mark = mark;
      line.state = LineState::fresh;
      changed = true;
    }
    wasAwaited_ = state_.confirmation == Confirmation::awaited;
    if (changed) dropConfirmation();
  }

  void perform(Action action) {
    if (action == Action::help) return help();
    if (action == Action::none) return;
    say("");
    dropConfirmation();
    switch (action) {
      case Action::view: state_.mode = Mode::view; break;
      case Action::remove: state_.mode = Mode::remove; break;
      case Action::start: load(list(), startOfGroup(std::exchange(state_.groupField, ""))); break;
      case Action::main: activate(Active::main); break;
      case Action::backup: activate(Active::backup); break;
      default: ended_ = true;
    }
  }

  void activate(Active package) {
    state_.active = package;
    if (list().loaded != YesNo::yes) load(list());
  }

  void help() {
    command::linkHelp(task_, state_.message.isBlank() ? PackageGroups::kMap : command::helpItemOf(state_.message));
    say("");
  }

  void switchCursor() {
    if (task_.cursor() >= kColumns) {
      state_.savedCursor = task_.cursor();
      cursor_ = kFirstActionPosition;
    } else if (state_.savedCursor >= kColumns) {
      cursor_ = static_cast<std::int16_t>(state_.savedCursor);
    }
  }

  void cancel() {
    ended_ = !wasAwaited_;
    dropConfirmation();
    const auto marked = std::ranges::find_if(list().lines, isMarked);
    if (marked != list().lines.end()) marked->mark = ' ';
  }

  void deleteStep() {
    if (state_.confirmation == Confirmation::awaited) return deleteChosen();
    const bool justDeleted = std::exchange(state_.confirmation, Confirmation::none) == Confirmation::justDeleted;
    const bool anyChosen = !state_.groupField.isBlank() || std::ranges::any_of(list().lines, isMarked);
    if (anyChosen) {
      checkChoice();
    } else if (justDeleted) {
      load(list());
    } else {
      say("QRN1320E");
    }
  }

  void checkChoice() {
    if (!isPattern(state_.groupField)) say("QRN1306E");
    for (GroupLine& line : list().lines) {
      if (!isMarked(line)) continue;
      line.state = line.mark == kMark ? LineState::accepted : LineState::inError;
      if (line.state == LineState::inError) say("QRN1318E");
    }
    if (!state_.message.isBlank()) return;
    say("QRN1319I");
    state_.confirmation = Confirmation::awaited;
  }

  void deleteChosen() {
    Deletion deletion(task_, list().dataSet);
    for (const GroupLine& line : list().lines) {
      if (line.mark == kMark) deletion.deleteGroup(line);
    }
    if (!state_.groupField.isBlank()) deletion.deleteMatching(std::exchange(state_.groupField, ""));
    say(deletion.outcome(), list().dataSet.view());
    load(list());
    state_.confirmation = Confirmation::justDeleted;
  }

  void dropConfirmation() {
    if (state_.message == MessageId("QRN1319I")) say("");
    state_.confirmation = Confirmation::none;
  }

  void turnPage(bool available) {
    dropConfirmation();
    if (!available) say("QRN1315W", list().dataSet.view());
  }

  bool load(GroupList& groups, const PackageKey& start = {}) {
    const bool available = loadPage(task_, groups, start);
    if (!available) say("QRN1315W", groups.dataSet.view());
    return available;
  }

  void say(MessageId id, std::string_view insert = {}) {
    state_.message = id;
    state_.insert = MessageInsert(insert);
  }

  GroupList& list() { return state_.activeList(); }

  void show() {
    PackageGroups map{};
    const bool backupActive = state_.active == Active::backup;
    map.actions[static_cast<std::size_t>(state_.mode == Mode::remove ? Action::remove : Action::view)].label.colour =
        Colour::yellow;
    map.actions[static_cast<std::size_t>(backupActive ? Action::backup : Action::main)].label.colour = Colour::yellow;
    map.packages[backupActive ? 1 : 0].name.highlight = Highlight::reverse;
    showList(state_.main, !backupActive, map.packages[0], map.main);
    showList(state_.backup, backupActive, map.packages[1], map.backup);
    if (list().hasEarlier != YesNo::yes) map.backward.set("");
    if (list().hasFurther != YesNo::yes) map.forward.set("");

    std::string group(state_.groupField.text());
    group.resize(Group::size(), '_');
    map.group.set(group);
    const bool badGroup = state_.message == MessageId("QRN1306E");
    if (badGroup) map.group.colour = Colour::red;
    if (badGroup || list().lines.front().state == LineState::unused) {
      map.group.placeCursor();
    } else if (state_.message != MessageId("QRN1318E")) {
      (backupActive ? map.backup[0].mark : map.main[0].mark).placeCursor();
    }
    showMessage(map.message);
    task_.sendMap(map, {.cursor = cursor_});
  }

  static void showList(const GroupList& groups, bool active, PackageGroups::PackagesFields& heading, auto& rows) {
    if (groups.hasEarlier == YesNo::yes) heading.earlier.set("-");
    if (groups.hasFurther == YesNo::yes) heading.further.set("+");
    for (std::size_t i = 0; i < GroupList::kLines; ++i) {
      const GroupLine& line = groups.lines[i];
      auto& row = rows[i];
      if (!active || line.state == LineState::unused) {
        row.mark.setStyle({Attribute::skip, Colour::blue, Highlight::normal});
        row.group.colour = Colour::blue;
      } else if (line.state == LineState::inError) {
        row.mark.colour = row.group.colour = Colour::red;
        row.mark.placeCursor();
      } else if (isMarked(line)) {
        row.group.colour = Colour::yellow;
      }
      row.mark.data[0] = line.mark;
      row.group.set(line.label);
    }
  }

  // Help clears the message, but no deletion is confirmed without its question on the screen.
  void showMessage(MapField<79>& field) {
    const MessageId id = state_.confirmation == Confirmation::awaited ? MessageId("QRN1319I") : state_.message;
    if (id.isBlank()) return;
    const MessageRequest request = command::linkMessage(task_, id, state_.insert.view());
    field.set(request.succeeded() ? request.reply.line() : id.view());
    if (id.view().ends_with('E')) field.setStyle({Attribute::skipBright, Colour::red, Highlight::normal});
  }

  Task& task_;
  DialogState state_;
  std::int16_t cursor_ = command::Show::kMarkedField;
  bool wasAwaited_ = false;  // as the turn began
  bool ended_ = false;
};

}  // namespace
}  // namespace kova::package

extern "C" std::int32_t PKGSCRN(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea,
                                   [](kova::command::Task& task) { kova::package::Dialog(task).turn(); });
}
