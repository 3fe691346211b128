// The interval-control scheduler; common/interval_table.h describes its dealings with the monitor.
#pragma once

#include <cstdint>

namespace kova {

struct QrnTaskArea;

// Starts the scheduler thread; returns 0 or a system code. The monitor calls it once. The task area must
// outlive the thread, which ends when the interval event is posted during a shutdown.
extern "C" std::uint16_t _EXPWATCH(QrnTaskArea* taskArea);

}  // namespace kova
