// The session's cells on an ncurses screen. One thread at a time, and one object in a process.
#pragma once

#include <span>
#include <vector>

#include "platform/base/code_page.h"
#include "platform/console/console.h"

struct screen;

namespace kova::os {

class Video {
 public:
  // Throws std::runtime_error, with the terminal as it was, when the terminal will not do.
  Video(const ConsoleOptions& options, const CodePage& codePage);
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;
  ~Video();

  void put(std::span<const VideoCell> cells, unsigned row, unsigned column);
  void placeCursor(unsigned row, unsigned column);
  void show();
  void soundBell();

  // Draws everything again, for a terminal whose size has changed.
  void fitToTerminal();

 private:
  [[nodiscard]] bool fits() const;
  void draw(VideoCell cell, unsigned row, unsigned column) const;

  ConsoleOptions options_;
  const CodePage& codePage_;
  ::screen* screen_ = nullptr;
  std::vector<std::vector<VideoCell>> rows_;
  unsigned cursorRow_ = 0;
  unsigned cursorColumn_ = 0;
};

}  // namespace kova::os
