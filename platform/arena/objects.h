// The life of blocks, semaphores and queues: making them, holding them, and ending them with their
// last holder. Any thread.
#pragma once

#include "platform/arena/machine.h"

namespace kova::arena {

using RawHandle = std::uint32_t;

constexpr Tag tagOf(RawHandle handle) { return Tag(static_cast<std::uint16_t>(handle >> 16)); }
constexpr std::size_t indexOf(RawHandle handle) { return handle % kMaxObjects; }
inline std::size_t indexOf(const Object& object) { return static_cast<std::size_t>(&object - joined().objects.data()); }

inline RawHandle handleOf(const Object& object) {
  return static_cast<RawHandle>(object.state.load().tag.bits()) << 16 | static_cast<RawHandle>(indexOf(object));
}

// Where a handle of that kind points, or null. The object may have gone: its state's tag tells.
inline Object* placeOf(RawHandle handle, Kind kind) {
  Arena* arena = machine();
  return arena != nullptr && tagOf(handle).kind() == kind ? &arena->objects[indexOf(handle)] : nullptr;
}

// An object under its lock, mended first if the lock's last owner died.
class LockedObject {
 public:
  explicit LockedObject(Object& object);
  LockedObject(const LockedObject&) = delete;
  LockedObject& operator=(const LockedObject&) = delete;
  ~LockedObject() { object_.lock.unlock(); }

  [[nodiscard]] Tag tag() const { return object_.state.load().tag; }

  [[nodiscard]] Hold holdOf(ProcessId process) const;

  // An empty hold ends the process's holding, and the object with its last holder.
  void setHold(ProcessId process, Hold hold);

  // This process's.
  void addReference();
  [[nodiscard]] bool dropReference();

 private:
  void endIfUnheld();

  Object& object_;
};

struct Blueprint {
  Kind kind;
  std::uint16_t count = 0;  // of the first state
  std::uint32_t value = 0;
  std::size_t chunkSize = 0;
  std::size_t zeroedSize = 0;  // how much of the chunk must start as zeros
  std::uint8_t options = 0;
  std::uint16_t name = 0;
};

// Each of these adds or drops one reference of this process.
Result<RawHandle> createObject(const Blueprint& blueprint);  // notEnoughMemory
Status openObject(RawHandle handle, Kind kind);              // invalidHandle
Status closeObject(RawHandle handle, Kind kind);             // invalidHandle

// Hands the reference that comes with a new handle to an os::Owned type.
template <class Owner>
Result<Owner> owning(Result<RawHandle> handle) {
  if (!handle) return handle.status();
  return Owner(decltype(Owner().handle())(*handle));
}

// A mutex's owner.
constexpr std::uint32_t ownerValue(ProcessId process, std::uint16_t thread) { return process << 16 | thread; }
constexpr ProcessId owningProcess(State mutex) { return mutex.value >> 16; }

// For a thread of this process that ends.
void freeMutexesOf(std::uint16_t thread);

// For a process that has ended. Safe to repeat, should the caller be killed in its turn.
void releaseHoldsOf(ProcessId process);

}  // namespace kova::arena
