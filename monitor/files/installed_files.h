// The files that the monitor knows, their states, and the tasks that use them. Any thread.
//
// An open file keeps the definition that it was opened with. A closed one follows the definitions file,
// so a new or changed definition needs no restart.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "common/cvda.h"
#include "common/installed_tables.h"
#include "monitor/core/lent_buffer.h"
#include "monitor/files/data_set.h"

namespace kova::monitor {

class Definitions;
class Task;

class InstalledFiles {
 public:
  struct State {
    Cvda open;
    Cvda enable;
  };

  struct Change {
    std::optional<Cvda> open;
    std::optional<Cvda> enable;
    std::optional<Cvda> empty;  // at the next opening
    Cvda busy = Cvda::wait;     // how a close deals with the file's users
  };

  // Opens the files that are defined as open.
  explicit InstalledFiles(Definitions& definitions);

  // Those below throw Refused.

  // Opens the file if need be. It stays open until the task has left it.
  std::shared_ptr<const DataSet> enter(Name<8> name, std::uint32_t task);
  void leave(Name<8> name, std::uint32_t task);

  State inquire(Name<8> name);
  void set(Task& task, Name<8> name, const Change& change);

  // The table that modules read. Once given out it never changes: a change makes a new one.
  std::shared_ptr<const LentBuffer> table();

 private:
  struct File {
    resdefs::FileDefinition definition;
    std::shared_ptr<DataSet> open;
    Cvda enable = Cvda::enabled;
    bool closing = false;  // as soon as it has no users
    bool emptyOnOpen = false;
    std::set<std::uint32_t> users;
    FileEntry entry{};
  };

  File& find(Name<8> name);
  File& install(const resdefs::FileDefinition& definition);
  [[nodiscard]] std::optional<resdefs::FileDefinition> definitionOf(Name<8> name) const;
  bool open(File& file);
  void close(std::unique_lock<std::mutex>& lock, Task& task, Name<8> name, Cvda busy);
  void describe(File& file, std::size_t recordLength, std::size_t keyLength);

  Definitions& definitions_;
  std::mutex mutex_;
  std::condition_variable_any closed_;
  std::map<Name<8>, File> files_;  // none is ever removed
  std::shared_ptr<const LentBuffer> table_;
};

}  // namespace kova::monitor
