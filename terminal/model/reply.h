// What a screen answers to a read. Neither reply includes the AID and the cursor address; both hold only
// whole orders, are cut to `room` and return their length. One thread at a time.
#pragma once

#include "common/aid.h"
#include "terminal/model/screen.h"

namespace kova::model {

// The modified fields; nothing after Clear or a short read. `markDoubleByte` adds an order to each double-byte field.
std::size_t readModified(const Screen& screen, Aid aid, Bytes room, bool markDoubleByte = false);

// Every position. With `extendedForm`, a screen that has seen an extended order describes each field by one.
std::size_t readBuffer(const Screen& screen, Bytes room, bool extendedForm);

}  // namespace kova::model
