/*
 * Looks up message texts in a keyed file and fills in their inserts. A TextRequest is answered in
 * place: OPEN must come first, then ids or GETCID, then CLOSE. fetch() gets the record through
 * read() and formats it; for an id without a record it takes the missing-message text, with that
 * id as the insert. messageLine() runs a whole such series for one line.
 */
#include "terminal/termwin/messages.h"

#include "common/message_text.h"
#include "platform/base/text.h"

namespace kova::termwin {
namespace {

using filemgr::FileStatus;
using Outcome = TextRequest::Result;

// Copies at most N - 1 characters and drops the rest, so a 25-character insert keeps 20.
template <std::size_t N>
Name<N> zeroEnded(std::string_view text) {
  Name<N> field{};
  text.copy(field.chars.data(), N - 1);
  return field;
}

template <std::size_t N>
std::string_view textOf(const Name<N>& field) {
  return upTo(field.view().substr(0, N - 1), '\0');
}

// 1 to 3 where `text` begins with the place of an insert, else 0.
unsigned insertAt(std::string_view text) {
  return text.size() >= 2 && text[0] == '%' && text[1] >= '1' && text[1] <= '3' ? text[1] - '0' : 0;
}

}  // namespace

TextRequest TextRequest::of(std::string_view id, std::string_view insert1, std::string_view insert2,
                            std::string_view insert3) {
  return {zeroEnded<9>(id), {zeroEnded<21>(insert1), zeroEnded<21>(insert2), zeroEnded<21>(insert3)}};
}

std::string formatText(std::string_view text, std::span<const Name<21>, 3> inserts) {
  std::string line;
  bool afterBlank = false;
  const auto add = [&](char character) {
    if (character != ' ' || !afterBlank) line += character;
    afterBlank = character == ' ';
  };
  for (unsigned previous = 0; !text.empty();) {
    const unsigned number = insertAt(text);
    if (number == 0) {
      add(text.front());
    } else {
      const std::string_view insert = textOf(inserts[number - 1]);
      const bool continuesPrevious = previous != 0 && number == previous + 1;
      // An empty insert swallows the blank after it: "A %1 B" becomes "A B". Straight after the
      // insert numbered one lower it changes nothing, so "%1%2 C" with "X" and an empty second
      // insert keeps its blank and gives "X C".
      if (!insert.empty() || !continuesPrevious) afterBlank = insert.empty();
      std::ranges::for_each(insert, add);
    }
    text.remove_prefix(number == 0 ? 1 : 2);
    previous = number;
  }
  return line.substr(0, sizeof(TextRequest::text) - 1);
}

void MessageService::answer(TextRequest& request) { request.result = run(request, textOf(request.id)); }

Outcome MessageService::run(TextRequest& request, std::string_view id) {
  if (id == TextRequest::kOpen) {
    // Set before the outcome is known, so after a failed open later requests still pass the check
    // below.
    opened_ = true;
    file_.close();
    const FileStatus status = file_.open(messageFilePath(), filemgr::OpenMode::readOnly);
    return status == FileStatus::ok ? Outcome::done : Outcome::openFailed;
  }
  if (!opened_) return Outcome::refused;
  if (id == TextRequest::kClose) {
    // A failed close leaves the service open, so CLOSE can be asked for again.
    opened_ = file_.close() != FileStatus::ok;
    return opened_ ? Outcome::closeFailed : Outcome::done;
  }
  if (id == TextRequest::kGetIdentification) return fetch(request, kIdentificationKey);
  // An id that is too short is filled with blanks.
  const MessageId key(id);
  return id.starts_with("QRN") && key.view().find(' ') == id.npos ? fetch(request, key) : Outcome::refused;
}

// The identification is given as it is stored, and not at all when it is missing.
Outcome MessageService::fetch(TextRequest& request, MessageId key) {
  std::optional<MessageRecord> record = read(key);
  if (!record) {
    record = read(kMissingMessageKey);
    if (!record) return Outcome::notFound;
    // The new request is complete before it replaces the old one, so the old id can still be read
    // here. The caller's own inserts are lost, and the id becomes %1.
    request = TextRequest::of(textOf(request.id), textOf(request.id));
    // A missing identification ends here as done, without the missing-message text.
    if (key == kIdentificationKey) return Outcome::done;
  }
  const std::string_view stored = record->text.view();
  request.key = record->id;
  request.text = zeroEnded<123>(key == kIdentificationKey ? std::string(stored) : formatText(stored, request.inserts));
  return Outcome::done;
}

std::optional<MessageRecord> MessageService::read(MessageId key) {
  // Blank first, so that whatever the file does not fill reads as blanks.
  auto record = filledWith<MessageRecord>(' ');
  return file_.read(bytesOf(key), bytesOf(record)) ? std::optional(record) : std::nullopt;
}

std::string messageLine(MessageId id, std::string_view insert) {
  MessageService service;
  TextRequest requests[] = {TextRequest::of(TextRequest::kOpen), TextRequest::of(id.view(), insert),
                            TextRequest::of(TextRequest::kClose)};
  for (TextRequest& request : requests) service.answer(request);
  const TextRequest& message = requests[1];
  if (message.result != Outcome::done) return std::string(id.view()) + ' ' + std::string(insert);
  // The key is the record's, so for an unknown id the line begins with the key of the
  // missing-message text.
  return std::string(message.key.view()) + std::string(textOf(message.text));
}

}  // namespace kova::termwin
