// The back end of the command translator for PL/I programs. A process has one translation at a time,
// and calls from one thread at a time.
#pragma once

#include <cstddef>

#include "platform/far/far.h"

namespace kova::translator {

// Any other code is accepted and does nothing.
enum class Function : std::uint16_t { start = 1, end = 2, endToo = 3, dliRequest = 10 };

// The front end's block, as far as the back end knows it.
struct XlateRequestBlock {
  Reserved<22> reserved0;
  Le<Function> function;
  Le16 highestSeverity;  // of this call's messages
  Reserved<8> reserved26;
  Far<> records;      // where this call's records begin; null without a translation
  Le32 outputLength;  // of this call's records
  Reserved<32> reserved42;
  Name<8> product;
  Byte version;
  Byte release;
  Byte modification;
};

// A message. Its inserts follow it; the front end has the text.
struct XlateOutputRecord {
  static constexpr Byte kMessage = 1;

  struct Insert {
    Far<> text;  // null when it is empty
    Le16 length;
    Reserved<2> reserved;
  };

  Le16 length;  // with the inserts
  Byte type;
  Reserved<1> reserved3;
  Le16 number;
  Le16 severity;
  Name<8> blanks;
  Le16 insertCount;
  Reserved<2> reserved18;
};

static_assert(offsetof(XlateRequestBlock, records) == 34 && offsetof(XlateRequestBlock, product) == 74);
static_assert(Record<XlateRequestBlock> && sizeof(XlateRequestBlock) == 85);
static_assert(sizeof(XlateOutputRecord) == 20 && sizeof(XlateOutputRecord::Insert) == 8);

// Returns `block`. The records and their texts last until the next call.
extern "C" XlateRequestBlock* HXLTSERV(XlateRequestBlock* block);

}  // namespace kova::translator
