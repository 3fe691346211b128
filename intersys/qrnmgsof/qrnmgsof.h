// Message texts for a program that cannot link to MSGSHOW: this service reads the message file itself.
// Any thread; each opens and closes the file for itself, so that one task's CLOSE is not another's.
#pragma once

#include <optional>

#include "common/message_request.h"

namespace kova {

namespace message_file {

// In place of a message id. Every other request goes between these two.
inline constexpr MessageId kOpen = "OPEN";
inline constexpr MessageId kClose = "CLOSE";

// Return codes, beside those of MessageRequest.
inline constexpr Name<4> kOpenFailed = "4002";
inline constexpr Name<4> kCloseFailed = "4003";
inline constexpr Name<4> kNoFileManager = "4006";

// For a caller that loads the service by name: both the module and its entry.
inline constexpr std::string_view kServiceName = "QRNMGSOF";
using Service = void(MessageRequest* request);

// Opens the file, fetches one message and closes the file again.
inline std::optional<MessageRecord> fetchLine(Service& service, MessageRequest request) {
  MessageRequest open = messageRequest(kOpen);
  service(&open);
  if (!open.succeeded()) return std::nullopt;
  service(&request);
  MessageRequest close = messageRequest(kClose);
  service(&close);
  return request.succeeded() ? std::optional(request.reply) : std::nullopt;
}

}  // namespace message_file

// Answers in place.
extern "C" void QRNMGSOF(MessageRequest* request);

}  // namespace kova
