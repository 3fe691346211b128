// A real monitor that a scripted partner calls.
#include <filesystem>

#include "tests/lan/peer.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

const std::string kLinkToUpper = "0D430E020000 06000000000000 000802E4D7D7C5D9 0005040002 0005066F6B";
const std::string kLinkReply = "07430E02000000 0005064F4B";
const std::string kNativeLink = "0D430E020000 06000000000000 000802 5550504552 0005040002 0005066F6B";
const std::string kWriteRecord = "0D4306040000 06000000000000 000802C6C9D3C5C1 0005084B32 0007044B324142";
const std::string kReadRecord = "0D4306020000 06000000000000 000802C6C9D3C5C1 0005084B32 0005060004";
const std::string kSync = "E2E8D5C3";

class Listening : public testing::Test {
 protected:
  Listening() {
    writeFile(workPath("kova.toml"), readFile(workPath("kova.toml")) + "SYSC = '1'\nSYSD = '1'\n");
    define("file FILEA keyLength=2 recordLength=4");
    monitor.emplace();
  }

  Peer bound(std::string_view caller = "SBBBBSYSB") {
    Peer peer(systems.nearPort);
    EXPECT_THAT(peer.ask(bindFrom(caller)), StartsWith("8200"));
    return peer;
  }

  TwoSystems systems;
  std::optional<MonitorProcess> monitor;
};

TEST_F(Listening, InstallsAPartnerForAsLongAsItsSessionLasts) {
  Peer peer(systems.nearPort);
  EXPECT_EQ(peer.ask(bindFrom("SCCCCSYSC")), sized(128, "8200" + hexOf("CCCCSYSC    ")));
  EXPECT_TRUE(monitor->waitForLog("QRN5802I System SYSC"));
  EXPECT_EQ(peer.ask(attachMessage("0100", kLinkToUpper)), dataMessage("0100", kLinkReply));
  EXPECT_EQ(peer.ask(attachMessage("0200", kLinkToUpper)), dataMessage("0200", kLinkReply));
  EXPECT_EQ(peer.ask(dataMessage("0100", kSync)), dataMessage("0100", kSync, "01"));
  EXPECT_EQ(peer.ask(dataMessage("0100", kSync)), endMessage("0100"));

  Peer namesake(systems.nearPort);
  EXPECT_EQ(namesake.ask(bindFrom("SCCCCSYSD")), sized(128, "82FD"));
  EXPECT_TRUE(monitor->waitForLog("QRN5804E No connection could be installed for system SYSD"));
  EXPECT_EQ(namesake.ask("04"), Peer::kHungUp);
  EXPECT_EQ(peer.ask(attachMessage("0300", kLinkToUpper)), dataMessage("0300", kLinkReply));

  peer.hangUp();
  EXPECT_TRUE(monitor->waitForLog("QRN5803I System SYSC"));
  bound("SCCCCSYSD");
}

TEST_F(Listening, ServesNothingToACallerThatItHasRefused) {
  Peer genuine = bound();
  Peer stranger(systems.nearPort);
  EXPECT_EQ(stranger.ask(bindFrom("SBBBBSTRANGER")), sized(128, "82FE"));
  EXPECT_TRUE(monitor->waitForLog("QRN5815E System STRANGER"));
  EXPECT_EQ(stranger.ask(attachMessage("0100", kWriteRecord)), endMessage("0100"));
  EXPECT_EQ(stranger.ask("04"), Peer::kHungUp);

  EXPECT_EQ(genuine.ask(attachMessage("0100", kReadRecord)), dataMessage("0100", "0843060200000181"));
  EXPECT_THAT(monitor->log(), Not(HasSubstr("QRN580")));
}

TEST_F(Listening, BelievesNoLengthAndOutlivesStrayMessages) {
  Peer peer = bound();
  for (int i = 0; i < 8; ++i) peer.send(sized(128, "8200"));
  peer.send("77");
  peer.send(endMessage("0900"));
  EXPECT_EQ(peer.ask(sized(70, "01 0100 FFFF C3D7D4C9")), endMessage("0100"));
  EXPECT_EQ(peer.ask("01 0200 00"), endMessage("0200"));
  EXPECT_EQ(peer.ask(attachMessage("0300", kLinkToUpper)), dataMessage("0300", kLinkReply));
  EXPECT_EQ(peer.ask(attachMessage("0300", kLinkToUpper)), endMessage("0300"));
  EXPECT_EQ(peer.ask(sized(30, "02 0300 0900")), endMessage("0300"));
  EXPECT_EQ(peer.ask(attachMessage("0400", sized(20000, kLinkToUpper))), endMessage("0400"))
      << "larger than the task's buffer";

  for (const std::string& fatal : {std::string(), std::string("0301"), sized(43009, "02")}) {
    EXPECT_EQ(bound().ask(fatal), Peer::kHungUp);
  }
  for (const char* shortBind : {"8132", "3130 53"}) EXPECT_EQ(Peer(systems.nearPort).ask(shortBind), Peer::kHungUp);
  EXPECT_EQ(monitor->stop(), 0);
}

TEST_F(Listening, StartsOnlyListedTransactionsForGenuineUsers) {
  defineUser("ADA", "SECRET");
  defineConnection("DDDD", "SYSD", LinkType::netbios, AttachSecurity::verify);
  Peer verified = bound("SDDDDSYSD");
  EXPECT_EQ(verified.ask(attachMessage("0100", kLinkToUpper)), endMessage("0100"));
  const std::string ada = "C3D7D4C9 C1C4C140404040404040 E2C5C3D9C5E340404040";
  EXPECT_EQ(verified.ask(attachMessage("0200", kLinkToUpper, ada)), dataMessage("0200", kLinkReply));

  Peer native = bound("RCCCCSYSC");
  EXPECT_EQ(native.ask(attachMessage("0100", kNativeLink, hexOf("CPMIADA       WRONG"))), endMessage("0100"));
  EXPECT_EQ(native.ask(attachMessage("0200", kNativeLink, hexOf("CECI"))), endMessage("0200"));
  EXPECT_EQ(native.ask(attachMessage("0300", kNativeLink, hexOf("CPMIADA       SECRET    "))),
            dataMessage("0300", kLinkReply));
}

// Here the transaction is defined to run on the caller's own system, which this one does not route to.
TEST(ListeningForARemoteTransaction, LogsWhyItIsNotStarted) {
  const TwoSystems systems;
  std::string settings = readFile(workPath("kova.toml"));
  settings.insert(settings.find('\n') + 1, "transactions = ['PRI2']\n");
  writeFile(workPath("kova.toml"), settings);
  define("transaction PRI2 remoteSystem=BBBB remoteName=RRRR");
  MonitorProcess monitor;

  Peer peer(systems.nearPort);
  EXPECT_THAT(peer.ask(bindFrom("SBBBBSYSB")), StartsWith("8200"));
  EXPECT_EQ(peer.ask(attachMessage("0100", kLinkToUpper, "D7D9C9F2")), endMessage("0100"));
  EXPECT_TRUE(monitor.waitForLog(
      "Transaction PRI2 was not started for system SYSB: it is defined to run on a partner system\n"));
}

TEST_F(Listening, UndoesTheWorkOfAPartnerThatVanishes) {
  Peer peer = bound();
  EXPECT_THAT(peer.ask(attachMessage("0100", kWriteRecord)), StartsWith("020100"));
  EXPECT_THAT(peer.ask(dataMessage("0100", kReadRecord)), HasSubstr("4B324142"));
  peer.hangUp();
  EXPECT_TRUE(monitor->waitForLog("ATNI"));
  EXPECT_EQ(bound().ask(attachMessage("0100", kReadRecord)), dataMessage("0100", "0843060200000181"));
}

TEST_F(Listening, SpeaksLevel1) {
  const auto conversation = [&] {
    Peer peer(systems.nearPort);
    EXPECT_EQ(peer.ask(sized(34, hexOf("10SYSB    ") + "C3D7D4C9")), "0000");
    return peer;
  };
  Peer peer = conversation();
  peer.send("0000" + lengthOf(kLinkToUpper) + "0000");
  EXPECT_EQ(peer.ask(kLinkToUpper), "00000C000000");
  EXPECT_EQ(peer.receive(), plain(kLinkReply));
  peer.send(kSync);
  EXPECT_EQ(peer.ask("0000 0000 0000"), "010004000000") << "data before its header";
  EXPECT_EQ(peer.receive(), kSync);

  EXPECT_EQ(conversation().ask("0100 0000 0000"), Peer::kHungUp) << "the flag alone";
  Peer liar = conversation();
  liar.send("0000 FFFF 0000");
  EXPECT_EQ(liar.ask("4142"), Peer::kHungUp);
}

// Without the message file the log still says in words what happened.
TEST(ListeningWithoutTexts, LogsNoMessageIdAlone) {
  const TwoSystems systems;
  writeFile(workPath("kova.toml"), readFile(workPath("kova.toml")) + "SYSC = '1'\n");
  std::filesystem::remove(workPath("DATA/QRNMGFMG.BTR"));
  MonitorProcess monitor;
  Peer peer(systems.nearPort);
  EXPECT_EQ(peer.ask(bindFrom("SCCCCSYSC")), sized(128, "8200" + hexOf("CCCCSYSC    ")));
  EXPECT_TRUE(monitor.waitForLog("Message QRN5802I could not be read from the message file: SYSC\n"));
  EXPECT_THAT(monitor.log(), Not(testing::ContainsRegex("QRN5802I +SYSC")));
}

}  // namespace
}  // namespace kova::test
