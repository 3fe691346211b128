#include "client/extapi16/tables/log.h"

#include "client/extapi16/tables/failure.h"
#include "common/message_text.h"
#include "platform/base/text.h"
#include "platform/process/clock.h"

namespace kova::tables {
namespace {

constexpr std::size_t kMaxInsertLength = 128;
constexpr std::size_t kMaxLineLength = 257;

// Unlike a message on a screen, a line of the log has room for whole paths.
std::string lineOf(const MessageRecord& message, const std::array<std::string_view, 3>& inserts) {
  std::string line;
  for (std::string_view rest = message.line(); !rest.empty(); rest.remove_prefix(1)) {
    if (rest.size() > 1 && rest[0] == '%' && rest[1] >= '1' && rest[1] <= '3') {
      rest.remove_prefix(1);
      line += inserts[static_cast<std::size_t>(rest[0] - '1')].substr(0, kMaxInsertLength);
    } else {
      line += rest[0];
    }
  }
  line.erase(std::unique(line.begin(), line.end(), [](char a, char b) { return a == ' ' && b == ' '; }), line.end());
  return line.substr(0, kMaxLineLength) + "\r\n";
}

std::string threePairs(unsigned first, unsigned second, unsigned third, char separator) {
  return decimalDigits(first, 2) + separator + decimalDigits(second, 2) + separator + decimalDigits(third, 2);
}

}  // namespace

void Log::open(std::string_view path, bool append, std::string_view messageFile, std::string_view entryName) {
  const bool appending = append && file_.open(path, os::kForAppending) == Status::ok;
  require(appending || file_.open(path, os::kForReplacing) == Status::ok, {QRN_CLASS_LOG, QRN_DETAIL_NOT_OPENED});
  require(messages_.open(messageFile) == filemgr::FileStatus::ok, {QRN_CLASS_LOG, QRN_DETAIL_NO_MESSAGE_FILE});
  const os::DateTime now = os::dateTime();
  write("QRN1401I", entryName, threePairs(now.month, now.day, now.year, '/'),
        threePairs(now.hours, now.minutes, now.seconds, ':'));
}

void Log::write(MessageId id, std::string_view insert1, std::string_view insert2, std::string_view insert3) {
  if (!file_) return;
  std::string line;
  if (const auto found = message(id)) {
    line = lineOf(*found, {insert1, insert2, insert3});
  } else if (const auto standIn = message(kMissingMessageKey)) {
    line = lineOf(*standIn, {id.view()});
  }
  static_cast<void>(file_.write(asBytes(line)));
}

std::optional<MessageRecord> Log::message(MessageId id) {
  MessageRecord record{};
  return messages_.read(bytesOf(id), bytesOf(record)) ? std::optional(record) : std::nullopt;
}

}  // namespace kova::tables
