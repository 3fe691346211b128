// The vocabulary in which the option table describes values. Each function gives one kind of value;
// those that end in "At" reach it through an operand, the others find it in the command block.
#pragma once

#include "cmdtools/syntax/options.h"

namespace kova::syntax::values {

inline constexpr std::uint8_t kHalfwordDigits = 5;
inline constexpr std::uint8_t kFullwordDigits = 10;

constexpr OptionValue inField(ValueSource source, DataType type, std::uint8_t length, RowNumber related = kNoRow) {
  return {source, 0, type, ValueClass::always, length, related};
}

constexpr OptionValue inOperand(std::uint8_t operand, DataType type, std::uint8_t length, RowNumber related = kNoRow) {
  return {ValueSource::operand, operand, type, ValueClass::always, length, related};
}

// What the command hands back.
constexpr OptionValue result(OptionValue value) {
  value.shown = ValueClass::after;
  return value;
}

// What is gone once the command has run.
constexpr OptionValue released(OptionValue value) {
  value.shown = ValueClass::before;
  return value;
}

constexpr OptionValue text(ValueSource source, std::uint8_t length) {
  return inField(source, DataType::characters, length);
}
constexpr OptionValue packed(ValueSource source, std::uint8_t digits) {
  return inField(source, DataType::packed, digits);
}
constexpr OptionValue word(ValueSource source) { return inField(source, DataType::binary, kFullwordDigits); }
constexpr OptionValue half(ValueSource source, RowNumber related = kNoRow) {
  return inField(source, DataType::binary, kHalfwordDigits, related);
}

constexpr OptionValue textAt(std::uint8_t operand, std::uint8_t length) {
  return inOperand(operand, DataType::charactersAt, length);
}
constexpr OptionValue packedAt(std::uint8_t operand, std::uint8_t digits) {
  return inOperand(operand, DataType::packedAt, digits);
}
constexpr OptionValue wordAt(std::uint8_t operand) { return inOperand(operand, DataType::binaryAt, kFullwordDigits); }
constexpr OptionValue halfAt(std::uint8_t operand) { return inOperand(operand, DataType::binaryAt, kHalfwordDigits); }
constexpr OptionValue cvdaAt(std::uint8_t operand) { return inOperand(operand, DataType::cvdaAt, 0); }
constexpr OptionValue addressAt(std::uint8_t operand, std::uint8_t length = 0) {
  return inOperand(operand, DataType::addressAt, length);
}
constexpr OptionValue lengthAt(std::uint8_t operand, RowNumber related = kNoRow) {
  return inOperand(operand, DataType::referencedLength, kHalfwordDigits, related);
}

// Data whose length another row gives. INTO and SET are always the first operand.
constexpr OptionValue dataAt(std::uint8_t operand, RowNumber lengthRow) {
  return inOperand(operand, DataType::charactersAt, 0, lengthRow);
}
constexpr OptionValue into(RowNumber lengthRow) { return result(dataAt(1, lengthRow)); }
constexpr OptionValue setTo(RowNumber lengthRow) {
  return result(inOperand(1, DataType::charactersThroughPointer, 0, lengthRow));
}

// No value, but a link in a list of related rows.
constexpr OptionValue leadsTo(RowNumber related) { return inField(ValueSource::none, DataType::none, 0, related); }

inline constexpr OptionValue kState = result(inField(ValueSource::conversationState, DataType::cvda, 0));
inline constexpr OptionValue kQueueName = inField(ValueSource::name, DataType::characters, 0, kOpenLength);

}  // namespace kova::syntax::values
