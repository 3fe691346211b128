// The displays of CMDWATCH. Each is painted from the stop, and takes the fields that the operator has changed.
// The task's own thread only.
#pragma once

#include <variant>

#include "cmdtools/cmdwatch/stop.h"
#include "maps/cmdwatch.h"

namespace kova::watch {

using Screen = std::variant<maps::BlockScreen, maps::CommandScreen, maps::StopScreen, maps::StorageScreen,
                            maps::TaskEndScreen, maps::ProgramEndScreen>;

// The map of the area's display kind and event, as drawn.
Screen emptyScreen(const CmdTextCommarea& area);

// The current page of the live display, without its number, message and key labels.
Screen paintLive(Stop& stop);

void paint(Stop& stop, maps::BlockScreen& screen);
void paint(Stop& stop, maps::CommandScreen& screen);
void paint(Stop& stop, maps::StopScreen& screen);
void paint(Stop& stop, maps::StorageScreen& screen);
void paint(Stop& stop, maps::TaskEndScreen& screen);
void paint(Stop& stop, maps::ProgramEndScreen& screen);

void take(Stop& stop, const maps::BlockScreen& reply);
void take(Stop& stop, const maps::CommandScreen& reply);
void take(Stop& stop, const maps::StopScreen& reply);
void take(Stop& stop, const maps::StorageScreen& reply);
void take(Stop& stop, const maps::TaskEndScreen& reply);
void take(Stop& stop, const maps::ProgramEndScreen& reply);

// False when the reply holds an answer that is neither yes nor no, so that its key does not count.
bool isAnswered(const Stop& stop, const maps::TaskEndScreen& reply);

// Whether a suppressed event is to be shown after all.
bool meetsStopCondition(const Stop& stop);

}  // namespace kova::watch
