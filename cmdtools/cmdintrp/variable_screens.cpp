#include "cmdtools/cmdintrp/variable_screens.h"

#include "cmdtools/cmdintrp/frame.h"
#include "platform/base/text.h"

namespace kova::interp {
namespace {

constexpr unsigned kFirstListRow = 3;
constexpr std::size_t kListLines = std::size(maps::VariableScreen{}.lines);
constexpr std::size_t kListValueWidth = sizeof(maps::VariableScreen::LinesFields{}.value.data);
constexpr std::size_t kValueLines = std::size(maps::ValueScreen{}.lines);
constexpr std::size_t kValueWidth = sizeof(maps::ValueScreen::LinesFields{}.value.data);
constexpr std::size_t kOffsetDigits = 5;

std::size_t bytesPerLine(Notation notation) {
  return notation == Notation::hexadecimal ? kValueWidth / 2 : kValueWidth;
}

}  // namespace

void showVariables(maps::VariableScreen& map, VariableList& variables, Notation notation) {
  for (std::size_t index = 0; auto& line : map.lines) {
    VariableEntry& variable = variables[index++];
    if (variable.isFree()) continue;
    line.name.set(variable.name);
    line.length.set(variable.shownLength());
    line.value.set(shownValue(variable.type, partShown(variable.value, kListValueWidth, notation), notation));
  }
}

bool takeVariables(const maps::VariableScreen& map, VariableList& variables, Notation notation, MessageList& messages) {
  bool typed = false;
  for (std::size_t index = 0; index < kListLines; ++index) {
    const auto& line = map.lines[index];
    const VariableEdit edit{line.name.erased(),  typedIn(line.name), typedIn(line.length),
                            typedIn(line.value), kListValueWidth,    notation};
    if (!edit.name && !edit.length && !edit.value) continue;
    variables.edit(index, edit, messages);
    typed = true;
  }
  return typed;
}

VariableEntry* variableOnRow(VariableList& variables, unsigned row) {
  if (row < kFirstListRow || row - kFirstListRow >= VariableList::kEntries) return nullptr;
  VariableEntry& variable = variables[row - kFirstListRow];
  return variable.isFree() ? nullptr : &variable;
}

std::string ValueView::title() const {
  return "Variable " + variable_.name + (variable_.type == Type::characters ? ", length " : ", type ") +
         variable_.shownLength();
}

Bytes ValueView::line(Bytes value, std::size_t index, Notation notation) const {
  return slice(value, top_ + index * bytesPerLine(notation), bytesPerLine(notation));
}

void ValueView::show(maps::ValueScreen& map, Notation notation) {
  for (std::size_t index = 0; index < kValueLines; ++index) {
    auto& fields = map.lines[index];
    const Bytes bytes = line(variable_.value, index, notation);
    if (bytes.empty()) {
      fields.value.setStyle({Attribute::skip, Colour::standard, Highlight::normal});
    } else {
      fields.offset.set(decimalDigits(static_cast<std::size_t>(bytes.data() - variable_.value.data()), kOffsetDigits));
      fields.value.set(shownValue(variable_.type, bytes, notation));
    }
  }
}

bool ValueView::take(const maps::ValueScreen& map, Notation notation, MessageList& messages) {
  std::vector<Byte> value = variable_.value;
  bool typed = false;
  for (std::size_t index = 0; index < kValueLines; ++index) {
    const Bytes bytes = line(value, index, notation);
    const auto text = typedIn(map.lines[index].value);
    if (!text || bytes.empty()) continue;
    typed = true;
    if (overtype(variable_.type, bytes, *text, notation) == Overtyped::stored) continue;
    messages.add(msg::kUnusableInput, variable_.name);
    return true;
  }
  variable_.value = std::move(value);
  return typed;
}

void ValueView::back(Notation notation) { top_ -= std::min(top_, kValueLines * bytesPerLine(notation)); }

void ValueView::forward(Notation notation) {
  const std::size_t next = top_ + kValueLines * bytesPerLine(notation);
  if (next < variable_.value.size()) top_ = next;
}

}  // namespace kova::interp
