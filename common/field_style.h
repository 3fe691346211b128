// How a field of a 3270 screen behaves and looks, in the ASCII form of the data stream. Any thread.
#pragma once

#include "platform/base/bytes.h"

namespace kova {

// The field attributes that programs commonly set. `input` takes typing, `fixed` does not, and `skip`
// does not either and passes the cursor on. A `Modified` field is sent back even when nobody touched it.
enum class Attribute : Byte {
  standard = 0,  // whatever the map says
  input = ' ',
  inputModified = 'A',
  inputBright = 'H',
  inputBrightModified = 'I',
  inputDark = '<',
  fixed = '-',
  fixedModified = '/',
  fixedBright = 'Y',
  fixedBrightModified = 'Z',
  fixedDark = '%',
  skip = '0',
  skipModified = '1',
  skipBright = '8',
  skipBrightModified = '9',
  skipDark = '@',
  erased = 0x80,  // after RECEIVE MAP: the operator emptied the field. SEND MAP takes it as `standard`
};

enum class Colour : Byte {
  standard = 0,
  blue = '1',
  red = '2',
  pink = '3',
  green = '4',
  turquoise = '5',
  yellow = '6',
  white = '7',
};

enum class Highlight : Byte { standard = 0, normal = '0', blink = '1', reverse = '2', underscore = '4' };

}  // namespace kova
