/*
 * Runs as a program inside the monitor and issues the one command its commarea describes. run()
 * moves the command, options and operands from the area into the task's block, then writes the
 * response and the changed names back into the same area, where the caller finds them.
 */
#include "common/installed_tables.h"
#include "common/task_area.h"
#include "resdef/command/task.h"
#include "tests/monitor_data/command_area.h"

namespace kova::test {
namespace {

// What SET points to is gone when the program has returned, so it takes the pointer's place.
void copyWhatSetGave(CommandArea& area) {
  const Bytes first = area.operands[0].used();
  const Be16 length = *recordIn<Be16>(area.operands[1].used());
  copyBytes(first, recordIn<Far<>>(first)->resolve(length).value());
}

void run(command::Task& task) {
  CommandArea& area = *recordIn<CommandArea>(task.commarea());
  WJXEIBLK& block = task.block();
  block.function = plainCode(area.command);
  block.options = area.options;
  block.options[kNoHandlePosition] = 'N';
  block.name = area.name;
  block.secondName = area.secondName;
  block.length = area.length;
  // One number stands in for count, return code and browse id, so a test passes whichever the
  // command takes.
  block.count = block.returnCode = block.browseId = area.count;
  block.triggerLevel = area.count.value();
  std::array<command::Task::Operand, kOperandSlots> operands;
  for (std::size_t slot = 0; slot < kOperandSlots; ++slot) {
    // A slot of size zero stays a default operand, so an empty text counts as not given.
    if (area.operands[slot].size != 0) operands[slot] = area.operands[slot].used();
  }
  task.call(operands);
  area.response = task.dispatch(command::kAnyCondition);
  area.name = block.name;
  area.secondName = block.secondName;
  if (area.options[0] == 'S' && area.response == Condition::normal) copyWhatSetGave(area);
  // The name was refreshed from the block above, so the lookup uses what the command left there.
  if (const FileEntry* file = findFile(task.taskArea().fileTable, area.name)) area.tableKeyLength = file->keyLength;
}

}  // namespace
}  // namespace kova::test

extern "C" std::int32_t ONECMD(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea, kova::test::run);
}
