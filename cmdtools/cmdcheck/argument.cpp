#include "cmdtools/cmdcheck/argument.h"

#include <tuple>

#include "cmdtools/syntax/cvdas.h"
#include "common/display/display.h"
#include "platform/base/text.h"
#include "platform/far/far.h"

namespace kova::interp {
namespace {

// Of a variable that is created to receive data.
constexpr std::size_t kUsualDataLength = 256;

Type typeOf(const Form& form) {
  switch (form.kind) {
    case Kind::halfword: return Type::halfword;
    case Kind::fullword:
    case Kind::state:
    case Kind::pointer: return Type::fullword;
    case Kind::packed: return Type::packed;
    case Kind::absoluteTime: return Type::doublePacked;
    default: return Type::characters;
  }
}

class Converter {
 public:
  Converter(Argument& argument, MessageList& messages) : argument_(argument), messages_(messages) {}

  void fromText(std::string_view text) {
    if (form_.flow == Flow::out) return messages_.add(msg::kNeedsVariable, name_);
    if (form_.kind == Kind::data) {
      argument_.length = text.size();
      return keep(text, kLongestToken);
    }
    if (form_.kind == Kind::name) {
      if (trimmedRight(text).size() > form_.size) messages_.add(msg::kValueCut, name_, std::to_string(form_.size));
      return keep(text, form_.size);
    }
    if (const auto number = parseNumber(text)) return fromNumber(*number);
    if (form_.kind != Kind::state) return messages_.add(msg::kInvalidValue, name_);
    const syntax::CvdaRow* const state = syntax::findCvda(upperCased(trimmed(text)));
    if (state == nullptr) return messages_.add(msg::kUnknownState, name_, trimmed(text));
    fromNumber(static_cast<std::int64_t>(state->value));
  }

  void fromVariable(std::string_view name, VariableList& variables) {
    VariableEntry* variable = variables.find(name);
    if (variable == nullptr) {
      if (form_.flow == Flow::in || !isVariableName(name)) return messages_.add(msg::kUnknownVariable, name);
      variable =
          variables.add(VariableEntry::fresh(name, type_, form_.kind == Kind::data ? kUsualDataLength : form_.size));
      if (variable == nullptr) return messages_.add(msg::kTooManyVariables, name);
    }
    if (form_.flow != Flow::in || form_.kind == Kind::data) return share(*variable);
    if (variable->type == Type::characters) return fromText(asText(variable->value));
    if (form_.kind == Kind::name) return messages_.add(msg::kWrongVariableType, name, name_);
    fromNumber(numberIn(variable->type, variable->value));
  }

 private:
  void keep(std::string_view text, std::size_t size) {
    argument_.converted.resize(size);
    copyPadded(argument_.converted, asBytes(text));
  }

  void fromNumber(std::int64_t number) {
    std::vector<Byte> bytes(form_.size);
    if (storeNumber(type_, number, bytes)) {
      argument_.converted = std::move(bytes);
    } else {
      messages_.add(type_ == Type::fullword ? msg::kNoFullword : msg::kValueTooLarge, name_);
    }
  }

  // Characters can receive anything that they have room for.
  void share(VariableEntry& variable) {
    const bool suits = form_.kind == Kind::data || variable.type == type_ ||
                       (variable.type == Type::characters && form_.flow == Flow::out);
    if (variable.value.size() < form_.size) {
      return messages_.add(msg::kVariableTooShort, variable.name, name_, std::to_string(form_.size));
    }
    if (!suits) return messages_.add(msg::kWrongVariableType, variable.name, name_);
    argument_.variable = &variable;
    argument_.length = variable.value.size();
  }

  Argument& argument_;
  MessageList& messages_;
  std::string_view name_ = argument_.option.name;
  Form form_ = argument_.option.form;
  Type type_ = typeOf(form_);
};

// How much of the storage is the value. Text that was typed is followed by blanks, which a command may fill.
std::size_t valueSize(const Argument& argument) {
  if (argument.option.form.kind != Kind::data) return argument.option.form.size;
  return std::max(argument.length, trimmedRight(asText(argument.storage())).size());
}

}  // namespace

std::int64_t Argument::number() const { return hasValue() ? numberIn(typeOf(option.form), storage()) : 0; }

void Argument::setNumber(std::int64_t number) {
  if (variable == nullptr) converted.resize(option.form.size);
  std::ignore = storeNumber(typeOf(option.form), number, storage());
}

std::string Argument::shown(Notation notation) const {
  if (!hasValue()) return {};
  if (option.form.secret) return std::string(option.form.size, '*');
  if (notation == Notation::characters && option.form.kind == Kind::pointer) {
    return "X'" + hexDigits(recordIn<Far<>>(storage())->raw(), 2 * sizeof(Far<>)) + "'";
  }
  if (notation == Notation::characters && option.form.kind == Kind::state) {
    if (const auto* state = syntax::findCvda(static_cast<Cvda>(number()))) return std::string(state->name.text());
  }
  return shownValue(typeOf(option.form), storage().first(valueSize(*this)), notation);
}

Bytes Argument::editablePart() {
  const bool isText = variable != nullptr && typeOf(option.form) == Type::characters;
  return isText ? storage().first(valueSize(*this)) : Bytes();
}

void convert(Argument& argument, const Word& word, VariableList& variables, MessageList& messages) {
  const Option& option = argument.option;
  if (option.form.kind == Kind::label) return;
  if (option.form.kind == Kind::none) {
    if (word.value) messages.add(msg::kTakesNoValue, option.name);
  } else if (word.namesVariable()) {
    Converter(argument, messages).fromVariable(*word.value, variables);
  } else if (word.value && !word.value->empty()) {
    Converter(argument, messages).fromText(*word.value);
  } else if (!option.form.omissible) {
    messages.add(msg::kValueMissing, option.name);
  } else if (option.form.flow == Flow::out) {
    argument.converted.assign(option.form.size, ' ');
  }
}

}  // namespace kova::interp
