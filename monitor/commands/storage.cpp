// GETMAIN and FREEMAIN.
#include "monitor/commands/storage.h"

#include <mutex>

#include "monitor/commands/families.h"

namespace kova::monitor {
namespace {

// Lends memory to programs and takes it back. Each task has its own areas in its task state, and
// one further set, behind a mutex, is shared by all tasks. An area is entered under its start
// address, and the entry owns the memory, so removing it gives the memory back. FREEMAIN tries the
// task's own areas before the shared ones.
constexpr Option kDataPointer{0, '1'};
constexpr Option kFullLength{6, 'F'};
constexpr Option kNoSuspend{8, 'N'};
constexpr Option kInitialImage{9, 'I'};
constexpr Option kShared{10, 'S'};

constexpr Name<4> kAbendNoStorage = "ASCF";

// Every area takes a selector, and no task may use up those that the others need.
constexpr std::size_t kMaxAreas = 2048;

struct SharedStorage {
  std::mutex mutex;
  Storage storage;
};

Response getMain(Task& task, const Request& request, SharedStorage& shared) {
  auto& pointer = request.operand<Far<>>(Slot::p0);
  // Cleared first, so that the program holds no old address if the request fails.
  pointer = nullptr;
  const std::int32_t size = request.has(kFullLength) ? request.block().fullword.value() : request.length();
  // The sign is tested first; std::cmp_greater then compares signed with unsigned without a
  // conversion that would change the value.
  if (size <= 0 || std::cmp_greater(size, kMaxSegmentSize)) return Condition::lengErr;

  const Byte initial = request.has(kInitialImage) ? bytesOf(request.block().name).front() : 0;
  if (request.has(kShared)) {
    const std::lock_guard lock(shared.mutex);
    pointer = shared.storage.obtain(size, initial);
  } else {
    pointer = task.state<Storage>().obtain(size, initial);
  }
  if (pointer) return {};
  if (request.has(kNoSuspend)) return Condition::noStg;
  // The task does not wait for storage: without NOSUSPEND it abends.
  throw Abend{kAbendNoStorage, "there is no more storage for GETMAIN"};
}

Response freeMain(Task& task, const Request& request, SharedStorage& shared) {
  // With a data pointer the operand holds the address of the area; without one the operand is the
  // area itself.
  const Far<> area = request.has(kDataPointer) ? request.operand<Far<>>(Slot::p0) : request.address(Slot::p0);
  if (task.state<Storage>().release(area)) return {};
  const std::lock_guard lock(shared.mutex);
  return shared.storage.release(area) ? Condition::normal : Condition::invReq;
}

}  // namespace

Far<> Storage::obtain(std::size_t size, Byte initial) {
  os::PrivateBlock block;
  // The limit counts per set, so the shared areas do not reduce what a task may have.
  if (areas_.size() == kMaxAreas || os::PrivateBlock::allocate(size).moveTo(block) != Status::ok) return nullptr;
  const Bytes bytes = block.bytes();
  fillBytes(bytes, initial);
  // `bytes` was taken before the block is moved, so the key does not depend on the moved object.
  return areas_.emplace(bytes.data(), std::move(block)).first->second.address();
}

// Only the exact start of an area is found; an address inside it releases nothing and gives false.
bool Storage::release(Far<> address) { return areas_.erase(address.reach().data()) != 0; }

void serveStorage(Monitor& monitor) {
  const auto shared = std::make_shared<SharedStorage>();
  monitor.commands().serve(Command::getMain,
                           [shared](Task& task, const Request& request) { return getMain(task, request, *shared); });
  monitor.commands().serve(Command::freeMain,
                           [shared](Task& task, const Request& request) { return freeMain(task, request, *shared); });
}

}  // namespace kova::monitor
