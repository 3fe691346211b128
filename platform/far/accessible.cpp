/*
 * Lets the kernel test the pages of a range, so that a bad pointer gives false instead of a fault.
 */
#include "platform/far/accessible.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace kova::os {

bool isAccessible(const void* memory, std::size_t size) {
  static const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // On an empty range the call fails only if the kernel does not know this advice.
  static const bool kernelChecksProtection = madvise(nullptr, 0, MADV_POPULATE_WRITE) == 0;

  if (memory == nullptr) return false;
  if (size == 0) return true;
  const auto start = reinterpret_cast<std::uintptr_t>(memory);
  // The range would run past the end of the address space.
  if (size > UINTPTR_MAX - start) return false;
  // Both calls want a page boundary. With 4096-byte pages, 16 bytes at 0x1010 become 32 bytes at
  // 0x1000.
  void* page = reinterpret_cast<void*>(start - start % pageSize);
  const std::size_t length = start % pageSize + size;

  // An older kernel tells only whether the pages are mapped.
  return (kernelChecksProtection ? madvise(page, length, MADV_POPULATE_WRITE) : msync(page, length, MS_ASYNC)) == 0;
}

}  // namespace kova::os
