// Describes a watched task's storage and command in the area that CMDWATCH gets. The task's own thread only.
#pragma once

#include <map>

#include "cmdtools/watcharea/watch_area.h"
#include "monitor/core/task.h"

namespace kova::monitor {

class TaskAreas {
 public:
  TaskAreas(Task& task, watch::CmdTextCommarea& area);

  // What every event needs. The command's arguments and flags are cleared.
  void describeTask(std::string_view screenImage);

  // The presence flags and the arguments of the command in the block.
  void describeCommand();

  // Notes the storage that a command has handed out, or that a failed one has not.
  void commandEnded(const Request& request, bool succeeded);

 private:
  void describeArgument(std::size_t index);
  void describeStorageList();

  Task& task_;
  watch::CmdTextCommarea& area_;
  Far<> transactionWorkArea_ = nullptr;
  Far<> commonWorkArea_ = nullptr;
  Far<> setArea_ = nullptr;
  std::vector<Far<>> ownAreas_;
  std::vector<Far<>> sharedAreas_;
  LentBuffer storageList_;
  LentBuffer screenImage_;
  std::map<std::size_t, std::array<LentBuffer, kOperandSlots>> copiesByLevel_;
};

}  // namespace kova::monitor
