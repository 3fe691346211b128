#include "monitor/queues/temporary_storage.h"

#include "monitor/core/definitions.h"
#include "monitor/files/data_commands.h"
#include "monitor/files/file_control.h"

namespace kova::monitor {
namespace {

constexpr Option kItem{2, 'I'};
constexpr Option kItemCount{3, 'N'};
constexpr Option kRewrite{5, '1'};

constexpr std::size_t kMaxItems = 32767;
constexpr os::Milliseconds kMemorySpan{1000};

struct LastItem : TaskState {
  LentBuffer lent;
};

void giveCount(const Request& request, std::size_t count) {
  if (request.has(kItemCount)) request.operand<Be16>(Slot::p3) = static_cast<std::uint16_t>(count);
}

}  // namespace

TemporaryStorage::TemporaryStorage(Monitor& monitor, QueueStore& store)
    : monitor_(monitor), files_(*monitor.find<FileControl>()), store_(store) {}

Response TemporaryStorage::write(Task& task, const Request& request) {
  const ConstBytes item = itemIn(request);
  Be16* const number = request.has(kItem) ? &request.operand<Be16>(Slot::p2) : nullptr;
  const auto queue = open(task, request.name(), Intent::change);
  if (request.has(kRewrite)) {
    if (number == nullptr) return Condition::invReq;
    if (queue->count() == 0) return Condition::qIdErr;
    if (*number == 0 || *number > queue->count()) return Condition::itemErr;
    queue->replace(*number, item);
  } else {
    if (queue->count() == kMaxItems) return Condition::itemErr;
    queue->append(item);
    if (number != nullptr) *number = static_cast<std::uint16_t>(queue->count());
    if (queue->count() == 1) forgetPosition(request.name());
  }
  giveCount(request, queue->count());
  return {};
}

Response TemporaryStorage::read(Task& task, const Request& request) {
  const auto queue = open(task, request.name(), Intent::read);
  if (queue->count() == 0) return Condition::qIdErr;
  giveCount(request, queue->count());
  std::size_t number = request.block().count;
  {
    const std::lock_guard lock(positionsMutex_);
    std::size_t& last = lastRead_[request.name()];
    if (!request.has(kItem)) number = last + 1;
    if (number == 0 || number > queue->count()) return Condition::itemErr;
    last = number;
  }
  return deliverRecord(request, queue->item(number), task.state<LastItem>().lent);
}

Response TemporaryStorage::erase(Task& task, const Request& request) {
  const auto queue = open(task, request.name(), Intent::change);
  if (queue->count() == 0) return Condition::qIdErr;
  queue->clear();
  forgetPosition(request.name());
  return {};
}

std::unique_ptr<Queue> TemporaryStorage::open(Task& task, Name<8> name, Intent intent) {
  refuseUnless(!name.isAll('\0'), Condition::invReq);
  return store_.open(task, {QueueName::Family::temporary, name}, isRecoverable(name), intent);
}

// Refuses a remote queue.
bool TemporaryStorage::isRecoverable(Name<8> name) {
  const std::lock_guard lock(definitionsMutex_);
  const os::Milliseconds now = os::uptime();
  if (const std::uint32_t changes = files_.definitionChanges;
      !readAt_ || now - *readAt_ > kMemorySpan || changes != changesSeen_) {
    definitions_ = monitor_.definitions().all<resdefs::TemporaryQueueDefinition>();
    readAt_ = now;
    changesSeen_ = changes;
  }
  const resdefs::TemporaryQueueDefinition* longest = nullptr;
  for (const auto& definition : definitions_) {
    if (name.view().starts_with(definition.key.name.text())) longest = &definition;  // they are in key order
  }
  if (longest == nullptr) return false;
  refuseUnless(monitor_.definitions().isLocal(longest->remoteSystem), Condition::sysIdErr);
  return longest->recoverable == resdefs::YesNo::yes;
}

void TemporaryStorage::forgetPosition(Name<8> name) {
  const std::lock_guard lock(positionsMutex_);
  lastRead_.erase(name);
}

}  // namespace kova::monitor
