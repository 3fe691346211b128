#include "platform/ipc/memory.h"

#include "platform/arena/blocks.h"
#include "platform/arena/names.h"

namespace kova::os {
namespace {

using arena::Hold;
using arena::Kind;
using arena::LockedObject;
using arena::Object;
using arena::RawHandle;

Status checkSize(std::size_t size) {
  if (size == 0) return Status::invalidParameter;
  return size > kMaxSegmentSize ? Status::notEnoughMemory : Status::ok;
}

arena::Blueprint blockOf(std::size_t size, Sharing sharing) {
  return {.kind = Kind::block,
          .value = static_cast<std::uint32_t>(size),
          .chunkSize = size,
          .zeroedSize = size,
          .options = static_cast<std::uint8_t>(sharing)};
}

bool allows(const Object& block, Sharing way) { return (block.options & static_cast<std::uint8_t>(way)) != 0; }
bool isEmpty(Hold hold) { return hold.references == 0 && hold.gift == 0; }

// Runs `action` on the block that the address lies in, under its lock, with this process's hold on it.
template <class Action>
Result<RawHandle> withBlock(Far<> address, Action action) {
  if (!isShared(address) || arena::machine() == nullptr) return Status::invalidAddress;
  Object& block = arena::joined().objects[address.selector() - arena::kFirstSharedSelector];
  LockedObject locked(block);
  if (locked.tag().kind() != Kind::block || address.offset() >= block.state.load().value) return Status::invalidAddress;
  const Status status = action(block, locked, locked.holdOf(arena::self()));
  return status == Status::ok ? Result<RawHandle>(arena::handleOf(block)) : status;
}

Status turnGiftIntoReference(const Object&, LockedObject& locked, Hold hold) {
  if (hold.gift == 0) return Status::invalidAddress;
  locked.setHold(arena::self(), {.references = hold.references + 1U, .gift = 0});
  return Status::ok;
}

}  // namespace

Result<SharedBlock> SharedBlock::held(Result<std::uint32_t> handle) {
  if (!handle) return handle.status();
  const Object& object = arena::joined().objects[arena::indexOf(*handle)];
  SharedBlock block;
  block.address_ = arena::addressOf(object);
  block.bytes_ = arena::heldBytes(object);
  return block;
}

Result<SharedBlock> SharedBlock::allocate(std::size_t size, Sharing sharing) {
  if (const Status status = checkSize(size); status != Status::ok) return status;
  return held(arena::createObject(blockOf(size, sharing)));
}

Result<SharedBlock> SharedBlock::create(std::string_view name, std::size_t size) {
  if (const Status status = checkSize(size); status != Status::ok) return status;
  return held(arena::createNamed(arena::kBlockNames, name, blockOf(size, Sharing::both)));
}

Result<SharedBlock> SharedBlock::open(std::string_view name) {
  return held(arena::openNamed(arena::kBlockNames, name, Kind::block));
}

Result<SharedBlock> SharedBlock::openOrCreate(std::string_view name, std::size_t size) {
  if (const Status status = checkSize(size); status != Status::ok) return status;
  return held(arena::openOrCreateNamed(arena::kBlockNames, name, blockOf(size, Sharing::both)));
}

Result<SharedBlock> SharedBlock::get(Far<> address) {
  return held(withBlock(address, [](const Object& block, LockedObject& locked, Hold hold) {
    if (isEmpty(hold) && !allows(block, Sharing::gettable)) return Status::accessDenied;
    locked.addReference();
    return Status::ok;
  }));
}

Result<SharedBlock> SharedBlock::acceptGift(Far<> address) { return held(withBlock(address, turnGiftIntoReference)); }

Result<SharedBlock> SharedBlock::adopt(Far<> address) {
  return held(withBlock(address, [](const Object& block, LockedObject& locked, Hold hold) {
    return hold.references != 0 ? Status::ok : turnGiftIntoReference(block, locked, hold);
  }));
}

Status SharedBlock::giveTo(ProcessId process) const { return giveShared(address(), process); }

void SharedBlock::free() { freeShared(release()); }

Status giveShared(Far<> address, ProcessId process) {
  const auto give = [process](const Object& block, LockedObject& locked, Hold hold) {
    if (isEmpty(hold)) return Status::invalidAddress;
    if (!allows(block, Sharing::giveable)) return Status::accessDenied;
    if (!arena::joined().isAlive(process)) return Status::invalidProcess;
    locked.setHold(process, {.references = locked.holdOf(process).references, .gift = 1});
    return Status::ok;
  };
  return withBlock(address, give).status();
}

Status freeShared(Far<> address) {
  const auto drop = [](const Object&, LockedObject& locked, Hold hold) {
    if (isEmpty(hold)) return Status::invalidAddress;
    if (!locked.dropReference()) locked.setHold(arena::self(), {});
    return Status::ok;
  };
  return withBlock(address, drop).status();
}

bool isShared(Far<> address) { return address.selector() >= arena::kFirstSharedSelector; }

Far<> sharedAddressOf(const void* memory) {
  const Object* block = arena::membership.arena.load() != nullptr ? arena::objectAt(memory) : nullptr;
  if (block == nullptr) return nullptr;
  const Bytes bytes = arena::heldBytes(*block);
  const std::size_t offset = reinterpret_cast<std::uintptr_t>(memory) - reinterpret_cast<std::uintptr_t>(bytes.data());
  return offset < bytes.size() ? Far<>(arena::addressOf(*block)).plus(offset) : nullptr;
}

Result<PrivateBlock> PrivateBlock::allocate(std::size_t size) {
  if (const Status status = checkSize(size); status != Status::ok) return status;
  PrivateBlock block;
  block.memory_.resize(size);
  block.loan_ = Loan(block.memory_);
  if (!block) return Status::notEnoughMemory;
  return block;
}

}  // namespace kova::os
