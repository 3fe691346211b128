// The arena's file under /dev/shm: finding it, making it anew when nobody uses it, and removing it.
// Its locks are the kernel's, which a killed process loses and a forked one does not inherit.
#pragma once

#include <string>

#include "platform/arena/layout.h"
#include "platform/base/status.h"

namespace kova::arena {

std::string arenaPath();

// Holds a descriptor for the life of the process, so it has no destructor.
class ArenaFile {
 public:
  // Opens and maps the file, and keeps other newcomers out until admitOthers() or close().
  Result<Arena*> enter();
  void admitOthers() const;

  // Gives a part of the arena real memory, so that a full /dev/shm is a failure here and no SIGBUS later.
  [[nodiscard]] bool back(const void* memory, std::size_t size) const;

  // Removes the file if this process is its last user. The mapping stays good.
  void leave() const;

  void close();

 private:
  Status openCurrent();
  Result<Arena*> map(bool fresh);

  int descriptor_ = -1;
  std::array<char, 512> path_{};
  Byte* base_ = nullptr;
};

}  // namespace kova::arena
