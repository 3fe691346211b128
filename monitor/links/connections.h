// The connections to other systems: those that are defined, and those that a link has installed for a
// partner that called. An entry, once made, stays where it is, so that no module is left with the address
// of one that has gone. Any thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "common/service_request.h"
#include "common/terminal_entry.h"

namespace kova::monitor {

class Definitions;

class Connections {
 public:
  explicit Connections(Definitions& definitions) : definitions_(definitions) {}

  // These are null when there is no such connection, and see the definitions as they are now.
  Far<ConnectionEntry> bySystemId(Name<4> sysId);
  Far<ConnectionEntry> bySystemName(Name<8> name);
  Far<ConnectionEntry> byPartnerLu(Name<8> lu);

  // Refused when the system id is another system's. A connection that the same system has stays as it is.
  SvcResult install(const ConnectionEntry& entry);

  // A defined connection stays.
  SvcResult remove(Name<4> sysId);

 private:
  enum class Origin { gone, defined, installed };

  struct Place {
    ConnectionEntry entry{};
    Loan loan{bytesOf(entry)};
    Origin origin = Origin::gone;
    std::string definition;  // the bytes that the entry was made from
  };

  Far<ConnectionEntry> find(const std::function<bool(const ConnectionEntry&)>& matches);
  void followDefinitions();

  Definitions& definitions_;
  std::mutex mutex_;
  std::map<Name<4>, Place> places_;
};

}  // namespace kova::monitor
