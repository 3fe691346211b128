// The bytes that a printer gets for a screen. One thread at a time.
#pragma once

#include <string>

#include "terminal/model/screen.h"

namespace kova::model {

struct PrintFormat {
  unsigned width;
  bool unformatted;  // new line, carriage return and end of medium count, and empty lines are printed

  static PrintFormat ofControl(const Screen& screen, char writeControl);
  static PrintFormat ofPrintKey(const Screen& screen) { return {screen.columns(), false}; }
};

struct Printout {
  std::string bytes;
  bool endsJob = false;  // a printer terminal met its end-of-job line; `bytes` is what came before
};

Printout printoutOf(const Screen& screen, PrintFormat format);

}  // namespace kova::model
