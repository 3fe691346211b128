// Two real monitors, as two machines.
#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

#include "client/extapi16/call_entries.h"
#include "common/resdefs/terminal_definitions.h"
#include "common/service_request.h"
#include "common/system_control.h"
#include "common/trace_access.h"
#include "examples/ship/conversation.h"
#include "intersys/convhand/convhand.h"
#include "platform/base/text.h"
#include "terminal/stream/codes.h"
#include "tests/support/hex.h"
#include "tests/support/lan/systems.h"
#include "tests/support/machine.h"
#include "tests/support/wait.h"

namespace kova::test {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

constexpr char kFirstReport[] =
    "READ: QRN5802I System %1 has connected over the LAN\nWRITEQ: item 1 of queue SHIPPED\n"
    "LINK: HELLO, PARTNER\nCommitted.\n";

std::string ship(std::string_view sysId) { return std::string(trimmed(call("SHIPDEMO", padded(sysId, 200)).commarea)); }

TEST(TwoMonitors, TheExampleShipsItsRequests) {
  const TwoSystems systems;
  MonitorProcess near;
  EXPECT_THAT(ship("BBBB"), StartsWith("The conversation failed with result 8.\ndocs/links.md says"));
  EXPECT_THAT(ship("NONE"), StartsWith("Connection NONE is not defined here.\nChoose 5 in CEDA"));
  EXPECT_THAT(ship(""), StartsWith("Name the system id"));

  MonitorProcess far = TwoSystems::startFar();
  EXPECT_EQ(ship("BBBB"), kFirstReport);
  EXPECT_TRUE(far.waitForLog("QRN5802I System SYSA"));
  EXPECT_EQ(near.stop(), 0);
  EXPECT_TRUE(far.waitForLog("QRN5803I System SYSA"));
  EXPECT_EQ(far.stop(), 0);
}

// The link's points in the trace of the test's own system, each with its first data word.
std::string nearLinkPoints() {
  std::string points;
  for (const QrnTraceRecord& entry : traceEntries(TraceAttachment::attach("TEST")->taskArea().traceTable)) {
    const std::string id(entry.traceId.view());
    if (id[0] == '8' && id[2] == 'M') points += id + '/' + std::to_string(entry.data1.number()) + ' ';
  }
  return points;
}

void traceEveryClass() {
  QrnSysCtlRequest request{.request = ControlRequest::trace, .traceOn = ControlFlag::yes};
  request.classes.fill(ControlFlag::yes);
  ASSERT_EQ(_QRNPDPSI(&request), 0);
}

// The test's own system, whose NetBIOS ends a session under each command that `faults` lists, which the command is
// then refused for.
MonitorProcess nearWithFaults(const std::string& faults) {
  return MonitorProcess({.environment = {"KOVA_NETBIOS_FAULTS=" + faults}});
}

// The link's points from the first `from` on, up to the next `to`; empty when either is missing.
std::string pointsBetween(std::string_view from, std::string_view to) {
  const std::string points = nearLinkPoints();
  const std::size_t start = points.find(from);
  const std::size_t end = start == std::string::npos ? start : points.find(to, start + from.size());
  return end == std::string::npos ? "" : points.substr(start, end - start);
}

// The stopped system ends its sessions without a word in its log. The other learns from a receive that
// the session has ended, and ends it without another HANG UP (command 18), which could only fail.
TEST(TwoMonitors, AStopEndsTheSessionsQuietlyOnBothSides) {
  const TwoSystems systems;
  const MonitorProcess near;
  MonitorProcess far = TwoSystems::startFar();
  traceEveryClass();
  EXPECT_EQ(ship("BBBB"), kFirstReport);
  ASSERT_TRUE(far.waitForLog("QRN5802I System SYSA"));

  EXPECT_EQ(far.stop(), 0);
  EXPECT_THAT(far.log(), testing::EndsWith(" System SYSB has stopped\n"));
  EXPECT_THAT(far.log(), testing::Not(HasSubstr("QRN5803I")));

  const auto endedThere = ContainsRegex("81M01/6 82M01/[0-9]+ 84M02/[0-9]+ .*81M02/6 ");
  std::string points;
  ASSERT_TRUE(waitUntil([&] { return testing::Value(points = nearLinkPoints(), endedThere); })) << points;
  const std::size_t from = points.rfind("81M01/6 ");
  const std::string step = points.substr(from, points.find("81M02/6 ", from) - from);
  EXPECT_THAT(step, testing::Not(HasSubstr("80M30/18 "))) << step;
  EXPECT_THAT(step, testing::Not(HasSubstr("80M31/"))) << step;
}

// A RECEIVE ANY (command 150) that is refused at once, because a session has ended, is issued again for as long
// as it is refused so, and before each retry the session that the refusal names is ended here without a HANG UP
// (command 18). The conversation whose attach went out on that session fails; the next one calls anew.
TEST(TwoMonitors, AReceiveRefusedForAnEndedSessionEndsItAndIsIssuedAgain) {
  const TwoSystems systems;
  const MonitorProcess near = nearWithFaults("96:0A,96:18");
  const MonitorProcess far = TwoSystems::startFar();
  traceEveryClass();
  EXPECT_THAT(ship("BBBB"), StartsWith("The conversation failed with result 3"));
  EXPECT_THAT(ship("BBBB"), HasSubstr("Committed."));

  const std::string step = pointsBetween("80M31/150 ", "80M30/150 80M31/150 80M30/150 ");
  EXPECT_THAT(step, StartsWith("80M31/150 84M02/")) << nearLinkPoints();
  EXPECT_THAT(step, testing::Not(HasSubstr("80M30/18 "))) << step;
}

// An attach (a CHAIN SEND, command 151) that is refused at once because its session has ended ends the session,
// without a HANG UP, so that the next conversation with the partner calls anew rather than fail on it too.
TEST(TwoMonitors, AnAttachRefusedForAnEndedSessionEndsTheSession) {
  const TwoSystems systems;
  const MonitorProcess near = nearWithFaults("97:08");
  const MonitorProcess far = TwoSystems::startFar();
  traceEveryClass();
  EXPECT_THAT(ship("BBBB"), StartsWith("The conversation failed with result 3"));
  EXPECT_EQ(ship("BBBB"), kFirstReport);

  const std::string step = pointsBetween("80M31/151 ", "81M02/");
  EXPECT_THAT(step, StartsWith("80M31/151 84M02/")) << nearLinkPoints();
  EXPECT_THAT(step, testing::Not(HasSubstr("80M30/18 "))) << step;
}

// What the link's end adds to the log comes before the monitor says that it has stopped.
TEST(TwoMonitors, AStoppedMonitorHasTheLastWord) {
  const TwoSystems systems;
  define("system SET sysName=SYSA sysId=AAAA statistics=yes");
  MonitorProcess near;
  EXPECT_THAT(ship("BBBB"), StartsWith("The conversation failed with result 8"));
  EXPECT_EQ(near.stop(), 0);
  EXPECT_THAT(near.log(), ContainsRegex("The LAN link served [0-9]+ requests while statistics notes were on\n"
                                        "[-0-9: ]+ System SYSA has stopped\n$"));
}

// LUA here and LUB there, each with a connection whose id is the other's LU. Either lets partners start
// transaction NONE too, which neither defines.
void linkOverAppc(const TwoSystems& systems) {
  const auto setUp = [](const std::string& directory, Name<8> lu, const std::string& port, Name<8> partner,
                        const std::string& partnerPort) {
    writeFile(directory + "/kova.toml", "[appc]\nlu = '" + std::string(lu.text()) + "'\nlisten = '" + port +
                                            "'\ntransactions = ['CPMI', 'NONE']\n[appc.partners]\n" +
                                            std::string(partner.text()) + " = '" + partnerPort + "'\n");
    define(resdefs::recordOf(
        resdefs::ConnectionDefinition{.key = resdefs::makeKey(resdefs::Kind::terminal, partner.text(), "TEST"),
                                      .linkType = LinkType::appc,
                                      .sessionCount = 1,
                                      .modeName = "MODE",
                                      .localName = lu,
                                      .partnerName = partner,
                                      .variant = resdefs::Variant::connection}));
  };
  setUp(workDirectory(), "LUA", systems.nearPort, "LUB", systems.farPort);
  setUp(workPath("far"), "LUB", systems.farPort, "LUA", systems.nearPort);
  std::filesystem::copy(workPath("DATA"), workPath("far/DATA"));
}

TEST(TwoMonitors, TheExampleWorksOverAppcToo) {
  const TwoSystems systems;
  linkOverAppc(systems);
  const MonitorProcess near;
  const MonitorProcess far = TwoSystems::startFar();
  EXPECT_EQ(ship("LUB"), kFirstReport);
}

// A partner that refuses the conversation says why, and the example shows it.
TEST(TwoMonitors, TheExampleShowsWhyAPartnerRefusesOverAppc) {
  const TwoSystems systems;
  linkOverAppc(systems);
  std::filesystem::remove_all(workPath("far/DATA"));
  const MonitorProcess near;
  const MonitorProcess far = TwoSystems::startFar();
  EXPECT_THAT(ship("LUB"), StartsWith("The conversation failed with result 28. The partner says why:\n"
                                      "QRN6201E The partner system has no connection for this LU\n"));
}

// What one exchange with a transaction of LUB gives back.
struct Outcome {
  ConvResult result;
  ConversationAction action;
  std::string data;
};

Outcome exchangeOverAppc(HostedMonitor& near, std::string_view transaction, const std::string& request) {
  Outcome outcome{};
  const std::string abend = near.run([&](command::Task& task) {
    SvcRequest locate = serviceRequest(svc::kLocateSystem, Name<4>("LUB"));
    ASSERT_EQ(callService(task.taskArea(), locate), SvcResult::done);
    std::vector<Byte> memory(sizeof(ProtocolRequest) + 200);
    ProtocolRequest& block =
        *recordIn<ProtocolRequest>(Bytes(memory)) = {.size = static_cast<std::uint16_t>(memory.size()),
                                                     .connection = locate.answer.as<ConnectionEntry>(),
                                                     .state = ConversationState::reset,
                                                     .action = ConversationAction::exchange,
                                                     .flag = ProtocolRequest::kStarted,
                                                     .partnerTpName = Name<4>(transaction)};
    stream::toEbcdic(bytesOf(block.partnerTpName));
    block.dataLength = copyBytes(block.dataArea(), fromHex(request));
    const auto result = ConvResult{task.taskArea().appcProtocol.get()(&block, &task.taskArea(), &block)};
    outcome = {result, block.action, std::string(asText(block.data()))};
  });
  EXPECT_EQ(abend, "");
  return outcome;
}

// A partner's text in the error log is shown for the failure that it came with, and for no later one.
TEST(TwoMonitors, AMirrorsAbendOverAppcShowsNoEarlierText) {
  const TwoSystems systems;
  linkOverAppc(systems);
  HostedMonitor near;
  const MonitorProcess far = TwoSystems::startFar();
  os::setClockSpeed(50);
  const testing::Matcher<std::string> refusal = StartsWith("\x11\x29\x22\x1D\x20\x11\x5D\x21\x1D\x38QRN6206E");

  const Outcome refused = exchangeOverAppc(near, "NONE", "060640000000");
  EXPECT_EQ(refused.result, ConvResult::partnerError);
  EXPECT_EQ(refused.action, ConversationAction::errorTextFound);
  EXPECT_THAT(refused.data, refusal);

  const std::string read = "0D4306020000 06000000000000 000802C6C9D3C5C1";
  for (const std::string& request :
       {read + "0005084B31", std::string("0543060200"), read + "010408" + std::string(2 * 257, '4') + "0005060004"}) {
    const Outcome abended = exchangeOverAppc(near, "CPMI", request);
    EXPECT_EQ(abended.result, ConvResult::partnerError) << request;
    EXPECT_EQ(abended.action, ConversationAction::exchange) << request;
    EXPECT_EQ(abended.data, "") << request;
  }
  EXPECT_THAT(exchangeOverAppc(near, "NONE", "060640000000").data, refusal);
}

TEST(TwoMonitors, ManyConversationsShareOneSession) {
  const TwoSystems systems;
  const MonitorProcess far = TwoSystems::startFar();
  HostedMonitor near;
  const auto converse = [](command::Task& task) {
    const std::string text = toHex(asBytes(padded(std::to_string(task.block().eibTaskN.value()), 15999) + "."));
    for (int round = 0; round < 10; ++round) {
      example::Conversation partner(task, "BBBB");
      const auto reply =
          partner.exchange(fromHex("0D430E020000 06000000000000 000802E4D7D7C5D9 0005043E80 3E8306" + text));
      ASSERT_TRUE(reply) << partner.result();
      EXPECT_TRUE(toHex(*reply).ends_with(text));
      EXPECT_TRUE(partner.commit());
    }
  };
  std::vector<std::future<std::string>> tasks(40);
  for (auto& task : tasks) task = near.start(converse);
  for (auto& task : tasks) EXPECT_EQ(task.get(), "");
}

TEST(TwoMonitors, LinkAgainAfterOneWasKilled) {
  const TwoSystems systems;
  MonitorProcess far = TwoSystems::startFar();
  HostedMonitor near;
  near.run([&](command::Task& task) {
    example::Conversation partner(task, "BBBB");
    EXPECT_TRUE(partner.exchange(fromHex("E2E8D5C360C3C4404040")));
    far.kill();
    EXPECT_FALSE(partner.commit());
  });
  const MonitorProcess again = TwoSystems::startFar();
  EXPECT_THAT(ship("BBBB"), HasSubstr("Committed."));
}

// The far system's trace is read by a program on its machine, as an operator would.
std::string onFarMachine(const std::string& action) {
  Child trace = Child::spawn({buildPath("bin/example_trace"), action},
                             {{"KOVA_MACHINE=" + *os::environmentValue("KOVA_MACHINE") + "-far"}});
  EXPECT_EQ(trace.wait(), 0) << trace.errors();
  return trace.output();
}

// Which points a shipped request passes on either side, in what order.
TEST(TwoMonitors, TraceAShippedRequestOnBothSides) {
  const TwoSystems systems;
  const MonitorProcess near;
  const MonitorProcess far = TwoSystems::startFar();
  traceEveryClass();
  onFarMachine("on");
  EXPECT_EQ(ship("BBBB"), kFirstReport);

  // The call runs SHIPDEMO, which opens a conversation, sends on it and hears the end. The link's first entry
  // in the monitor's process is its build stamp. A task's last points may follow the answer that ends the call.
  const auto nearPassed = ContainsRegex("^.*00T01 .*82M10 .*84M10 .*82M01 .*84M11 .*00T02 .*$");
  std::string nearPoints;
  std::string firstOfTheLink;
  const bool passed = waitUntil([&] {
    nearPoints.clear();
    firstOfTheLink.clear();
    for (const QrnTraceRecord& entry : traceEntries(TraceAttachment::attach("TEST")->taskArea().traceTable)) {
      const std::string id(entry.traceId.view());
      nearPoints += id + ' ';
      if (firstOfTheLink.empty() && id[0] == '8' && id[2] == 'M') firstOfTheLink = id;
    }
    return testing::Value(nearPoints, nearPassed);
  });
  EXPECT_TRUE(passed) << nearPoints;
  EXPECT_THAT(firstOfTheLink, testing::EndsWith("MDT"));

  // The mirror starts and ends within its task, under its number, and names its terminal at both.
  std::string task;
  std::string terminal;
  std::vector<std::string> mirror;
  EXPECT_TRUE(waitUntil([&] {
    task.clear();
    terminal.clear();
    mirror.clear();
    std::istringstream shown(onFarMachine("show"));
    for (std::string line; std::getline(shown, line);) {
      // The columns of the time, the task, the point, its kind and the two data words.
      const auto column = [&](std::size_t start, std::size_t width) {
        return std::string(trimmed(line.size() < start ? "" : std::string_view(line).substr(start, width)));
      };
      if (column(22, 5) == "00T01" && column(34, 13) == "CPMI") {
        task = column(13, 7);
        terminal = column(47, 13);
      } else if (!task.empty() && column(13, 7) == task && column(22, 3) == "28M") {
        mirror.push_back(column(22, 5) + ' ' + column(47, 13));
      }
    }
    return mirror.size() >= 2;
  }));
  EXPECT_NE(task, "0");
  EXPECT_THAT(mirror, ElementsAre("28M01 " + terminal, "28M02 " + terminal));
}
}  // namespace
}  // namespace kova::test
