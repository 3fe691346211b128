// One run of a transaction, on one pooled thread. Only that thread uses it, but for the members marked
// "any thread", which others reach through Dispatcher::visit.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "common/installed_tables.h"
#include "common/task_area.h"
#include "common/trace.h"
#include "monitor/core/facility.h"
#include "monitor/core/lent_buffer.h"
#include "monitor/core/link_stack.h"
#include "monitor/core/recycled_list.h"
#include "monitor/core/request.h"
#include "monitor/core/sign_on.h"

namespace kova::monitor {

class Monitor;
class Task;

// What ASSIGN STARTCODE gives.
inline constexpr Name<2> kStartedByTerminal = "TD";
inline constexpr Name<2> kStartedWithData = "SD";
inline constexpr Name<2> kStartedWithoutData = "S";
inline constexpr Name<2> kStartedByQueue = "QD";
inline constexpr Name<2> kStartedByCall = "D";
inline constexpr Name<2> kStartedBySystem = "U";

// What a START command leaves for RETRIEVE.
struct StartData {
  std::optional<std::vector<Byte>> data;
  std::optional<Name<8>> queue;
};

struct TaskStart {
  Name<4> tranId;
  Name<2> startCode = kStartedBySystem;
  std::shared_ptr<Facility> facility;
  std::vector<Byte> commarea;
  std::optional<StartData> startData;
  std::function<void(Task&)> body;  // runs in place of the transaction's program, and needs no definition
  User user;
  // For a task that works for another: logs what an abend means for that one, and returns true, in place of
  // the line that says that this transaction abended.
  std::function<bool(const Abend&)> tellOfAbend;
};

// What RETURN TRANSID asks for.
struct NextTransaction {
  Name<4> tranId;
  std::vector<Byte> commarea;
};

// What a worker thread keeps from one task to the next, so that starting a task allocates nothing once the
// monitor has warmed up. The worker's thread only.
struct TaskStorage {
  std::stop_source cancellation;  // replaced once a task has been cancelled
  RecycledList<LinkLevel> levels;
};

// What a family of commands keeps for one task: see Task::state. It is destroyed when the task ends.
class TaskState {
 public:
  virtual ~TaskState() = default;

  // Each unit of work ends with one of these for every state; a commit that fails is followed by rollBack.
  virtual bool commit() { return true; }
  virtual void rollBack() {}

  // Once all states are through with that: the moment to give up locks and to let others see the result.
  virtual void unitEnded(bool /*committed*/) {}
};

// Stands between a task's programs and their commands, as the diagnostic hook does.
class Watcher {
 public:
  virtual ~Watcher() = default;

  // In place of runHandler and answer: see command_entry.h.
  virtual Response run(const Request& request) = 0;

  // The task's changes have been committed or undone; it still has its states and its facility.
  virtual void taskEnds() = 0;
};

class Task {
 public:
  Task(Monitor& monitor, std::uint32_t number, TaskStart start, TaskStorage& storage);
  ~Task();
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  // The task that this thread is running, or null.
  static Task* current();

  // From attaching the facility to detaching it. The work is committed unless the task abends or is cancelled.
  void run();

  [[nodiscard]] Monitor& monitor() const { return monitor_; }
  [[nodiscard]] WJXEIBLK& block() { return block_; }
  [[nodiscard]] Far<WJXEIBLK> blockAddress() const { return blockLoan_.address<WJXEIBLK>(); }
  [[nodiscard]] QrnTaskArea& area() { return area_; }
  [[nodiscard]] const Tracer& trace() const { return trace_; }
  [[nodiscard]] LinkStack& levels() { return levels_; }
  [[nodiscard]] TaskStart& start() { return start_; }

  // Any thread.
  [[nodiscard]] std::uint32_t number() const { return number_; }
  [[nodiscard]] Name<4> tranId() const { return tranId_; }
  [[nodiscard]] Name<4> termId() const { return termId_; }
  std::atomic<int> priority = 0;

  // Null unless the task has a facility of that kind.
  template <class Kind = Facility>
  [[nodiscard]] Kind* facility() const {
    return dynamic_cast<Kind*>(start_.facility.get());
  }

  // This task's one State, made from `arguments` at first use.
  template <class State, class... Arguments>
  State& state(Arguments&&... arguments) {
    if (State* found = findState<State>()) return *found;
    states_.push_back(std::make_unique<State>(std::forward<Arguments>(arguments)...));
    return static_cast<State&>(*states_.back());
  }
  template <class State>
  State* findState() {
    for (const auto& candidate : states_) {
      if (auto* found = dynamic_cast<State*>(candidate.get())) return found;
    }
    return nullptr;
  }

  // Runs a program at the top level, and whatever it transfers to. Gives the code that it abended with,
  // and has then rolled the unit of work back. May be called again and again.
  std::optional<Name<4>> runProgram(Name<8> program, Bytes commarea);

  // Goes on under another transaction id, and waits for a place in its class. False if cancelled meanwhile.
  bool becomeTransaction(Name<4> tranId);

  // End the unit of work. A commit that fails has rolled back.
  bool commit();
  void rollBack();

  // See checkSignOn.
  Condition signOn(std::string_view userId, std::string_view password);
  User user;

  std::optional<NextTransaction> next;
  std::unique_ptr<Watcher> watcher;

  // Starts the abnormal end of the task, which only a HANDLE ABEND exit stops.
  void abend(Abend cause);
  void recoverFromAbend() { abending_ = false; }
  [[nodiscard]] std::optional<Name<4>> abendCode() const;

  // For ASSIGN ABCODE: that of the last abend, or of the last condition that led to a label.
  Name<4> lastAbendCode = "";

  // Any thread. Ends every wait, and the task with its next command, whatever exits it has.
  void cancel(Name<4> code = kAbendPurged);

  // A wait ends when this is requested: pass it to std::condition_variable_any, or hang a std::stop_callback
  // on it that posts a semaphore. Then call throwIfCancelled.
  [[nodiscard]] std::stop_token cancellation() const { return cancellation_.get_token(); }
  [[nodiscard]] bool isCancelled() const { return cancellation_.stop_requested(); }
  void throwIfCancelled() const;

  // A normal shutdown waits for running tasks. Hold this during a wait for a person or a peer, and it
  // cancels the task instead.
  [[nodiscard]] std::stop_callback<std::function<void()>> idle();

 private:
  void runTransaction();
  bool enterClass(const TransactionEntry& transaction);
  void endUnit(bool committed);
  void finishAbend();

  Monitor& monitor_;
  std::uint32_t number_;
  TaskStart start_;
  std::atomic<Name<4>> tranId_;
  std::atomic<Name<4>> termId_{};
  WJXEIBLK block_{};
  QrnTaskArea area_;
  Tracer trace_;
  Loan blockLoan_;
  Loan areaLoan_;
  LinkStack levels_;
  std::vector<std::unique_ptr<TaskState>> states_;
  Abend abend_{};
  Name<8> abendProgram_{};
  bool abending_ = false;
  std::stop_source& cancellation_;
  std::atomic<Name<4>> cancelCode_{kAbendPurged};
};

}  // namespace kova::monitor
