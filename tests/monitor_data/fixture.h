// A running monitor that knows the test programs, and one unit of work in it.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "tests/monitor_data/unit.h"
#include "tests/support/monitor/monitor.h"

namespace kova::test {

class DataFixture : public testing::Test {
 protected:
  DataFixture() {
    test::define("program ONECMD\nprogram DRAIN\ntransaction DRAN program=DRAIN");
    monitor.emplace();
  }

  void restart() {
    monitor->kill();
    monitor.emplace();
  }

  std::optional<MonitorProcess> monitor;
  Unit unit;
};

}  // namespace kova::test
