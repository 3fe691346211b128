// What programs pass to have a message formatted (MSGSHOW, the monitor's message command) or a help
// item shown (HELPVIEW), and the record of the message file. Plain values; any thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/base/fields.h"

namespace kova {

// "QRN", four digits and a severity letter: I, W, E or S.
using MessageId = Name<8>;
using MessageInsert = Name<20>;

// A record of the message file, whose text may hold "%1" to "%3"; also a formatted reply line.
struct MessageRecord {
  MessageId id;
  Name<72> text;

  // All 80 characters, as they are shown or logged.
  [[nodiscard]] std::string_view line() const { return asText(bytesOf(*this)); }
};

static_assert(Record<MessageRecord> && sizeof(MessageRecord) == 80);

struct MessageRequest {
  // In place of a message id: asks for the message file's identification record.
  static constexpr MessageId kGetIdentification = "GETCID";

  static constexpr Name<4> kDone = "0000";
  static constexpr Name<4> kBadId = "4001";
  static constexpr Name<4> kNotFound = "4004";

  MessageId msgId;
  MessageInsert inserts[3];
  Name<4> returnCode;   // out
  MessageRecord reply;  // out

  [[nodiscard]] constexpr bool succeeded() const { return returnCode == kDone; }
};

static_assert(Record<MessageRequest> && sizeof(MessageRequest) == 152 && offsetof(MessageRequest, reply) == 72);

// Inserts are cut at 20 characters; all else is blank.
constexpr MessageRequest messageRequest(MessageId id, std::string_view insert1 = {}, std::string_view insert2 = {},
                                        std::string_view insert3 = {}) {
  return {id, {MessageInsert(insert1), MessageInsert(insert2), MessageInsert(insert3)}, "", {"", ""}};
}

struct HelpRequest {
  Name<8> item;  // a message id, a message number, a map name or a transaction code
};

static_assert(Record<HelpRequest> && sizeof(HelpRequest) == 8);

}  // namespace kova
