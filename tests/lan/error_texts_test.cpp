// Three systems linked over APPC, whose conversations overlap: the error log of SYSA, the test's own, holds
// the texts that SYSB and SYSC send with their failures, and each failure is shown only its own.
#include <gmock/gmock.h>

#include <filesystem>
#include <future>

#include "common/resdefs/terminal_definitions.h"
#include "common/service_request.h"
#include "intersys/convhand/convhand.h"
#include "platform/base/text.h"
#include "terminal/stream/codes.h"
#include "tests/support/hex.h"
#include "tests/support/lan/systems.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

using testing::StartsWith;

// What the conversation handler puts before a partner's text.
constexpr char kOrders[] = "\x11\x29\x22\x1D\x20\x11\x5D\x21\x1D\x38";

// For the mirror: a LINK to UPPER, which leaves the conversation open, and a READ without its length, at
// which the mirror abends without a text.
const std::string kLinkToUpper = "0D430E020000 06000000000000 000802E4D7D7C5D9 0005040002 0005066F6B";
const std::string kReadWithoutLength = "0D4306020000 06000000000000 000802C6C9D3C5C1 0005084B31";

// SYSA (LU LUA) here; SYSB (LUB) and SYSC (LUC) on machines of their own. SYSB takes four conversations of
// SYSA's at a time. SYSC has no connection for LUA, so it refuses SYSA's conversations with QRN6201E. Both
// let a partner start NONE, which neither defines, and SYSB refuses that with QRN6206E.
class ThreeSystems {
 public:
  ThreeSystems() {
    initWorkDirectory({"--name", "SYSA", "--id", "AAAA"});
    settle(workDirectory(), "LUA", near_, {{"LUB", far_}, {"LUC", third_}});
    settle(workPath("far"), "LUB", far_, {{"LUA", near_}});
    settle(workPath("third"), "LUC", third_, {{"LUA", near_}});
    define(connection("LUB", "LUA"));
    define(connection("LUC", "LUA"));
    std::filesystem::copy(workPath("DATA"), workPath("third/DATA"));
    define(connection("LUA", "LUB", 4));
    std::filesystem::copy(workPath("DATA"), workPath("far/DATA"));
  }

  [[nodiscard]] MonitorProcess startB() const { return startSystem("far", "-far", {}); }
  [[nodiscard]] MonitorProcess startC() const { return startSystem("third", "-third", {}); }

 private:
  static void settle(const std::string& directory, std::string_view lu, const std::string& port,
                     const std::vector<std::pair<std::string, std::string>>& partners) {
    std::string settings = "[appc]\nlu = '" + std::string(lu) + "'\nlisten = '" + port +
                           "'\ntransactions = ['CPMI', 'NONE']\n[appc.partners]\n";
    for (const auto& [partner, partnerPort] : partners) settings += partner + " = '" + partnerPort + "'\n";
    writeFile(directory + "/kova.toml", settings);
  }

  static ResDefRecord connection(std::string_view partner, std::string_view local, std::uint16_t sessions = 1) {
    return resdefs::recordOf(
        resdefs::ConnectionDefinition{.key = resdefs::makeKey(resdefs::Kind::terminal, partner, "TEST"),
                                      .linkType = LinkType::appc,
                                      .sessionCount = sessions,
                                      .modeName = "MODE",
                                      .localName = Name<8>(local),
                                      .partnerName = Name<8>(partner),
                                      .variant = resdefs::Variant::connection});
  }

  const std::string near_ = freePort();
  const std::string far_ = freePort();
  const std::string third_ = freePort();
};

// What one exchange gives back.
struct Outcome {
  ConvResult result;
  ConversationAction action;
  std::string data;

  [[nodiscard]] bool hasText() const { return action == ConversationAction::errorTextFound; }
};

// A conversation of a task of SYSA's with a transaction of a partner, which begins at the first exchange.
class Conversation {
 public:
  Conversation(command::Task& task, Name<4> partner, std::string_view transaction)
      : task_(task), memory_(sizeof(ProtocolRequest) + 200) {
    SvcRequest locate = serviceRequest(svc::kLocateSystem, partner);
    EXPECT_EQ(callService(task.taskArea(), locate), SvcResult::done) << partner.view();
    block() = {.size = static_cast<std::uint16_t>(memory_.size()),
               .connection = locate.answer.as<ConnectionEntry>(),
               .state = ConversationState::reset,
               .flag = ProtocolRequest::kStarted,
               .partnerTpName = Name<4>(transaction)};
    stream::toEbcdic(bytesOf(block().partnerTpName));
  }

  Outcome exchange(const std::string& request) {
    ProtocolRequest& exchanged = block();
    exchanged.action = ConversationAction::exchange;
    exchanged.dataLength = copyBytes(exchanged.dataArea(), fromHex(request));
    const auto result = ConvResult{task_.taskArea().appcProtocol.get()(&exchanged, &task_.taskArea(), &exchanged)};
    return {result, exchanged.action, std::string(asText(exchanged.data()))};
  }

 private:
  ProtocolRequest& block() { return *recordIn<ProtocolRequest>(Bytes(memory_)); }

  command::Task& task_;
  std::vector<Byte> memory_;
};

// One exchange of a task on a new conversation, which the partner is to refuse.
class Refusal {
 public:
  Refusal(HostedMonitor& near, Name<4> partner, std::string_view transaction, const std::string& request)
      : ended_(near.start([=, this](command::Task& task) {
          outcome_ = Conversation(task, partner, transaction).exchange(request);
        })) {}
  Refusal(const Refusal&) = delete;
  Refusal& operator=(const Refusal&) = delete;

  ~Refusal() {
    if (ended_.valid()) ended_.wait();
  }

  Outcome outcome() {
    EXPECT_EQ(ended_.get(), "");
    return outcome_;
  }

 private:
  Outcome outcome_{};
  std::future<std::string> ended_;
};

// A conversation with SYSB's mirror that is open until the test lets it go on, and then ends abnormally.
class HeldConversation {
 public:
  explicit HeldConversation(HostedMonitor& near)
      : ended_(near.start([this](command::Task& task) {
          Conversation mirror(task, "LUB", "CPMI");
          opened_.set_value(mirror.exchange(kLinkToUpper));
          goOn_.get_future().wait();
          abended_ = mirror.exchange(kReadWithoutLength);
        })) {}
  HeldConversation(const HeldConversation&) = delete;
  HeldConversation& operator=(const HeldConversation&) = delete;

  // A test that has failed before lets it go on too.
  ~HeldConversation() {
    if (ended_.valid()) abend();
  }

  Outcome opened() { return opened_.get_future().get(); }

  Outcome abend() {
    goOn_.set_value();
    EXPECT_EQ(ended_.get(), "");
    return abended_;
  }

 private:
  std::promise<Outcome> opened_;
  std::promise<void> goOn_;
  Outcome abended_{};
  std::future<std::string> ended_;
};

void expectText(const Outcome& outcome, std::string_view message) {
  EXPECT_EQ(outcome.result, ConvResult::partnerError) << message;
  EXPECT_TRUE(outcome.hasText()) << message;
  EXPECT_THAT(outcome.data, StartsWith(kOrders + std::string(message))) << message;
}

void expectNoText(const Outcome& outcome) {
  EXPECT_EQ(outcome.result, ConvResult::partnerError);
  EXPECT_FALSE(outcome.hasText()) << outcome.data;
  EXPECT_EQ(outcome.data, "");
}

// Each partner's text is in the log before either failure is shown, since the look-up waits for the log to be
// written: at real speed, long enough for both refusals.
TEST(ErrorTexts, OfTwoRefusalsAtOnceAreEachShownWithTheirOwn) {
  const ThreeSystems systems;
  HostedMonitor near;
  const MonitorProcess sysB = systems.startB();
  const MonitorProcess sysC = systems.startC();

  Refusal byB(near, "LUB", "NONE", "060640000000");
  Refusal byC(near, "LUC", "CPMI", kLinkToUpper);
  expectText(byB.outcome(), "QRN6206E");
  expectText(byC.outcome(), "QRN6201E");
}

TEST(ErrorTexts, OfARefusalElsewhereIsNotShownForTheAbendOfAnOpenConversation) {
  const ThreeSystems systems;
  HostedMonitor near;
  const MonitorProcess sysB = systems.startB();
  const MonitorProcess sysC = systems.startC();
  os::setClockSpeed(50);

  HeldConversation open(near);
  EXPECT_EQ(open.opened().result, ConvResult::done);
  expectText(Refusal(near, "LUC", "CPMI", kLinkToUpper).outcome(), "QRN6201E");
  expectNoText(open.abend());
}

// SYSB's fifth conversation waits for a session for as long as SYSB allows, then is refused.
TEST(ErrorTexts, OfARefusalForWantOfASessionIsNotShownForTheAbendsOfThoseThatHeldThem) {
  const ThreeSystems systems;
  HostedMonitor near;
  const MonitorProcess sysB = systems.startB();
  os::setClockSpeed(50);

  std::vector<std::unique_ptr<HeldConversation>> holders;
  for (int session = 0; session < 4; ++session) {
    holders.push_back(std::make_unique<HeldConversation>(near));
    EXPECT_EQ(holders.back()->opened().result, ConvResult::done);
  }
  expectText(Refusal(near, "LUB", "CPMI", kLinkToUpper).outcome(), "QRN6203E");
  for (const auto& holder : holders) expectNoText(holder->abend());
}

}  // namespace
}  // namespace kova::test
