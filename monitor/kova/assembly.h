// What a monitor is made of.
#pragma once

namespace kova::monitor {

class Monitor;

// Adds every family of commands and every component.
void assemble(Monitor& monitor);

}  // namespace kova::monitor
