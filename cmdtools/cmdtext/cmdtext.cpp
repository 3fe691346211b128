// CMDTEXT: turns the command of a watched task into lines of text, and overtyped lines back into values.
#include "cmdtools/cmdtext/command_text.h"
#include "common/task_area.h"
#include "resdef/command/task.h"

extern "C" std::int32_t CMDTEXT(kova::WJXEIBLK* block, void* commarea) {
  using namespace kova;
  return command::runProgram(block, commarea, [](command::Task& task) {
    auto area = task.commareaAs<watch::CmdTextCommarea>();
    const Far<FileTable> files = task.taskArea().fileTable;
    if (area.request == watch::TextRequest::apply) {
      watch::applyChanges(area);
    } else if (area.request == watch::TextRequest::build || area.request == watch::TextRequest::rebuild) {
      watch::writeCommand(area, files);
    }
    copyPadded(task.commarea(), bytesOf(area));
  });
}
