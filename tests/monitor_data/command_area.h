// The COMMAREA of the test program ONECMD, which issues the one command that it describes.
#pragma once

#include "common/command_block.h"

namespace kova::test {

struct CommandArea {
  struct Operand {
    Le16 size;  // 0: the slot is not used
    std::array<Byte, 700> bytes;

    Bytes used() { return Bytes(bytes).first(size); }
  };

  Le<Command> command;
  Descriptor options;
  Name<8> name;  // these two go in and come back
  Name<8> secondName;
  Le16 length;
  Le16 count;  // ITEM, KEYLENGTH, REQID and TRIGGERLEVEL alike
  std::array<Operand, kOperandSlots> operands;
  Le<Condition> response;
  Le16 tableKeyLength;  // of the named file, in the task's file table
};

}  // namespace kova::test
