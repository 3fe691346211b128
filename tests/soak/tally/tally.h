// The COMMAREA of TALLY, which adds to a counter in a file and returns the sum.
#pragma once

#include "platform/base/fields.h"

namespace kova::test {

struct Counter {
  Name<4> key;
  Le32 value;
};

struct Tally {
  Name<8> file;
  Counter counter;
};

}  // namespace kova::test
