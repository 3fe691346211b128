/*
 * Keeps a local model of a display by replaying on it the writes that go out and the input that
 * comes back. Both forms of apply change the same screen_, so they have to be called in the order
 * in which the dialogue took place. From that state image builds one erasing write.
 */
#include "monitor/terminal/screen_copy.h"

#include "terminal/model/editing.h"
#include "terminal/model/reply.h"
#include "terminal/model/write.h"
#include "terminal/stream/builder.h"

namespace kova::monitor {

ScreenCopy::ScreenCopy(const ScreenFormat& format)
    : storage_(model::ScreenStorage::display(format.rows, format.columns, format.colour, format.highlight)),
      screen_(storage_.record()) {
  screen_.erase();
}

void ScreenCopy::apply(const Write& write) {
  if (write.command == TerminalCommand::eraseAllUnprotected) return model::eraseAllUnprotected(screen_);
  model::applyWrite(screen_, write.command != TerminalCommand::write, write.control, asBytes(write.orders));
}

void ScreenCopy::apply(const Input& input) {
  const std::vector<InputField> fields = fieldsOf(input.data);
  // Text without fields replaces the whole screen and is laid out from position 1.
  const bool isUnformatted = fields.empty() && !input.data.empty();
  if (input.aid == Aid::clear || isUnformatted) screen_.erase();
  if (isUnformatted) put(1, input.data);
  for (const InputField& field : fields) put(field.start, field.text);
  // Input counts cells from 0, the model from 1: cursor 0 becomes position 1. A cursor beyond the
  // screen is ignored.
  if (input.cursor < screen_.cells()) screen_.setCursor(input.cursor + 1U);
}

// A terminal leaves out the nulls of a field, so what it sends is put at the field's start.
void ScreenCopy::put(stream::Position start, std::string_view text) {
  if (start < 1 || start > screen_.cells()) return;
  for (unsigned index = 0; index < screen_.cells(); ++index) {
    const stream::Position position = screen_.advanced(start, index);
    if (screen_.isAttribute(position)) break;
    // Cells past the text become nulls up to the next attribute: "AB" over "WXYZ" leaves "AB" and
    // two nulls.
    const Byte character = index < text.size() ? text[index] : 0;
    screen_.setCharacter(position, stream::isOrder(character) ? ' ' : character);
  }
  if (const model::Field field = screen_.fieldOf(start); field.exists()) screen_.setModified(field, true);
}

Write ScreenCopy::image(char control) const {
  stream::Builder cursor;
  cursor.at(screen_.cursor()).cursor();
  std::vector<Byte> cells(kMaxStreamSize - stream::kWriteHeaderSize - cursor.bytes().size());
  cells.resize(model::readBuffer(screen_, cells, true));
  return {TerminalCommand::eraseWrite, control, std::string(asText(cells)) + cursor.string()};
}

}  // namespace kova::monitor
