// The terminal's screen as the operator's own commands have left it. Used on the task's own thread.
#pragma once

#include <string>

#include "resdef/command/task.h"

namespace kova::interp {

class UserScreen {
 public:
  explicit UserScreen(command::Task& task) : task_(task) {}

  // Puts it back on the terminal. It is blank at first.
  void restore();

  // Takes what the terminal shows now.
  void capture();

  // Restores it and waits for any key.
  void show();

 private:
  command::Task& task_;
  std::string image_;
};

}  // namespace kova::interp
