/*
 * Ties a task's file commands to one transaction, which begins with the first command and goes at
 * commit or rollBack. TaskFiles::with finds or makes the FileUse for a name, runs the command and
 * drops the use again if it is idle. unitEnded clears the uses that remain and announces changed
 * definitions.
 */
#include "monitor/files/file_control.h"

#include <fmt/core.h>

#include "monitor/core/definitions.h"
#include "monitor/core/log.h"
#include "monitor/files/file_commands.h"

namespace kova::monitor {

FileControl::FileControl(Monitor& monitor) : files_(monitor.definitions()), startingTable_(files_.table()) {
  // startingTable_ shares ownership of the table, so these bare addresses stay good while this
  // object lives.
  monitor.prototypeArea().fileTable = monitor.taskArea().fileTable = startingTable_->address().as<FileTable>();
  serveFileCommands(monitor.commands(), *this);
}

// interruption_ is declared after client_ and so destroyed before it; the callback cannot meet a
// client that is gone.
TaskFiles::TaskFiles(Task& task, FileControl& control)
    : task_(task), control_(control), interruption_(task.cancellation(), [this] { client_.interrupt(); }) {}

filemgr::ClientId TaskFiles::client() {
  if (!transaction_) transaction_.emplace(client_.id());
  return client_.id();
}

Response TaskFiles::with(Name<8> name, const std::function<Response(FileUse&)>& command) {
  // client() is evaluated even for a name already in the map, so a transaction exists before the
  // command runs.
  const auto use = uses_.try_emplace(name, task_, control_.files(), name, client(), Bytes(buffer_)).first;
  renewTable();

  const auto leaveIfIdle = [&] {
    if (use->second.isIdle()) uses_.erase(use);
  };
  try {
    const Response response = command(use->second);
    leaveIfIdle();
    return response;
  } catch (...) {
    leaveIfIdle();
    throw;
  }
}

void TaskFiles::renewTable() {
  table_ = control_.files().table();
  task_.area().fileTable = table_->address().as<FileTable>();
}

bool TaskFiles::commit() {
  if (!transaction_) return true;
  const filemgr::FileStatus status = transaction_->commit();
  // Dropped even after a failed commit, so the next command begins a new one.
  transaction_.reset();
  if (status == filemgr::FileStatus::ok) return true;
  logLine(fmt::format("The file changes of transaction {} are undone: {}", task_.tranId().text(), describe(status)));
  return false;
}

void TaskFiles::unitEnded(bool committed) {
  const auto definitions = uses_.find(resdefs::kDataSetName);
  // Asked before uses_ is cleared, because the use itself knows whether it has changes.
  if (committed && definitions != uses_.end() && definitions->second.hasChanges()) {
    task_.monitor().definitions().forget();
    ++control_.definitionChanges;
  }
  // lent_ is left alone, so the buffers behind SET outlast the sync point.
  uses_.clear();
}

}  // namespace kova::monitor
