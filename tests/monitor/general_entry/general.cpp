// A plug-in without an entry of its own name. It throws unless it is given a COMMAREA to sign.
#include <stdexcept>

#include "resdef/command/task.h"

extern "C" std::int32_t _QRNCSTRT(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea, [](kova::command::Task& task) {
    if (task.commarea().empty()) throw std::runtime_error("nothing to sign");
    kova::copyBytes(task.commarea(), kova::asBytes("general"));
  });
}
