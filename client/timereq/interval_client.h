// The routine behind _ICE_MANAGER, for the libraries that hold a copy of it. Any thread.
#pragma once

#include <cstdint>

#include "common/ice_request.h"

namespace kova {

std::uint32_t askIntervalControl(IceRequest& request);

}  // namespace kova
