#include "resdef/table/screen.h"

#include "platform/base/text.h"

namespace kova::table {
namespace {

// The first items of every action bar.
constexpr Action kModes[] = {Action::update, Action::add, Action::view, Action::erase};

constexpr char kInformation = 'I';
constexpr char kWarning = 'W';

constexpr FieldStyle kDisplayOnly{Attribute::fixedModified, Colour::blue};

bool cameBack(const FieldView& field) { return field.length > 0 || field.attribute == Attribute::erased; }

// A stored byte below the blank would be taken for an order of the data stream.
void put(const FieldView& field, std::string_view text, char padding) {
  copyPadded(field.data, asBytes(text), padding);
  std::ranges::replace_if(
      field.data, [](Byte byte) { return byte < ' '; }, ' ');
}

// A text that differs from the value only by the terminal's folding has not been changed.
void takeText(Bytes value, const FieldView& field, bool folded) {
  const std::string_view text = significant(asText(field.data));
  if (!folded || text != upperCased(significant(asText(value)))) putText(value, text);
}

// The same for a text that goes on, whose blanks and underscores are its own. Zero bytes were not sent back.
void takeWhole(Bytes value, const FieldView& field, bool folded) {
  std::string text(asText(field.data));
  std::ranges::replace(text, '\0', ' ');
  if (!folded || text != upperCased(asText(value))) copyBytes(value, asBytes(text));
}

void showSign(const FieldView& field, More more) {
  if (more != More::some) field.set("");
}

}  // namespace

FieldStyle styleOfMessage(MessageId id, bool isQuestion) {
  const char severity = id.chars.back();
  if (isQuestion || severity == kWarning) return {Attribute::skipBright, Colour::yellow};
  if (severity == kInformation) return {Attribute::standard, Colour::white};
  return {Attribute::skipBright, Colour::red};
}

bool Screen::receive(command::Task& task) {
  using enum Aid;
  task.handleKeys({pf1, pf3, pf7, pf8, pf10, pf12, enter});
  return task.receiveMap(mapset_, map_, Bytes(data_)) == Condition::normal || task.aid() != enter;
}

// The maps have the labels of the action bar sent back for this purpose.
bool Screen::isFolded() const {
  const FieldView& help = actions_.back().label;
  return cameBack(help) && asText(help.data) == upperCased(asText(help.data));
}

void Screen::take() {
  const bool folded = isFolded();
  for (std::size_t i = 0; i < inputs_.size(); ++i) {
    const InputField& input = inputs_[i];
    if (!isOpen(input) || !cameBack(*input.field)) continue;
    if (input.kind == Input::asTyped) {
      copyBytes(input.value, input.field->data);
    } else if (input.kind == Input::continued && goesOn(i, true)) {
      takeWhole(input.value, *input.field, folded);
    } else {
      takeText(input.value, *input.field, folded);
    }
  }
  for (const OutputField& output : outputs_) {
    if (cameBack(output.field)) takeText(output.value, output.field, folded);
  }
}

void Screen::showMessage(const MessageRecord& message, FieldStyle style) {
  message_->set(message.line());
  message_->setStyle(style);
}

void Screen::send(command::Task& task, const TblCommarea& state, const Report& report, std::span<FieldStyle> marks) {
  fillFrame(state);
  for (const OutputField& output : outputs_) put(output.field, asText(output.value), ' ');
  for (std::size_t i = 0; i < inputs_.size(); ++i) {
    for (const Report::Mark& mark : report.marks()) {
      if (mark.field == inputs_[i].value.data()) marks[i] = mark.style;
    }
    if (inputs_[i].field) fill(inputs_[i], marks[i], inputs_[i].kind == Input::continued && goesOn(i, false));
  }
  placeCursor(report.cursorField());

  const auto position = report.cursorPosition();
  const auto cursor = position ? static_cast<std::int16_t>(*position) : command::Show::kMarkedField;
  task.sendMap(mapset_, map_, data_, {.cursor = cursor});
}

bool Screen::isOpen(const InputField& input) const {
  return takesTyping() && input.kind != Input::never && (input.kind != Input::addOnly || action_ == Action::add);
}

// Whether the text of a continued field goes on in the fields after it, as they came back or as they are to be sent.
bool Screen::goesOn(std::size_t index, bool asReceived) const {
  for (std::size_t next = index + 1; next < inputs_.size(); ++next) {
    const InputField& input = inputs_[next];
    const bool received = asReceived && input.field && cameBack(*input.field);
    if (!significant(asText(received ? input.field->data : input.value)).empty()) return true;
    if (input.kind != Input::continued) break;
  }
  return false;
}

void Screen::fill(const InputField& input, FieldStyle mark, bool whole) const {
  const FieldView& field = *input.field;
  if (isOpen(input)) {
    const std::string_view text = whole ? asText(input.value) : significant(asText(input.value));
    put(field, text, input.kind == Input::asTyped ? ' ' : '_');
    field.setStyle(mark);
    return;
  }
  put(field, asText(input.value), ' ');
  field.setStyle(kDisplayOnly);
  if (mark != FieldStyle{}) field.colour = mark.colour;
  if (input.prompt) input.prompt->set(":");
}

void Screen::fillFrame(const TblCommarea& state) const {
  for (std::size_t i = 0; i < std::size(kModes); ++i) {
    if (kModes[i] == action_) actions_[i].label.setStyle(kActionInForce);
  }
  if (!signs_) return;
  showSign(signs_->before, state.moreBeforeMark);
  showSign(signs_->after, state.moreAfterMark);
  showSign(signs_->backward, state.moreBefore);
  showSign(signs_->forward, state.moreAfter);
}

// The field wanted, or else the first that takes typing.
void Screen::placeCursor(const Byte* wanted) const {
  auto chosen = std::ranges::find_if(
      inputs_, [wanted](const InputField& input) { return input.field && input.value.data() == wanted; });
  if (chosen == inputs_.end()) {
    chosen = std::ranges::find_if(inputs_, [this](const InputField& input) { return isOpen(input); });
  }
  if (chosen != inputs_.end()) chosen->field->placeCursor();
}

}  // namespace kova::table
