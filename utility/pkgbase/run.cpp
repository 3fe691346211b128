/*
 * Keeps a private copy of the request while a package utility works, and copies it back over the
 * COMMAREA, outcome included, at the end. Both utilities pass their work to survives and settle
 * the outcome through conclude, directly or by way of concludeIfWarned and checkAvailable. The
 * call of finish has to come last, because a result set after it reaches neither the ending
 * message nor the COMMAREA.
 */
#include "utility/pkgbase/run.h"

#include "common/cvda.h"

namespace kova::package {

bool isOpenInMonitor(command::Task& task, Name<8> file) {
  constexpr Descriptor kOpenStatus = "O        F      ";
  constexpr command::Accept kUnknown{Condition::fileNotFound, Condition::notOpen, Condition::invReq};
  Be<Cvda> status = Cvda::closed;
  task.prepare(kUnknown);
  task.block().name = file;
  const Condition condition = task.issue(Command::inquireFile, kOpenStatus, {bytesOf(status)}, kUnknown);
  return condition == Condition::normal && status != Cvda::closed;
}

Run::Run(command::Task& task, MessageId started, MessageId queueFailed)
    : task_(task), area_(task.commareaAs<PackageCommarea>()), report_(task, queueFailed) {
  area_.resultCode = PackageCommarea::kDone;
  report_.inform(messageRequest(started, area_.groupPattern.view(), area_.packageName.view()));
}

void Run::conclude(Name<4> code, std::optional<std::string_view> insert) {
  if (!isClean()) return;
  area_.resultCode = code;
  if (insert) area_.resultInsert = Name<30>(*insert);
}

void Run::concludeIfWarned() {
  if (report_.hasWarned()) conclude(PackageCommarea::kWarned, report_.warningQueue().view());
}

bool Run::checkAvailable(Condition condition, Name<8> reportedName) {
  // Conditions such as notFnd and dupRec count as available here, so a caller that accepts them
  // handles them itself.
  if (isUnavailable(condition)) conclude(PackageCommarea::kUnavailable, reportedName.view());
  return !isUnavailable(condition);
}

bool Run::survives(const std::function<void()>& work) {
  if (task_.survives(work)) return true;
  // Set directly and not through conclude, so that an abend replaces a result that was set
  // earlier.
  area_.resultCode = PackageCommarea::kAbended;
  area_.resultInsert = Name<30>(task_.assign<Name<4>>(AssignItem::abCode));
  return false;
}

void Run::finish(MessageId ended) {
  report_.inform(messageRequest(ended, area_.groupPattern.view(), area_.packageName.view(), area_.resultCode.view()));
  copyBytes(task_.commarea(), bytesOf(area_));
}

}  // namespace kova::package
