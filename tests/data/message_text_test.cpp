/*
 * Checks message formatting against a table of texts and inserts, then checks how a message
 * request is answered when the lookup knows just one record.
 */
#include "common/message_text.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

TEST(MessageText, PutsInInsertsAndSqueezesBlanks) {
  const struct {
    std::string text, insert, expected;
  } cases[] = {
      {"File  %1   is  open", "ORDERS", "File ORDERS is open"},
      {"File %1 is open", "", "File is open"},
      {"   Lead %1", "  two   words", " Lead  two words"},
      {"%4 %% %x 5%  off", "x", "%4 %% %x 5% off"},
      {std::string(70, '.') + "%1", "ABCDE", std::string(70, '.') + "AB"},
      {std::string(71, '.') + "%", "", std::string(71, '.') + "%"},
  };
  for (const auto& [text, insert, expected] : cases) {
    // Text and result both end at 72 positions: 70 dots leave room for just AB of ABCDE. An empty
    // insert leaves two blanks side by side, which become one.
    EXPECT_EQ(formatMessage(Name<72>(text), messageRequest("", insert).inserts).text(), expected);
  }
}

TEST(MessageText, AnswersForMissingTextsAndBadRequests) {
  const auto answer = [](MessageId id, MessageId onlyRecord) {
    MessageRequest request = messageRequest(id, "one", "two");
    // The lookup finds onlyRecord and nothing else. With QRNNOTFD alone the fallback shows, where
    // the id that was asked for becomes the first insert; with neither record the code is 4004.
    answerMessageRequest(request, [&](MessageId key) {
      return key == onlyRecord ? std::optional(MessageRecord{key, " %1  %2"}) : std::nullopt;
    });
    return std::string(request.returnCode.view()) + std::string(Name<80>(request.reply.line()).text());
  };
  EXPECT_EQ(answer("QRN0001E", "QRN0001E"), "0000QRN0001E one two");
  EXPECT_EQ(answer("QRN0001E", "QRNNOTFD"), "0000QRNNOTFD QRN0001E");
  EXPECT_EQ(answer("QRN0001E", "QRNCID"), "4004");
  EXPECT_EQ(answer("QRN01", "QRN01"), "4001");
  EXPECT_EQ(answer("getcid", "QRNCID"), "4001");
  EXPECT_EQ(answer("GETCID", "QRNCID"), "0000QRNCID   %1  %2");
  EXPECT_EQ(answer("GETCID", "QRNNOTFD"), "0000" + std::string(80, '0'));
}

}  // namespace
}  // namespace kova
