// The programs that a task is running: one level for the first, and one more for each LINK.
// The task's own thread only.
#pragma once

#include <optional>
#include <vector>

#include "monitor/core/handle_labels.h"
#include "monitor/core/lent_buffer.h"
#include "monitor/core/programs.h"

namespace kova::monitor {

class Task;

struct LinkLevel {
  const Program* program = nullptr;
  Bytes commarea;
  Far<> commareaAddress = nullptr;
  Far<> workingStorage = nullptr;  // as the program gave it at its start
  HandleLabels labels;
  std::vector<HandleLabels> pushed;

  // Left by XCTL, to be run when the program has returned.
  const Program* successor = nullptr;
  std::vector<Byte> successorCommarea;
  bool successorKeepsCommarea = false;

  // A program that this one linked to has been run, and the closing LINK is yet to come.
  bool linkReturned = false;
};

class LinkStack {
 public:
  explicit LinkStack(Task& task) : task_(task) {}

  // Throws Abend when the programs are nested too deeply.
  void push(const Program& program, Bytes commarea, Far<> commareaAddress);
  void pop();

  // Runs the top level's program, its successors and its abend exit program. Throws nothing.
  void runTop();

  [[nodiscard]] LinkLevel& top() { return levels_.back(); }
  [[nodiscard]] std::size_t depth() const { return levels_.size(); }

 private:
  void call(const Program& program, Bytes commarea);
  bool chooseSuccessor();

  Task& task_;
  std::vector<LinkLevel> levels_;
};

}  // namespace kova::monitor
