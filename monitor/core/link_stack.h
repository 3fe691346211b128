// The programs that a task is running: one level for the first, and one more for each LINK.
// The task's own thread only.
#pragma once

#include <optional>
#include <vector>

#include "monitor/core/handle_labels.h"
#include "monitor/core/programs.h"
#include "monitor/core/recycled_list.h"

namespace kova::monitor {

class Task;

// What XCTL leaves to be run once its program has returned.
struct Transfer {
  const Program* program = nullptr;
  std::optional<std::vector<Byte>> copy;  // the new COMMAREA; without one, the level keeps its own
  std::size_t keptLength = 0;
};

struct LinkLevel {
  enum class Phase { prepared, running, returned };

  Phase phase = Phase::prepared;
  const Program* program = nullptr;
  Bytes commarea;
  std::vector<Byte> ownCommarea;
  Loan commareaLoan;               // made when the address is first asked for
  Far<> workingStorage = nullptr;  // as the program gave it at its start
  HandleLabels labels;
  std::vector<HandleLabels> pushed;
  std::optional<Transfer> transfer;

  // Set from the return of a linked program to the closing LINK, which gives this label once more.
  std::optional<std::uint16_t> closingLabel;

  // kNoArea without a COMMAREA.
  Far<> commareaAddress() {
    if (commarea.empty()) return kNoArea;
    if (!commareaLoan) commareaLoan = Loan(commarea);
    return commareaLoan.address();
  }
};

class LinkStack {
 public:
  LinkStack(Task& task, RecycledList<LinkLevel>& levels) : task_(task), levels_(levels) {}
  LinkStack(const LinkStack&) = delete;
  LinkStack& operator=(const LinkStack&) = delete;
  ~LinkStack() {
    while (!levels_.empty()) levels_.pop_back();
  }

  // Throws Abend when the programs are nested too deeply.
  LinkLevel& push(const Program& program, Bytes commarea);
  void pop();

  // Runs the top level's program, those that it transfers to, and its abend exit program. Throws nothing.
  void runTop();

  [[nodiscard]] LinkLevel& top() { return levels_.back(); }
  [[nodiscard]] std::size_t depth() const { return levels_.size(); }

 private:
  void call(LinkLevel& level);
  bool takeSuccessor(LinkLevel& level);
  std::optional<Transfer> transferToAbendExit(const LinkLevel& level);

  Task& task_;
  RecycledList<LinkLevel>& levels_;  // empty between tasks
};

}  // namespace kova::monitor
