/*
 * Stores a variadic list of far addresses in the block's slots and calls the monitor, or runs a
 * linked program if its address is not null.
 */
#include "resdef/command/stub.h"

#include <cstdarg>

using namespace kova;

std::int32_t _COBTMCS(unsigned count, WJXEIBLK* block, ...) {
  constexpr std::int32_t kNotCalled = 1;
  if (count == 0 || count > 1 + kOperandSlots) return kNotCalled;

  std::va_list operands;
  va_start(operands, block);
  // `count` includes the block: 3 fills slots 0 and 1, and later slots keep their contents.
  for (unsigned index = 0; index + 1 < count; ++index) block->slot(index) = Far<>(va_arg(operands, std::uint32_t));
  va_end(operands);

  CommandEntry* const monitor = block->entry.get();
  return monitor == nullptr ? kNotCalled : monitor(block);
}

std::int32_t _QRNOUSSV(const FarCode<ProgramEntry>* entryField, WJXEIBLK* block, void* commarea) {
  if (ProgramEntry* const program = entryField->get()) program(block, commarea);
  return 0;
}
