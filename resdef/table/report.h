// What one turn has to tell the operator: its message, the fields at fault and where the cursor goes.
// Used only on the task's own thread.
#pragma once

#include <optional>
#include <vector>

#include "common/map_field.h"
#include "resdef/table/values.h"

namespace kova::table {

// Whether a field at fault is shown in reverse video as well as in red.
enum class Video { usual, plain, reverse, reverseIfEmpty };

// Which of several faults gets the message and the cursor.
enum class Winner { first, last };

class Report {
 public:
  struct Mark {
    const Byte* field;
    FieldStyle style;
  };

  // Both hold for the faults that follow.
  void letWin(Winner winner) { winner_ = winner; }
  void markUsually(Video video) { usualVideo_ = video; }

  // A fault, unless the rule holds; returns whether it does.
  bool require(bool rule, Value field, MessageId id, Video video = Video::usual);

  // Stores the code for the letter in `field`; a fault when there is none.
  template <class Code>
  bool choose(const Choice<Code>& choice, char& field, Code& code, MessageId id, Video video = Video::usual) {
    code = choice.codeOf(field).value_or(code);
    return require(choice.has(field), field, id, video);
  }

  void fail(Value field, const MessageRequest& message, Video video = Video::usual);
  void fail(Value field, MessageId id, Video video = Video::usual) { fail(field, messageRequest(id), video); }

  // A fault whose message replaces any earlier one.
  void overrule(Value field, MessageId id, Video video = Video::usual);

  // A wrong mark on a list. The first such row replaces any earlier message.
  void faultRow(char& mark, MessageId id);

  // A fault that lies in no field.
  void refuse(MessageId id);

  // Shows a field as faulty, and leaves message and cursor alone.
  void mark(Value field, Video video = Video::usual);

  // A message that is no fault.
  void say(MessageId id) { message_ = messageRequest(id); }

  void pointAt(Value field) { cursorField_ = field.data(); }
  void putCursorAt(std::uint16_t position) { cursorPosition_ = position; }

  [[nodiscard]] bool passed() const { return !failed_; }
  [[nodiscard]] bool isMarked(command::In field) const;
  [[nodiscard]] const std::vector<Mark>& marks() const { return marks_; }
  [[nodiscard]] const std::optional<MessageRequest>& message() const { return message_; }
  [[nodiscard]] const Byte* cursorField() const { return cursorField_; }
  [[nodiscard]] std::optional<std::uint16_t> cursorPosition() const { return cursorPosition_; }

 private:
  Winner winner_ = Winner::first;
  Video usualVideo_ = Video::plain;
  bool failed_ = false;
  bool rowFailed_ = false;
  std::vector<Mark> marks_;
  std::optional<MessageRequest> message_;
  const Byte* cursorField_ = nullptr;
  std::optional<std::uint16_t> cursorPosition_;
};

}  // namespace kova::table
