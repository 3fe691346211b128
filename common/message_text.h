// Turns a message id and its inserts into a line of text, for MSGSHOW, QRNMGSOF and the monitor alike.
// Any thread.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "common/message_request.h"

namespace kova {

inline constexpr Name<8> kMessageFile = "QRNMGFMG";

// For the services that open that file themselves: in the directory KOVATEXT, else in the work directory's DATA.
std::string messageFilePath();

// The record whose text stands in for a missing message, and the one that identifies the file.
inline constexpr MessageId kMissingMessageKey = "QRNNOTFD";
inline constexpr MessageId kIdentificationKey = "QRNCID";

// Puts the inserts in place of %1 to %3 and makes one blank of every run of blanks.
Name<72> formatMessage(const Name<72>& text, std::span<const MessageInsert, 3> inserts);

// Reads the message file by key; nothing for any failure.
using MessageReader = std::function<std::optional<MessageRecord>(MessageId key)>;

// Answers a message id, or the request for the identification record, in `request` itself.
void answerMessageRequest(MessageRequest& request, const MessageReader& read);

}  // namespace kova
