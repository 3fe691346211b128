// What the `kova` program can be asked to do. Each throws std::runtime_error, with a text that tells the
// operator what went wrong and what to do.
#pragma once

#include <string>

namespace kova::monitor {

// Empty texts keep what the starting definitions say.
struct InitOptions {
  std::string sysName;
  std::string sysId;
  std::string user;  // whose password is the first line of standard input
};

struct TerminalOptions {
  std::string termId;  // empty: any of the starting terminals
  bool window = false;
  bool serial = false;
};

void initWorkDirectory(const InitOptions& options);
void createPackage(const std::string& path);
void runMonitor();
void stopMonitor(bool immediate);
void runTerminal(const TerminalOptions& options);

}  // namespace kova::monitor
