// Gives the terminal back when a signal ends the process while the session has it. One thread at a time.
#pragma once

#include <initializer_list>

namespace kova::os {

// Remembers the terminal's present settings. Signals that the program handles or ignores are left alone.
void armRescue();
void disarmRescue();

// What is to be sent to the terminal as well; null parts are skipped.
void setRescueSequence(std::initializer_list<const char*> parts);

}  // namespace kova::os
