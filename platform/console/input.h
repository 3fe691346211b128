// Reads the terminal on a thread of its own, all the time, so that Ctrl-C counts even while nobody wants
// a key. One object in a process; its handlers run on that thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/base/code_page.h"

namespace kova::os {

class Input {
 public:
  struct Handlers {
    std::function<void(std::uint16_t code)> onKey;
    std::function<void()> onResize;
  };

  Input(const CodePage& codePage, Handlers handlers);
  ~Input();

 private:
  void run(const std::stop_token& stop);
  bool receive();
  void deliver(bool final);

  const CodePage& codePage_;
  Handlers handlers_;
  std::string undecoded_;
  std::jthread thread_;
};

}  // namespace kova::os
