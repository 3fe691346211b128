// The definitions of temporary-storage and transient-data queues. Plain values; any thread.
#pragma once

#include "common/resdefs/record.h"

namespace kova::resdefs {

// The numbers in comments are those of the set-field interface.
struct TemporaryQueueDefinition {
  static constexpr Kind kKind = Kind::temporaryQueue;

  ResDefKey key;
  Name<8> queueName;        // a copy of the key's
  Le16 significantLength;   // of that name
  YesNo recoverable;        // 601
  Name<4> remoteSystem;     // 602: a connection, or blank
  Name<8> remoteName;       // 603; needs a remote system
  Description description;  // 604
  Le<Level> level;
  Reserved<516> reserved76;
};

static_assert(View<TemporaryQueueDefinition> && offsetof(TemporaryQueueDefinition, level) == 74);

struct DestinationDefinition {
  static constexpr Kind kKind = Kind::destination;

  enum class Type : char { local = 'L', remote = 'R', indirect = 'I', external = 'E' };
  enum class RecordFormat : char { none = ' ', fixed = 'F', variable = 'V' };
  enum class Medium : char { none = ' ', file = 'F', stream = 'S' };
  enum class Direction : char { none = ' ', input = 'I', output = 'O' };

  ResDefKey key;
  Type type;                   // 700
  Description description;     // 701
  YesNo recoverable;           // 702; may be blank
  Le16 triggerLevel;           // 703
  Name<4> triggerTransaction;  // 704
  Name<4> triggerTerminal;     // 705
  Name<4> remoteSystem;        // 710
  Le16 recordLength;           // 711
  Name<4> remoteName;          // 712
  Name<4> indirectQueue;       // 713
  Reserved<3> reserved77;
  RecordFormat recordFormat;  // 707
  Medium medium;              // 708
  Direction direction;        // 706
  Name<40> path;              // 709
  Reserved<2> reserved123;
  Le<Level> level;
  Reserved<465> reserved127;
};

static_assert(View<DestinationDefinition> && offsetof(DestinationDefinition, level) == 125);

}  // namespace kova::resdefs
