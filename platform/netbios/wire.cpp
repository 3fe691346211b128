/*
 * Reads an adapter's settings into a Configuration and finds a partner's address in it.
 */
#include "platform/netbios/wire.h"

#include "platform/base/text.h"
#include "platform/files/settings.h"

namespace kova::netbios {

Configuration Configuration::load(Byte adapter) {
  const os::Settings settings = os::Settings::load();
  // Adapter 0 reads "netbios.listen", adapter 1 "netbios1.listen".
  const std::string table = adapter == 0 ? "netbios." : "netbios" + std::to_string(adapter) + ".";
  const auto text = [&](const std::string& key) { return settings.text(table + key).value_or(""); };

  Configuration configuration{text("listen")};
  for (const std::string& index : settings.namesIn(table + "transactions")) {
    configuration.transactions.push_back(text("transactions." + index));
  }
  // An empty list therefore does not bar partners from starting transactions; it admits these two.
  if (configuration.transactions.empty()) configuration.transactions = {"CPMI", "CVMI"};
  for (const std::string& system : settings.namesIn(table + "partners")) {
    configuration.partners[Name<8>(upperCased(system))] = text("partners." + system);
  }
  return configuration;
}

std::string Configuration::addressOf(const NetName& name) const {
  constexpr std::string_view kPrefix = "KOVA_";
  // "KOVA_sysb" loses its first five characters and is looked up as "SYSB", which matches because
  // load() stores its keys in upper case.
  const auto found = partners.find(Name<8>(name.view().substr(kPrefix.size())).upperCased());
  return found == partners.end() ? "" : found->second;
}

}  // namespace kova::netbios
