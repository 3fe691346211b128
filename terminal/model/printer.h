// The print device that a screen record names. It may stay open from one print to the next, which the
// record shows. One thread at a time.
#pragma once

#include "common/command_block.h"
#include "platform/files/file.h"
#include "terminal/model/printout.h"

namespace kova::model {

class Printer {
 public:
  // False when the device cannot be opened, written or closed.
  bool print(TermReq& request, const Screen& screen, PrintFormat format);

 private:
  bool open(TermReq& request, ScrnDesc& record);
  bool close(ScrnDesc& record);

  os::File device_;
};

}  // namespace kova::model
