/*
 * Checks the terminal id, picks the kind of device and hands both to the terminal's owner, whose
 * closing text it prints.
 */
#include <cstdio>
#include <stdexcept>

#include "monitor/kova/subcommands.h"
#include "monitor/owner/owner.h"

namespace kova::monitor {

void runTerminal(const TerminalOptions& options) {
  if (options.termId.size() > Name<4>::size()) throw std::runtime_error("a terminal id has at most 4 characters.");
  // An id is optional: "t001" is passed on as "T001", an empty one as nullopt.
  const auto termId = options.termId.empty() ? std::nullopt : std::optional(Name<4>(options.termId).upperCased());
  const auto makeDevice = options.window   ? owner::makeWindow
                          : options.serial ? owner::makeSerialLine
                                           : owner::makeConsole;
  std::puts(owner::ownTerminal(makeDevice(), termId).c_str());
}

}  // namespace kova::monitor
