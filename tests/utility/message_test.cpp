#include <gmock/gmock.h>

#include <cstdlib>

#include "intersys/qrnmgsof/qrnmgsof.h"
#include "tests/support/machine.h"
#include "tests/support/monitor/monitor.h"

namespace kova::test {
namespace {

using testing::StartsWith;

// The return code, a blank and the reply line.
std::string outcomeOf(const MessageRequest& request) {
  return std::string(request.returnCode.view()) + ' ' + std::string(Name<80>(request.reply.line()).text());
}

std::string askProgram(MessageId id) {
  const MessageRequest request = messageRequest(id, "ABCD");
  const CallResult answer = call("MSGSHOW", asText(bytesOf(request)));
  return outcomeOf(*recordIn<MessageRequest>(asBytes(answer.commarea)));
}

std::string askService(MessageId id) {
  MessageRequest request = messageRequest(id, "ABCD");
  QRNMGSOF(&request);
  return outcomeOf(request);
}

TEST(Messages, TheProgramAndTheServiceAnswerAlike) {
  const MonitorProcess monitor;
  setenv("KOVATEXT", workPath("DATA").c_str(), 1);
  ASSERT_EQ(askService("OPEN"), "0000 ");
  const std::pair<MessageId, std::string> cases[] = {{"QRN2231E", "0000 QRN2231E ABCD takes no operand"},
                                                     {"QRN9999E", "0000 QRNNOTFD Message QRN9999E has no text"},
                                                     {"GETCID", "0000 QRNCID "},
                                                     {"getcid", "4001 "},
                                                     {"QRN22", "4001 "}};
  for (const auto& [id, expected] : cases) {
    EXPECT_THAT(askProgram(id), StartsWith(expected));
    EXPECT_EQ(askService(id), askProgram(id));
  }
}

TEST(Messages, AShortCommareaIsFilledOnlyAsFarAsItGoes) {
  const MonitorProcess monitor;
  EXPECT_EQ(call("MSGSHOW", Name<84>("QRN2230I").view()).commarea.substr(68), "0000QRN2230I Sig");
  EXPECT_EQ(call("MSGSHOW").code, 0);
}

TEST(Messages, TheServiceAnswersOnlyBetweenOpenAndClose) {
  EXPECT_EQ(askService("QRN2230I"), "4001 ");
  EXPECT_EQ(askService("OPEN"), "4002 ");
  EXPECT_EQ(askService("QRN2230I"), "4004 ");

  initWorkDirectory();
  EXPECT_EQ(askService("OPEN"), "0000 ");
  EXPECT_EQ(askService("OPEN"), "0000 ");
  EXPECT_THAT(askService("QRN2230I"), StartsWith("0000 QRN2230I"));
  EXPECT_EQ(askService("CLOSE"), "0000 ");
  EXPECT_EQ(askService("CLOSE"), "4001 ");
}

}  // namespace
}  // namespace kova::test
