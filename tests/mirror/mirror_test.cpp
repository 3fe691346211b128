// The mirror in a real monitor, with a script in place of the link.
#include <gmock/gmock.h>

#include "common/conversation.h"
#include "common/resdefs/conversion_entries.h"
#include "common/service_request.h"
#include "common/terminal_entry.h"
#include "common/trace_access.h"
#include "tests/support/hex.h"
#include "tests/support/hosted/hosted_monitor.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

using command::Task;
using testing::ElementsAre;

// One entry of the record that the tests compare: the action's character, then the data in
// hexadecimal. An action without data is the character alone, as in "X".
std::string said(char action, ConstBytes data) { return action + toHex(data); }

// Action T hands the turn to the partner and waits for its next request, while L is the last thing
// said and takes no further request from the script.
std::string reply(const std::string& digits) { return said('T', fromHex(digits)); }
std::string lastReply(const std::string& digits) { return said('L', fromHex(digits)); }

struct Partner {
  std::vector<std::string> requests;  // after the last, the partner ends the conversation
  LinkType link = LinkType::netbios;
  Name<4> transaction = "CPMI";
  std::string user;
  std::string password;
  // Bytes of data that the buffer holds after its ProtocolRequest. A reply that needs more can't
  // be sent.
  std::uint16_t capacity = 1000;
  bool vanishes = false;  // the link fails instead of ending
  // The last request arrives with the conversation's state already reset, so the mirror has to
  // serve it although there is nobody left to answer.
  bool endsWithLastRequest = false;
};

// What the entries that stand in for the monitor's need; a test holds one conversation at a time.
struct Line {
  // exchange() and service() are plain functions that can't capture anything, so they find their
  // script and leave their findings here. converse() replaces the whole record at its start, and
  // nothing carries over from one conversation to the next.
  Partner partner;
  std::size_t next = 0;
  std::vector<std::string> heard;
  Far<> session = nullptr;
  bool released = false;
} line;

// Plays the partner's side of each call that the mirror makes: notes what was said, then puts the
// next scripted request into the same buffer. The result is 0 for success and 1 for a link that
// has failed.
std::uint16_t exchange(ProtocolRequest* buffer, QrnTaskArea*, ProtocolRequest*) {
  // A receive without data says nothing to the partner and is left out, or else the expected lists
  // would have to begin with it.
  if (buffer->action != ConversationAction::receive || buffer->dataLength != 0) {
    line.heard.push_back(said(static_cast<char>(buffer->action), buffer->data()));
  }
  // These two actions alone expect something back. The others end up below, where the state is
  // reset and the script stays where it is.
  const bool goesOn = buffer->action == ConversationAction::exchange || buffer->action == ConversationAction::receive;
  if (goesOn && line.next < line.partner.requests.size()) {
    buffer->dataLength = copyBytes(buffer->dataArea(), fromHex(line.partner.requests[line.next++]));
    // The index has already moved on, so it equals the size just when the request copied above was
    // the last.
    if (line.partner.endsWithLastRequest && line.next == line.partner.requests.size())
      buffer->state = ConversationState::reset;
    return 0;
  }
  buffer->dataLength = 0;
  buffer->state = ConversationState::reset;
  // Only a call that waits for the partner can notice that the link is gone. A closing action
  // still succeeds when the partner vanishes.
  return goesOn && line.partner.vanishes;
}

void service(QrnTaskArea*, SvcRequest* request) {
  // Overwritten by every request, so it ends up true only if releasing the session was the last
  // service that the mirror asked for.
  line.released = request->asks(svc::kReleaseSession);
  request->answer = line.session;
  request->state = SvcRequest::kSessionReady;
  request->result = SvcResult::done;
}

class MirrorTest : public testing::Test {
 protected:
  // The file, the queue and the user are defined before the monitor is started. FILEA then gets
  // one record, K1, of its full 10 bytes, which the tests read, change or delete.
  MirrorTest() {
    define("file FILEA keyLength=2 recordLength=10");
    define("tdqueue T type=local");
    defineUser("ADA", "SECRET");
    monitor.emplace(std::map<std::string, Program>{
        {"OK", [](Task& task) { copyPadded(task.commarea(), asBytes("OK"), 0); }},
        {"FAIL",
         [](Task& task) {
           // Leaves a change behind on purpose before the abend, so that a test can see whether K9
           // was undone.
           task.write("FILEA", "K9", "K9halfdone");
           task.abend("ABCD");
         }},
        {"KEEP", [](Task& task) { copyPadded(task.commarea(), bytesOf(task.assign<Name<8>>(AssignItem::userId))); }}});
    monitor->run([](Task& task) { task.write("FILEA", "K1", "K1CDEFGHIJ"); });
  }

  // Each action of the mirror with its data, and last the code that it abended with.
  std::vector<std::string> converse(const Partner& partner) {
    // Names the script alone; the position, the record, the session and the release flag fall back
    // to their initial values.
    line = {partner};
    const std::string abend = monitor->run([&](Task& task) {
      std::vector<Byte> memory(sizeof(ProtocolRequest) + partner.capacity);
      *recordIn<ProtocolRequest>(Bytes(memory)) = {.size = static_cast<std::uint16_t>(memory.size()),
                                                   .state = ConversationState::receive,
                                                   .userId = Name<10>(partner.user),
                                                   .password = Name<10>(partner.password)};
      const ConnectionEntry connection{.sysId = "PEER", .linkType = partner.link};
      // The mirror reaches these objects through the addresses lent here, so the loans and what
      // they lend have to outlive the link to SHIPSERV below.
      const Loan buffer(memory), entry(bytesOf(connection)), protocol(exchange), services(service);
      const MirrorSession session{.connection = entry.address<ConnectionEntry>(),
                                  .buffer = buffer.address<ProtocolRequest>()};
      const Loan sessionLoan(bytesOf(session));
      // service() hands this address out as its answer, so it must be set before the mirror runs.
      line.session = sessionLoan.address();
      task.taskArea().lanProtocol = protocol.entry<ProtocolEntry>();
      task.taskArea().serviceEntry = services.entry<ServiceEntry>();
      task.block().eibTrnId = partner.transaction;
      task.link("SHIPSERV");
    });
    EXPECT_TRUE(line.released);
    // An abend code is added after everything that was said. A mirror that ends normally adds
    // nothing.
    if (!abend.empty()) line.heard.push_back(abend);
    return line.heard;
  }

  // Reads in a task of its own after the conversation, so it sees what the mirror's task left in
  // the file. A missing record abends the read, and the abend code makes the result false.
  bool holds(const char* key) {
    Name<10> record;
    return monitor->run([&](Task& task) { task.read("FILEA", key, record); }).empty();
  }

  // The code and the point number of each abend in the trace table.
  static std::vector<std::string> abendsTraced() {
    std::vector<std::string> abends;
    for (const QrnTraceRecord& entry : traceEntries(TraceAttachment::attach("TEST")->taskArea().traceTable)) {
      if (entry.traceId != TraceId("28M09")) continue;
      abends.push_back(std::string(entry.data1.characters().view()) + ' ' + std::to_string(entry.data2.number()));
    }
    return abends;
  }

  std::optional<HostedMonitor> monitor;
};

// An item starts with its length in two bytes, high byte first, which counts itself and the
// one-byte id: 0008 is 2 for the length, 1 for the id 02 and 5 for the name.
const std::string kFileA = "000802C6C9D3C5C1";
// The first byte of a request is the length of its header: 0D is 13, the 6 bytes up to the space
// and the 7 after it. Items follow from there.
const std::string kReadK1 = "0D4306020000 06000000000000" + kFileA + "0005084B31";
const std::string kWriteK2 = "0D4306040000 06000000000000" + kFileA + "0005084B32 000D044B323031323334353637";
const std::string kWritten = reply("07430604000000");
const std::string kLink = "0D430E020000 06000000000000";
// Differs from kLink by the 80 alone, which makes the mirror's answer its last one (L instead of
// T).
const std::string kSyncLink = "0D430E020000 06000000008000";

TEST_F(MirrorTest, ServesFileRequests) {
  // The first read has room for 4 bytes of a 10-byte record, so its reply carries 4 bytes and the
  // full length 000A beside them. The final delete gives a key of one byte, which matches both K1
  // and the K2 written before, hence the count 0002.
  EXPECT_THAT(
      converse({{kReadK1 + "0005060004", "068500000000 0D4306020000 06000000000000" + kFileA + "0005084B37 0005060004",
                 kWriteK2, "0D43060C0000 06000000002000" + kFileA + "0005084B32 0005060007",
                 "0D43060E0000 06000000000000" + kFileA + "00050C0007 0005084B32 0005060020",
                 "064306120000" + kFileA + "0005060007", "0D4306080000 06180000004000" + kFileA + "0004084B"}}),
      ElementsAre(reply("07430602000000 000502000A 0007044B314344 000506000A"), reply("0843060200000181"), kWritten,
                  reply("0743060C000000"), reply("0743060E000000 000502000A 000D044B323031323334353637 0005084B32"),
                  reply("07430612000000"), reply("07430608000000 0005020002")));
  EXPECT_FALSE(holds("K1"));
}

TEST_F(MirrorTest, UpdatesAHeldRecord) {
  const std::string update = "0D4306020000 06000000000004" + kFileA + "0005084B31 0005060002";
  const std::string rewrite = "064306060000" + kFileA + "000D044B313031323334353637";
  const std::string held = reply("07430602000000 000502000A 0005044B31 000506000A");
  // The rewrite names no key and works on the record held by the read before it. Once the hold is
  // given up by 060A, the same rewrite is refused; after a new read it succeeds, and the last read
  // shows the changed record.
  EXPECT_THAT(converse({{update, "0643060A0000" + kFileA, rewrite, update, rewrite, kReadK1 + "0005060020"}}),
              ElementsAre(held, reply("0743060A000000"), reply("0843060600000108"), held, reply("07430606000000"),
                          reply("07430602000000 000502000A 000D044B313031323334353637")));
}

TEST_F(MirrorTest, ServesTheRequestThatComesWithThePartnersEnd) {
  // The write is answered, but the request that undoes it arrives with the end and gets no answer.
  // That K2 is missing afterwards is the only proof that it was served.
  EXPECT_THAT(converse({.requests = {kWriteK2, "D9D6D3D3"}, .endsWithLastRequest = true}), ElementsAre(kWritten));
  EXPECT_FALSE(holds("K2"));
  // Here the write itself comes with the end: one reply, to the first request, and yet K2 is kept.
  EXPECT_THAT(converse({.requests = {"060640000000", kWriteK2}, .endsWithLastRequest = true}), testing::SizeIs(1));
  EXPECT_TRUE(holds("K2"));
}

TEST_F(MirrorTest, ServesQueuesAndStarts) {
  const std::string startInAnHour = "190608024001 00 04C3D7D4C9 00000000 01D9 0600000010000C 4142";
  EXPECT_THAT(converse({{startInAnHour, "080608060000 01D9"}}),
              ElementsAre(reply("100608040001 00 085220202020202020"), reply("070608080001 00")));
  // Reading from the queue of kind 01 takes the record away, so the same read sent twice finds it
  // once and then reports 0100. In these requests the first byte counts the header without the
  // data: 09 is 6 + 1 + 2, and the 41 after it is data.
  EXPECT_THAT(converse({{"09060A020001 02 01D5 41", "0C060A0C0001 02 01D5 020001 4243", "0C060A100001 02 01D5 020010",
                         "09060A020001 01 01E3 4445", "0C060A040001 01 01E3 020010", "0C060A040001 01 01E3 020010"}}),
              ElementsAre(reply("0C060A0A0003 020000 020001"), reply("0C060A0A0003 020000 020001"),
                          reply("11060A080002 0200 020000 020001 020002 4243"), reply("09060A0A0003 010000"),
                          reply("0B060A080002 0100 020002 4445"), reply("09060A0A0003 010100")));
  EXPECT_THAT(
      converse({{"09060A020001 02 01D8 414243", "0F060A040001 02 01D8 020001 020002", "0C060A100001 02 01E7 020010",
                 "09060A060001 02 01D8", "180608024001 00 04D5D6D5C5 0000000000 0600000000000C",
                 "0B0608060000 04D5D6D5C5", "060640000000"}}),
      ElementsAre(reply("0C060A0A0003 020000 020001"), reply("0E060A080002 0200 020001 020001 4142"),
                  reply("09060A0A0003 024000"), reply("09060A0A0003 020000"), reply("070608040001 08"),
                  reply("070608080001 01"), reply("080640040002 2000")));
  // Nearly the same start as the one answered above with 08, but without the 40 in its fifth byte.
  // The failure then has no reply to travel in, so the mirror ends the conversation and abends.
  EXPECT_THAT(converse({{"180608020001 00 04D5D6D5C5 0000000000 0600000000000C"}}), ElementsAre("X", "AISD"));
}

TEST_F(MirrorTest, LinksToProgramsAndReportsTheirFailures) {
  // The COMMAREA is 8 bytes long, but the reply carries only the two that OK filled; the zero
  // bytes at its end are left out.
  EXPECT_THAT(converse({{kLink + "000502D6D2 0005040008", kLink + "000702C6C1C9D3", kLink + "000702D5D6D5C5",
                         "D9D6D3D360C3C4404040", "E2E8D5C360C3C4404040", kSyncLink + "000502D6D2"}}),
              ElementsAre(reply("07430E02000000 0005064F4B"), reply("06430E020000 00070CC1C2C3C4"),
                          reply("0D430E020000 06010000000000"), reply("D9D6D3D3C5C4C2C1C3D2"),
                          reply("C3D6D4D4C9E3E3C5C440"), lastReply("07430E02000000")));
  // No request to undo follows here, and none could after a last reply, so K9 has to be gone
  // without the partner asking. The mirror's own task ends without an abend.
  EXPECT_THAT(converse({{kSyncLink + "000702C6C1C9D3"}}), ElementsAre(lastReply("06430E020000 00070CC1C2C3C4")));
  EXPECT_FALSE(holds("K9"));
  EXPECT_THAT(abendsTraced(), ElementsAre("ABCD 110", "ABCD 110")) << "whatever is being traced";
}

// Each case is wrong in one way, mostly in a length. The key beyond its area, for example, is 0104
// = 260 bytes: 2 for the length, 1 for the id and 257 for the key.
TEST_F(MirrorTest, ABadRequestEndsTheConversationAndUndoesItsWork) {
  const std::pair<const char*, std::string> kCases[] = {
      {"short header", "0543060200"},
      {"prefix alone", "068500000000"},
      {"eighth parameter", "0E0640000000 0000000000000000"},
      {"item beyond the data", kReadK1 + "0009060004"},
      {"no record length", kReadK1},
      {"no record", "0D4306040000 06000000000000" + kFileA + "0005084B33"},
      {"no key", "0D4306020000 06000000000000" + kFileA + "0005060004"},
      {"key beyond its area",
       "0D4306020000 06000000000000" + kFileA + "010408" + std::string(2 * 257, '4') + "0005060004"},
      {"short record number", "0D4306020000 06000000008000" + kFileA + "000608000001 0005060004"},
      {"no file name", "0643060A0000"},
      {"long file name", "0643060A0000 000C02C6C6C6C6C6C6C6C6C6"},
      {"unknown queue kind", "09060A060001 03 01D8"},
      {"short LINK options", "08430E020000 0100 000502D6D2"},
      {"COMMAREA before its length", kLink + "000502D6D2 00040641 0005040008"},
      {"long transaction id", kLink + "000502D6D2 000808C1C1C1C1C1"},
      {"reply beyond the buffer", kLink + "000702D2C5C5D7 0005041000"},
  };
  // The valid write comes first, so each case also shows that finished work is undone. A K2 left
  // over would disturb the next round, which writes the same key.
  for (const auto& [what, request] : kCases) {
    EXPECT_THAT(converse({{kWriteK2, request}}), ElementsAre(kWritten, "X")) << what;
    EXPECT_FALSE(holds("K2")) << what;
  }
  // With the link gone there is nobody to send an X to, so the only trace of the failure is the
  // abend code.
  EXPECT_THAT(converse({.requests = {kWriteK2}, .vanishes = true}), ElementsAre(kWritten, "ATNI"));
  EXPECT_FALSE(holds("K2"));
}

// The wrong password ends the conversation before KEEP is run. With the right one KEEP returns the
// user id that its task runs under, here the three bytes of ADA. The dump must show the received
// buffer but not the password.
TEST_F(MirrorTest, ChecksThePasswordAndKeepsItOutOfDumps) {
  monitor->core().global().mirrorDumps = BufferDumps::on;
  Partner partner{{kLink + "0007024B454550 0005040003"}, LinkType::netbiosNative, "CPMI", "ADA", "WRONG"};
  EXPECT_THAT(converse(partner), ElementsAre("X"));
  partner.password = "SECRET";
  EXPECT_THAT(converse(partner), ElementsAre(reply("07430E02000000 000606414441")));
  EXPECT_THAT(readFile(workPath("DUMP.LOG")), AllOf(testing::HasSubstr("RECV"), Not(testing::HasSubstr("SECRET"))));
}

// The key arrives as D2F1 and has to be converted to find K1. In the reply the first two bytes are
// converted back, the integer at offset 2 has its bytes swapped (4344 becomes 4443), and the fifth
// byte, which no field covers, stays 45.
TEST_F(MirrorTest, ConvertsByTheConversionTable) {
  using namespace resdefs;
  const auto keyOf = [](Name<3> entry) { return ConversionKey{Kind::conversion, "FC", "FILE\xFF", entry, ""}; };
  define(recordOf(ConversionHeader{.key = keyOf("000"), .fields = {1, {{{ConvDataType::character, 0, 2}}}}}));
  monitor->run([&](Task& task) {
    const ConversionDefault entry{keyOf("255"),
                                  {2, {{{ConvDataType::character, 0, 2}, {ConvDataType::integer, 2, 2}}}}};
    task.write(kDataSetName, entry.key, entry);
  });
  EXPECT_THAT(
      converse({.requests = {"0D4306020000 06000000000000" + kFileA + "000508D2F1 0005060005"}, .transaction = "CVMI"}),
      ElementsAre(reply("07430602000000 000502000A 000804D2F1444345 000506000A")));
}

}  // namespace
}  // namespace kova::test
