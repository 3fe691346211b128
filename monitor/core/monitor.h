// The monitor: its core, and the components that add commands, facilities and services to it.
// monitor/kova/assembly.cpp lists the components. They are added on the main thread before run();
// all else here is for any thread.
#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "common/command_block.h"
#include "common/global_area.h"
#include "common/message_request.h"
#include "common/task_area.h"

namespace kova::monitor {

class CommandTable;
class Definitions;
class Dispatcher;
class Programs;
class Scheduler;
class Services;
class Starts;
class Task;

// Its constructor takes the Monitor and registers what it serves. It may throw std::runtime_error, as may
// start(), with a text for the operator. Components are destroyed last to first, once no task is left.
class Component {
 public:
  virtual ~Component() = default;

  // First to last, when tasks can run and the queues are served, before the monitor says that it is ready.
  virtual void start() {}

  // Last to first, when the shutdown begins. No task starts once all have returned; running ones go on.
  virtual void quiesce() {}
};

class Monitor {
 public:
  // Claims the machine. Throws std::runtime_error when a monitor runs there, or the work directory is unfit.
  Monitor();
  ~Monitor();

  template <class Kind, class... Arguments>
  Kind& add(Arguments&&... arguments) {
    auto component = std::make_unique<Kind>(*this, std::forward<Arguments>(arguments)...);
    return static_cast<Kind&>(*components_.emplace_back(std::move(component)));
  }

  // A component that was added earlier, or null.
  template <class Kind>
  [[nodiscard]] Kind* find() const {
    for (const auto& component : components_) {
      if (auto* found = dynamic_cast<Kind*>(component.get())) return found;
    }
    return nullptr;
  }

  // Starts, calls `whenReady` on this thread, serves until a shutdown is requested, and shuts down.
  void run(const std::function<void()>& whenReady = {});
  void requestStop(StopState how);

  // Requested when the shutdown begins.
  [[nodiscard]] std::stop_token stopping() const;

  CommandTable& commands();
  Definitions& definitions();
  Dispatcher& dispatcher();
  Programs& programs();
  Scheduler& scheduler();
  Services& services();
  Starts& starts();
  QrnGlobalArea& global();
  [[nodiscard]] FarCode<CommandEntry> commandEntry() const;

  // The area of the monitor's own threads, from start() on. A task gets a copy of prototypeArea(), which components
  // complete (with tables and entries) in their constructors.
  QrnTaskArea& taskArea();
  QrnTaskArea& prototypeArea();

  // Fills in the reply of a message request from the message file. Set by message support.
  std::function<void(MessageRequest&)> formatMessage;

  // Sees each task on its own thread before it runs, and may give it a Watcher. Set by the diagnostic hook.
  std::function<void(Task&)> offerToWatch;

 private:
  struct Core;

  void fillAreas();
  void startUp();
  void shutDown();
  void waitForTasks();
  void endComponents();

  std::unique_ptr<Core> core_;
  std::vector<std::unique_ptr<Component>> components_;
  std::size_t startedComponents_ = 0;
};

}  // namespace kova::monitor
