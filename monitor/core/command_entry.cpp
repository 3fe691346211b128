/*
 * Takes one command from a program to its handler and turns the outcome into what the program sees
 * in its block. commandEntry finds the thread's task and builds the request; runHandler gets a
 * response, and answer writes it to the block along with the label at which the program goes on.
 * Abends travel apart from the response: runHandler notes them in the task, and labelFor looks
 * there before it considers the response. A task with a watcher has its request run by that
 * instead.
 */
#include "monitor/core/command_entry.h"

#include "common/function_code.h"
#include "common/trace.h"
#include "monitor/core/command_table.h"
#include "monitor/core/monitor.h"
#include "monitor/core/task.h"

namespace kova::monitor {
namespace {

constexpr TraceId kCommandBegins = "00C01";
constexpr TraceId kCommandEnds = "00C02";

// The only commands of a task that is ending abnormally are those by which its programs get out.
bool leadsOut(Command command) { return command == Command::abend || command == Command::linkDone; }

// Without an exit, the default label makes the program issue ABEND and return.
std::uint16_t labelForAbend(Task& task, Command command) {
  HandleLabels::AbendExit& exit = task.levels().top().labels.abendExit;
  if (exit.armed && exit.label != 0 && !task.isCancelled()) {
    // An exit serves once. If it stayed armed, an abend in the code at that label would lead back
    // to the same label, and could do so for ever.
    exit.armed = false;
    task.recoverFromAbend();
    return exit.label;
  }
  return leadsOut(command) ? 0 : kDefaultLabel;
}

}  // namespace

Response runHandler(Task& task, const Request& request) {
  try {
    // These checks stand inside the try block, so a cancellation that is thrown here is noted like
    // an abend from a handler. Once a task has an abend code, other commands get ERROR without
    // reaching their handlers.
    if (!leadsOut(request.command())) {
      task.throwIfCancelled();
      if (task.abendCode()) return Condition::error;
    }
    return task.monitor().commands().run(task, request);
  } catch (Abend& abend) {
    task.abend(std::move(abend));
  } catch (const std::exception& failure) {
    task.abend({kAbendProgramFault, failure.what()});
  }
  return Condition::error;
}

std::uint16_t labelFor(Task& task, const Request& request, const Response& response) {
  if (task.abendCode()) return labelForAbend(task, request.command());
  // A label that the handler chose wins over the program's own; with noHandle, nothing but the
  // handler's label counts.
  if (response.label != 0 || request.noHandle()) return response.label;

  const HandleLabels& labels = task.levels().top().labels;
  // A label for the key comes before one for the condition, even when the condition is not normal.
  if (const std::uint16_t label = response.keyPressed ? labels.forKey(task.block().eibAid) : 0) return label;
  if (response.normal()) return 0;

  const std::uint16_t label = labels.forCondition(response.condition);
  const ConditionInfo* const info = findCondition(response.condition);
  // The default label counts here too, since it is not 0.
  if (label != 0 && info != nullptr) task.lastAbendCode = info->abendCode;
  return label;
}

void answer(Task& task, const Request& request, const Response& response) {
  WJXEIBLK& block = task.block();
  block.eibFn = functionCodeOf(request.command(), request.descriptor());
  // Needs eibFn, which must be set first.
  block.eibRCode = responseCodeOf(block.eibFn, response.condition);
  block.eibResp = response.condition;
  block.eibResp2 = response.detail;
  block.label = labelFor(task, request, response);
}

std::int32_t commandEntry(WJXEIBLK* block) {
  Task* const task = Task::current();
  // The block must be the current task's own, and a level must exist because labelFor reads the
  // top one. A refusal leaves the block untouched.
  if (task == nullptr || block != &task->block() || task->levels().depth() == 0) {
    return static_cast<std::int32_t>(Condition::invReq);
  }

  const Request request(*block);
  task->trace().point(trace_class::kModuleEntry, kCommandBegins, request.command(), block->firstId());
  Response response;
  if (task->watcher) [[unlikely]] {
    response = task->watcher->run(request);
  } else {
    response = runHandler(*task, request);
    answer(*task, request, response);
  }
  task->trace().point(trace_class::kModuleExit, kCommandEnds, response.condition, block->label);
  return static_cast<std::int32_t>(response.condition);
}

}  // namespace kova::monitor
