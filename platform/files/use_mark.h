// Tells every process that a keyed file is open, so that none puts another file in its place. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace kova::os {

// Lasts until it is destroyed or its process ends, however that comes about.
class UseMark {
 public:
  explicit UseMark(std::string_view path);
  UseMark(const UseMark&) = delete;
  UseMark& operator=(const UseMark&) = delete;
  ~UseMark();

 private:
  int directory_ = -1;
};

// Whether any process, this one included, has a mark on the file.
bool isInUse(std::string_view path);

// Behind a keyed file's name, this names the journal from which a commit that was cut short is undone.
inline constexpr std::string_view kJournalSuffix = "-journal";

}  // namespace kova::os
