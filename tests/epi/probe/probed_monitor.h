// A running monitor that knows the transaction PROB (see probe.cpp).
#pragma once

#include "tests/support/monitor/monitor.h"

namespace kova::test {

inline MonitorProcess probedMonitor(std::string_view moreDefinitions = {}) {
  define("program SCRPROBE\ntransaction PROB program=SCRPROBE\n" + std::string(moreDefinitions));
  return MonitorProcess();
}

}  // namespace kova::test
