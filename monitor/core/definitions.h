// The monitor's view of the resource definitions. Where several groups define a name, the first group in
// key order holds. Only committed definitions are seen. Any thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "common/installed_tables.h"
#include "common/resdefs/system_definitions.h"
#include "platform/filemgr/keyed_file.h"
#include "platform/ipc/memory.h"
#include "platform/process/clock.h"

namespace kova::monitor {

// KOVARD, else DATA/RESDEFS.BTR in the first work directory that has one, else in the first of all.
std::string definitionsPath();

class Definitions {
 public:
  // Throws std::runtime_error when the file cannot be opened.
  Definitions();

  // These read the file at every call.
  template <resdefs::View T>
  std::optional<T> find(std::string_view name) {
    std::optional<T> first;
    scan(T::kKind, name, [&](const ResDefRecord& record) {
      if (!first && record.is<T>()) first = record.as<T>();
    });
    return first;
  }

  template <resdefs::View T>
  std::vector<T> all() {
    std::vector<T> found;
    scan(T::kKind, std::nullopt, [&](const ResDefRecord& record) {
      if (record.is<T>() && (found.empty() || found.back().key.name != record.key.name)) {
        found.push_back(record.as<T>());
      }
    });
    return found;
  }

  // As it was when the monitor started.
  [[nodiscard]] const resdefs::SystemDefinition& system() const { return system_; }

  // What every task asks is remembered for a moment. A new definition is seen at once, and so is any change
  // that is followed by forget(); a change that another process makes is seen within a second.
  std::optional<TransactionEntry> transaction(Name<4> tranId);
  bool definesLocalProgram(Name<8> name);
  void forget();

  // For modules: the transactions that were defined at the start, and those that have been looked up since.
  [[nodiscard]] Far<TransactionTable> transactionTable() const { return table_.address<TransactionTable>(); }

  [[nodiscard]] bool isLocal(Name<4> sysId) const { return isLocalSystem(sysId, system_.sysId); }

 private:
  void scan(resdefs::Kind kind, std::optional<std::string_view> name,
            const std::function<void(const ResDefRecord&)>& visit);
  void forgetIfOld();
  void publish(const TransactionEntry& entry);

  std::mutex fileMutex_;
  filemgr::Client client_;
  filemgr::KeyedFile file_{client_.id()};
  resdefs::SystemDefinition system_{};

  std::mutex memoryMutex_;  // taken before fileMutex_
  os::Milliseconds rememberedSince_{};
  std::map<Name<4>, TransactionEntry> transactions_;
  std::map<Name<8>, bool> programIsLocal_;
  os::SharedBlock table_;
};

}  // namespace kova::monitor
