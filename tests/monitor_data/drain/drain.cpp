// Empties the queue WORK, and then writes its start code and the records to the queue LOG.
#include <string>

#include "resdef/command/task.h"

using namespace kova;

extern "C" std::int32_t DRAIN(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, [](command::Task& task) {
    std::string report(task.assign<Name<2>>(AssignItem::startCode).view());
    for (Name<1> record{}; task.readTransient("WORK", record, Condition::qZero) == Condition::normal;)
      report += record[0];
    task.syncPoint();
    task.writeTransient("LOG", asBytes(report));
  });
}
