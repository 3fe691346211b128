// Which code pages have double-byte characters, and the bytes that begin one. Any thread.
#pragma once

#include <cstdint>
#include <span>

#include "platform/base/bytes.h"

namespace kova::os {

struct LeadByteRange {
  Byte first;
  Byte last;
};

// Empty for a single-byte code page, and for one that is not known.
std::span<const LeadByteRange> leadByteRanges(std::uint32_t codePage);

}  // namespace kova::os
