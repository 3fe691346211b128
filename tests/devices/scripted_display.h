// An ASCII display at the far end of a pseudo-terminal, to which "port" in the work directory is a link. It answers
// the three queries, and keeps all else that it is sent. Destroying it drops the carrier.
#pragma once

#include <mutex>
#include <string>
#include <thread>

namespace kova::test {

struct DisplayScript {
  unsigned speed = 9600;  // it hears nothing at any other; 0: at none
  // What follows the echo of each query; an empty text is no answer. Filled up, a reply ends its read at once.
  std::string status = ".( 8\r\r";
  std::string model = "@\r\r\r\r\r";
  bool hasColour = false;
};

class ScriptedDisplay {
 public:
  explicit ScriptedDisplay(DisplayScript script = {});
  ~ScriptedDisplay();

  void press(std::string_view bytes) const;

  // All that has come since the last call, once the port has nothing more on its way.
  std::string take();
  [[nodiscard]] bool shows(std::string_view text);

  [[nodiscard]] unsigned portSpeed() const;
  // The near end, for a test that uses it as a console.
  [[nodiscard]] int terminal() const { return near_; }

 private:
  void receive();
  void answerQueries();

  DisplayScript script_;
  int far_ = -1;
  int near_ = -1;
  std::mutex mutex_;
  std::string received_;
  std::string setUp_ = "@E";
  std::jthread thread_;
};

}  // namespace kova::test
