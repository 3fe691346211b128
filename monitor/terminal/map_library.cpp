/*
 * Reads the record on each call but parses it only when its bytes have changed; a map handed out
 * earlier stays valid for its holders.
 */
#include "monitor/terminal/map_library.h"

#include <algorithm>

namespace kova::monitor {

std::shared_ptr<const Map> MapLibrary::find(const ScreenKey& key) {
  const std::lock_guard lock(mutex_);
  const std::optional<Bytes> record = file_.read(bytesOf(key), buffer_);
  if (!record) return nullptr;
  Parsed& parsed = parsed_[key];
  if (!std::ranges::equal(parsed.record, *record)) {
    std::optional<Map> map = Map::parse(*record);
    // An unsound record is remembered too, with a null map.
    parsed = {{record->begin(), record->end()}, map ? std::make_shared<const Map>(std::move(*map)) : nullptr};
  }
  return parsed.map;
}

}  // namespace kova::monitor
