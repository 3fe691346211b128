// One run of PKGSAVE or PKGLOAD: its request, its report and its result. Used only on the task's own thread.
#pragma once

#include "resdef/command/browse.h"
#include "utility/pkgbase/commarea.h"
#include "utility/pkgbase/report.h"

namespace kova::package {

// The ways in which a data set is not available, and one more condition that a command may meet.
constexpr command::Accept unavailableOr(Condition other) {
  return {Condition::fileNotFound, Condition::notOpen, Condition::disabled, other};
}

constexpr bool isUnavailable(Condition condition) {
  return condition == Condition::fileNotFound || condition == Condition::notOpen || condition == Condition::disabled;
}

// Whether the monitor has the file open. One that it does not know is not.
bool isOpenInMonitor(command::Task& task, Name<8> file);

class Run {
 public:
  // Reports `started`. For `queueFailed`, see Report.
  Run(command::Task& task, MessageId started, MessageId queueFailed);

  [[nodiscard]] const PackageCommarea& request() const { return area_; }
  [[nodiscard]] Report& report() { return report_; }

  // Nothing has set a result yet. The first result stays, but for an abend's.
  [[nodiscard]] bool isClean() const { return area_.resultCode == PackageCommarea::kDone; }
  void conclude(Name<4> code, std::optional<std::string_view> insert = {});
  void concludeIfWarned();

  // False, with the result set, when `condition` says that the data set is not available.
  bool checkAvailable(Condition condition, Name<8> reportedName);

  // False, with the result set, when an abend cut `work` short.
  bool survives(const std::function<void()>& work);

  // Reports `ended` and gives the COMMAREA back.
  void finish(MessageId ended);

 private:
  command::Task& task_;
  PackageCommarea area_;
  Report report_;
};

}  // namespace kova::package
