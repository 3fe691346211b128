// The screen-definition file, as far as its list needs it: keys, and deleting by them.
// Used only on the task's own thread.
#pragma once

#include <vector>

#include "common/screen_record.h"
#include "resdef/command/task.h"

namespace kova::scrnlist {

inline constexpr ScreenKey kEndOfFile{Name<8>::filled('\xFF'), Name<8>::filled('\xFF')};

class ScreenFile {
 public:
  explicit ScreenFile(command::Task& task) : task_(task) {}

  // Up to `most` keys: from `key` on; and from `key` back, or from the last one below it.
  std::vector<ScreenKey> keysFrom(const ScreenKey& key, std::size_t most);
  std::vector<ScreenKey> keysBackFrom(const ScreenKey& key, std::size_t most);

  // Reads for update, after letting go of the record held before. False when there is no such record.
  bool hold(const ScreenKey& key);
  void release();
  void deleteHeld();

 private:
  command::Task& task_;
  bool holding_ = false;
};

}  // namespace kova::scrnlist
