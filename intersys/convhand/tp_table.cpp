// TpTable. Any thread.
#include <map>
#include <mutex>

#include "intersys/convhand/conversation.h"
#include "platform/process/per_process.h"
#include "platform/process/process.h"

namespace kova::convhand {
namespace {

// One per process, shared by its threads; `programs` is touched only under `mutex`.
struct TpTable {
  static constexpr std::size_t kCapacity = 100;

  std::mutex mutex;
  std::map<std::uint32_t, appc::TpId> programs;  // by conversation
};

// Runs as the process ends. Taking the map out leaves the table empty, so each program is ended
// once.
void endAllPrograms() {
  TpTable& table = os::perProcess<TpTable>();
  const std::scoped_lock lock(table.mutex);
  for (const auto& [conversation, tpId] : std::exchange(table.programs, {})) {
    appc::TpEnded ended{{appc::Operation::tpEnded}, tpId};
    APPC_C(&ended.header);
  }
}

}  // namespace

// A program for which there is no room runs all the same.
void rememberProgram(std::uint32_t conversationId, const appc::TpId& tpId) {
  TpTable& table = os::perProcess<TpTable>();
  const std::scoped_lock lock(table.mutex);
  // The exit routine is registered when the first program comes in and removed when the table is
  // empty again.
  if (table.programs.empty()) os::addExitRoutine(endAllPrograms);
  if (table.programs.size() < TpTable::kCapacity) table.programs[conversationId] = tpId;
}

void forgetProgram(std::uint32_t conversationId) {
  TpTable& table = os::perProcess<TpTable>();
  const std::scoped_lock lock(table.mutex);
  // An id that found no room in the table erases nothing.
  table.programs.erase(conversationId);
  if (table.programs.empty()) os::removeExitRoutine(endAllPrograms);
}

}  // namespace kova::convhand
