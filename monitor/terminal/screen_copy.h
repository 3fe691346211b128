// What a terminal shows, worked out from what is written to it and what comes back, so that it can be shown
// again or elsewhere without asking the terminal. One thread at a time.
#pragma once

#include "monitor/terminal/dialogue.h"
#include "terminal/model/screen.h"

namespace kova::monitor {

class ScreenCopy {
 public:
  explicit ScreenCopy(const ScreenFormat& format);
  ScreenCopy(const ScreenCopy&) = delete;
  ScreenCopy& operator=(const ScreenCopy&) = delete;

  void apply(const Write& write);
  void apply(const Input& input);

  // The write that brings it all back, with the cursor and the modified marks.
  [[nodiscard]] Write image(char control = ' ') const;

  // The terminal shows something else for now.
  bool covered = false;

 private:
  void put(stream::Position start, std::string_view text);

  model::ScreenStorage storage_;
  model::Screen screen_;
};

}  // namespace kova::monitor
