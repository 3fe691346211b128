// The choice of a display, and the two that only announce an end.
#include "cmdtools/cmdwatch/screens.h"

namespace kova::watch {
namespace {

constexpr std::size_t kTaskNumberDigits = 7;

char answerIn(const Stop& stop, const maps::TaskEndScreen& reply) {
  return reply.reply.received() ? upperCase(reply.reply.data[0]) : stop.letters.yes;
}

}  // namespace

Screen emptyScreen(const CmdTextCommarea& area) {
  switch (area.kind) {
    case DisplayKind::stopConditions: return maps::StopScreen{};
    case DisplayKind::storage: return maps::StorageScreen{};
    case DisplayKind::interfaceBlock: return maps::BlockScreen{};
    default: break;
  }
  if (area.isAtCommand()) return maps::CommandScreen{};
  if (area.event == Event::taskEnd) return maps::TaskEndScreen{};
  if (area.event == Event::programEnd) return maps::ProgramEndScreen{};
  return maps::BlockScreen{};
}

Screen paintLive(Stop& stop) {
  Screen screen = emptyScreen(stop.area);
  std::visit(
      [&](auto& map) {
        map.frame.tranId.set(stop.area.tranId);
        map.frame.program.set(stop.area.program);
        map.frame.task.set(decimalDigits(static_cast<std::uint64_t>(stop.area.taskNumber.value()), kTaskNumberDigits));
        paint(stop, map);
      },
      screen);
  return screen;
}

void paint(Stop& stop, maps::TaskEndScreen& screen) {
  screen.frame.title.set(stop.command() == Command::abend ? "ABNORMAL TASK TERMINATION" : "TASK TERMINATION");
  screen.reply.data[0] = stop.area.endSession == Switch::on ? stop.letters.no : stop.letters.yes;
}

bool isAnswered(const Stop& stop, const maps::TaskEndScreen& reply) {
  return answerIn(stop, reply) == stop.letters.yes || answerIn(stop, reply) == stop.letters.no;
}

void take(Stop& stop, const maps::TaskEndScreen& reply) {
  if (reply.reply.received()) stop.area.endSession = switchedOn(answerIn(stop, reply) == stop.letters.no);
}

void paint(Stop& stop, maps::ProgramEndScreen& screen) { paintAbendReply(stop, screen); }

void take(Stop& stop, const maps::ProgramEndScreen& reply) { takeAbendReply(stop, reply); }

}  // namespace kova::watch
