/*
 * Checks the lookup in an installed file table and the log lines that tasks hand to a monitor
 * through a queue.
 */
#include <gtest/gtest.h>

#include "common/installed_tables.h"
#include "common/log_element.h"
#include "common/task_area.h"
#include "platform/ipc/memory.h"
#include "tests/support/child.h"

namespace kova {
namespace {

TEST(InstalledTables, ACountBeyondTheSegmentFindsNothing) {
  struct {
    FileTable header;
    FileEntry entries[2];
  } table{{.count = 2}, {{"ACCOUNTS"}, {"RESDEFS"}}};
  const Loan loan(bytesOf(table));
  EXPECT_EQ(findFile(loan.address<FileTable>(), "RESDEFS"), &table.entries[1]);
  EXPECT_EQ(findFile(loan.address<FileTable>(), "ORDERS"), nullptr);

  // The loan covers two entries, so a count of 3 reaches past it. The whole table is then refused,
  // even for a name that lies within bounds.
  table.header.count = 3;
  EXPECT_EQ(findFile(loan.address<FileTable>(), "RESDEFS"), nullptr);
}

TEST(Log, ALineOutlivesTheProcessThatWroteIt) {
  QrnTaskArea taskArea{};
  EXPECT_EQ(writeLogLine(taskArea, "no log yet"), Status::queueInvalidHandle);

  const os::Queue log = *os::Queue::create();
  taskArea.logQueue = log.handle();
  taskArea.logProcess = os::currentProcess();
  test::Child writer = test::Child::fork([&] { return static_cast<int>(writeLogLine(taskArea, "QRN1771I Started")); });
  ASSERT_EQ(writer.wait(), 0);

  // The writer has already exited. The block survives because it was given to this process, named
  // in logProcess, before the writer ended.
  const Result<os::SharedBlock> block = os::SharedBlock::acceptGift(log.read(os::kNoWait)->data);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->as<StartupLogElement>()->line, "QRN1771I Started");
}

}  // namespace
}  // namespace kova
