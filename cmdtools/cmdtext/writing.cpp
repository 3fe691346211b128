// A command as text.
#include "cmdtools/cmdtext/command_text.h"
#include "cmdtools/watcharea/command_options.h"

namespace kova::watch {
namespace {

using syntax::CmdOption;
using syntax::DataType;
using syntax::ValueClass;
using syntax::ValueForm;
namespace keyword_number = syntax::keyword_number;

// In hexadecimal the end of a line is kept for the address of the value.
constexpr std::size_t kHexValueWidth = 58;
constexpr std::size_t kAddressColumn = 59;

constexpr std::size_t kFullwordDigits = 10;
constexpr std::size_t kTraceDataLength = 8;

// Where an option's value lies, and how much of it there is.
struct Value {
  DataType type = DataType::none;
  Far<> address = nullptr;
  Far<> shownAddress = nullptr;
  std::size_t usable = 0;
  std::size_t length = 0;
};

bool isPassword(const CmdOption& option) { return option.keyword.text().ends_with("PASSWORD"); }

class Writer {
 public:
  Writer(CmdTextCommarea& area, WJXEIBLK& block, Far<FileTable> files)
      : area_(area),
        block_(block),
        files_(files),
        command_(commandOf(block.function)),
        verb_(syntax::findVerb(command_)),
        options_(commandOptions(area, block)) {}

  void writeCommandLine() {
    std::string line = "EXEC KOVA " + verbName();
    for (const CmdOption& option : options_) {
      if (option.form != syntax::OptionForm::plain) line.append(" ").append(option.keyword.text());
    }
    if (block_.continuation == Continuation::more) line += "   (CONTINUED)";

    area_.savedCommandLine = TextLine(line);
    area_.lines[0] = TextLine(area_.skipCommand == Switch::on ? kNoOperation : line);
    area_.lineKinds[0] = hasRun() ? LineKind::fixedCommand : LineKind::changeableCommand;
  }

  // Returns the number of lines in use. Options for which no line is left are dropped.
  std::size_t writeOptions(std::size_t firstIndex) {
    std::size_t index = firstIndex;
    for (const CmdOption& option : options_) {
      if (option.form != syntax::OptionForm::commandWord && index < kLineCount) writeOption(index++, option);
    }
    return index;
  }

 private:
  [[nodiscard]] bool hasRun() const { return area_.event == Event::afterCommand; }

  [[nodiscard]] std::string verbName() const {
    if (verb_ == nullptr) return decimalDigits(plainCode(command_), 3);
    if (command_ == Command::handle && area_.has(keyword_number::kCondition)) {
      const std::vector<HandlePair> pairs = handlePairs(area_, block_);
      if (!pairs.empty() && pairs.front().label == 0) return "IGNORE";
    }
    return std::string(verb_->name.text());
  }

  void writeOption(std::size_t index, const CmdOption& option) {
    std::string line = " " + std::string(option.keyword.text());
    Value value{option.value.type};
    if (takesValue(option)) {
      if (isShownNow(option)) value = valueOf(option);
      line = withValue(line, option, value);
    }
    area_.lines[index] = TextLine(line);
    area_.lineKinds[index] = isChangeable(option, value) ? LineKind::changeable : LineKind::fixed;
    area_.lineRows[index] = option.row;
    area_.lineTypes[index] = static_cast<std::size_t>(value.type);
    area_.lineLengths[index] = option.value.length;
    area_.valueAddresses[index] = value.address;
    area_.areaAddresses[index] = value.shownAddress;
    area_.valueLengths[index] = static_cast<std::uint32_t>(value.length);
    if (const auto argument = argumentIndex(option); argument && area_.arguments[*argument].address) {
      area_.argumentShown[*argument] = Switch::on;
    }
  }

  [[nodiscard]] bool takesValue(const CmdOption& option) const {
    const bool opensOrEndsBrowse =
        verb_->name == "INQUIRE" && (area_.has(keyword_number::kStart) || area_.has(keyword_number::kEnd));
    const bool leavesCursorToMap = option.value.source == syntax::ValueSource::cursor && block_.cursor < 0;
    return option.value.source != syntax::ValueSource::none && !opensOrEndsBrowse && !leavesCursorToMap;
  }

  [[nodiscard]] bool isShownNow(const CmdOption& option) const {
    return option.value.shown != (hasRun() ? ValueClass::before : ValueClass::after);
  }

  [[nodiscard]] bool isChangeable(const CmdOption& option, const Value& value) const {
    const bool onlyShown = command_ == Command::handle || command_ == Command::assign || command_ == Command::address ||
                           value.type == DataType::resourceAddress || option.keyword == "DATA" ||
                           option.keyword == "SET" || isPassword(option);
    return value.address && !onlyShown && (value.length != 0 || syntax::formOf(value.type) == ValueForm::cvda);
  }

  [[nodiscard]] std::string withValue(const std::string& keyword, const CmdOption& option, const Value& value) const {
    std::string line = keyword + " (" + textOf(option, value) + ')';
    const bool hexadecimal = area_.mode == ValueMode::hexadecimal;
    const std::size_t width = hexadecimal ? kHexValueWidth : TextLine::size();
    if (line.size() > width) line.replace(width - kCutMark.size(), line.npos, kCutMark);

    const bool isReceiver = option.value.shown == ValueClass::after;
    if (!hexadecimal || !value.shownAddress || isReceiver != hasRun()) return line;
    return padded(line, kAddressColumn) + " AT X'" + addressText(value.shownAddress) + '\'';
  }

  [[nodiscard]] std::string textOf(const CmdOption& option, const Value& value) const {
    if (!value.address) return {};
    if (isPassword(option)) return '\'' + std::string(value.length, '*') + '\'';
    const ValueFormat format = formatOf(area_, value.type, value.length);
    if (value.type == DataType::resourceAddress) return valueText(bytesOf(value.shownAddress), format);
    const auto bytes = value.address.resolve(format.size());
    return bytes ? valueText(*bytes, format) : std::string();
  }

  [[nodiscard]] Value valueOf(const CmdOption& option) const {
    Value value = placeOf(option);
    if (value.usable == 0) return {value.type};
    measure(option, value);
    if (syntax::formOf(value.type) == ValueForm::characters) value.length = std::min(value.length, value.usable);
    return value;
  }

  [[nodiscard]] Value placeOf(const CmdOption& option) const {
    const DataType type = option.value.type;
    if (type == DataType::charactersThroughPointer) {
      return {type, area_.setArea.address, area_.origins.setArea, area_.setArea.bytes().size()};
    }
    if (const auto index = argumentIndex(option)) {
      const ArgumentSlot& slot = area_.arguments[*index];
      return {type, slot.address, area_.operands[*index], slice(slot.address.reach(), 0, slot.usableLength).size()};
    }
    const Bytes field = syntax::valueField(block_, option.value.source);
    if (field.empty()) return {type};
    const auto offset = static_cast<std::size_t>(field.data() - bytesOf(block_).data());
    return {type, area_.taskBlock.as().plus(offset), nullptr, field.size()};
  }

  void measure(const CmdOption& option, Value& value) const {
    value.length = syntax::formOf(value.type) == ValueForm::address ? sizeof(Far<>) : option.value.length;
    if (option.value.length != 0 || option.value.relatedRow == syntax::kNoRow) return;

    const CmdOption* const related = lastRelated(option);
    if (related == nullptr) return measureAlone(option, value);
    if (related->keyword == "RBA" || related->keyword == "RRN") {
      value.type = DataType::binaryAt;
      value.length = kFullwordDigits;
    } else {
      value.length = static_cast<std::size_t>(std::max<std::int64_t>(numberOf(*related), 0));
    }
  }

  // For a value whose length no other option gives.
  void measureAlone(const CmdOption& option, Value& value) const {
    value.length = value.usable;
    if (option.keyword == "RIDFLD") {
      const FileEntry* const file = findFile(files_, block_.name);
      value.length = file == nullptr ? 0 : file->keyLength.value();
    } else if (option.keyword == "RESOURCE") {
      value.type = DataType::resourceAddress;
      value.length = sizeof(Far<>);
    } else if (option.keyword == "FROM" && command_ == Command::enterTrace) {
      value.length = kTraceDataLength;
    } else if (option.keyword == "QUEUE" && area_.has(keyword_number::kTransientData)) {
      value.length = Name<4>::size();
    }
  }

  [[nodiscard]] const CmdOption* lastRelated(const CmdOption& option) const {
    const CmdOption* last = nullptr;
    for (const CmdOption* related = syntax::findOption(option.value.relatedRow); related != nullptr;
         related = syntax::findOption(related->value.relatedRow)) {
      if (std::ranges::count(options_, related->row, &CmdOption::row) != 0) last = related;
    }
    return last;
  }

  [[nodiscard]] std::int64_t numberOf(const CmdOption& option) const {
    const ValueFormat format = formatOf(area_, option.value.type, option.value.length);
    return binaryValue(placeOf(option).address.resolve(format.size()).value_or(Bytes()), format.order);
  }

  CmdTextCommarea& area_;
  WJXEIBLK& block_;
  Far<FileTable> files_;
  Command command_;
  const syntax::CmdVerb* verb_;
  std::vector<CmdOption> options_;
};

}  // namespace

ValueFormat formatOf(const CmdTextCommarea& area, DataType type, std::size_t length) {
  const bool bigEndian = type == DataType::referencedLength
                             ? area.programKind == ProgramKind::bigEndianLengths
                             : type != DataType::binary && area.numberOrder == NumberOrder::bigEndian;
  return {syntax::formOf(type), length, bigEndian ? std::endian::big : std::endian::little,
          area.mode == ValueMode::hexadecimal};
}

// A rebuild writes every line again, since a changed value can alter how another is shown.
void writeCommand(CmdTextCommarea& area, Far<FileTable> files) {
  const bool appends = area.request == TextRequest::build && area.keepLines == Switch::on;
  if (!appends) {
    std::ranges::fill(area.lines, TextLine::blank());
    std::ranges::fill(area.valueLengths, 0);
    area.lastLine = 1;
  }
  std::ranges::fill(area.lineStates, LineState::current);
  if (area.request == TextRequest::build) area.builtMode = area.mode;
  area.keepLines = Switch::off;

  WJXEIBLK* const block = area.taskBlock.get();
  if (block == nullptr) return;
  Writer writer(area, *block, files);
  writer.writeCommandLine();
  area.currentLine = area.lastLine = writer.writeOptions(std::max<std::size_t>(area.lineCount(), 1));
}

}  // namespace kova::watch
