// Prepares fields for a screen and takes them back from it: hexadecimal text, upper case, and bytes
// that cannot be shown. Any thread.
#pragma once

#include <string>

#include "platform/base/bytes.h"

namespace kova {

// Two upper-case digits for each byte, as far as `digits` has room. The two must not overlap.
void _DISTHEX(ConstBytes bytes, Bytes digits);

// One byte for each two characters, as far as `bytes` has room. Nothing is checked: letters of either
// case count as digits, and a blank as 0. The two must not overlap.
void _HEXTDIS(ConstBytes digits, Bytes bytes);

// Folds 'a' to 'z' in place, and nothing else.
void _UCTRAN(Bytes field);

// Replaces, in place, every byte below 0x20 or above 0x7F by a point.
void _RAWTDIS(Bytes field);

// What _DISTHEX and _RAWTDIS make of these bytes.
std::string hexText(ConstBytes bytes);
std::string displayText(ConstBytes bytes);

}  // namespace kova
