#include "cmdtools/cmdintrp/operands.h"

namespace kova::interp {
namespace {

// The fields that hold a value just as its argument does; empty for any other.
Bytes verbatimField(WJXEIBLK& block, Field field) {
  switch (field) {
    case Field::dateSeparator: return bytesOf(block.dateSeparator);
    case Field::firstId: return bytesOf(block.firstId());
    case Field::language: return bytesOf(block.language);
    case Field::mapset: return bytesOf(block.mapset);
    case Field::name: return bytesOf(block.name);
    case Field::nextTransaction: return bytesOf(block.nextTransaction);
    case Field::password: return bytesOf(block.password);
    case Field::secondId: return bytesOf(block.secondId());
    case Field::secondName: return bytesOf(block.secondName);
    case Field::state: return bytesOf(block.conversationState);
    case Field::systemId: return bytesOf(block.systemId);
    case Field::taskNumber: return bytesOf(block.taskNumber);
    case Field::time: return bytesOf(block.p2);
    case Field::timeSeparator: return bytesOf(block.timeSeparator);
    default: return {};
  }
}

void storeField(WJXEIBLK& block, const Argument& argument) {
  const auto halfword = static_cast<std::uint16_t>(argument.number());
  const auto fullword = static_cast<std::int32_t>(argument.number());
  switch (argument.option.field) {
    case Field::browseId: block.browseId = halfword; break;
    case Field::count: block.count = halfword; break;
    case Field::dataLength: block.dataLength = halfword; break;
    case Field::keyLength: block.returnCode = halfword; break;
    case Field::length: block.length = halfword; break;
    case Field::fullword: block.fullword = fullword; break;
    case Field::hours: block.hours = fullword; break;
    case Field::minutes: block.minutes = fullword; break;
    case Field::seconds: block.seconds = fullword; break;
    case Field::triggerLevel: block.triggerLevel = fullword; break;
    case Field::cursor:
      block.cursor = argument.hasValue() ? static_cast<std::int16_t>(halfword) : command::Show::kMarkedField;
      break;
    default:
      const ConstBytes value = slice(argument.storage(), 0, argument.option.form.size);
      copyPadded(verbatimField(block, argument.option.field), value, argument.hasValue() ? ' ' : 0);
  }
}

}  // namespace

Operands prepareBlock(WJXEIBLK& block, ParsedCommand& command) {
  block.function = plainCode(command.number);
  block.options = command.descriptor();
  block.name = Name<8>::blank();
  block.length = 0;
  block.continuation = Continuation::last;

  Operands operands;
  for (Argument& argument : command.arguments) {
    storeField(block, argument);
    switch (argument.option.field) {
      case Field::slot: operands.at(argument.option.position - 1) = argument.storage(); break;
      case Field::time: operands[2] = block.p2; break;
      case Field::label: operands.back() = HandlePair{kDefaultLabel, 0}.asSlot(); break;
      default: break;
    }
  }
  return operands;
}

void collectFields(WJXEIBLK& block, ParsedCommand& command) {
  for (Argument& argument : command.arguments) {
    const Option& option = argument.option;
    if (option.field == Field::response) {
      argument.setNumber(static_cast<std::int32_t>(block.eibResp.value()));
    } else if (option.field == Field::secondResponse) {
      argument.setNumber(static_cast<std::int32_t>(block.eibResp2));
    } else if (option.form.flow == Flow::out && block.eibResp == Condition::normal) {
      copyBytes(argument.storage(), slice(verbatimField(block, option.field), 0, option.form.size));
    }
  }
}

}  // namespace kova::interp
