// Two systems on loopback (link test_lan): SYSA (AAAA) is the test's own, and SYSB (BBBB) is on a second machine.
#pragma once

#include "common/terminal_entry.h"
#include "tests/support/hosted/hosted_monitor.h"

namespace kova::test {

// A port of loopback that nothing listens on.
std::string freePort();

// A connection of the test's own system.
void defineConnection(std::string_view sysId, std::string_view name, LinkType type = LinkType::netbios,
                      AttachSecurity security = AttachSecurity::local);

// A monitor of another system, on the machine that is the test's own followed by `suffix`, with its work
// directory at `directory` within the test's. `kova init` takes `options` there unless DATA is filled already.
MonitorProcess startSystem(std::string_view directory, std::string_view suffix,
                           const std::vector<std::string>& options);

// Fills the work directories, with a connection from SYSA to SYSB. Starts nothing.
class TwoSystems {
 public:
  TwoSystems();

  static MonitorProcess startFar();

  const std::string nearPort = freePort();
  const std::string farPort = freePort();
};

}  // namespace kova::test
