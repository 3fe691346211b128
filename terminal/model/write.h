// What the monitor's writes do to a screen. One thread at a time.
#pragma once

#include "terminal/model/screen.h"

namespace kova::model {

// Applies orders and data from the cursor on. An address beyond the buffer means its last position, and an
// order that is cut short ends the write.
void applyOrders(Screen& screen, ConstBytes orders);

// A Write or Erase/Write, but for the alarm and the print that `control`, the write control character, may ask for.
void applyWrite(Screen& screen, bool erase, char control, ConstBytes orders);

}  // namespace kova::model
