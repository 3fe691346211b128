/*
 * Hands out the heap in fixed-size chunks. An object and its chunk name each other, through
 * object.chunk and the owners table, both counted from 1 so that zero means none. The order of
 * these two stores lets releaseChunk mend an operation that was cut short. kStarts turns chunk
 * numbers and heap offsets into a pool and a position, for chunkOf one way and objectAt the other.
 */
#include "platform/arena/chunks.h"

#include "platform/arena/machine.h"
#include "platform/arena/objects.h"

namespace kova::arena {
namespace {

struct PoolStart {
  std::size_t chunk;
  std::size_t offset;
};

// One entry more than there are pools: the end.
constexpr auto kStarts = [] {
  std::array<PoolStart, kPools.size() + 1> starts{};
  for (std::size_t i = 0; i < kPools.size(); ++i) {
    starts[i + 1] = {starts[i].chunk + kPools[i].chunks, starts[i].offset + kPools[i].chunks * kPools[i].chunkSize};
  }
  return starts;
}();
static_assert(kStarts.back().chunk == kMaxChunks && kStarts.back().offset == kHeapSize);

std::uint16_t ownerMark(const Object& object) { return static_cast<std::uint16_t>(indexOf(object) + 1); }

Bytes bytesOfChunk(std::size_t pool, std::size_t position) {
  const std::size_t size = kPools[pool].chunkSize;
  return Bytes(joined().heap).subspan(kStarts[pool].offset + position * size, size);
}

// `backed` is a high-water mark that only grows. For position 5 with a count of 3 it backs chunks
// 3 to 5, then raises the count to 6, unless another process has already passed that. Memory comes
// first, so the count never promises a chunk without it.
bool ensureBacked(std::size_t pool, std::size_t position) {
  std::atomic<std::uint16_t>& backed = joined().chunks.backed[pool];
  std::uint16_t count = backed.load();
  if (position < count) return true;
  if (!back(bytesOfChunk(pool, count).data(), (position + 1 - count) * kPools[pool].chunkSize)) return false;
  while (count <= position && !backed.compare_exchange_weak(count, static_cast<std::uint16_t>(position + 1))) {
  }
  return true;
}

// The lowest free chunk, which keeps the arena small and the cache warm.
bool takeFromPool(Object& object, std::size_t pool) {
  for (std::size_t position = 0; position < kPools[pool].chunks; ++position) {
    const std::size_t chunk = kStarts[pool].chunk + position;
    std::atomic<std::uint16_t>& owner = joined().chunks.owners[chunk];
    if (owner.load(std::memory_order_relaxed) != 0) continue;
    // A higher position would need this memory as well, so the search of this pool ends here.
    if (!ensureBacked(pool, position)) return false;

    // The object names the chunk before it tries for it, so that a chunk is never taken and unknown.
    object.chunk.store(static_cast<std::uint16_t>(chunk + 1), std::memory_order_relaxed);
    std::uint16_t free = 0;
    if (owner.compare_exchange_strong(free, ownerMark(object))) return true;
  }
  return false;
}

}  // namespace

bool takeChunk(Object& object, std::size_t size) {
  for (std::size_t pool = 0; pool < kPools.size(); ++pool) {
    // When a pool is full or cannot be backed, the next larger one is tried: 300 bytes go to a
    // 1024-byte chunk, or else to one of 4096.
    if (size <= kPools[pool].chunkSize && takeFromPool(object, pool)) return true;
  }
  // The last chunk tried may belong to another object.
  object.chunk.store(0);
  return false;
}

void releaseChunk(Object& object) {
  const std::uint16_t chunk = object.chunk.load();
  if (chunk == 0) return;
  std::uint16_t mine = ownerMark(object);
  // Frees the chunk only if this object really won it. The owner goes first: were object.chunk
  // cleared before it, a process killed in between would leave a chunk that nobody can find.
  joined().chunks.owners[chunk - 1].compare_exchange_strong(mine, 0);
  object.chunk.store(0, std::memory_order_release);
}

Bytes chunkOf(const Object& object) {
  const std::size_t number = object.chunk.load();
  if (number == 0) return {};
  // Numbers count from 1, so 16384 is still the last chunk of pool 0, and 16385 is position 0 of
  // pool 1.
  std::size_t pool = 0;
  while (number > kStarts[pool + 1].chunk) ++pool;
  return bytesOfChunk(pool, number - 1 - kStarts[pool].chunk);
}

Object* objectAt(const void* memory) {
  Arena& arena = joined();
  // An address below the heap wraps round to a huge offset, so one comparison rejects both sides.
  const std::size_t offset =
      reinterpret_cast<std::uintptr_t>(memory) - reinterpret_cast<std::uintptr_t>(arena.heap.data());
  if (offset >= kHeapSize) return nullptr;
  std::size_t pool = 0;
  while (offset >= kStarts[pool + 1].offset) ++pool;
  const std::size_t chunk = kStarts[pool].chunk + (offset - kStarts[pool].offset) / kPools[pool].chunkSize;
  const std::uint16_t owner = arena.chunks.owners[chunk].load();
  return owner == 0 ? nullptr : &arena.objects[owner - 1];
}

std::size_t bytesTaken() {
  std::size_t bytes = 0;
  for (std::size_t pool = 0; pool < kPools.size(); ++pool) {
    for (std::size_t chunk = kStarts[pool].chunk; chunk < kStarts[pool + 1].chunk; ++chunk) {
      // Counts whole chunks, not the sizes asked for.
      if (joined().chunks.owners[chunk].load() != 0) bytes += kPools[pool].chunkSize;
    }
  }
  return bytes;
}

}  // namespace kova::arena
