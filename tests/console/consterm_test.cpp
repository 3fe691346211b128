// The module by itself, with its built-in keys, on a pseudo-terminal whose other end the test holds.
#include "terminal/consterm/consterm.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/console/console.h"
#include "platform/files/module.h"
#include "platform/process/clock.h"
#include "terminal/model/screen.h"
#include "terminal/stream/builder.h"
#include "tests/support/wait.h"

namespace kova {
namespace {

using testing::HasSubstr;
using testing::Not;
using enum TerminalCommand;

// The test plays the person at the keyboard: it writes keys to farEnd_ and reads there what the
// module draws, while the process's own standard input and output are the terminal.
class Consterm : public testing::Test {
 protected:
  void SetUp() override {
    const winsize size{.ws_row = 25, .ws_col = 80};
    int terminal = -1;
    ASSERT_EQ(openpty(&farEnd_, &terminal, nullptr, nullptr, &size), 0);
    // shown() reads until nothing is left; a blocking read would hang there.
    fcntl(farEnd_, F_SETFL, O_NONBLOCK);
    ASSERT_EQ(module_.load("CONSTERM"), Status::ok) << module_.problem();
    // Text still in stdio's buffer would otherwise come out on the pseudo-terminal after the
    // switch.
    std::fflush(stdout);
    dup2(terminal, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    setenv("TERM", "xterm", 1);
    const os::ConsoleOptions options{24, 80, 850};
    ASSERT_STREQ(os::kova_console_open(&options), nullptr);
    request_.io.buffer = bufferLoan_.address();
    request_.io.screen = screenLoan_.address<ScrnDesc>();
  }

  void TearDown() override {
    os::kova_console_close();
    // What is still buffered belongs to the terminal, so it has to leave before standard output is
    // switched back. The print below comes after the switch and reaches the test's own output.
    std::fflush(stdout);
    dup2(ownOutput_, STDOUT_FILENO);
    std::printf("%s", HasFailure() ? testing::PrintToString(shown()).c_str() : "");
  }

  // The buffer serves both ways: it carries the data in, and the module leaves its answer there
  // with a new length. The other answers, such as the aid and the cursor, stay in request_ for the
  // test to look at.
  std::string run(TerminalCommand command, std::string_view data = {}) {
    request_.io.command = command;
    request_.io.control = ' ';
    request_.io.length = static_cast<std::uint16_t>(data.copy(buffer_.data(), buffer_.size()));
    request_.io.maxLength = static_cast<std::uint16_t>(buffer_.size());
    module_.entry<decltype(CONSTERM)>("CONSTERM")(&request_);
    // Empties the pseudo-terminal after each call, so that its limited buffer does not fill up and
    // block a later write.
    shown();
    return buffer_.substr(0, request_.io.length);
  }

  void press(std::string_view keys) const { ASSERT_EQ(::write(farEnd_, keys.data(), keys.size()), keys.size()); }

  // All that the terminal has been sent.
  const std::string& shown() {
    char bytes[4096];
    for (ssize_t count = 0; (count = read(farEnd_, bytes, sizeof bytes)) > 0;) shown_.append(bytes, count);
    return shown_;
  }

  int farEnd_ = -1;
  // Duplicated while the fixture is constructed, before SetUp puts the terminal in the place of
  // standard output.
  int ownOutput_ = dup(STDOUT_FILENO);
  std::string shown_;
  os::Module module_;
  model::ScreenStorage storage_;
  Loan screenLoan_{ConstBytes(storage_.bytes())};
  std::string buffer_ = std::string(4096, '\0');
  // Declared after the buffer it lends, so the buffer exists first and goes last. The string must
  // keep its size, since the request holds its address.
  Loan bufferLoan_{asBytes(buffer_)};
  TermReq request_{};
};

TEST_F(Consterm, RoundTrip) {
  struct Case {
    std::string_view keys;
    Aid aid;
    unsigned cursor;
    std::string_view data;
  };
  storage_.record().folding = ScrnDesc::Folding::upperCase;
  // The write leaves the cursor at 84, as the last case shows, and one typed character moves it to
  // 85. In the third case the return inside the paste sends nothing but moves to the start of the
  // next row, 2 * 80 = 160. In the fifth, é arrives as 0x82, its code in page 850, and the euro
  // sign, which that page lacks, leaves no trace.
  for (const Case& c : {Case{"D\n", Aid::enter, 85, "\x11\x41\x4A\x41\x42\x43\x44"},
                        {"D\x1B[1;5P", Aid::pa1, 85, ""},
                        {"D\x1B", Aid::clear, 0, ""},
                        {"\x11\x1D\x1B[200~d\r\x1BOP", Aid::pf1, 160, "\x11\x41JABCd"},
                        {"\xC3\xA9\xE2\x82\xAC\x1B[[E", Aid::pf5, 85, "\x11\x41JABC\x82"},
                        {"\x1B[17;5~", Aid::lightPen, 84, ""}}) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    run(eraseWrite, c.aid == Aid::lightPen ? "\x11\x41\x26\x1D  BC\x13" : "\x11\x41\x26\x1D\x20\x41\x42\x43\x13");
    press(c.keys);
    EXPECT_EQ(run(readModified), c.data);
    EXPECT_EQ(request_.io.aid(), c.aid);
    EXPECT_EQ(request_.io.cursor, c.cursor);
  }
}

TEST_F(Consterm, AReadWithoutAKeyEndsWhenAskedAndLosesNoKey) {
  os::setClockSpeed(50);
  run(readUnsolicited);
  EXPECT_EQ(request_.io.aid(), Aid::absent);
  // The module answers in the command field too: here the kind of read to go on with, and failed
  // for the read that is stopped below.
  EXPECT_EQ(request_.io.command, readModified);

  storage_.record().requestStop(true);
  run(readModified);
  EXPECT_EQ(request_.io.command, failed);

  storage_.record().requestStop(false);
  press("x\n");
  EXPECT_EQ(run(readModified), "x");
  // The text passed in must not come back as if it had been typed.
  EXPECT_EQ(run(readModifiedAll, "data"), "");
}

TEST_F(Consterm, NeitherControlBytesNorHiddenTextReachTheTerminal) {
  run(eraseWrite, stream::Builder()
                      .text("\x1B]0;title\x07\x9B\x7F")
                      .field(stream::attribute::kDark)
                      .text("secret")
                      .field(0)
                      .text("done")
                      .string());
  // Waits for the text that stands last in the stream. Checked sooner, the unwanted bytes might be
  // missing only because they had not arrived yet.
  ASSERT_TRUE(test::waitUntil([this] { return shown().find("done") != std::string::npos; }));
  for (const char* unwanted : {"\x1B]0", "\x07", "\x9B", "\x7F", "secret"})
    EXPECT_THAT(shown(), Not(HasSubstr(unwanted)));
}

}  // namespace
}  // namespace kova
