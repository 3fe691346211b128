// The pseudo-conversation that all table programs hold: a list with an action bar, and a detail screen that
// works through the entries selected there. Each turn is a task; between turns nothing is locked, and all
// state lies in the COMMAREA and in one temporary-storage item. Used only on the task's own thread.
#pragma once

#include "resdef/table/table.h"

namespace kova::table {

class Dialogue {
 public:
  explicit Dialogue(Table& table);

  void runTurn();

 private:
  // The turn: dialogue.cpp.
  void restore();
  void firstTurn();
  void send();
  void close();
  void layOut(Screen& screen);
  void help();
  void toggleActionBar();
  void leave();
  [[nodiscard]] bool onList() const { return state_.mapName == rules_.listMap; }
  [[nodiscard]] Action actionInForce() const { return onList() ? state_.listAction : state_.detailAction; }
  [[nodiscard]] Action chosenAction() const;
  [[nodiscard]] FieldStyle messageStyle(MessageId id) const;

  // The list: list_step.cpp.
  void listStep();
  void enterOnList();
  void selectEntries();
  void selectAdd();
  void collectMarks(Action action);
  void showList();
  void showPageFrom(const ResDefKey& top, ListEnd end);
  void fillRows(const Store::Page& page);

  // The detail screen: detail_step.cpp.
  void detailStep();
  void enterOnDetail();
  void showAfresh();
  void carryOut(const ResDefRecord& built);
  void switchTo(Action action);
  void showNext();
  void beginAddScreen();
  void prepareNextAdd();
  void add(const ResDefRecord& built);
  void change(const ResDefRecord& built);
  void showWritten(const ResDefRecord& written);
  void erase();
  bool holdAsShown();
  [[nodiscard]] bool justAdded() const;

  Table& table_;
  command::Task& task_;
  const Rules& rules_;
  TblCommarea& state_;
  Report& report_;
  Store& store_;
  const Name<8> queue_;

  // Where the operator left the cursor; the help viewer's own screens change what the task says.
  std::uint16_t cursor_ = 0;
  Found held_;
  bool toActionBar_ = false;
  bool ended_ = false;
};

// The body of a table program's entry. A Program is a Table with `kRules` and a `SaveArea`, its TblSaveArea,
// which has at least the members `image`, `cursor` and `marks`.
template <class Program>
std::int32_t runTable(WJXEIBLK* block, void* commarea) {
  struct {
    TblCommarea state;
    typename Program::SaveArea saved;
  } data{};
  const auto turn = [&data](command::Task& task) {
    auto& saved = data.saved;
    Program table(
        {task, Program::kRules, data.state, {bytesOf(saved), bytesOf(saved.image), saved.cursor, saved.marks}});
    Dialogue(table).runTurn();
  };
  return command::runProgram(block, commarea, turn, {Program::kRules.startValue, data});
}

}  // namespace kova::table
