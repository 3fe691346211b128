// Reverses its COMMAREA, and abends without one.
#include "resdef/command/task.h"

extern "C" std::int32_t REVERSE(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea, [](kova::command::Task& task) {
    if (task.commarea().empty()) task.abend("AEIV");
    std::ranges::reverse(task.commarea());
  });
}
