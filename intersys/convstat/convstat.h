// CONVSTAT: the name that the communications subsystem has for an LU alias. The monitor loads it by name.
// Any thread.
#pragma once

#include "common/service_request.h"

namespace kova {

// Its alias is in EBCDIC, the name that it gets in ASCII.
using DisplayRequest = LuNameRequest;

enum class DisplayResult : std::uint16_t {
  found = 0,
  badRequest = 1,
  subsystemAbended = 3,
  subsystemNotLoaded = 4,
  displayFailed = 5,
  noLocalLu = 6,
  noPartnerLu = 7,
};

using DisplayHandler = void(QrnTaskArea* taskArea, DisplayRequest* request);

}  // namespace kova
