// Finds out at which speed and in which mode the terminal answers, and fits the port to it. One thread at a time.
#pragma once

#include <functional>

#include "terminal/serterm/port.h"

namespace kova::serterm {

enum class TerminalKind : char { scanCodes = '1', colour = '4', monochrome = '8' };

struct Profile {
  TerminalKind kind = TerminalKind::scanCodes;
  std::string setUpSequence;  // of a colour terminal, which wants it again after every clear
};

class Discovery {
 public:
  explicit Discovery(Port& port);

  // Leaves the port ready, or the request failed. The search is slow, so it asks `isAbandoned` as it goes.
  void run(const std::function<bool()>& isAbandoned);

  [[nodiscard]] const Profile& profile() const { return profile_; }

 private:
  struct StatusReply;

  std::optional<StatusReply> searchSpeed(const std::function<bool()>& isAbandoned);
  bool acceptSettings(const StatusReply& reply);
  bool matchFlowControl(const StatusReply& reply);
  bool identifyModel();
  bool tryColour();
  void adopt(TerminalKind kind);
  bool applyControlBlock();

  // What follows the echo of the query, if that is at least `least` bytes.
  std::optional<std::string> ask(std::string_view query, std::size_t least);

  Port& port_;
  Profile profile_;
  bool usedSinceOpen_ = false;
  bool writeFailed_ = false;
};

}  // namespace kova::serterm
