#include "cmdtools/syntax/options.h"

#include <algorithm>

#include "common/command_block.h"

namespace kova::syntax {
namespace {

// The operand that a group's member is passed in, if it is passed.
std::optional<std::uint8_t> operandByOrdinal(char ordinal, std::string_view descriptor) {
  const std::size_t index = descriptor.substr(0, kOperandSlots).find(ordinal);
  if (index == std::string_view::npos) return std::nullopt;
  return static_cast<std::uint8_t>(index + 1);
}

bool isPresent(const CmdOption& option, const CommandEvidence& command) {
  switch (option.kind) {
    case OptionKind::alwaysShown: return true;
    case OptionKind::flagged:
    case OptionKind::groupMember: return command.flags[option.number];
    case OptionKind::condition:
      return option.number != 0 && !command.flags[keyword_number::kAbend] &&
             std::ranges::find(command.handleNumbers, option.number) != command.handleNumbers.end();
    default: return false;
  }
}

}  // namespace

ValueForm formOf(DataType type) {
  switch (type) {
    case DataType::addressAt:
    case DataType::resourceAddress: return ValueForm::address;
    case DataType::binary:
    case DataType::binaryAt:
    case DataType::referencedLength: return ValueForm::binary;
    case DataType::cvda:
    case DataType::cvdaAt: return ValueForm::cvda;
    case DataType::packed:
    case DataType::packedAt: return ValueForm::packed;
    default: return ValueForm::characters;
  }
}

bool DescriptorMark::isIn(std::string_view descriptor) const {
  const auto standsAt = [&](std::size_t place) {
    return place >= 1 && place <= descriptor.size() && descriptor[place - 1] == letter;
  };
  return standsAt(position) || standsAt(otherPosition);
}

const CmdOption* findOption(RowNumber row) {
  if (row == kNoRow || row > kOptionRowCount) return nullptr;
  const CmdOption& option = CmdOptionTable()[row - 1];
  return option.kind == OptionKind::placeholder ? nullptr : &option;
}

std::vector<CmdOption> optionChain(RowNumber firstRow) {
  std::vector<CmdOption> chain;
  for (const CmdOption* option = findOption(firstRow); option != nullptr; option = findOption(option->nextRow)) {
    chain.push_back(*option);
  }
  return chain;
}

Bytes valueField(WJXEIBLK& block, ValueSource source) {
  switch (source) {
    case ValueSource::length: return bytesOf(block.length);
    case ValueSource::count:
    case ValueSource::item: return bytesOf(block.count);
    case ValueSource::time: return bytesOf(block.p2);
    case ValueSource::firstId: return bytesOf(block.firstId());
    case ValueSource::secondId: return bytesOf(block.secondId());
    case ValueSource::nextTransaction: return bytesOf(block.nextTransaction);
    case ValueSource::name:
    case ValueSource::netName: return bytesOf(block.name);
    case ValueSource::mapset: return bytesOf(block.mapset);
    case ValueSource::keyLength: return bytesOf(block.returnCode);
    case ValueSource::systemId: return bytesOf(block.systemId);
    case ValueSource::cursor: return bytesOf(block.cursor);
    case ValueSource::secondName: return bytesOf(block.secondName);
    case ValueSource::fullword: return bytesOf(block.fullword);
    case ValueSource::browseId: return bytesOf(block.browseId);
    case ValueSource::dataLength: return bytesOf(block.dataLength);
    case ValueSource::triggerLevel: return bytesOf(block.triggerLevel);
    case ValueSource::descriptor: return bytesOf(block.options);
    case ValueSource::response: return bytesOf(block.eibResp);
    case ValueSource::response2: return bytesOf(block.eibResp2);
    case ValueSource::language: return bytesOf(block.language);
    case ValueSource::password: return bytesOf(block.password);
    case ValueSource::taskNumber: return bytesOf(block.taskNumber);
    case ValueSource::dateSeparator: return bytesOf(block.dateSeparator);
    case ValueSource::timeSeparator: return bytesOf(block.timeSeparator);
    case ValueSource::hours: return bytesOf(block.hours);
    case ValueSource::minutes: return bytesOf(block.minutes);
    case ValueSource::seconds: return bytesOf(block.seconds);
    case ValueSource::conversationState: return bytesOf(block.conversationState);
    default: return {};
  }
}

std::vector<CmdOption> presentOptions(std::span<const CmdOption> chain, const CommandEvidence& command) {
  std::vector<CmdOption> present;
  for (const CmdOption& option : chain) {
    if (option.kind != OptionKind::groupMember || command.groupsByFlag) {
      if (isPresent(option, command)) present.push_back(option);
    } else if (const auto operand = operandByOrdinal(option.ordinal, command.descriptor)) {
      present.emplace_back(option).value.operand = *operand;
    }
  }
  return present;
}

}  // namespace kova::syntax
