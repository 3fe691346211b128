// Any line as a command for the interpreter to check and show.
#include "cmdtools/cmdcheck/check.h"
#include "fuzz/input.h"

void kova::fuzz::run(Input input) {
  constexpr std::size_t kLineLength = 79;
  interp::VariableList variables("T001");
  while (!input.empty()) {
    for (const interp::Argument& argument : interp::check(asText(input.take(kLineLength)), variables).arguments) {
      std::ignore = argument.shown(interp::Notation::characters) + argument.shown(interp::Notation::hexadecimal);
    }
  }
}
