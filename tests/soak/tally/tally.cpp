/*
 * Adds the caller's amount to a stored counter, or to zero if there is no record, and returns the
 * sum in the same area. The read holds the record until it is rewritten, so two tasks cannot both
 * add to the same old value.
 */
#include "tests/soak/tally/tally.h"

#include "resdef/command/task.h"

namespace kova::test {

extern "C" std::int32_t TALLY(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, [](command::Task& task) {
    auto& [file, counter] = *recordIn<Tally>(task.commarea());
    Counter stored{};
    const bool exists = task.read(file, counter.key, stored, {.hold = true}, Condition::notFnd).ok();
    counter.value += stored.value;
    exists ? task.rewrite(file, counter) : task.write(file, counter.key, counter);
  });
}

}  // namespace kova::test
