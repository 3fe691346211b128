// The memory of blocks and queues. The caller holds the object's lock.
#pragma once

#include <optional>

#include "platform/arena/layout.h"

namespace kova::arena {

// Gives an object without a chunk one of at least `size` bytes, with whatever they last held.
[[nodiscard]] bool takeChunk(Object& object, std::size_t size);

// Also finishes a takeChunk or releaseChunk that was cut short.
void releaseChunk(Object& object);

// These need no lock. An object without a chunk has no bytes.
Bytes chunkOf(const Object& object);
Object* objectAt(const void* memory);
std::size_t bytesTaken();

}  // namespace kova::arena
