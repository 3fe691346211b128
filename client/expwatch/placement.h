// Decides which element of the interval table a start request goes to, and admits tasks to their
// classes. The scheduler thread only.
#pragma once

#include <span>

#include "common/global_area.h"
#include "common/interval_table.h"
#include "common/task_area.h"
#include "common/terminal_entry.h"

namespace kova::expwatch {

// Takes a place in the class if one is free.
bool enterClass(QrnGlobalArea& global, int taskClass);

// The search on behalf of one request.
class Placement {
 public:
  Placement(QrnTaskArea& taskArea, QrnGlobalArea& global, std::span<IceElement> elements, StartBody& request)
      : taskArea_(taskArea), global_(global), elements_(elements), request_(request) {}

  StartAnswer decide();

 private:
  bool placeByNumber(std::uint16_t number);
  bool placeAnywhere();
  bool placeAtTerminal();
  bool giveFreeElement();
  bool resume(IceElement& element, bool marksRunningTask);
  bool give(IceElement& element);

  bool admit();
  [[nodiscard]] bool runsElsewhere(Name<4> transactionSystem) const;

  QrnTaskArea& taskArea_;
  QrnGlobalArea& global_;
  std::span<IceElement> elements_;
  StartBody& request_;
  const TerminalEntry* terminal_ = nullptr;
  bool isRouted_ = false;
};

}  // namespace kova::expwatch
