// The maps of the screen-definition file. Any thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "monitor/core/system_file.h"
#include "monitor/terminal/map.h"

namespace kova::monitor {

class MapLibrary {
 public:
  // The map as the file has it now, whichever process changed it; null when it is missing or not sound.
  std::shared_ptr<const Map> find(const ScreenKey& key);

 private:
  struct Parsed {
    std::vector<Byte> record;
    std::shared_ptr<const Map> map;
  };

  std::mutex mutex_;
  SystemFile file_{kScreenFile};
  std::vector<Byte> buffer_ = std::vector<Byte>(kMaxScreenRecordSize);
  std::map<ScreenKey, Parsed> parsed_;
};

}  // namespace kova::monitor
