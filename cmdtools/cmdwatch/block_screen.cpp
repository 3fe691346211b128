// The display of the interface block, which also announces the start of a program and an abend.
#include <vector>

#include "cmdtools/cmdwatch/screens.h"
#include "common/display/display.h"

namespace kova::watch {
namespace {

// A flag is always shown in hexadecimal.
enum class Form { packed, number, characters, flag };
enum class Access : bool { shown, changeable };

struct BlockField {
  std::string_view name;
  Bytes bytes;
  Form form;
  Access access = Access::changeable;
};

constexpr std::string_view kFunctionField = "EIBFN";
constexpr std::size_t kNameWidth = 9;
constexpr std::size_t kPackedDigits = 7;

// How much of the COMMAREA its line holds.
constexpr std::size_t kWholeCharacters = 36;
constexpr std::size_t kCutCharacters = 34;
constexpr std::size_t kHexBytes = 16;

std::vector<BlockField> fieldsOnPage(const Stop& stop) {
  using enum Form;
  constexpr Access shown = Access::shown;
  WJXEIBLK& block = stop.watched;
  ConversationFlags& flags = block.flags;
  switch (stop.page()) {
    case 1:
      return {{"EIBTIME", bytesOf(block.eibTime), packed},         {"EIBDATE", bytesOf(block.eibDate), packed},
              {"EIBTRNID", bytesOf(block.eibTrnId), characters},   {"EIBTASKN", bytesOf(block.eibTaskN), packed, shown},
              {"EIBTRMID", bytesOf(block.eibTrmId), characters},   {"EIBCPOSN", bytesOf(block.eibCPosn), number},
              {"EIBCALEN", bytesOf(block.eibCALen), number},       {"EIBAID", bytesOf(block.eibAid), flag},
              {kFunctionField, bytesOf(block.eibFn), flag, shown}, {"EIBRCODE", block.eibRCode, flag, shown},
              {"EIBDS", bytesOf(block.eibDs), characters},         {"EIBREQID", bytesOf(block.eibReqId), characters}};
    case 2:
      return {{"EIBRSRCE", bytesOf(block.eibRsrce), characters, shown},
              {"EIBSYNC", bytesOf(flags.sync), flag, shown},
              {"EIBFREE", bytesOf(flags.free), flag, shown},
              {"EIBRECV", bytesOf(flags.recv), flag, shown},
              {"EIBATT", bytesOf(flags.att), flag},
              {"EIBEOC", bytesOf(flags.eoc), flag},
              {"EIBFMH", bytesOf(flags.fmh), flag},
              {"EIBCOMPL", bytesOf(flags.complete), flag},
              {"EIBSIG", bytesOf(flags.sig), flag},
              {"EIBCONF", bytesOf(flags.conf), flag},
              {"EIBERR", bytesOf(flags.err), flag},
              {"EIBERRCD", flags.errorCode, flag}};
    default:
      return {{"EIBSYNRB", bytesOf(flags.syncRollback), flag, shown},
              {"EIBNODAT", bytesOf(flags.noData), flag},
              {"EIBRESP", bytesOf(block.eibResp), number},
              {"EIBRESP2", bytesOf(block.eibResp2), number},
              {"EIBRLDBK", bytesOf(block.eibRldBk), flag}};
  }
}

ValueFormat formatOf(const BlockField& field, bool hexadecimal) {
  switch (field.form) {
    case Form::packed: return {.form = syntax::ValueForm::packed, .length = kPackedDigits, .hexadecimal = hexadecimal};
    case Form::number: return {.form = syntax::ValueForm::binary, .hexadecimal = hexadecimal};
    default: return {.length = field.bytes.size(), .hexadecimal = hexadecimal};
  }
}

bool showsAbend(const Stop& stop) { return stop.area.kind == DisplayKind::event && stop.area.event == Event::abend; }

bool isChangeable(const Stop& stop, const BlockField& field) {
  return field.access == Access::changeable && !showsAbend(stop);
}

// The operator can change EIBCALEN, so it only ever shortens what is shown.
std::string commareaText(const Stop& stop) {
  const ConstBytes bytes = slice(stop.area.commarea.bytes(), 0, stop.watched.eibCALen);
  const std::string place = "AT X'" + addressText(stop.area.origins.commarea) + "' ";
  if (stop.showsHex()) return place + hexLiteral(slice(bytes, 0, kHexBytes));
  if (bytes.size() <= kWholeCharacters) return place + '\'' + displayText(bytes) + '\'';
  return place + '\'' + displayText(bytes.first(kCutCharacters)) + "'...";
}

}  // namespace

void paint(Stop& stop, maps::BlockScreen& screen) {
  screen.frame.title.set(stop.area.kind == DisplayKind::interfaceBlock ? "EXEC INTERFACE BLOCK"
                         : showsAbend(stop)                            ? "AN ABEND HAS OCCURRED"
                                                                       : "PROGRAM INITIATION");
  if (showsAbend(stop)) screen.abend.set("  ABEND : " + displayText(bytesOf(stop.area.abendCode)));

  for (auto& row : screen.rows) row.value.setStyle(kFixedValue);
  auto* row = std::begin(screen.rows);
  for (const BlockField& field : fieldsOnPage(stop)) {
    const ValueFormat format = formatOf(field, stop.showsHex() || field.form == Form::flag);
    row->name.set(padded(field.name, kNameWidth) + '=');
    row->value.set(field.name == kFunctionField ? stop.functionCode() : fieldText(field.bytes, format));
    if (isChangeable(stop, field)) row->value.setStyle({});
    ++row;
  }
  if (stop.page() > 1) screen.moreAbove.set("+");
  if (stop.page() < stop.pageCount()) {
    screen.moreBelow.set("+");
  } else if (stop.area.commarea.length > 0 && row != std::end(screen.rows)) {
    row->name.set("COMMAREA");
    row->value.set(commareaText(stop));
  }
  paintAbendReply(stop, screen);
}

void take(Stop& stop, const maps::BlockScreen& reply) {
  const auto* row = std::begin(reply.rows);
  for (const BlockField& field : fieldsOnPage(stop)) {
    if (row->value.typed() && isChangeable(stop, field)) {
      const ValueFormat format = formatOf(field, stop.showsHex() && field.form != Form::flag);
      stop.accepts(overtypeField(row->value.text(), format, field.bytes));
    }
    ++row;
  }
  takeAbendReply(stop, reply);
}

}  // namespace kova::watch
