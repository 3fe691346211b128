// The definitions of what a monitor runs: transactions and programs. Plain values; any thread.
#pragma once

#include "common/resdefs/record.h"

namespace kova::resdefs {

// The numbers in comments are those of the set-field interface.
struct TransactionDefinition {
  static constexpr Kind kKind = Kind::transaction;

  // Level conversion leaves a definition that the system supplied as it is.
  enum class Origin : char { user = ' ', supplied = 'D' };

  ResDefKey key;
  Name<8> program;  // 100
  Origin origin;
  Reserved<1> reserved30;
  Description description;  // 106
  Reserved<1> reserved61;
  YesNo secure;          // 102
  Name<4> remoteSystem;  // 104: a connection, or blank
  Name<4> remoteName;    // 105
  YesNo purgeable;       // 103; blank counts as yes
  Reserved<1> reserved72;
  Le<Level> level;
  YesNo dumpOnAbend;  // 107
  Le16 priority;      // 108
  Le16 taskClass;     // 109; 0: none
  Reserved<512> reserved80;
};

static_assert(View<TransactionDefinition>);
static_assert(offsetof(TransactionDefinition, secure) == 62);
static_assert(offsetof(TransactionDefinition, level) == 73);

enum class ProgramType : char { program = 'P', mapSet = 'M', data = 'D' };

// `released` is no longer written, and counts as `none`.
enum class Residence : char { none = ' ', permanent = 'P', temporary = 'T', released = 'R' };

// Describes a program's file while its definition travels in a package.
struct ProgramFile {
  enum class Carriage : char { notCarried = 'I', carried = 'O' };

  Le16 statusLength;
  Reserved<22> status;  // the platform's file status
  Carriage carriage;
  Le16 pathLength;
  Name<129> path;  // ended by a zero byte
};

struct ProgramDefinition {
  static constexpr Kind kKind = Kind::program;

  ResDefKey key;
  ProgramType type;         // 803
  Residence residence;      // 800
  Description description;  // 804
  Name<4> remoteSystem;     // 801
  Name<8> remoteName;       // 802; needs a remote system
  Le<Level> level;
  ProgramFile file;
  Name<4> remoteTransaction;  // 805; needs a remote system
  Reserved<365> reserved227;
};

static_assert(View<ProgramDefinition>);
static_assert(offsetof(ProgramDefinition, level) == 65);
static_assert(offsetof(ProgramDefinition, remoteTransaction) == 223);

}  // namespace kova::resdefs
