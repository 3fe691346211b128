// A sample transaction program: waits as many milliseconds as the first five digits of its COMMAREA say.
#include "platform/base/text.h"
#include "platform/process/clock.h"
#include "resdef/command/task.h"

namespace {

using namespace kova;

void waitAsAsked(command::Task& task) {
  const std::string_view text = asText(task.commarea()).substr(0, 5);
  const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
  const std::chrono::hh_mm_ss span(os::Milliseconds(parseUnsigned(digits).value_or(0)));

  // DELAY counts whole seconds, but unlike a sleep it ends when the task is cancelled.
  const auto mmss = span.minutes().count() * 100 + span.seconds().count();
  if (mmss != 0) task.delay(Packed<4>(mmss));
  os::sleep(span.subseconds());
}

}  // namespace

extern "C" std::int32_t PAUSE(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, waitAsAsked);
}
