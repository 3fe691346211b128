// A browse of one file, from STARTBR to ENDBR. Used only on the task's own thread.
//
// While the browse lasts, a read for update or a delete by key() takes the very record last read, even when
// it is the second of two with that key.
#pragma once

#include <exception>

#include "resdef/command/task.h"

namespace kova::command {

template <Record Key>
class Browse {
 public:
  // Positions at the first key not below `from`. A browse that finds none reads nothing either way.
  // So does one whose start meets another of the conditions in `accept`.
  Browse(Task& task, Name<8> file, const Key& from, Accept accept = Condition::notFnd)
      : task_(task), file_(file), key_(from), start_(task.startBrowse(file, from, {.orNext = true}, accept)) {}

  Browse(const Browse&) = delete;
  Browse& operator=(const Browse&) = delete;

  // A program that is being unwound issues no more commands; the monitor ends its browses with the task.
  ~Browse() noexcept(false) {
    if (started() && std::uncaught_exceptions() == 0) task_.endBrowse(file_, kAnyCondition);
  }

  [[nodiscard]] bool started() const { return start_ == Condition::normal; }
  [[nodiscard]] Condition startCondition() const { return start_; }

  // The key of the record last read.
  [[nodiscard]] const Key& key() const { return key_; }

  // The length delivered, or nothing at the end of the file. A record that is too long is cut.
  std::optional<std::size_t> next(Out into) { return step(&Task::readNext, into); }
  std::optional<std::size_t> previous(Out into) { return step(&Task::readPrevious, into); }

 private:
  std::optional<std::size_t> step(Delivery (Task::*read)(Name<8>, Out, Out, Accept), Out into) {
    if (!started()) return std::nullopt;
    const Delivery got = (task_.*read)(file_, key_, into,
                                       {Condition::endFile, Condition::notFnd, Condition::dupKey, Condition::lengErr});
    if (got == Condition::endFile || got == Condition::notFnd) return std::nullopt;
    return std::min(got.length, into.size());
  }

  Task& task_;
  Name<8> file_;
  Key key_;
  Condition start_;
};

}  // namespace kova::command
