// APPC from both ends: a scripted partner against a real monitor, and a task against a scripted partner.
#include <gmock/gmock.h>

#include <future>

#include "client/extapi16/call_entries.h"
#include "common/resdefs/terminal_definitions.h"
#include "common/service_request.h"
#include "common/system_control.h"
#include "common/trace_access.h"
#include "intersys/convhand/convhand.h"
#include "platform/appc/attach_manager.h"
#include "platform/appc/error_log.h"
#include "platform/base/text.h"
#include "platform/files/paths.h"
#include "platform/ipc/memory.h"
#include "terminal/stream/codes.h"
#include "tests/support/hex.h"
#include "tests/support/hosted/hosted_monitor.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

using namespace appc;
using command::Task;
using testing::HasSubstr;
using testing::StartsWith;

// This and the next constant hold the bare request; Partner::ask() puts the length and the record
// type in front.
const std::string kLinkToUpper = "0D430E020000 06000000000000 000802E4D7D7C5D9 0005040002 0005066F6B";
const std::string kWriteRecord = "0D4306040000 06000000000000 000802C6C9D3C5C1 0005084B32 0007044B324142";

// With `listen` left at "0" the system picks a free port, which portOf() finds in the monitor's
// log. Tests in which the monitor's side allocates pass the port of their own listener as
// `partnerPort`.
void configure(std::uint16_t partnerPort = 1, AttachSecurity security = AttachSecurity::local,
               const std::string& listen = "0") {
  // The connection has a single session. Tests lean on that: a second conversation can run only
  // once the first has given the session back.
  define(
      resdefs::recordOf(resdefs::ConnectionDefinition{.key = resdefs::makeKey(resdefs::Kind::terminal, "FAR", "TEST"),
                                                      .linkType = LinkType::appc,
                                                      .sessionCount = 1,
                                                      .modeName = "MODE",
                                                      .localName = "HERE",
                                                      .partnerName = "THERE",
                                                      .security = security,
                                                      .bufferSize = 40000,
                                                      .variant = resdefs::Variant::connection}));
  define("file FILEA keyLength=2 recordLength=4");
  writeFile(workPath("kova.toml"), "[appc]\nlu = 'HERE'\nlisten = '" + listen +
                                       "'\ntransactions = ['CPMI', 'CRSR', 'NONE', 'TAKE']\n"
                                       "[appc.partners]\nTHERE = '" +
                                       std::to_string(partnerPort) + "'\n");
}

// Plays one end of a conversation frame by frame, so a test can send malformed frames and check
// exact bytes. Destroying it drops the connection without a farewell, which is how tests make a
// partner vanish.
class Partner {
 public:
  explicit Partner(net::Socket socket) : channel_(std::move(socket)) {}

  // Allocates a conversation.
  Partner(std::uint16_t port, std::string_view transaction, Name<8> lu = "THERE", std::string_view user = "",
          std::string_view password = "")
      : Partner(net::connectTo(std::to_string(port))) {
    // The transaction, user and password travel in EBCDIC, padded to the full width of their
    // fields; the LU names are passed as they are.
    const auto inEbcdic = [](std::string_view name, std::size_t width) { return nameToEbcdic(padded(name, width)); };
    send(Message::attach, bytesOf(Attach{TpName(inEbcdic(transaction, 64)), lu, "HERE", "MODE", 1,
                                         Name<10>(inEbcdic(user, 10)), Name<10>(inEbcdic(password, 10))}));
  }

  void send(Message message, ConstBytes data = {}) { channel_.send(kindOf(message), data); }

  // Sends a shipped request and gives the turn.
  Partner& ask(const std::string& request) {
    // The length counts its own four-byte prefix: kLinkToUpper has 31 bytes, so its record starts
    // with 0023, which is 35, and then 12F2.
    send(Message::record, fromHex(hexDigits(4 + fromHex(request).size(), 4) + "12F2" + request));
    send(Message::turn);
    return *this;
  }

  // The data of the next frame, which must be of that kind, in hexadecimal.
  std::string expect(Message message) {
    const std::optional<net::Frame> frame = channel_.receive(kPatience);
    // When nothing arrives in time, a default frame is compared instead. That reports the failure
    // and lets the test go on with an empty string.
    EXPECT_EQ(frame.value_or(net::Frame()).kind, kindOf(message));
    return frame ? toHex(frame->data) : "";
  }

 private:
  net::Channel channel_;
};

std::uint16_t portOf(const MonitorProcess& monitor) {
  const std::string log = monitor.log();
  // The text searched for is 8 characters long, and stoi() stops at the first character after the
  // digits.
  return static_cast<std::uint16_t>(std::stoi(log.substr(log.find("on port ") + 8)));
}

std::string ebcdicHex(std::string_view text) { return toHex(asBytes(nameToEbcdic(text))); }

TEST(IncomingConversation, RunsTheMirrorAndFreesItsSession) {
  configure();
  MonitorProcess monitor;
  // Three rounds over a connection with one session: the second and third get through only if the
  // session was freed each time.
  for (int conversation = 0; conversation < 3; ++conversation) {
    Partner partner(portOf(monitor), "CPMI");
    // The request's last two bytes, 6F6B or "ok", come back as 4F4B, "OK", which shows that the
    // linked program ran. The length 0010 is the 16 bytes of the whole record.
    EXPECT_EQ(partner.ask(kLinkToUpper).expect(Message::record), "001012F207430E020000000005064F4B");
    partner.expect(Message::turn);
    EXPECT_EQ(partner.ask(ebcdicHex("SYNC")).expect(Message::record), "000812F2" + ebcdicHex("SYNC"));
    partner.expect(Message::deallocate);
  }

  // A partner that says nothing more does not hold up the shutdown.
  Partner silent(portOf(monitor), "CPMI");
  // The partner now has the turn and does not use it, so the conversation is still open when the
  // monitor is stopped.
  silent.ask(kLinkToUpper).expect(Message::record);
  EXPECT_EQ(monitor.stop(), 0);
}

TEST(IncomingConversation, WhosePartnerVanishesIsRolledBack) {
  configure();
  MonitorProcess monitor;
  // The partner is a temporary, so its connection drops at the end of this statement, before it
  // has asked for a sync point.
  EXPECT_EQ(Partner(portOf(monitor), "CPMI").ask(kWriteRecord).expect(Message::record), "000B12F207430604000000");
  EXPECT_TRUE(monitor.waitForLog("abended ATNI"));
  // The same write gets the same reply again, as it should once the first record has been backed
  // out.
  EXPECT_EQ(Partner(portOf(monitor), "CPMI").ask(kWriteRecord).expect(Message::record), "000B12F207430604000000");
}

TEST(IncomingConversation, IsRefusedWithAReason) {
  configure(1, AttachSecurity::verify);
  defineUser("ADA", "SECRET");
  const MonitorProcess monitor;
  const std::uint16_t port = portOf(monitor);

  Partner stranger(port, "CPMI", "STRANGER");
  const std::string logData = stranger.ask(kLinkToUpper).expect(Message::error);
  // Two hexadecimal digits a byte: the leading 0082 is 130, the length of the whole record.
  EXPECT_EQ(logData.size(), 2 * 130U);
  EXPECT_THAT(logData, StartsWith("008212E1002C"));
  // After the four-byte prefix comes a part of 002C, or 44, bytes that counts its own length, so
  // the message starts at byte 4 + 44 = 48. Its 0052, or 82, bytes fill the record up to 130.
  EXPECT_THAT(logData.substr(2 * 48), StartsWith("0052" + ebcdicHex("QRN6201E")));
  stranger.expect(Message::deallocate);

  // CEDA is not among the transactions that configure() lists, so the attach itself is turned
  // down, although user and password are right.
  EXPECT_EQ(Partner(port, "CEDA", "THERE", "ADA", "SECRET").expect(Message::rejection), "10086021");
  EXPECT_EQ(Partner(port, "CPMI", "THERE", "ADA", "WRONG").expect(Message::rejection), "080F6051");
  // Leaving out user and password gives the same code as a wrong password.
  EXPECT_EQ(Partner(port, "CPMI").expect(Message::rejection), "080F6051");
  // NONE is listed and so passes the attach; the conversation then ends with an abend that carries
  // a message, not with a rejection.
  EXPECT_THAT(Partner(port, "NONE", "THERE", "ADA", "SECRET").expect(Message::abend), HasSubstr(ebcdicHex("QRN6206E")));

  // Takes the single session and keeps it by staying in scope, so the next conversation finds none
  // free.
  Partner first(port, "CPMI", "THERE", "ADA", "SECRET");
  first.ask(kLinkToUpper).expect(Message::record);
  os::setClockSpeed(20);
  EXPECT_THAT(Partner(port, "CPMI", "THERE", "ADA", "SECRET").ask(kLinkToUpper).expect(Message::error),
              HasSubstr(ebcdicHex("QRN6203E")));
}

// With failures alone traced, a refusal is the handler's first entry in the process, and still comes after its stamp.
TEST(IncomingConversation, WhoseRefusalIsTracedFirstIsStampedFirst) {
  configure();
  const MonitorProcess monitor;
  QrnSysCtlRequest request{.request = ControlRequest::trace, .traceOn = ControlFlag::yes};
  // Clears the whole set first, so that the one class switched on below is the only one asked for.
  request.classes.fill(ControlFlag::no);
  request.classes[4] = ControlFlag::yes;  // class 0x02
  ASSERT_EQ(_QRNPDPSI(&request), 0);

  Partner stranger(portOf(monitor), "CPMI", "STRANGER");
  // Waiting for the error frame makes sure that the refusal has happened before the trace table is
  // read.
  stranger.ask(kLinkToUpper).expect(Message::error);
  const Result<TraceAttachment> trace = TraceAttachment::attach("TEST");
  ASSERT_TRUE(trace);
  std::vector<std::string> handler;
  for (const QrnTraceRecord& entry : traceEntries(trace->taskArea().traceTable)) {
    // Other components may write to the same table, so only ids that start with 62B are compared.
    if (entry.traceId.view().starts_with("62B")) handler.emplace_back(entry.traceId.view());
  }
  // Has to stop the test here, because the next check takes the first two elements.
  ASSERT_GE(handler.size(), 2U);
  EXPECT_THAT(std::vector(handler.begin(), handler.begin() + 2), testing::ElementsAre("62BDT", "62B07"));
  EXPECT_EQ(std::ranges::count(handler, "62BDT"), 1);
}

// What a conversation's request holds after a call of the protocol handler.
struct Outcome {
  ConvResult result;
  ConversationAction action;
  std::string data;
};

// The error log holds every partner's texts of the day; a task that has accepted a conversation, too, is
// shown only the one that came with its own partner's failure.
TEST(IncomingConversation, ShowsOnlyTheTextThatCameWithTheFailure) {
  // The system picks a free port, and the temporary listener closes at the end of the statement so
  // that the monitor can listen there. The number is needed beforehand, since portOf() reads the
  // log of a MonitorProcess and this test has a HostedMonitor.
  const std::string port = std::to_string(net::portOf(net::listenOn("0")));
  configure(1, AttachSecurity::local, port);
  define("transaction TAKE program=TAKER");
  os::setClockSpeed(50);

  std::promise<Outcome> taken;
  const auto receive = [](Task& task) {
    SvcRequest locate = serviceRequest(svc::kLocateFacility, task.terminalId());
    const MirrorSession* const session =
        callService(task.taskArea(), locate) == SvcResult::done ? locate.answer.as<MirrorSession>().get() : nullptr;
    ProtocolRequest* const buffer = session != nullptr ? wholeBuffer(session->buffer) : nullptr;
    // An empty outcome lets the test fail in its comparisons instead of through a null pointer.
    if (buffer == nullptr) return Outcome{};
    buffer->action = ConversationAction::receive;
    const auto result = ConvResult{task.taskArea().appcProtocol.get()(buffer, &task.taskArea(), buffer)};
    return Outcome{result, buffer->action, std::string(asText(buffer->data()))};
  };
  HostedMonitor monitor({{"TAKER", [&](Task& task) { taken.set_value(receive(task)); }}});

  for (const std::string text : {"QRN6201E The partner system has no connection for this LU", "",
                                 "QRN6203E The partner system has no free session for this LU"}) {
    // A promise can be fulfilled once, so each round needs a fresh one, in place before the
    // partner starts the task.
    taken = {};
    Partner partner(static_cast<std::uint16_t>(std::stoi(port)), "TAKE");
    partner.send(Message::record, fromHex("000812F2C1C2C3C4"));
    if (text.empty()) {
      // The round without a text comes second on purpose: the log then holds the message of the
      // first round, which must not be shown.
      partner.send(Message::abend);
    } else {
      // The lengths nest: 0052 is 82, two bytes of its own and 80 of text; 0058 is 88, that part
      // plus the four-byte prefix and the two bytes of 0002.
      partner.send(Message::error, fromHex("005812E1 0002 0052" + ebcdicHex(padded(text, 80))));
    }
    const Outcome outcome = taken.get_future().get();
    EXPECT_EQ(outcome.result, ConvResult::partnerError) << text;
    // The action changes only when a text was found; otherwise it is still the one that the task
    // had set.
    EXPECT_EQ(outcome.action, text.empty() ? ConversationAction::receive : ConversationAction::errorTextFound) << text;
    EXPECT_EQ(outcome.data, text.empty() ? "" : "\x11\x29\x22\x1D\x20\x11\x5D\x21\x1D\x38" + padded(text, 80));
  }
}

TEST(Attacher, WithoutAMonitorEndsTheConversationWithAMessage) {
  configure();
  const AttachManager manager(Configuration::load(), [](const Attach&) { return true; });
  // One that keeps silent holds up nobody: it is still being heard when the next has had its answer.
  Partner slow(net::connectTo(std::to_string(manager.port())));
  EXPECT_THAT(Partner(manager.port(), "CPMI").expect(Message::abend),
              AllOf(testing::SizeIs(2 * 88), StartsWith("005812E100020052D8D9D5F6F2F0F5C5")));
  // The slow partner attaches only now, after the other has been answered, and still gets an
  // answer of its own.
  slow.send(Message::attach, bytesOf(Attach{TpName(nameToEbcdic(padded("CPMI", 64))), "THERE", "HERE", "MODE", 1}));
  slow.expect(Message::abend);

  os::setClockSpeed(200);
  const os::Milliseconds before = os::uptime();
  // CRSR is kept waiting at least 110 seconds before its abend. At 200 times the speed that takes
  // little more than half a second.
  Partner(manager.port(), "CRSR").expect(Message::abend);
  EXPECT_GE(os::uptime() - before, std::chrono::seconds(110));
}

// Runs a task in a hosted monitor that allocates a conversation to a listener in the test. The
// listener exists before the constructor's body runs, so its port is in the configuration when the
// monitor starts.
class OutgoingConversation : public testing::Test {
 protected:
  OutgoingConversation() {
    configure(net::portOf(listener));
    monitor.emplace();
  }

  // One exchange of a task, in a buffer with that much room, against a partner that plays `script`.
  Outcome exchange(const std::string& data, std::uint16_t room, const std::function<void(Partner&)>& script) {
    // The task writes to this variable by reference from its own thread, so both paths below wait
    // for the task's end before returning it.
    Outcome outcome{};
    std::future<std::string> ended = monitor->start([&](Task& task) {
      SvcRequest locate = serviceRequest(svc::kLocateSystem, Name<4>("FAR"));
      callService(task.taskArea(), locate);
      // The block and its data area are one piece of memory, and `size` covers both. `room` is
      // therefore the longest text or record that can come back.
      std::vector<Byte> memory(sizeof(ConvRequest) + room);
      ConvRequest& block = *recordIn<ConvRequest>(Bytes(memory)) = {.size = static_cast<std::uint16_t>(memory.size()),
                                                                    .connection = locate.answer.as<ConnectionEntry>(),
                                                                    .state = ConversationState::reset,
                                                                    .action = ConversationAction::exchange};
      block.dataLength = copyBytes(block.dataArea(), asBytes(data));
      const auto result = ConvResult{task.taskArea().appcProtocol.get()(&block, &task.taskArea(), &block)};
      outcome = {result, block.action, std::string(asText(block.data()))};
    });
    // Without a script nobody accepts the connection, which suits a test whose listener is closed;
    // how the task ended is then not checked.
    if (script) {
      Partner partner(net::acceptFrom(listener));
      partner.expect(Message::attach);
      script(partner);
      EXPECT_EQ(ended.get(), "");
    } else {
      ended.get();
    }
    return outcome;
  }

  net::Socket listener = net::listenOn("0");
  std::optional<HostedMonitor> monitor;
};

TEST_F(OutgoingConversation, CarriesLongRecordsInTwoParts) {
  // 32763 bytes and the four-byte prefix make 32767, or 7FFF, the most that fits in one part. One
  // byte more needs a second part, and the first then starts with FFFF: the same length with the
  // top bit set.
  for (const std::size_t length : {32763, 32764, 39000}) {
    std::string data(length, 0);
    // The pattern repeats after 251 bytes, which does not divide the length of a part, so parts
    // that are swapped or joined at the wrong place do not compare equal.
    for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<char>(i % 251);
    const Outcome echoed = exchange(data, 40000, [&](Partner& partner) {
      std::vector<std::string> parts{partner.expect(Message::record)};
      if (length > 32763) parts.push_back(partner.expect(Message::record));
      EXPECT_THAT(parts[0], StartsWith(length > 32763 ? "FFFF12F2" : "7FFF12F2"));
      partner.expect(Message::turn);
      for (const std::string& part : parts) partner.send(Message::record, fromHex(part));
      partner.send(Message::turn);
      partner.expect(Message::abend);  // the task left the conversation open
    });
    EXPECT_EQ(echoed.result, ConvResult::done);
    // Compared inside EXPECT_TRUE so that a failure does not print tens of thousands of bytes.
    EXPECT_TRUE(echoed.data == data) << length;
  }
}

TEST_F(OutgoingConversation, TrustsNoLengthOfThePartners) {
  os::setClockSpeed(50);
  // The first three records are 5 bytes long but claim other lengths: 8001 is 1 without its top
  // bit, less than the prefix; FF00 is 7F00 without it, and 0100 is 256. The fourth is well
  // formed, but its 12 bytes exceed the room of 8. In the last, a part of FFFF bytes sits in a
  // record of 48.
  const struct {
    Message message;
    std::string data;
    ConvResult result;
  } kCases[] = {
      {Message::record, "800112F241", ConvResult::transferFailed},
      {Message::record, "FF0012F241", ConvResult::transferFailed},
      {Message::record, "010012F241", ConvResult::transferFailed},
      {Message::record, "001012F2 414141414141414141414141", ConvResult::recordTooLong},
      {Message::rejection, "080F6051", ConvResult::securityRefused},
      {Message::abend, "003012E1 FFFF" + std::string(84, '0'), ConvResult::partnerError},
  };
  for (const auto& test : kCases) {
    const Outcome outcome =
        exchange("ask", 8, [&](Partner& partner) { partner.send(test.message, fromHex(test.data)); });
    EXPECT_EQ(outcome.result, test.result) << test.data;
    // Nothing of a refused frame may reach the task's buffer.
    EXPECT_EQ(outcome.data, "") << test.data;
  }
}

TEST_F(OutgoingConversation, BringsBackThePartnersErrorText) {
  os::setClockSpeed(50);
  // A room of 18 holds the ten bytes of orders and eight of text, so the message is cut after its
  // number.
  const Outcome outcome = exchange("ask", 18, [](Partner& partner) {
    partner.send(Message::abend, fromHex("005812E1 0002 0052" + ebcdicHex(padded("QRN6205E and more", 80))));
  });
  EXPECT_EQ(outcome.result, ConvResult::partnerError);
  EXPECT_EQ(outcome.action, ConversationAction::errorTextFound);
  EXPECT_EQ(outcome.data, "\x11\x29\x22\x1D\x20\x11\x5D\x21\x1D\x38QRN6205E");

  // Closes the listening socket, so the next allocation finds nobody at the configured port.
  listener = {};
  EXPECT_EQ(exchange("ask", 8, nullptr).result, ConvResult::retryAllocation);
}

// What a partner sends with its error, in hexadecimal.
std::string logData(std::string_view text) { return "005812E1 0002 0052" + ebcdicHex(padded(text, 80)); }

// Ten bytes that come before the text in the buffer and count against its room.
const std::string kOrders = "\x11\x29\x22\x1D\x20\x11\x5D\x21\x1D\x38";

// The error log holds every partner's texts of the day; a failure shows only the one that came with it.
TEST_F(OutgoingConversation, ShowsOnlyTheTextThatCameWithTheFailure) {
  os::setClockSpeed(50);
  const struct {
    Message message;
    std::string data;
    ConversationAction action;
    std::string text;
  } kFailures[] = {
      {Message::error, logData("QRN6201E The partner system has no connection for this LU"),
       ConversationAction::errorTextFound, kOrders + "QRN6201E"},
      {Message::abend, "", ConversationAction::exchange, ""},
      {Message::error, logData("QRN6203E The partner system has no free session for this LU"),
       ConversationAction::errorTextFound, kOrders + "QRN6203E"},
  };
  // The middle failure brings no text. It must leave data and action as they were, although the
  // log holds the message of the first.
  for (const auto& failure : kFailures) {
    const Outcome outcome =
        exchange("ask", 18, [&](Partner& partner) { partner.send(failure.message, fromHex(failure.data)); });
    EXPECT_EQ(outcome.result, ConvResult::partnerError) << failure.data;
    EXPECT_EQ(outcome.action, failure.action) << failure.data;
    EXPECT_EQ(outcome.data, failure.text) << failure.data;
  }
}

// Adds an entry as a log written before entries named their conversation holds it.
void logAsBefore(const std::string& logDataHex) {
  const std::string path = os::hostPath(kErrorLogPath);
  std::string log = readFile(path);
  ErrorLogHeader header{};
  // An empty log leaves the header at zero, and the next line then takes the position of the first
  // entry.
  copyBytes(bytesOf(header), asBytes(log));
  // Cuts off whatever lies behind the newest entry, or pads a new log up to where entries begin,
  // so that the append lands in the right place.
  log.resize(std::max<std::size_t>(header.newestPosition + header.newestLength, kFirstErrorPosition));

  const std::vector<Byte> data = fromHex(logDataHex);
  const os::DateTime now = os::dateTime();
  const ErrorLogEntry entry{.mark = ErrorLogEntry::kMark,
                            .previousLength = header.newestLength,
                            .dataLength = static_cast<std::uint16_t>(data.size()),
                            .date = {now.day, now.month, now.year},
                            .component = ErrorLogEntry::kComponent};
  // Must be set before the append, while the log's size is still the position at which the new
  // entry will start.
  header = {static_cast<std::uint32_t>(log.size()), static_cast<std::uint16_t>(sizeof entry + data.size())};
  // The entry goes to the end and the header over the old one in the same string, so a single
  // write stores both.
  log.append(asText(bytesOf(entry))).append(asText(data)).replace(0, sizeof header, asText(bytesOf(header)));
  writeFile(path, log);
}

// Such a log's entries of the day go with any failure that they are newer than.
TEST_F(OutgoingConversation, TakesATextOfALogFromBeforeThatCameDuringTheConversation) {
  os::setClockSpeed(50);
  // Logged before the conversation exists, so this text must not be shown.
  logAsBefore(logData("QRN6201E The partner system has no connection for this LU"));
  const Outcome outcome = exchange("ask", 18, [](Partner& partner) {
    // The script runs after the attach has arrived, so this entry falls within the conversation.
    // The abend that follows carries no text, which leaves the log as its only source.
    logAsBefore(logData("QRN6203E The partner system has no free session for this LU"));
    partner.send(Message::abend);
  });
  EXPECT_EQ(outcome.result, ConvResult::partnerError);
  EXPECT_EQ(outcome.action, ConversationAction::errorTextFound);
  EXPECT_EQ(outcome.data, kOrders + "QRN6203E");
}

// A verb that a program builds itself is issued as it stands, and comes back as the subsystem left it.
TEST(PassThrough, GivesBackTheVerbAsItWasLeft) {
  configure();
  HostedMonitor monitor;
  const std::string abend = monitor.run([](Task& task) {
    ConvRequest block{.size = sizeof block, .state = ConversationState::reset, .action = ConversationAction::verb};
    const auto pass = [&](const auto& verb) {
      // Filled with 'x' beforehand, so that finding blanks afterwards proves that the handler
      // wrote them.
      AppcPassThrough through{AppcPassThrough::kMark, {}, Name<97>::filled('x')};
      through.vcb.as<std::remove_cvref_t<decltype(verb)>>() = verb;
      task.taskArea().appcProtocol.get()(&block, &task.taskArea(), reinterpret_cast<ConvRequest*>(&through));
      EXPECT_EQ(through.rest, Name<97>::blank());
      return through.vcb;
    };
    Vcb started = pass(TpStarted{{Operation::tpStarted}, "HERE", {}, TpName(nameToEbcdic(padded("CPMI", 64)))});
    ASSERT_EQ(started.header.primary, Primary::ok);
    const TpId program = started.as<TpStarted>().tpId;
    EXPECT_NE(program, TpId{});
    EXPECT_EQ(pass(TpEnded{{Operation::tpEnded}, program}).header.primary, Primary::ok);
    // The program has already ended, so the same verb now fails; the subsystem's refusal has to
    // come back in the block just as a success does.
    EXPECT_EQ(pass(TpEnded{{Operation::tpEnded}, program}).header.primary, Primary::parameterCheck);
  });
  EXPECT_EQ(abend, "");
}

// The names come from the communications subsystem's configuration: its LU, and its partners in network KOVANET.
TEST(LuNames, AreLookedUpByAlias) {
  configure();
  HostedMonitor monitor;
  const std::string abend = monitor.run([](Task& task) {
    using Function = LuNameRequest::Function;
    // Function 1 finds the local LU and 2 a partner; asking either for the other's name fails,
    // with 6 and 7. An unknown function gives 1. The alias in small letters checks that case does
    // not matter.
    const struct {
      std::uint16_t function;
      Name<8> alias;
      std::uint16_t result;
      Name<8> name;  // only with result 0
    } cases[] = {
        {1, "here", 0, "HERE"}, {2, "THERE", 0, "THERE"}, {1, "THERE", 6, ""}, {2, "HERE", 7, ""}, {3, "HERE", 1, ""},
    };
    for (const auto& test : cases) {
      // The result starts as 0xFFFF, which no case expects, so a call that sets nothing is
      // noticed.
      LuNameRequest request{Function{test.function}, test.alias, 0xFFFF, ""};
      task.taskArea().luNameEntry.get()(&task.taskArea(), &request);
      EXPECT_EQ(request.result, test.result) << test.alias.view() << test.function;
      if (test.result == 0) {
        EXPECT_EQ(request.name, test.name) << test.alias.view();
      }
    }
  });
  EXPECT_EQ(abend, "");
}

}  // namespace
}  // namespace kova::test
