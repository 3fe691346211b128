/*
 * Checks what a monitor does when a terminal or the monitor itself starts: choosing a keyboard
 * definition, starting the initial transaction and purging remote terminals that no longer hold.
 * Definitions are put in place first, since the start reads them. Most tests host the monitor in
 * the test process, where environment variables and standard output can be handled directly; those
 * that need a real session run it as a separate process.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "common/resdefs/terminal_definitions.h"
#include "common/startup_results.h"
#include "monitor/startup/start_up.h"
#include "tests/support/hosted/hosted_monitor.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {
namespace {

using command::Task;
using namespace resdefs;
using testing::HasSubstr;

// The tests tell the groups apart by the number of keys, so the keys themselves stay empty.
void defineKeyboard(Group group, std::uint16_t keys) {
  define(recordOf(KeyboardDefinition{.key = makeKey(Kind::keyboard, "OWN", group), .keys = {.count = keys}}));
}

// The group of the keyboard definition that the results hold; empty when they hold zeros.
std::string chosenGroup(const StartupResults& results) {
  if (std::ranges::all_of(results.keyboard, [](Byte b) { return b == 0; })) return {};
  KeyboardDefinition chosen{};
  // The results hold the definition as plain bytes, so it is copied into a typed one before its
  // fields are read.
  copyBytes(bytesOf(chosen), results.keyboard);
  EXPECT_EQ(chosen.key.kind, Kind::keyboard);
  EXPECT_EQ(Name<8>(chosen.key.name), "OWN");
  return std::string(chosen.key.group.text());
}

TEST(TerminalStartUp, TakesTheKeyboardFromAListedGroup) {
  define("terminal K001 keyboard=OWN");
  defineKeyboard("A", 1);
  HostedMonitor monitor;
  monitor.run([](Task& task) {
    // Written through a task because the counts of 76 and 77 are meant to be refused when the
    // keyboard is loaded, not when it is defined.
    for (const auto& [group, keys] : {std::pair<Group, std::uint16_t>{"B", 2}, {"C", 3}, {"BAD", 76}, {"BIG", 77}}) {
      const KeyboardDefinition keyboard{.key = makeKey(Kind::keyboard, "OWN", group), .keys = {.count = keys}};
      task.write(kDataSetName, keyboard.key, keyboard);
    }
  });

  const struct {
    const char* groups;
    int keys;            // -1: none is loaded
    const char* chosen;  // empty: none is
    char severity;
  } kCases[] = {
      {nullptr, 3, "C", '0'},  {"a,,b,", 2, "B", '3'},  {" a ", 1, "A", '0'},
      {"NONE", -1, "", '1'},   {"BAD", -1, "BAD", '1'},  // refused by the monitor
      {"BIG", -1, "BIG", '1'},                           // too many to install
  };
  for (const auto& [groups, keys, chosen, severity] : kCases) {
    groups == nullptr ? unsetenv("KOVARGRP") : setenv("KOVARGRP", groups, 1);
    // The variable is read at this call, so one monitor serves all the cases.
    const monitor::TerminalStartUp outcome = monitor::initialiseTerminal(monitor.core(), "K001");
    // BAD and BIG are still reported as chosen although no keys are loaded, while NONE finds no
    // definition at all.
    EXPECT_EQ(outcome.keys ? outcome.keys->count.value() : -1, keys) << groups;
    EXPECT_EQ(static_cast<char>(outcome.results.worstSeverity), severity) << groups;
    EXPECT_EQ(chosenGroup(outcome.results), chosen) << groups;

    // Without a terminal to load it into, a keyboard that is found is refused, which is a warning too.
    Name<2> results{};
    monitor.run([&](Task& task) {
      task.block().eibTrmId = "K001";
      task.link("TBLINIT", results);
    });
    // Two bytes are shorter than the results, and the first is the worst severity. The digits
    // compare in order, so '0' is raised to '1' and '3' stays.
    EXPECT_EQ(results[0], std::max(severity, '1')) << groups;
  }
}

TEST(TerminalStartUp, AnInitialTransactionThatCannotStartIsAnError) {
  define("system SET sysName=KOVA sysId=KOVA initialTransaction=NONE\nterminal K001 keyboard=OWN");
  defineKeyboard("A", 1);
  // The test before this one sets the variable in the same process, and its last list would hide
  // the definition in A.
  unsetenv("KOVARGRP");
  HostedMonitor monitor;
  const monitor::TerminalStartUp outcome = monitor::initialiseTerminal(monitor.core(), "K001");
  // The error concerns the transaction alone; the keyboard is still chosen and loaded, as the next
  // checks show.
  EXPECT_EQ(outcome.results.worstSeverity, StartupResults::Severity::error);
  EXPECT_EQ(chosenGroup(outcome.results), "A");
  ASSERT_TRUE(outcome.keys);
  EXPECT_EQ(outcome.keys->count, 1);

  // A caller's area that is longer than the results gets blanks behind them.
  std::array<Byte, sizeof(StartupResults) + 8> longer{};
  monitor.run([&](Task& task) {
    task.block().eibTrmId = "K001";
    task.link("TBLINIT", longer);
  });
  EXPECT_EQ(longer[0], '2');
  // The area was zero before the call, so the blanks prove that the program has filled the rest.
  EXPECT_EQ(asText(longer).substr(sizeof(StartupResults)), std::string(8, ' '));
}

TEST(TerminalStartUp, LogsItsLinesAndStartsTheInitialTransaction) {
  define("system SET sysName=KOVA sysId=KOVA initialTransaction=CEBR\nterminal K001 keyboard=OWN");
  // This monitor is a separate process, so the list is passed in its environment and not set in
  // the test's own.
  MonitorProcess monitor({.environment = {"KOVARGRP=a,,b,"}});
  Terminal terminal({.id = "K001"});
  terminal.waitFor("CEBRK001");
  EXPECT_TRUE(monitor.waitForLog("QRN1771I Initial transaction CEBR was started at terminal K001"));
  // The faulty list brings a severe message and a warning about the keyboard, yet neither keeps
  // the transaction from starting.
  EXPECT_THAT(monitor.log(), AllOf(HasSubstr("QRN1787S"), HasSubstr("QRN1784W Keyboard OWN")));
}

TEST(RemoteTerminals, ThatNoLongerHoldArePurgedAtTheStart) {
  TerminalDefinition shipped{.key = makeKey(Kind::terminal, "S001", "TEST"),
                             .rows = 24,
                             .columns = 80,
                             .variant = Variant::terminal,
                             .origin = TerminalDefinition::Origin::shipped};
  define(recordOf(shipped));
  const struct {
    RemoteTerminalEntry entry;
    bool stays;
  } kCases[] = {
      {{Kind::remoteTerminal, "T001", "GONE", "ANY", ""}, true},        // defined here
      {{Kind::remoteTerminal, "NONE", "T002", "KOVAT002", ""}, false},  // no such terminal
      {{Kind::remoteTerminal, "S001", "GONE", "ANY", ""}, false},       // no such partner
      {{Kind::remoteTerminal, "S001", "T002", "OTHER", ""}, false},     // the partner has another name now
      {{Kind::remoteTerminal, "S001", "T002", "KOVAT002", ""}, true},   // the partner cannot be asked
  };
  // The temporary monitor ends with this statement, so the entries are in the data set before the
  // next one starts and purges.
  HostedMonitor().run([&](Task& task) {
    for (const auto& [entry, stays] : kCases) task.write(kDataSetName, bytesOf(entry).first(sizeof(ResDefKey)), entry);
  });

  HostedMonitor().run([&](Task& task) {
    for (const auto& [entry, stays] : kCases) {
      ResDefRecord record{};
      // The key is the front part of the entry itself. A purged entry gives notFnd, which is let
      // through here so that it can be compared with the expectation.
      EXPECT_EQ(task.read(kDataSetName, bytesOf(entry).first(sizeof(ResDefKey)), record, {}, Condition::notFnd).ok(),
                stays)
          << asText(bytesOf(entry).first(sizeof(ResDefKey)));
    }
  });
}

TEST(RemoteTerminals, OneWithoutAPartnerIsReported) {
  HostedMonitor monitor;
  testing::internal::CaptureStdout();
  // The first four characters name the terminal here and the last four its partner. T001 exists
  // but FAR1 cannot be found for it, while NONE is already unknown on this side, so each name
  // leads to a different message.
  for (const Name<8> names : {Name<8>("T001FAR1"), Name<8>("NONEFAR1")}) {
    const auto purge = [&](monitor::Task& task) {
      task.block().mapset = names;
      task.runProgram("TBLPURGE", {});
    };
    EXPECT_EQ(monitor.runTask({.tranId = "TEST", .startCode = "R", .body = purge}), "") << names.text();
  }
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              AllOf(HasSubstr("QRN4302E Terminal FAR1 (T001 here)"), HasSubstr("QRN4305I"),
                    HasSubstr("QRN4306E Terminal NONE cannot be located: result 0008")));
}

// A terminal of type serial keeps its session and is shown an error; the ordinary video terminal
// T001 is expected to end.
TEST(VideoOnly, ReleasesAVideoTerminalAndRefusesAnyOther) {
  define("transaction QUIT program=VIDONLY\nterminal A001 type=serial");
  const MonitorProcess monitor;
  EXPECT_THAT(Terminal({.id = "A001"}).run("QUIT"), Shows("QRN1655E"));
  Terminal({.id = "T001"}).run("QUIT").waitUntilEnded();
}

}  // namespace
}  // namespace kova::test
