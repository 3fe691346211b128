// A sample transaction program: upper-cases its COMMAREA.
#include "platform/base/text.h"
#include "resdef/command/task.h"

extern "C" std::int32_t UPPER(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea, [](kova::command::Task& task) {
    for (kova::Byte& byte : task.commarea()) byte = kova::upperCase(static_cast<char>(byte));
  });
}
