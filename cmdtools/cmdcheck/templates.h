// The combinations of options that each command is known to take, and how near a descriptor comes to one.
// Constant; any thread.
#pragma once

#include <string_view>
#include <vector>

#include "common/command_block.h"

namespace kova::interp {

// The kinds of disagreement, as messages name them.
inline constexpr std::string_view kOptionMissing = "E4-1";
inline constexpr std::string_view kOptionUnwanted = "E5-1";
inline constexpr std::string_view kOtherOptionWanted = "E6-1";

struct TemplateFit {
  struct Misfit {
    std::size_t position;  // from 1
    std::string_view kind;
  };

  std::vector<Misfit> misfits;  // with the nearest template, when none fits
  bool discouraged = false;     // the template that fits asks for a warning
};

// Any descriptor fits a command that has no templates.
TemplateFit fitTemplate(Command command, const Descriptor& descriptor);

}  // namespace kova::interp
