#include "utility/scrnlist/screen_file.h"

#include <utility>

#include "resdef/command/browse.h"

namespace kova::scrnlist {

using Browse = command::Browse<ScreenKey>;

std::vector<ScreenKey> ScreenFile::keysFrom(const ScreenKey& key, std::size_t most) {
  std::vector<ScreenKey> keys;
  Browse browse(task_, kScreenFile, key);
  for (ScreenKey read; keys.size() < most && browse.next(read);) keys.push_back(read);
  return keys;
}

std::vector<ScreenKey> ScreenFile::keysBackFrom(const ScreenKey& key, std::size_t most) {
  std::optional<Browse> browse(std::in_place, task_, kScreenFile, key);
  if (!browse->started()) browse.emplace(task_, kScreenFile, kEndOfFile);
  std::vector<ScreenKey> keys;
  for (ScreenKey read; keys.size() < most && browse->previous(read);) {
    if (read <= key) keys.push_back(read);
  }
  return keys;
}

bool ScreenFile::hold(const ScreenKey& key) {
  release();
  std::vector<Byte> record(kMaxScreenRecordSize);
  holding_ = task_.read(kScreenFile, key, record, {.hold = true}, Condition::notFnd).ok();
  return holding_;
}

void ScreenFile::release() {
  if (std::exchange(holding_, false)) task_.unlock(kScreenFile);
}

void ScreenFile::deleteHeld() {
  task_.deleteHeld(kScreenFile);
  holding_ = false;
}

}  // namespace kova::scrnlist
