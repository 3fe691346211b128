#include "common/message_text.h"

#include <algorithm>
#include <string>

#include "platform/files/paths.h"
#include "platform/process/process.h"

namespace kova {
namespace {

// A line in which a blank that follows a blank is dropped.
class SqueezedLine {
 public:
  void add(char c) {
    if (c != ' ' || !afterBlank_) text_ += c;
    afterBlank_ = c == ' ';
  }

  // An insert keeps one leading blank; a blank insert swallows the blanks that follow it.
  void addInsert(const MessageInsert& insert) {
    // The flag is set anew before the first character, so "File %1 not" with "AB" gives "File AB
    // not": the insert's padding leaves one blank and the blank after %1 is dropped.
    afterBlank_ = insert.isBlank();
    for (const char c : insert.chars) add(c);
  }

  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  std::string text_;
  bool afterBlank_ = false;
};

// A blank in any of the eight places disqualifies the id, so "QRN12" is refused without a read.
bool isMessageId(Name<8> id) { return id.view().starts_with("QRN") && id.view().find(' ') == std::string_view::npos; }

void answerWithText(MessageRequest& request, const MessageReader& read) {
  std::optional<MessageRecord> record = read(request.msgId);
  if (!record) {
    record = read(kMissingMessageKey);
    if (!record) {
      request.returnCode = MessageRequest::kNotFound;
      return;
    }
    std::ranges::fill(request.inserts, MessageInsert::blank());
    request.inserts[0] = MessageInsert(request.msgId);
  }
  request.reply = {record->id, formatMessage(record->text, request.inserts)};
}

}  // namespace

std::string messageFilePath() {
  constexpr std::size_t kLongestPath = 64;
  const std::string name = "\\QRNMGFMG.BTR";
  if (const auto directory = os::environmentValue("KOVATEXT")) return (*directory + name).substr(0, kLongestPath);
  return os::workDirectory() + "\\DATA" + name;
}

Name<72> formatMessage(const Name<72>& text, std::span<const MessageInsert, 3> inserts) {
  SqueezedLine line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A % in the last place counts as plain text, so the look at the next character stays inside
    // the text.
    if (text[i] != '%' || i + 1 == text.size()) {
      line.add(text[i]);
    } else if (const char next = text[++i]; next >= '1' && next <= '3') {
      line.addInsert(inserts[static_cast<std::size_t>(next - '1')]);
    } else {
      // Both characters are used up here, so "%%1" comes out unchanged and takes no insert.
      line.add('%');
      line.add(next);
    }
  }
  return Name<72>(line.text());
}

void answerMessageRequest(MessageRequest& request, const MessageReader& read) {
  request.returnCode = MessageRequest::kDone;
  request.reply = filledWith<MessageRecord>(' ');
  if (isMessageId(request.msgId)) {
    answerWithText(request, read);
  } else if (request.msgId == MessageRequest::kGetIdentification) {
    request.reply = read(kIdentificationKey).value_or(filledWith<MessageRecord>('0'));
  } else {
    request.returnCode = MessageRequest::kBadId;
  }
}

}  // namespace kova
