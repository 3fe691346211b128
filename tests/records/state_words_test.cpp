/*
 * Checks the state words shared between processes and the registry of resource managers. Forked
 * children play the monitor, so that a value read here must have crossed a process boundary.
 */
#include <gtest/gtest.h>

#include "common/global_area.h"
#include "common/rm_registry.h"
#include "kova/state.h"
#include "tests/support/child.h"

namespace kova {
namespace {

void startMonitorElsewhere(std::uint32_t processId) {
  test::Child monitor = test::Child::fork([processId] {
    // The exit code adds up the three results and is 0 when each call returns 0.
    return _QrnPutKovaPid(processId) + _QrnPutKovaState(QRN_STATE_RUNNING) + _QrnPutTraceState(0x0101);
  });
  EXPECT_EQ(monitor.wait(), 0);
}

TEST(StateWords, AreSharedAndTheCookieReportsEachChangeOnce) {
  std::uint32_t cookie = 0;
  EXPECT_EQ(_QrnGetKovaState(&cookie), 0);

  startMonitorElsewhere(7);
  EXPECT_EQ(_QrnGetKovaState(&cookie), QRN_STATE_RUNNING);
  EXPECT_EQ(_QrnGetKovaPid(), 0x00020007U);
  EXPECT_EQ(_QrnTraceState->traceState, 1);
  EXPECT_EQ(_QrnTraceState->processId, 7);

  startMonitorElsewhere(8);
  // The state has the same value as before, but writing it again counts as a change. The cookie
  // reports that once, and the next call gives the state itself.
  EXPECT_EQ(_QrnGetKovaState(&cookie), QRN_STATE_CHANGED);
  EXPECT_EQ(_QrnGetKovaState(&cookie), QRN_STATE_RUNNING);

  _QrnPutKovaState(4);
  EXPECT_EQ(_QrnGetKovaState(&cookie), QRN_STATE_CHANGED);
  EXPECT_EQ(_QrnGetKovaState(&cookie), 4);
}

TEST(ResourceManagers, FiveCanRegisterOnceThereIsARegistry) {
  EXPECT_EQ(_QrnRegisterRM("SQL1", 1, 2), -1);

  // Filling with 0xFF shows that _QrnInitData resets the count.
  auto registry = filledWith<QrnRmRegistry>(0xFF);
  const Loan loan(bytesOf(registry));
  QrnGlobalArea global{};
  global.resourceManagers = loan.address<QrnRmRegistry>();
  EXPECT_EQ(_QrnInitData(&global), global.resourceManagers.selector());

  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(_QrnRegisterRM("SQL1", i, 9), 0);
  EXPECT_EQ(_QrnRegisterRM("SQL6", 0, 0), -1);
  EXPECT_EQ(registry.count, 5);
  // The name is followed by 4 and 9 as little-endian words, then two bytes cleared from 0xFF.
  EXPECT_EQ(asText(bytesOf(registry.entries[4])), std::string_view("SQL1\4\0\0\0\x09\0\0\0\0\0", 14));
}

}  // namespace
}  // namespace kova
