/*
 * Runs the client's _TERMCLNT entry on a second thread while the test's own thread answers as the
 * owner through shared events. ask() starts a call, take() collects the event it posts, and for a
 * read the test then sets the reply's length and posts replyReady_. The calls share request_,
 * buffer_ and the link, so a call's result has to be fetched from its future before the next
 * ask().
 */
#include "terminal/termclnt/termclnt.h"

#include <gtest/gtest.h>

#include <future>

#include "common/term_link.h"
#include "common/terminal_entry.h"
#include "platform/files/module.h"
#include "platform/ipc/memory.h"

namespace kova {
namespace {

using enum TerminalCommand;

// The test plays the terminal's owner.
class Termclnt : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(module_.load("TERMCLNT"), Status::ok) << module_.problem();
    link_ = {.reply = reply_.address(),
             .eventPosted = posted_.handle(),
             .eventTaken = taken_.handle(),
             .mutex = mutex_.handle(),
             .replyReady = replyReady_.handle(),
             .replyTaken = replyTaken_.handle()};
    entry_.link = linkBlock_.address<TermLink>();
    request_.terminal = entryLoan_.address<TerminalEntry>();
    request_.io.buffer = bufferLoan_.address();
    request_.io.maxLength = 8;
  }

  // The call gets a thread of its own because it may block until the test has answered; on the
  // test's thread it would wait for itself.
  std::future<std::uint32_t> ask(TerminalCommand command) {
    request_.io.command = command;
    return std::async(std::launch::async, module_.entry<decltype(_TERMCLNT)>("_TERMCLNT"), &request_);
  }

  // The event's data, or its command when it has none.
  std::string take(TermEventKind kind) {
    EXPECT_EQ(posted_.wait(), Status::ok);
    posted_.reset();
    // Event and data are copied before taken_ is posted, since from then on the client may go on
    // and reuse them.
    const TermEvent event = link_.event;
    EXPECT_EQ(event.kind, kind);
    std::string data(event.data ? asText(event.data.resolve(event.length).value())
                                : std::string_view(&event.command, 1));
    taken_.post();
    return data;
  }

  os::Module module_;
  os::SharedBlock linkBlock_ = *os::SharedBlock::allocate(sizeof(TermLink));
  os::SharedBlock reply_ = *os::SharedBlock::allocate(64);
  // Members are built in the order of declaration: link_ refers into linkBlock_, and each loan
  // covers the member just above it, so none of them may move ahead.
  TermLink& link_ = *linkBlock_.as<TermLink>();
  os::Event posted_ = *os::Event::create();
  os::Event taken_ = *os::Event::create();
  os::Event replyReady_ = *os::Event::create();
  os::Event replyTaken_ = *os::Event::create();
  os::Mutex mutex_ = *os::Mutex::create();
  TerminalEntry entry_{};
  Loan entryLoan_{ConstBytes(bytesOf(entry_))};
  std::string buffer_ = "HELLO-----------";
  Loan bufferLoan_{asBytes(buffer_)};
  TermReq request_{};
};

TEST_F(Termclnt, PassesWritesOnButForSignOffAndUnknownCommands) {
  request_.io.control = 'C';
  request_.io.length = 5;
  // 5CHELLO is the command, the control character and five data bytes. The second command carries
  // no data, so take() hands back the bare command.
  for (const auto& [command, sent] : {std::pair{eraseWrite, "5CHELLO"}, {eraseAllUnprotected, "?"}}) {
    auto result = ask(command);
    EXPECT_EQ(take(TermEventKind::send), sent);
    EXPECT_EQ(result.get(), 0);
  }
  EXPECT_EQ(ask(showLocked).get(), 0);
  request_.eibTrnId = "CESF";
  EXPECT_EQ(ask(write).get(), 0);
  // take() has reset posted_, so an event from either of the last two calls would show here.
  EXPECT_FALSE(posted_.isPosted());
}

TEST_F(Termclnt, SplitsRepliesAndDoesNotTrustTheirLength) {
  struct Case {
    std::uint32_t replyLength;
    unsigned cursor;
    std::string_view data;
  };
  copyBytes(reply_.bytes(), asBytes("'AN\x11\x41JABCDEFGHIJK"));
  // The aid takes one byte of the reply, the cursor two, and the rest is data: length 10 leaves 7
  // bytes, a million is cut to the maxLength of 8, and length 1 has no cursor, which reads as 0.
  for (const Case& c : {Case{1, 0, ""}, {3, 86, ""}, {10, 86, "\x11\x41JABCD"}, {1'000'000, 86, "\x11\x41JABCDE"}}) {
    auto result = ask(readModified);
    EXPECT_EQ(take(TermEventKind::converse), "6");
    link_.replyLength = c.replyLength;
    // Reset before the reply is announced, or a post left from the previous round would pass for
    // this one.
    replyTaken_.reset();
    replyReady_.post();
    EXPECT_EQ(result.get(), 0);
    EXPECT_TRUE(replyTaken_.isPosted());
    EXPECT_EQ(request_.io.aid(), Aid::enter);
    EXPECT_EQ(request_.io.cursor, c.cursor);
    EXPECT_EQ(buffer_.substr(0, request_.io.length), c.data);
    EXPECT_EQ(buffer_.substr(8), "--------");
  }
}

TEST_F(Termclnt, AWaitEndsWhenTheOwnerGivesUpOrGoes) {
  os::setClockSpeed(100);
  auto abandoned = ask(readModified);
  take(TermEventKind::converse);
  link_.giveUpWord() = TermLink::kOwnerGone;
  EXPECT_EQ(abandoned.get(), codeOf(Status::timeout));
  EXPECT_EQ(request_.io.command, failed);

  // Cleared, or the next wait would end as abandoned too instead of meeting the closed handle.
  link_.giveUpWord() = 0;
  auto orphaned = ask(readBuffer);
  take(TermEventKind::converse);
  replyReady_.close();
  EXPECT_EQ(orphaned.get(), codeOf(Status::invalidHandle));
}

}  // namespace
}  // namespace kova
