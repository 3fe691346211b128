// The window terminal's own way to the message file. One thread at a time.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "common/message_request.h"
#include "platform/filemgr/keyed_file.h"

namespace kova::termwin {

// All its texts but the key end with a zero byte, or with their field.
struct TextRequest {
  enum class Result : std::uint16_t { done = 0, refused = 4001, openFailed, closeFailed, notFound };

  static constexpr std::string_view kOpen = "OPEN";
  static constexpr std::string_view kClose = "CLOSE";
  static constexpr std::string_view kGetIdentification = "GETCID";

  Name<9> id;  // of a message, or one of the three above
  Name<21> inserts[3];
  Le<Result> result;
  MessageId key;
  Name<123> text;

  static TextRequest of(std::string_view id, std::string_view insert1 = {}, std::string_view insert2 = {},
                        std::string_view insert3 = {});
};

static_assert(offsetof(TextRequest, result) == 72 && offsetof(TextRequest, text) == 82);

class MessageService {
 public:
  // Answers in place. Everything but OPEN is refused until there has been one.
  void answer(TextRequest& request);

 private:
  TextRequest::Result run(TextRequest& request, std::string_view id);
  TextRequest::Result fetch(TextRequest& request, MessageId key);
  std::optional<MessageRecord> read(MessageId key);

  filemgr::KeyedFile file_;
  bool opened_ = false;
};

// Puts the inserts in place of %1 to %3 and makes one blank of every run of blanks; at most 122 characters.
std::string formatText(std::string_view text, std::span<const Name<21>, 3> inserts);

// The line for the log: the id and its text, or the id and the insert when there is no text to be had.
std::string messageLine(MessageId id, std::string_view insert);

}  // namespace kova::termwin
