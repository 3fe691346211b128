// The whole list of a command's options, also for the commands that have tables of their own, and the
// names of the abend codes. Constant; any thread.
#pragma once

#include <vector>

#include "cmdtools/cmdcheck/verbs.h"
#include "platform/base/fields.h"

namespace kova::interp {

// START, NEXT and END of the INQUIRE commands share it.
inline constexpr std::uint8_t kBrowsePosition = 13;

// In order of name. `form` is null for a verb without an object word.
std::vector<Option> optionsOf(const Verb& verb, const TwoWordCommand* form);

// The condition that an abend code stands for; empty when it stands for none.
std::string_view conditionNameOf(Name<4> abendCode);

}  // namespace kova::interp
