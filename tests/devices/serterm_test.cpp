// The serial terminal by itself, against a scripted display.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <future>

#include "platform/gate/os32gate.h"
#include "platform/process/thread.h"
#include "terminal/stream/builder.h"
#include "tests/devices/rig.h"
#include "tests/devices/scripted_display.h"
#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"

namespace kova::test {
namespace {

using namespace std::string_literals;
using namespace testing;
using namespace stream::attribute;
using enum TerminalCommand;
using stream::Builder;

const DisplayScript kScanCodeDisplay{.model = " \r\r\r\r\r"};
const std::string kClear = "\033\":\033L\0334@";
const std::string kCursorHome = "\033Y  ";

// The text is filled up to 44 characters, so X SYSTEM gets 36 blanks after it. A longer text must
// not be given, since the count of blanks would wrap round.
std::string statusLine(std::string_view text) {
  return "\033=1B\xFEX001 " + std::string(text) + std::string(44 - text.size(), ' ') + "\033=\033#;";
}

class Serterm : public Test {
 protected:
  // The order matters: COM1 must have its path and the display must have made its link before the
  // rig opens the port.
  void plugIn(const DisplayScript& script, std::uint32_t speed = 9600, unsigned columns = 80) {
    mapDevices();
    display_.emplace(script);
    rig_.emplace(model::ScreenStorage::display(24, columns));
    rig_->useSerialLine(speed);
  }

  // The first request sets the display up. What that sends and logs is thrown away, so a test sees
  // only the effects of its own requests. A failed assertion leaves only this function, not the
  // test that called it.
  void start(const DisplayScript& script = {}, unsigned columns = 80) {
    plugIn(script, 9600, columns);
    rig_->run(eraseWrite);
    ASSERT_EQ(rig_->io().command, eraseWrite);
    display_->take();
    rig_->log();
  }

  std::string sentFor(TerminalCommand command, const Builder& orders, char control = ' ') {
    rig_->run(command, orders.string(), control);
    return display_->take();
  }

  // The keys are sent before the read begins and wait in the line until the terminal takes them.
  std::string replyTo(std::string_view keys) {
    display_->press(keys);
    return rig_->run(readModified);
  }

  std::optional<ScriptedDisplay> display_;
  // Declared after the display, the rig is destroyed first, while the far end of its line still
  // exists.
  std::optional<Rig> rig_;
};

TEST_F(Serterm, FindsASlowerDisplayAndSetsItUp) {
  initWorkDirectory();
  // The port is opened at 19200 but the script answers at 9600, so the terminal has to search for
  // the speed. Its queries are absent from the expected text because the display removes them.
  plugIn({.status = ".( 8", .model = " "}, 19200);
  EXPECT_EQ(sentFor(write, Builder().at(2, 1).text("ABC")),
            statusLine("X SYSTEM") + "\033 r!! 8\"P" + kClear + "\033X! ABC" + kCursorHome);
  EXPECT_EQ(rig_->io().command, write);
  EXPECT_THAT(rig_->log(), ElementsAre("QRN3611W Display found at 9600 bits per second", StartsWith("QRN3613I Found")));
}

struct SetUpCase {
  const char* name;
  DisplayScript script;
  TerminalCommand result;
  std::vector<std::string> log;  // without a message file
};

class SertermSetUp : public Serterm, public WithParamInterface<SetUpCase> {};

TEST_P(SertermSetUp, EndsAsTheAnswersSay) {
  // The port is opened at the script's own speed, so no search for it gets into the expected log.
  plugIn(GetParam().script, GetParam().script.speed);
  rig_->run(eraseWrite, "HELLO");
  EXPECT_EQ(rig_->io().command, GetParam().result);
  EXPECT_EQ(rig_->log(), GetParam().log);
  // Comparing the two truths checks both ways: the text must arrive when the set-up succeeds and
  // must not when it fails.
  EXPECT_EQ(display_->take().find("HELLO") != std::string::npos, GetParam().result == eraseWrite);
}

// A warning does not settle the result: Warnings logs three and still writes, while Conflict logs
// QRN3606W and fails. A missing model answer, as in NoModel, is no failure either.
INSTANTIATE_TEST_SUITE_P(
    , SertermSetUp,
    Values(SetUpCase{"Colour", {.hasColour = true}, eraseWrite, {"QRN3614I"}},
           SetUpCase{"Warnings", {.status = ".((  \r"}, eraseWrite, {"QRN3610W", "QRN3607W", "QRN3608W", "QRN3616I"}},
           SetUpCase{"NoModel", {.speed = 3600, .status = "+( 8\r\r", .model = ""}, eraseWrite, {"QRN3617I"}},
           SetUpCase{"Parity", {.status = "., 8\r\r"}, failed, {"QRN3605E EVEN", "QRN3616I"}},
           SetUpCase{"Line", {.status = ".  8\r\r"}, failed, {"QRN3604E", "QRN3616I"}},
           SetUpCase{"Conflict", {.status = ".8 8\r\r"}, failed, {"QRN3606W", "QRN3616I"}},
           SetUpCase{"ShortAnswer", {.speed = 110, .status = "\"( "}, failed, {"QRN3603E"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Serterm, ALostDisplayIsReportedOnceAndGetsItsScreenBack) {
  start();
  rig_->run(eraseWrite, "KEPT");
  // The read blocks until a key comes or the line is lost, so it needs a thread of its own.
  auto waiting = std::async(std::launch::async, [this] { rig_->run(readModified); });
  // The empty status line shows that the read has begun. Without this wait the display might be
  // gone before there is a read to interrupt.
  EXPECT_TRUE(display_->shows(statusLine("")));
  display_.reset();
  waiting.get();
  EXPECT_EQ(rig_->io().command, failed);
  // Further requests fail as well but log nothing more. The write still changes the stored screen,
  // which is why LATER turns up when the display is back.
  for (const TerminalCommand command : {readModified, write}) {
    rig_->run(command, Builder().at(10).text("LATER").string());
    EXPECT_EQ(rig_->io().command, failed);
  }
  EXPECT_THAT(rig_->log(), ElementsAre("QRN3603E"));
  EXPECT_FALSE(std::filesystem::exists(workPath("port")));

  // This is a new pseudo-terminal under the same link, so the old descriptor is of no use and the
  // port has to be opened again.
  display_.emplace();
  rig_->run(readModified);  // opens the port again
  rig_->run(readModified);
  EXPECT_EQ(rig_->io().command, terminalReturned);
  EXPECT_THAT(rig_->log(), ElementsAre("QRN3616I", "QRN3612I"));
  EXPECT_THAT(display_->take(), AllOf(HasSubstr(kClear + "KEPT"), HasSubstr("LATER")));
}

TEST_F(Serterm, AnXoffFromBeforeTheSetUpDoesNotHoldIt) {
  plugIn({});
  // \023 is XOFF, which can stop output on a terminal line. It is waiting there before the first
  // request sets the line up.
  display_->press("\023");
  EXPECT_THAT(sentFor(eraseWrite, Builder().text("HELLO")), HasSubstr("HELLO"));
}

TEST_F(Serterm, AFailingReadHasAResultOfItsOwn) {
  start();
  const int writeOnly = open(workPath("port").c_str(), O_WRONLY | O_NOCTTY);
  // The module's descriptor keeps its number but now stands for a write-only opening of the same
  // line, so writes go on working and only reads fail. That gives portReadFailed, where a lost
  // line gives failed.
  dup2(writeOnly, gate::openFile(rig_->record().portHandle)->descriptor());
  close(writeOnly);
  replyTo("x");
  EXPECT_EQ(rig_->io().command, portReadFailed);
  EXPECT_THAT(rig_->log(), ElementsAre(StartsWith("QRN3602E")));
}

TEST_F(Serterm, SendsOnlyWhatTheDisplayLacks) {
  start(kScanCodeDisplay, 132);
  const std::string ten = "0123456789";
  const auto blanks = [](std::size_t count) { return std::string(count, ' '); };
  // The cases build on each other, since each is compared with what the earlier ones left on the
  // display: after ABC, the text ABCDE costs only DE. Row and column are sent as 32 plus their
  // number from 0, so row 2, column 1 becomes an exclamation mark and a blank. A run of 20 blanks
  // goes out as a short sequence, one of 11 as it is. The builder needs the same 132 columns as
  // the rig for its positions to agree.
  const std::pair<Builder, std::string> cases[] = {
      {Builder(132).at(2, 1).text("ABC"), "\033X! ABC" + kCursorHome},
      {Builder(132).at(2, 1).text("ABCDE"), "DE" + kCursorHome},
      {Builder(132).at(3, 1).text(ten + blanks(20)), "\033X\" " + ten + "\033 z@T @" + kCursorHome},
      {Builder(132).at(4, 1).text(ten + blanks(11)), "\033X# " + ten + blanks(11) + kCursorHome},
      {Builder(132).at(5, 1).colour(Colour::red).highlight(Highlight::reverse).text("R"),
       "\033X$ \0334IR" + kCursorHome},
      {Builder(132).at(5, 2).raw(asBytes("\x1F\x42?\x1F\x41?G\033\007")), "\0334@G  " + kCursorHome},
      {Builder(132).at(24, 100).cursor(), "\033y 7#C"},
  };
  for (const auto& [orders, sent] : cases) EXPECT_EQ(sentFor(write, orders), sent);

  // After a clear the 30 blanks are already on the display, so only A is sent. The control 'D'
  // adds the bell at the end.
  EXPECT_EQ(sentFor(eraseWrite, Builder().text("A" + blanks(30)), 'D'), kClear + "A" + kCursorHome + "\a");
  EXPECT_EQ(sentFor(readModifiedAll, Builder().text("ignored")), "");
  EXPECT_THAT(sentFor(write, Builder().field(kDark).text("secret").field(0)), Not(HasSubstr("secret")));
}

TEST_F(Serterm, AColourDisplayGetsColoursAndItsSetUpAfterEachClear) {
  start({.hasColour = true});
  EXPECT_EQ(
      sentFor(write, Builder().colour(Colour::red).highlight(Highlight::reverse).text("R" + std::string(40, ' '))),
      "\0334! DR\033   !) " + kCursorHome);
  EXPECT_EQ(rig_->record().orders, ScrnDesc::Orders::basic);
  // The clear is followed by the set-up sequence again, this time with no write in the data to
  // cause it.
  EXPECT_EQ(sentFor(eraseWrite, Builder()), "\033\":\033L\0334 \"@\033!9LJ" + kCursorHome);
}

// A case that leaves out the typed text expects an empty reply.
struct KeyCase {
  std::string bytes;
  Aid aid;
  std::string typed;
};

TEST_F(Serterm, DecodesCharactersAndEscapeSequences) {
  start();
  // In the axyc case, two steps left from behind abc reach b, which is deleted; insertion then
  // puts xy before c. In the last one, the backspace lets c replace b, and erasing from the second
  // place on leaves a. Reads ended by PA2 or Clear return no text, although x was typed. An escape
  // with nothing after it counts as Clear.
  for (const KeyCase& c : {KeyCase{"\033a\r", Aid::pf1},
                           {"\033l\r", Aid::pf12},
                           {"\033 a\r", Aid::pf13},
                           {"\033\"l\r", Aid::pf24},
                           {"\033!a\r\033!\033b\r\033!A\033x\033c\r", Aid::pf3},
                           {"x\033n\r", Aid::pa2},
                           {"x\033L\r", Aid::clear},
                           {"x\033", Aid::clear},
                           {"abc\033D\033D\033Q\033Pxy\0338\r", Aid::enter, "axyc"},
                           {"egg\023\021\n", Aid::enter, "egg"},
                           {"ab\bc\033H\033C\033I\n", Aid::enter, "a"}}) {
    SCOPED_TRACE(PrintToString(c.bytes));
    rig_->run(eraseWrite);
    EXPECT_EQ(replyTo(c.bytes), c.typed);
    EXPECT_EQ(rig_->io().aid(), c.aid);
  }
}

TEST_F(Serterm, DecodesScanCodes) {
  start(kScanCodeDisplay);
  const std::string rightCtrl = "\xE0\x1D\xE0\x9D";
  // A key's release is its press code plus 0x80, as in 1E and 9E for the letter a. In the first
  // case 2A holds Shift for B and the exclamation mark until AA lets it go, so 05 gives a plain 4.
  // In the second, 3A turns on Caps Lock, which changes the letter but not the digit: A1.
  for (const KeyCase& c : {KeyCase{"\x1E\x9E\x2A\x30\xB0\x02\x82\xAA\x05\x85" + rightCtrl, Aid::enter, "aB!4"},
                           {"\x3A\xBA\x1E\x9E\x02\x3A\xBA\x54\x3B\xBB", Aid::pf1, "A1"},
                           {"\x1E\x30\xE0\x4B\xE0\xCB\xE0\x53\xE0\x35\x58\xD8", Aid::pf12, "a/"},
                           {"\x11\x13\x67\x65\x3B", Aid::pf1, "wr"},
                           {"\x38\x3C\xBC\xB8", Aid::pf14},
                           {"\x1D\x3B\xBB\x9D", Aid::pa1},
                           {"\xE1\x1D\x45\xE1\x9D\xC5", Aid::clear},
                           {"\x4D\x1E\x3D", Aid::pf3, "a"}}) {
    SCOPED_TRACE(PrintToString(c.bytes));
    rig_->run(eraseWrite);
    EXPECT_EQ(replyTo(c.bytes), c.typed);
    EXPECT_EQ(rig_->io().aid(), c.aid);
  }
  // Nothing was taken during the loop, so this searches the output of all the cases for the two
  // marks, which stand at neighbouring places of the status line.
  EXPECT_THAT(display_->take(), AllOf(HasSubstr(statusLine(std::string(33, ' ') + "!")),
                                      HasSubstr(statusLine(std::string(34, ' ') + "A"))));
}

TEST_F(Serterm, InsertedTextIsShownAndSentButErasedFieldsAreNot) {
  start();
  rig_->run(eraseWrite, Builder().field(0).cursor().text("BC").at(10).field(kProtected).string());
  // The reply names where the field's text begins: its attribute is at position 0, so the text is
  // at 1, coded as a blank and A. The rest is the typed A followed by BC, which insertion has
  // moved along.
  EXPECT_EQ(replyTo("\033PA\n"), "\x11 AABC");
  EXPECT_THAT(display_->take(), HasSubstr("ABC"));
  // Erasing also takes back the mark that the field was changed, so the next Enter sends nothing.
  rig_->run(eraseAllUnprotected);
  EXPECT_EQ(replyTo("\n"), "");
}

TEST_F(Serterm, AReadWithoutAKeyEndsWhenAskedAndRestoresThePriority) {
  start();
  rig_->run(readUnsolicited);
  EXPECT_EQ(rig_->io().command, readModified);
  EXPECT_EQ(rig_->io().aid(), Aid::absent);
  // With the stop requested, a read that would wait for a key ends as failed.
  rig_->record().requestStop(true);
  rig_->run(readModified);
  EXPECT_EQ(rig_->io().command, failed);
  // The module runs on the test's own thread, so a priority that it did not put back would show
  // here.
  EXPECT_EQ(os::priority(), os::Priority{});
}

// Entry and exit carry the request's fields from its length on; the exit adds the thread's priority.
TEST_F(Serterm, TracesEachRequestAndOnlyTracesAnUnknownCommand) {
  start(kScanCodeDisplay);
  rig_->request.eibTaskN = Packed<4>(37);
  rig_->traceEverything();
  const std::string screen = rig_->run(readBuffer);
  // Drops the traces of the readBuffer above, so that only those of the next request are compared.
  rig_->traces();
  rig_->io().cursor = 0x0102;
  rig_->run(readModifiedAll, "", 'Q');
  EXPECT_THAT(rig_->traces(), ElementsAre("36S01 37 24 000002013A510020", "36S04 37 02 4420202020202020",
                                          "36S02 37 20 000002013A510002"));
  EXPECT_EQ(display_->take(), "");
  EXPECT_EQ(rig_->run(readBuffer), screen);
}

TEST_F(Serterm, AFailedPrintClosesTheDeviceAndTheNextOneTriesAgain) {
  start();
  // Listing the directory takes a descriptor too, but it does so in both counts, so they differ
  // only if the print leaves one open.
  const auto openFiles = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
  const auto before = openFiles();
  // Opening /dev/full succeeds and writing to it fails, so the error comes only after the device
  // has been opened.
  mapDevices("/dev/full");
  rig_->run(eraseWrite, "HELLO", 'Q');
  EXPECT_EQ(rig_->record().printHandle, ScrnDesc::kPrinterFailed);
  EXPECT_EQ(openFiles(), before);

  mapDevices();
  EXPECT_THAT(sentFor(eraseWrite, Builder().text("HELLO"), 'Q'), HasSubstr(statusLine("X PRINT")));
  rig_->run(eraseWrite, "A\nB\n\x19", 'H');
  // HELLO is there once, since the first attempt went to the other device, and is filled up to 40
  // columns. The control 'Q' left the printer open; the request with 'H' ends the job and closes
  // it.
  EXPECT_EQ(readFile(workPath("printed.txt")), "\r\nHELLO" + std::string(35, ' ') + "\r\n\r\nA\r\nB\r\n\r\n");
  EXPECT_EQ(rig_->record().printHandle, ScrnDesc::kPrinterClosed);
}

}  // namespace
}  // namespace kova::test
