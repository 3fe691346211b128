// TERMEDIT, the transaction CXTC: maintains the definitions of terminals.
#include "resdef/termedit/terminals.h"

#include "resdef/table/dialogue.h"

namespace kova::termedit {
namespace {

using namespace table;
using resdefs::Level;
using resdefs::TerminalDefinition;
using resdefs::YesNo;

constexpr Name<3> kUsualPriority = "086";

}  // namespace

void Terminals::layOutDetail(Screen& screen) {
  if (state.mapName == kSecondPage) {
    layOutSecondPage(screen);
  } else {
    layOutFirstPage(screen);
  }
}

void Terminals::layOutFirstPage(Screen& screen) {
  auto& map = screen.use<maps::TerminalDetail>();
  screen.input(values_.name, map.name, Input::addOnly);
  screen.input(values_.group, map.group);
  screen.input(values_.netName, map.netName);
  screen.input(values_.type, map.type);
  screen.input(values_.isModel, map.isModel);
  screen.input(values_.printer, map.printer);
  screen.input(values_.printerClose, map.printerClose);
  screen.input(values_.initialTransaction, map.initialTransaction);
  screen.input(values_.installationData, map.installationData);
  screen.input(values_.permanentTransaction, map.permanentTransaction);
  screen.input(values_.description, map.description);
}

void Terminals::layOutSecondPage(Screen& screen) {
  auto& map = screen.use<maps::TerminalOptions>();
  screen.input(values_.name, map.name, Input::never);
  screen.input(values_.rows, map.rows);
  screen.input(values_.keyboard, map.keyboard);
  screen.input(values_.columns, map.columns);
  screen.input(values_.sessionKind, map.sessionKind, Input::asTyped);
  screen.input(values_.upperCase, map.upperCase);
  screen.input(values_.priority, map.priority, Input::asTyped);
  screen.input(values_.characterSet, map.characterSet);
  screen.input(values_.codePage, map.codePage);
  screen.input(values_.serialPort, map.serialPort);
  screen.input(values_.shiftMarkers, map.shiftMarkers);
  screen.input(values_.lineSpeed, map.lineSpeed);
  screen.input(values_.acceptsStarts, map.acceptsStarts);
  screen.input(values_.autoConnect, map.autoConnect);
  screen.input(values_.colour, map.colour);
  screen.input(values_.highlight, map.highlight);
  screen.input(values_.userAreaLength, map.userAreaLength);
}

void Terminals::discardTyping(const Found& current) {
  const Name<8> page = state.mapName;
  GroupedTable::discardTyping(current);
  state.mapName = page;
}

void Terminals::turnPage(Direction direction) {
  const Name<8> page = direction == Direction::forward ? kSecondPage : kFirstPage;
  if (state.mapName == page) return;
  state.mapName = page;
  clearMarks();
  if (state.checksFailed != Flag::on || (state.detailAction != Action::add && state.detailAction != Action::update))
    return;
  page == kFirstPage ? checkFirstPage() : checkSecondPage();
}

// A record of an older level is brought up to date as soon as it is held, even to be viewed.
Found Terminals::hold(const ResDefKey& key) {
  Found record = store.hold(key);
  if (!record || record->as<TerminalDefinition>().level == Level::currentTerminal) return record;

  auto& terminal = record->as<TerminalDefinition>();
  terminal.installationData = terminal.permanentTransaction = "";
  terminal.serialPortEnd = 0;
  terminal.level = Level::currentTerminal;
  store.rewriteHeld(*record);
  return store.hold(key);
}

void Terminals::setDefaults() {
  values_ = filledWith<Values>(' ');
  values_.type = letters.videoTerminal;
  values_.isModel = values_.shiftMarkers = letters.no;
  values_.initialTransaction = values_.colour = values_.highlight = values_.upperCase = letters.yes;
  values_.acceptsStarts = values_.autoConnect = letters.yes;
  values_.rows = "24";
  values_.columns = "080";
  values_.characterSet = "00919";
  values_.codePage = "00437";
  values_.priority = kUsualPriority;
}

void Terminals::load(const ResDefRecord& record) {
  const auto& terminal = record.as<TerminalDefinition>();
  showKey(terminal.key);
  putText(values_.netName, terminal.netName);
  values_.type = types_.letterOf(terminal.type);
  values_.isModel = letterOf(terminal.isModel == YesNo::yes);
  putText(values_.printer, terminal.printer);
  values_.printerClose = closings_.letterOf(terminal.printerClose);
  values_.initialTransaction = letterOf(terminal.initialTransaction.isOn());
  putText(values_.installationData, terminal.installationData);
  putText(values_.permanentTransaction, terminal.permanentTransaction);
  putText(values_.description, terminal.description);

  values_.colour = letterOf(terminal.colour.isOn());
  values_.highlight = letterOf(terminal.highlight.isOn());
  putNumber(values_.rows, terminal.rows);
  putNumber(values_.columns, terminal.columns);
  putNumber(values_.userAreaLength, terminal.userAreaLength);
  values_.shiftMarkers = letterOf(terminal.shiftMarkers.isOn());
  values_.acceptsStarts = yesNo.letterOf(terminal.acceptsStarts, letters.yes);
  values_.autoConnect = yesNo.letterOf(terminal.autoConnect, letterOf(terminal.isModel != YesNo::yes));
  putNumber(values_.characterSet, terminal.characterSet);
  putNumber(values_.codePage, terminal.codePage);
  values_.upperCase = letterOf(terminal.upperCase.isOn());
  putText(values_.serialPort, terminal.serialPort);
  putText(values_.lineSpeed, terminal.lineSpeed);
  putText(values_.keyboard, terminal.keyboard);
  values_.sessionKind = terminal.sessionKind;
  putNumber(values_.priority, terminal.priority);

  // The oldest records end before these fields.
  if (terminal.level != Level::early && terminal.level != Level::current && terminal.level != Level::currentTerminal) {
    values_.serialPort = "";
    values_.lineSpeed = "00000";
    values_.keyboard = "";
    values_.sessionKind = TerminalDefinition::kWindowSession;
    values_.priority = kUsualPriority;
  }
}

// A change keeps what the screens do not show.
ResDefRecord Terminals::build() {
  const bool changes = state.detailAction == Action::update || state.step == rules.stepAfterAdd;
  const Found stored = changes ? shownRecord() : std::nullopt;
  auto terminal = stored ? stored->as<TerminalDefinition>() : filledWith<TerminalDefinition>(' ');
  terminal.key = keyOnScreen();
  putText(terminal.modelName, terminal.modelName);
  terminal.variant = TerminalDefinition::kVariant;
  terminal.origin = TerminalDefinition::Origin::local;
  terminal.level = Level::currentTerminal;
  terminal.subtype = terminal.serialPortEnd = 0;

  terminal.netName = values_.netName;
  terminal.type = *types_.codeOf(values_.type);
  terminal.isModel = *yesNo.codeOf(values_.isModel);
  terminal.printer = Name<4>::zeroPadded(values_.printer.text());
  terminal.printerClose = closings_.codeOf(values_.printerClose).value_or(resdefs::PrinterClose{});
  terminal.initialTransaction.set(values_.initialTransaction == letters.yes);
  terminal.installationData = values_.installationData;
  terminal.permanentTransaction = values_.permanentTransaction;
  terminal.description = values_.description;

  terminal.colour.set(values_.colour == letters.yes);
  terminal.highlight.set(values_.highlight == letters.yes);
  terminal.rows = valueOf(values_.rows);
  terminal.columns = terminal.statusLength = valueOf(values_.columns);
  terminal.statusRow = static_cast<std::uint16_t>(terminal.rows + 1);
  terminal.statusColumn = 1;
  terminal.userAreaLength = valueOf(values_.userAreaLength);
  terminal.shiftMarkers.set(values_.shiftMarkers == letters.yes, '\0');
  terminal.acceptsStarts = *yesNo.codeOf(values_.acceptsStarts);
  terminal.autoConnect = *yesNo.codeOf(values_.autoConnect);
  terminal.characterSet = valueOf(values_.characterSet);
  terminal.codePage = valueOf(values_.codePage);
  terminal.upperCase.set(values_.upperCase == letters.yes, '\0');
  terminal.serialPort = Name<4>::zeroPadded(values_.serialPort.text());
  terminal.lineSpeed = Name<5>::zeroPadded(values_.lineSpeed.text());
  terminal.keyboard = values_.keyboard;
  terminal.sessionKind = isEmpty(values_.sessionKind) ? '\0' : values_.sessionKind;
  terminal.priority = valueOf(values_.priority);
  return resdefs::recordOf(terminal);
}

extern "C" std::int32_t TERMEDIT(WJXEIBLK* block, void* commarea) { return runTable<Terminals>(block, commarea); }

}  // namespace kova::termedit
