// File control: the commands on files, and the transaction that each task has with the record file manager.
#pragma once

#include <atomic>
#include <stop_token>

#include "monitor/core/monitor.h"
#include "monitor/core/task.h"
#include "monitor/files/file_use.h"

namespace kova::monitor {

// Any thread.
class FileControl : public Component {
 public:
  explicit FileControl(Monitor& monitor);

  [[nodiscard]] InstalledFiles& files() { return files_; }

  // Counts the commits that have changed definitions, for those who remember some.
  std::atomic<std::uint32_t> definitionChanges = 0;

 private:
  InstalledFiles files_;
  std::shared_ptr<const LentBuffer> startingTable_;
};

// What a task has of files. A sync point ends its holds and its browses. The task's own thread only.
class TaskFiles : public TaskState {
 public:
  TaskFiles(Task& task, FileControl& control);

  // The client whose changes are committed or undone with the task's unit of work.
  filemgr::ClientId client();

  // Runs one command on a file. A task counts as the file's user only while it has something at stake there.
  Response with(Name<8> name, const std::function<Response(FileUse&)>& command);

  // Points the task's area at the file table as it is now.
  void renewTable();

  // Holds the record that SET last pointed to in that file.
  LentBuffer& lentFor(Name<8> name) { return lent_[name]; }

  bool commit() override;
  void rollBack() override { transaction_.reset(); }
  void unitEnded(bool committed) override;

 private:
  Task& task_;
  FileControl& control_;
  filemgr::Client client_;
  std::stop_callback<std::function<void()>> interruption_;
  std::optional<filemgr::Transaction> transaction_;
  std::array<Byte, filemgr::kMaxRecordLength> buffer_;
  std::map<Name<8>, FileUse> uses_;
  std::map<Name<8>, LentBuffer> lent_;
  std::shared_ptr<const LentBuffer> table_;
};

}  // namespace kova::monitor
