// Who a task runs for. Any thread.
#pragma once

#include <array>
#include <string_view>

#include "common/condition.h"

namespace kova::monitor {

class Definitions;

struct User {
  Name<8> id = "";  // blank: nobody is signed on
  Name<3> operatorId = "";
  std::array<Byte, 3> classes{};
  std::array<Byte, 8> keys{};
};

// Checks a password against the sign-on entries: USERIDERR, NOTAUTH, or normal, and then sets `user`.
Condition checkSignOn(Definitions& definitions, std::string_view userId, std::string_view password, User& user);

}  // namespace kova::monitor
