// What follows CEDF when it is typed: [terminal][,ON|,OFF]. Any thread.
#pragma once

#include <optional>
#include <string_view>

#include "platform/base/fields.h"

namespace kova::watch {

struct SwitchRequest {
  bool on = true;
  std::optional<Name<4>> partner;
};

// `line` is in upper case. Nothing when it is not well formed.
std::optional<SwitchRequest> parseTypedLine(std::string_view line);

}  // namespace kova::watch
