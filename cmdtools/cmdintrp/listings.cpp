#include "cmdtools/cmdintrp/listings.h"

#include "common/display/display.h"
#include "platform/base/text.h"

namespace kova::interp {
namespace {

struct BlockField {
  std::string_view name;
  ConstBytes bytes;
  std::string text{};  // empty: always in hexadecimal
};

BlockField packed(std::string_view name, const Packed<4>& field) {
  return {name, bytesOf(field), signedDigits(field.value(), 7)};
}

template <Record T>
BlockField binary(std::string_view name, const T& field) {
  const bool isHalfword = sizeof(T) == sizeof(LeInt16);
  const ConstBytes bytes = bytesOf(field);
  return {name, bytes,
          isHalfword ? signedDigits(*recordIn<LeInt16>(bytes), 5) : signedDigits(*recordIn<LeInt32>(bytes), 10)};
}

template <Record T>
BlockField characters(std::string_view name, const T& field) {
  return {name, bytesOf(field), displayText(bytesOf(field))};
}

template <Record T>
BlockField raw(std::string_view name, const T& field) {
  return {name, bytesOf(field)};
}

std::vector<BlockField> firstPage(const WJXEIBLK& block) {
  return {packed("EIBDATE", block.eibDate),
          packed("EIBTIME", block.eibTime),
          characters("EIBTRNID", block.eibTrnId),
          packed("EIBTASKN", block.eibTaskN),
          characters("EIBTRMID", block.eibTrmId),
          binary("EIBCPOSN", block.eibCPosn),
          binary("EIBCALEN", block.eibCALen),
          raw("EIBAID", block.eibAid),
          raw("EIBFN", block.eibFn),
          raw("EIBRCODE", block.eibRCode),
          characters("EIBDS", block.eibDs),
          characters("EIBREQID", block.eibReqId),
          characters("EIBRSRCE", block.eibRsrce),
          raw("EIBSYNC", block.flags.sync),
          raw("EIBFREE", block.flags.free),
          raw("EIBRECV", block.flags.recv),
          raw("EIBATT", block.flags.att),
          raw("EIBEOC", block.flags.eoc)};
}

std::vector<BlockField> secondPage(const WJXEIBLK& block) {
  return {raw("EIBFMH", block.flags.fmh),
          raw("EIBCOMPL", block.flags.complete),
          raw("EIBSIG", block.flags.sig),
          raw("EIBCONF", block.flags.conf),
          raw("EIBERR", block.flags.err),
          raw("EIBERRCD", block.flags.errorCode),
          raw("EIBSYNRB", block.flags.syncRollback),
          raw("EIBNODAT", block.flags.noData),
          binary("EIBRESP", block.eibResp),
          binary("EIBRESP2", block.eibResp2),
          raw("EIBRLDBK", block.eibRldBk),
          characters("EIBFLAGS", block.options),
          binary("EIBFCTN", block.function)};
}

std::vector<OptionLine> objectLines(const Verb& verb) {
  std::vector<OptionLine> lines;
  for (const TwoWordCommand& form : objectsOf(verb)) {
    lines.push_back({.name = form.object.empty() ? "(none)" : form.object, .highlighted = form.isDefault});
  }
  return lines;
}

}  // namespace

Lines verbLines() {
  constexpr std::size_t kRows = 11;
  constexpr std::size_t kColumnWidth = 13;
  Lines lines(kRows, " ");
  for (std::size_t index = 0; const Verb& verb : InterpVerbTable())
    lines[index++ % kRows] += padded(verb.name, kColumnWidth);
  lines.emplace(lines.begin());
  return lines;
}

Lines blockLines(const WJXEIBLK& block, unsigned page, Notation notation) {
  constexpr std::size_t kNameWidth = 9;
  Lines lines;
  for (const BlockField& field : page == 1 ? firstPage(block) : secondPage(block)) {
    const bool inHex = field.text.empty() || notation == Notation::hexadecimal;
    lines.push_back("  " + padded(field.name, kNameWidth) + "= " +
                    (inHex ? "X'" + hexText(field.bytes) + "'" : field.text));
  }
  return lines;
}

std::vector<OptionLine> optionLines(ParsedCommand& command) {
  if (command.verdict == Verdict::needsObject) return objectLines(*command.verb);
  std::vector<OptionLine> lines;
  lines.reserve(command.arguments.size() + command.options.size());
  for (Argument& argument : command.arguments) lines.push_back({argument.option.name, &argument, !argument.supplied});
  for (const Option& option : command.options) {
    if (option.listed && !command.has(option.name)) lines.push_back({option.name});
  }
  return lines;
}

std::string echoLine(const ParsedCommand& command) {
  if (command.verb == nullptr) return {};
  const std::string_view object = command.form != nullptr ? command.form->object : "";
  return "EXEC KOVA " + std::string(command.verb->name) + ' ' + std::string(object);
}

}  // namespace kova::interp
