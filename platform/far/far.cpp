/*
 * Resolves far addresses and lends private memory and functions under new ones. Selectors from
 * kFirstPrivateSelector up to the shared range index this process's `segments`; those above go to
 * the arena that all processes share. A slot's extent is both its state and its size, and its base
 * counts only while the extent shows a finished loan. The C functions at the end wrap the same
 * calls.
 */
#include "platform/far/far.h"

#include <array>
#include <atomic>

#include "kova/far.h"
#include "platform/arena/blocks.h"
#include "platform/ipc/memory.h"

namespace kova::far {
namespace {

// Small numbers that stray into an address field name nothing.
constexpr std::uint32_t kFirstPrivateSelector = 0x1000;
constexpr std::uint32_t kPrivateSelectors = arena::kFirstSharedSelector - kFirstPrivateSelector;

// A segment's extent is its size plus one, or one of these.
constexpr std::uint32_t kFree = 0;
constexpr std::uint32_t kBeingLent = 0xFFFF'FFFE;
constexpr std::uint32_t kCode = 0xFFFF'FFFF;

struct Segment {
  std::atomic<std::uint32_t> extent;
  std::atomic<void*> base;
};

std::array<Segment, kPrivateSelectors> segments;
std::atomic<std::uint32_t> loansMade;

// Processes start their rotation in different places, so that an address that strays from one is unlikely
// to name anything in another. Where the library was loaded serves as the random number.
std::uint32_t rotationStart() {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&segments) / arena::kPage % kPrivateSelectors);
}

Segment* privateSegment(std::uint32_t address) {
  // A selector below the first private one wraps to a huge index, so one comparison rejects both
  // ends.
  const std::uint32_t index = (address >> 16) - kFirstPrivateSelector;
  return index < kPrivateSelectors ? &segments[index] : nullptr;
}

// The counter moves on with every try, so a released selector is not lent again until the rotation
// comes round, and a stale address names nothing in the meantime. When every slot tried is taken,
// the result is 0.
std::uint32_t lendSegment(void* base, std::uint32_t extent) {
  if (base == nullptr) return 0;
  for (std::uint32_t tries = 0; tries < kPrivateSelectors; ++tries) {
    const std::uint32_t index =
        (rotationStart() + loansMade.fetch_add(1, std::memory_order_relaxed)) % kPrivateSelectors;
    Segment& segment = segments[index];
    // Set afresh on each turn, because a failed exchange overwrites it with the extent it found.
    std::uint32_t free = kFree;
    // Only one thread can move a slot from kFree to kBeingLent, and readers reject that state
    // while the base is being stored.
    if (!segment.extent.compare_exchange_strong(free, kBeingLent, std::memory_order_acquire)) continue;
    segment.base.store(base, std::memory_order_relaxed);
    // Must come after the base: a reader that loads this extent with acquire then sees the
    // matching base.
    segment.extent.store(extent, std::memory_order_release);
    return (kFirstPrivateSelector + index) << 16;
  }
  return 0;
}

Bytes wholeSegment(std::uint32_t address) {
  if (const Segment* segment = privateSegment(address)) {
    // A loan of 100 bytes holds 101 and gives 100. kFree wraps to 0xFFFF'FFFF, and kBeingLent and
    // kCode stay just below that, so the size test rejects all three.
    const std::uint32_t size = segment->extent.load(std::memory_order_acquire) - 1;
    if (size > kMaxSegmentSize) return {};
    return {static_cast<Byte*>(segment->base.load(std::memory_order_relaxed)), size};
  }
  const arena::Arena* machine = arena::membership.arena.load(std::memory_order_acquire);
  const std::uint32_t selector = address >> 16;
  if (machine == nullptr || selector < arena::kFirstSharedSelector) return {};
  return arena::heldBytes(machine->objects[selector - arena::kFirstSharedSelector]);
}

}  // namespace

Bytes reach(std::uint32_t address) noexcept {
  const Bytes segment = wholeSegment(address);
  const std::size_t offset = Far<>(address).offset();
  // An offset equal to the size gives an empty span whose data() is not null, so resolving 0
  // elements there succeeds.
  return offset <= segment.size() ? segment.subspan(offset) : Bytes{};
}

Code code(std::uint32_t address) noexcept {
  const Segment* segment = privateSegment(address);
  // A function has no inside to point into, so only offset 0 names it.
  if (segment == nullptr || Far<>(address).offset() != 0 || segment->extent.load() != kCode) return nullptr;
  return reinterpret_cast<Code>(segment->base.load(std::memory_order_relaxed));
}

std::uint32_t lend(void* memory, std::size_t size) noexcept {
  // The added one keeps a loan of 0 bytes apart from kFree.
  return size > kMaxSegmentSize ? 0 : lendSegment(memory, static_cast<std::uint32_t>(size) + 1);
}

std::uint32_t lendCode(Code entry) noexcept { return lendSegment(reinterpret_cast<void*>(entry), kCode); }

void release(std::uint32_t address) noexcept {
  Segment* segment = privateSegment(address);
  if (segment != nullptr && Far<>(address).offset() == 0) segment->extent.store(kFree, std::memory_order_release);
}

}  // namespace kova::far

// Shared memory has a far address already, and that one is good in other processes too.
uint32_t kova_far_lend(void* memory, uint32_t size) {
  const kova::Far<> shared = kova::os::sharedAddressOf(memory);
  if (!shared) return kova::far::lend(memory, size);
  // A size that runs past the end of the shared block gives 0; no private loan is tried in its
  // place.
  return shared.resolve(size) ? shared.raw() : 0;
}

uint32_t kova_far_lend_code(void (*entry)(void)) { return kova::far::lendCode(entry); }

void kova_far_release(uint32_t address) { kova::far::release(address); }

void* kova_far_resolve(uint32_t address, uint32_t size) {
  const auto bytes = kova::Far<>(address).resolve(size);
  return bytes ? bytes->data() : nullptr;
}
