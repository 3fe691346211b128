/*
 * Reads the resource definitions from a keyed file and answers the monitor's lookups. The
 * constructor opens the file, takes the system definition and fills a shared table with the
 * transactions. Later lookups go to two short-lived maps first and to the file on a miss, and a
 * transaction found there is also published in the table. memoryMutex_ guards the maps and later
 * changes to the table, and is held while scan takes fileMutex_.
 */
#include "monitor/core/definitions.h"

#include <fmt/core.h>

#include <atomic>

#include "common/resdefs/program_definitions.h"
#include "monitor/core/required.h"
#include "platform/files/paths.h"

namespace kova::monitor {
namespace {

constexpr os::Milliseconds kMemorySpan{1000};
constexpr std::size_t kTableCapacity = (kMaxSegmentSize - sizeof(TransactionTable)) / sizeof(TransactionEntry);

TransactionEntry entryFor(const resdefs::TransactionDefinition& definition) {
  return {.tranId = Name<4>(definition.key.name),
          .program = definition.program,
          .sysId = definition.remoteSystem,
          .priority = definition.priority,
          .classIndex = definition.taskClass};
}

}  // namespace

std::string definitionsPath() {
  if (const auto path = os::environmentValue("KOVARD")) return os::hostPath(*path);
  // The last choice need not exist: it gives the constructor a path to name when the open fails.
  return os::searchWorkDirectories(resdefs::kFilePath)
      .value_or(os::hostPath(os::workDirectory() + '/' + resdefs::kFilePath));
}

Definitions::Definitions() {
  const std::string path = definitionsPath();
  if (const auto status = file_.open(path); status != filemgr::FileStatus::ok) {
    throw std::runtime_error(
        fmt::format("cannot open the definitions in {}: {}. Set KOVAWRK to a directory that \"kova init\" has filled.",
                    path, filemgr::describe(status)));
  }
  const auto system = find<resdefs::SystemDefinition>(resdefs::kSystemName);
  if (!system) throw std::runtime_error(path + " holds no system definition. Import one, or run \"kova init\" anew.");
  system_ = *system;

  table_ = required(os::SharedBlock::allocate(tableSize<TransactionTable>(kTableCapacity)), "the transaction table");
  // The table must be allocated before this. No lock is taken, as no other thread has the object
  // yet.
  for (const auto& definition : all<resdefs::TransactionDefinition>()) publish(entryFor(definition));
}

void Definitions::scan(resdefs::Kind kind, std::optional<std::string_view> name,
                       const std::function<void(const ResDefRecord&)>& visit) {
  ResDefKey first{.kind = kind};
  if (name) first.name = Name<12>(*name);

  // Held for the whole walk, because readNext goes on from where the last read stopped. The
  // visitor must not call find or all: the mutex is not recursive.
  const std::lock_guard lock(fileMutex_);
  ResDefRecord record{};
  for (auto found = file_.read(filemgr::Seek::greaterOrEqual, bytesOf(first), bytesOf(record));
       found && record.key.kind == kind && (!name || record.key.name == first.name);
       found = file_.readNext(bytesOf(record))) {
    visit(record);
    // Cleared so that a shorter record does not keep the end of the one before.
    record = {};
  }
}

std::optional<TransactionEntry> Definitions::transaction(Name<4> tranId) {
  const std::lock_guard lock(memoryMutex_);
  forgetIfOld();
  if (const auto known = transactions_.find(tranId); known != transactions_.end()) return known->second;

  const auto definition = find<resdefs::TransactionDefinition>(tranId.text());
  // A miss is not remembered, which is why a new definition is seen at once.
  if (!definition) return std::nullopt;
  const TransactionEntry entry = entryFor(*definition);
  publish(entry);
  return transactions_[tranId] = entry;
}

bool Definitions::definesLocalProgram(Name<8> name) {
  const std::lock_guard lock(memoryMutex_);
  forgetIfOld();
  if (const auto known = programIsLocal_.find(name); known != programIsLocal_.end()) return known->second;

  const auto definition = find<resdefs::ProgramDefinition>(name.text());
  if (!definition) return false;
  // A false answer is remembered too when the definition exists but is remote or of another type.
  return programIsLocal_[name] = definition->type == resdefs::ProgramType::program && isLocal(definition->remoteSystem);
}

void Definitions::forget() {
  const std::lock_guard lock(memoryMutex_);
  transactions_.clear();
  programIsLocal_.clear();
}

void Definitions::forgetIfOld() {
  const os::Milliseconds now = os::uptime();
  // Both maps age together from the last clearing, not from each read: an entry read 900 ms after
  // it is kept for only 100 ms more.
  if (now - rememberedSince_ < kMemorySpan) return;
  rememberedSince_ = now;
  transactions_.clear();
  programIsLocal_.clear();
}

// Readers take no lock, so an entry never moves, and is complete before it is counted.
void Definitions::publish(const TransactionEntry& entry) {
  const auto entries = entriesOf(transactionTable());
  if (const auto known = std::ranges::find(entries, entry.tranId, &TransactionEntry::tranId); known != entries.end()) {
    // An unchanged entry is not written again, so readers of the table are not disturbed by
    // routine lookups.
    if (asText(bytesOf(*known)) != asText(bytesOf(entry))) *known = entry;
  } else if (entries.size() < kTableCapacity) {
    // The size of a table with n entries is also the offset of the next one. When the table is
    // full the entry is left out, though transaction() still returns it.
    copyBytes(table_.bytes().subspan(tableSize<TransactionTable>(entries.size())), bytesOf(entry));
    std::atomic_signal_fence(std::memory_order_release);
    table_.as<TransactionTable>()->count += 1;
  }
}

}  // namespace kova::monitor
