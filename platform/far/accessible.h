// The test that an entry makes of an ordinary pointer that an outside program gave it. Any thread.
#pragma once

#include <cstddef>

namespace kova::os {

// Whether this process may read and write `size` bytes there. It takes a system call.
bool isAccessible(const void* memory, std::size_t size);

}  // namespace kova::os
