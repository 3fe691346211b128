#include "platform/ipc/memory.h"

#include <map>
#include <mutex>

#include "platform/gate/os32gate.h"
#include "platform/process/per_process.h"

namespace kova::gate {
namespace {

struct PrivateBlocks {
  std::mutex mutex;
  std::map<U32, os::PrivateBlock> byAddress;
};

U32 keep(Result<os::SharedBlock> block, U32* address = nullptr) {
  const Far<> kept = block->release();
  if (block && address != nullptr) *address = kept.raw();
  return codeOf(block.status());
}

os::Sharing sharingOf(U32 flags) {
  if ((flags & kGiveable) == 0) return os::Sharing::gettable;
  return (flags & kGettable) == 0 ? os::Sharing::giveable : os::Sharing::both;
}

}  // namespace

U32 __Dos32AllocMem(U32* address, U32 size, U32 /*flags*/) {
  if (address == nullptr) return kInvalidParameter;
  Result<os::PrivateBlock> block = os::PrivateBlock::allocate(size);
  if (!block) return codeOf(block.status());
  *address = block->address().raw();
  auto& blocks = os::perProcess<PrivateBlocks>();
  const std::scoped_lock lock(blocks.mutex);
  blocks.byAddress[*address] = *std::move(block);
  return 0;
}

U32 __Dos32AllocSharedMem(U32* address, const char* name, U32 size, U32 flags) {
  if (address == nullptr) return kInvalidParameter;
  return keep(name != nullptr ? os::SharedBlock::create(name, size) : os::SharedBlock::allocate(size, sharingOf(flags)),
              address);
}

U32 __Dos32FreeMem(U32 address) {
  if (os::isShared(Far<>(address))) return codeOf(os::freeShared(Far<>(address)));
  auto& blocks = os::perProcess<PrivateBlocks>();
  const std::scoped_lock lock(blocks.mutex);
  return codeOf(blocks.byAddress.erase(address) != 0 ? Status::ok : Status::invalidAddress);
}

U32 __Dos32GetSharedMem(U32 address, U32 /*access*/) { return keep(os::SharedBlock::get(Far<>(address))); }

U32 __Dos32GetNamedSharedMem(U32* address, const char* name, U32 /*access*/) {
  if (address == nullptr || name == nullptr) return kInvalidParameter;
  return keep(os::SharedBlock::open(name), address);
}

U32 __Dos32GiveSharedMem(U32 address, U32 process, U32 /*access*/) {
  return codeOf(os::giveShared(Far<>(address), process));
}

}  // namespace kova::gate
