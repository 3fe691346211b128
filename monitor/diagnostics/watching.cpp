/*
 * Runs one watch from its marking to its single ending, using two terminal entries and one
 * commarea. The constructor marks the watched entry, events then travel as start data for a
 * transaction at the watching terminal, and end switches the watched entry off. The mutex covers
 * the queue and the ending, while isWanted reads the entries without it. When a terminal watches
 * itself both entries are the same, and several methods branch on that.
 */
#include "monitor/diagnostics/watching.h"

#include "monitor/core/monitor.h"
#include "monitor/core/starts.h"

namespace kova::monitor {
namespace {

using namespace watch;
using State = EdfTerminalState::Facility;

// For the history queue and for the starts of CED1.
Name<8> ownName(Name<4> termId) { return Name<8>("EDF" + std::string(termId.text())); }

CmdTextCommarea startingArea(Name<4> termId) {
  CmdTextCommarea area{};
  area.terminal = termId;
  area.endSession = area.suppression = area.skipCommand = Switch::off;
  std::ranges::fill(area.hexadecimal, Switch::off);
  area.stops = {"", 0, "", Switch::on, Switch::on, Switch::on, Switch::on};
  area.historyQueue = ownName(termId);
  area.rememberedCount = 0;
  area.newestItem = kHistoryItems - kItemsPerDisplay + 1;  // so that the first display takes item 1
  area.programKind = ProgramKind::bigEndianLengths;
  area.numberOrder = NumberOrder::bigEndian;
  return area;
}

}  // namespace

Watching::Watching(Monitor& monitor, Terminal& watcher, Terminal& watched, os::Queue requests)
    : monitor_(monitor),
      watcher_(watcher),
      watched_(watched),
      watcherEntry_(*watcher.entry().get()),
      watchedEntry_(*watched.entry().get()),
      requests_(std::move(requests)),
      area_(startingArea(watchedEntry_.termId)) {
  markWatched();
}

// The watching program changes the watching terminal's state from its own task.
bool Watching::isWanted() const {
  // The facility and the partner must both match, so a terminal that has gone on to watch another
  // one no longer counts.
  const EdfTerminalState watcher = watchStateOf(watcherEntry_);
  return !ended_ && watcher.facility == (watchesItself() ? State::watchingSelf : State::watchingPartner) &&
         watcher.partner == watchedEntry_.termId;
}

bool Watching::wasSwitchedOff() {
  const std::lock_guard lock(mutex_);
  const Result<os::QueueElement> element = requests_.read(os::kNoWait);
  // An empty queue and a request with another code both give false.
  return element && QueueCode{element->request} == QueueCode::switchOff;
}

void Watching::end() {
  const std::lock_guard lock(mutex_);
  // Asked before ended_ is set, because isWanted gives false from then on and the watching
  // terminal would never be told.
  const bool watcherIsUnaware = isWanted();
  // The exchange lets one caller through; a later one leaves the queue and the states alone.
  if (ended_.exchange(true)) return;
  requests_.close();
  // Unless the watched terminal's state has changed meanwhile.
  const auto switchOffFrom = [this](State from) {
    changeWatchState(watchedEntry_, [from](EdfTerminalState& state) {
      if (state.facility == from) state = EdfTerminalState::switchedOff();
    });
  };
  if (!watchesItself()) {
    switchOffFrom(State::watched);
  } else if (watcherIsUnaware) {
    switchOffFrom(State::watchingSelf);
  }
  if (watcherIsUnaware && !watchesItself()) startCarrier({.operation = Operation::ended});
}

void Watching::markWatched() {
  // With one entry for both roles, writing watched would replace watchingSelf and make isWanted
  // false.
  if (watchesItself()) return;
  changeWatchState(watchedEntry_, [this](EdfTerminalState& state) {
    state.facility = State::watched;
    state.partner = watchedEntry_.termId;
  });
}

void Watching::startCarrier(const EdfEventRecord& record) {
  const ConstBytes data = bytesOf(record);
  // At a terminal of another system CEDF itself stays to retrieve the records.
  const bool isRemote = watcherEntry_.kind == EntryKind::remoteTerminal;
  // The start owns a copy of the record, so a temporary such as the one in end will do. The
  // request id must stay the name that cancelCarriers uses.
  monitor_.starts().add({.tranId = isRemote ? kSwitchTransaction : kCarrierTransaction,
                         .termId = watcherEntry_.termId,
                         .requestId = ownName(watchedEntry_.termId),
                         .data = {.data = std::vector(data.begin(), data.end())}});
}

void Watching::cancelCarriers() { monitor_.starts().cancel(ownName(watchedEntry_.termId)); }

std::shared_ptr<ScreenCopy> Watching::screen(const ScreenFormat& format) {
  // The format counts only on the first call; later callers share that copy whatever they pass.
  if (!screen_) screen_ = std::make_shared<ScreenCopy>(format);
  return screen_;
}

}  // namespace kova::monitor
