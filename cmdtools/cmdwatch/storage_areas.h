// The storage of the watched task that can be shown, and the operator's place in it. The task's own thread only.
#pragma once

#include <vector>

#include "cmdtools/cmdwatch/stop.h"

namespace kova::watch {

inline constexpr int kStoragePageSize = 256;

struct StorageArea {
  unsigned code = 0;
  unsigned index = 0;  // in the storage list, from 1; 0 for any other area
  std::string title;
  Far<> origin = nullptr;
  Bytes bytes;
};

class StorageAreas {
 public:
  // Moves to the first area when the position names none.
  explicit StorageAreas(const Stop& stop);

  // Without bytes when the task has no storage at all.
  [[nodiscard]] const StorageArea& current() const { return areas_[current_]; }
  [[nodiscard]] std::size_t offset() const { return positions_.areaOffset; }
  [[nodiscard]] Bytes page() const { return slice(current().bytes, offset(), kStoragePageSize); }

  // Past either end of an area comes the next or the previous one.
  void scroll(int distance);

  // False when no area holds that address.
  bool goTo(Far<> address);

 private:
  void add(StorageArea area);
  void addStorageList(const Stop& stop, bool hidesSetArea);
  void addArguments(const Stop& stop);
  void moveTo(std::size_t area, std::size_t offset);

  Positions& positions_;
  std::vector<StorageArea> areas_;
  std::size_t current_ = 0;
};

}  // namespace kova::watch
