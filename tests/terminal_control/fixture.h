// A monitor in the test's process whose transactions are lambdas.
#pragma once

#include "tests/support/hosted/hosted_monitor.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {

using command::Task;
using testing::Not;

// Each program gets a transaction of its own name.
inline HostedMonitor monitorWith(const std::map<std::string, Program>& transactions) {
  for (const auto& [name, program] : transactions) define("transaction " + name + " program=" + name);
  return HostedMonitor(transactions);
}

inline std::string received(Task& task) {
  Name<200> area{};
  return std::string(area.view().substr(0, task.receive(area).length));
}

}  // namespace kova::test
