/*
 * Keeps an entry for each file name and lends out open data sets as shared pointers. A task enters
 * a file, which opens it if need be and counts the task among its users, and must leave it
 * afterwards. Closing a file in use only marks it; the last leave drops the data set and wakes
 * whoever waits on closed_. While a file is closed, find takes its definition afresh. The table is
 * built on request and dropped when describe sees an entry change.
 */
#include "monitor/files/installed_files.h"

#include <fmt/core.h>

#include <algorithm>

#include "monitor/core/definitions.h"
#include "monitor/core/dispatcher.h"
#include "monitor/core/log.h"
#include "monitor/core/monitor.h"
#include "monitor/files/data_commands.h"

namespace kova::monitor {
namespace {

using resdefs::FileDefinition;
using resdefs::FileState;
using resdefs::Organisation;

// Without these no screen could define them again, so they serve even when their definitions are gone.
constexpr Name<8> kIndispensableFiles[] = {resdefs::kDataSetName, "QRNMSFSC", "QRNMGFMG"};

// How many whole entries fit into one segment behind the table's header.
constexpr std::size_t kTableCapacity = (kMaxSegmentSize - sizeof(FileTable)) / sizeof(FileEntry);

// Closed but enabled, so the file is not opened at the start but by the first task that enters it.
// QRNMSFSC, for one, gets the path DATA/QRNMSFSC.BTR.
FileDefinition defaultDefinition(Name<8> name) {
  return {.key = resdefs::makeKey(FileDefinition::kKind, name.text()),
          .state = FileState::closedEnabled,
          .organisation = Organisation::keySequenced,
          .path = Name<60>("DATA/" + std::string(name.text()) + ".BTR"),
          .maxRecordLength = filemgr::kMaxRecordLength};
}

Cvda enableStatusOf(FileState state) {
  switch (state) {
    case FileState::openDisabled:
    case FileState::closedDisabled: return Cvda::disabled;
    case FileState::closedUnenabled: return Cvda::unenabled;
    default: return Cvda::enabled;
  }
}

bool opensAtStart(FileState state) {
  return state == FileState::openEnabled || state == FileState::openDisabled || state == FileState::openUnenabled;
}

bool failToOpen(Name<8> name, std::string_view reason) {
  logLine(fmt::format("File {} cannot be opened: {}", name.text(), reason));
  return false;
}

}  // namespace

InstalledFiles::InstalledFiles(Definitions& definitions) : definitions_(definitions) {
  for (const FileDefinition& definition : definitions.all<FileDefinition>()) {
    File& file = install(definition);
    // The result is ignored: a file that fails to open is logged and stays closed, and enter tries
    // it again.
    if (opensAtStart(definition.state) && definitions.isLocal(definition.remoteSystem)) open(file);
  }
}

std::shared_ptr<const DataSet> InstalledFiles::enter(Name<8> name, std::uint32_t task) {
  const std::lock_guard lock(mutex_);
  File& file = find(name);
  refuseUnless(definitions_.isLocal(file.definition.remoteSystem), Condition::sysIdErr);
  refuseUnless(file.enable != Cvda::disabled, Condition::disabled);
  // The order counts: open runs only for a file that is enabled and not about to close, so a
  // command cannot reopen a file that was closed on purpose.
  refuseUnless(file.enable == Cvda::enabled && !file.closing && open(file), Condition::notOpen);
  file.users.insert(task);
  return file.open;
}

void InstalledFiles::leave(Name<8> name, std::uint32_t task) {
  const std::lock_guard lock(mutex_);
  File& file = files_.at(name);
  file.users.erase(task);
  // Without a pending close, the file stays open for the next task even when its last user has
  // gone.
  if (!file.closing || !file.users.empty()) return;
  file.open.reset();
  file.closing = false;
  closed_.notify_all();
}

InstalledFiles::State InstalledFiles::inquire(Name<8> name) {
  const std::lock_guard lock(mutex_);
  const File& file = find(name);
  return {file.open ? Cvda::open : Cvda::closed, file.enable};
}

void InstalledFiles::set(Task& task, Name<8> name, const Change& change) {
  std::unique_lock lock(mutex_);
  File& file = find(name);
  refuseUnless(definitions_.isLocal(file.definition.remoteSystem), Condition::invReq);
  if (change.empty == Cvda::emptyReq) {
    refuseUnless(std::ranges::count(kIndispensableFiles, name) == 0, Condition::invReq);
    // An open file can be emptied only if the same change closes it, because the emptying is done
    // by the next opening.
    refuseUnless(!file.open || change.open == Cvda::closed, Condition::invReq);
  }
  // Comes before the other steps, so that one change can close, empty and reopen a file. The lock
  // may be released meanwhile, but the reference stays good, since entries are never removed from
  // the map.
  if (change.open == Cvda::closed) close(lock, task, name, change.busy);
  if (change.empty) file.emptyOnOpen = change.empty == Cvda::emptyReq;
  if (change.open == Cvda::open) {
    refuseUnless(open(file), Condition::ioErr);
    // Calls off a close that still waits for users: open succeeds at once on a file that is still
    // open, and the waiting tasks are woken.
    file.closing = false;
    closed_.notify_all();
    if (file.enable == Cvda::unenabled) file.enable = Cvda::enabled;
  }
  // Comes last, so that a state asked for outright wins over those that closing and opening set.
  if (change.enable) file.enable = *change.enable;
}

std::shared_ptr<const LentBuffer> InstalledFiles::table() {
  const std::lock_guard lock(mutex_);
  if (table_) return table_;
  const std::size_t count = std::min(files_.size(), kTableCapacity);
  std::vector<Byte> bytes(tableSize<FileTable>(count));
  recordIn<FileTable>(Bytes(bytes))->count = static_cast<std::uint16_t>(count);
  for (std::size_t index = 0; const auto& [name, file] : files_) {
    // The size of a table with n entries is also the offset of entry n, so entry 0 lies right
    // behind the header.
    copyBytes(slice(Bytes(bytes), tableSize<FileTable>(index++)), bytesOf(file.entry));
  }
  auto table = std::make_shared<LentBuffer>();
  table->assign(bytes);
  return table_ = std::move(table);
}

InstalledFiles::File& InstalledFiles::find(Name<8> name) {
  if (const auto known = files_.find(name); known != files_.end() && known->second.open) return known->second;
  const auto definition = definitionOf(name);
  // A closed file whose definition has gone is not found, although its entry stays in the map.
  refuseUnless(definition.has_value(), Condition::fileNotFound);
  return install(*definition);
}

// What SET FILE has done to a file lasts until its definition names another state.
InstalledFiles::File& InstalledFiles::install(const FileDefinition& definition) {
  File& file = files_[Name<8>(definition.key.name)];
  // Must come before the next line, which overwrites the old state that is compared here.
  if (file.definition.state != definition.state) file.enable = enableStatusOf(definition.state);
  file.definition = definition;
  // These lengths come from the definition; open replaces them with those of the data set itself.
  describe(file, maxRecordLengthOf(definition), definition.keyLength);
  return file;
}

std::optional<FileDefinition> InstalledFiles::definitionOf(Name<8> name) const {
  if (auto definition = definitions_.find<FileDefinition>(name.text())) return definition;
  if (std::ranges::count(kIndispensableFiles, name) != 0) return defaultDefinition(name);
  return std::nullopt;
}

bool InstalledFiles::open(File& file) {
  if (file.open) return true;
  const Name<8> name(file.definition.key.name);
  const bool alternate = file.definition.organisation == Organisation::alternateIndex;
  // An alternate index needs the definition of its base file, while any other file is its own
  // base. An index over another index is refused.
  const auto base = alternate ? definitionOf(file.definition.baseFile) : file.definition;
  if (!base || base->organisation == Organisation::alternateIndex) {
    return failToOpen(name, fmt::format("its base {} is not defined as a data file", file.definition.baseFile.text()));
  }
  auto dataSet = std::make_shared<DataSet>(file.definition, *base);
  filemgr::FileStatus status = dataSet->open();
  if (status == filemgr::FileStatus::ok && file.emptyOnOpen) status = dataSet->empty();
  if (status != filemgr::FileStatus::ok)
    return failToOpen(name, dataSet->path() + ": " + std::string(filemgr::describe(status)));
  // Cleared only after success, so that a failed opening leaves the request to the next one.
  file.emptyOnOpen = false;
  describe(file, dataSet->maxRecordLength(), dataSet->keyLength());
  file.open = std::move(dataSet);
  return true;
}

// A file that was closed on purpose is not opened again by the next command that names it.
void InstalledFiles::close(std::unique_lock<std::mutex>& lock, Task& task, Name<8> name, Cvda busy) {
  File& file = files_.at(name);
  // A task that uses the file itself would wait for its own leave.
  refuseUnless(!file.users.contains(task.number()), Condition::invReq);
  if (file.enable == Cvda::enabled) file.enable = Cvda::unenabled;
  file.closing = !file.users.empty();
  if (!file.closing) return file.open.reset();
  if (busy == Cvda::force) {
    // Copied because the users may change while the lock is released for the visit.
    const std::set<std::uint32_t> users = file.users;
    lock.unlock();
    task.monitor().dispatcher().visit([&](Task& other) {
      if (users.contains(other.number())) other.cancel();
    });
    lock.lock();
  }
  // Ends when the last user leaves, when another task opens the file again, or when this task is
  // cancelled, which the next line turns into an exception. With noWait the mark stays, and the
  // last leave does the closing.
  if (busy != Cvda::noWait) closed_.wait(lock, task.cancellation(), [&] { return !file.closing; });
  task.throwIfCancelled();
}

void InstalledFiles::describe(File& file, std::size_t recordLength, std::size_t keyLength) {
  const FileEntry entry{.name = Name<8>(file.definition.key.name),
                        .recordLength = static_cast<std::uint16_t>(recordLength),
                        .keyLength = static_cast<std::uint16_t>(keyLength)};
  // Finding a closed file describes it each time, so the table is dropped only when the bytes
  // really differ.
  if (!std::ranges::equal(bytesOf(entry), bytesOf(file.entry))) table_.reset();
  file.entry = entry;
}

}  // namespace kova::monitor
