/*
 * Prepares two systems that reach each other over loopback ports, each with its own work directory
 * and machine name. The constructor of TwoSystems writes both configurations, and startSystem
 * initialises the other directory if needed before it starts a monitor there.
 */
#include "tests/support/lan/systems.h"

#include "common/resdefs/terminal_definitions.h"
#include "platform/net/socket.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

std::string settings(const std::string& ownPort, const std::string& partner, const std::string& partnerPort) {
  return "[netbios]\nlisten = '" + ownPort + "'\n[netbios.partners]\n" + partner + " = '" + partnerPort + "'\n";
}

}  // namespace

// Port 0 asks the system to pick an unused port, whose number is then read back.
std::string freePort() { return std::to_string(net::portOf(net::listenOn("0"))); }

void defineConnection(std::string_view sysId, std::string_view name, LinkType type, AttachSecurity security) {
  define(
      resdefs::recordOf(resdefs::ConnectionDefinition{.key = resdefs::makeKey(resdefs::Kind::terminal, sysId, "TEST"),
                                                      .linkType = type,
                                                      .sessionCount = 16,
                                                      .localName = "0",
                                                      .partnerName = Name<8>(name),
                                                      .security = security,
                                                      .bufferSize = 16384,
                                                      .variant = resdefs::Variant::connection}));
}

TwoSystems::TwoSystems() {
  // This has to precede defineConnection, which would otherwise initialise the directory without
  // these names; a later init does nothing once the definitions exist.
  initWorkDirectory({"--name", "SYSA", "--id", "AAAA"});
  defineConnection("BBBB", "SYSB");
  writeFile(workPath("kova.toml"), settings(nearPort, "SYSB", farPort));
  writeFile(workPath("far/kova.toml"), settings(farPort, "SYSA", nearPort));
}

MonitorProcess startSystem(std::string_view directory, std::string_view suffix,
                           const std::vector<std::string>& options) {
  const std::string path = workPath(directory);
  // These settings come after the KOVAWRK that spawnKova puts in front, so they win. With the
  // suffix "-far", machine "test-x" becomes "test-x-far", a prefix match that ScratchMachine also
  // removes.
  const ChildOptions system{
      {"KOVAWRK=" + path, "KOVA_MACHINE=" + *os::environmentValue("KOVA_MACHINE") + std::string(suffix)}};
  if (readFile(path + "/DATA/RESDEFS.BTR").empty()) {
    std::vector<std::string> init{"init"};
    init.insert(init.end(), options.begin(), options.end());
    spawnKova(init, system).wait();
  }
  return MonitorProcess(system);
}

MonitorProcess TwoSystems::startFar() { return startSystem("far", "-far", {"--name", "SYSB", "--id", "BBBB"}); }

}  // namespace kova::test
