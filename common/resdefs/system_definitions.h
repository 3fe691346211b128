// The definitions that concern a system as a whole: its settings, its users and its databases.
// Plain values; any thread.
#pragma once

#include <array>

#include "common/resdefs/record.h"

namespace kova::resdefs {

// Members numbered from 0, eight to a byte, the lowest bit first.
template <std::size_t Members>
struct BitSet {
  std::array<Byte, Members / 8> bytes;

  [[nodiscard]] constexpr bool has(std::size_t member) const { return (bytes[member / 8] >> member % 8 & 1) != 0; }
  constexpr void add(std::size_t member) { bytes[member / 8] |= static_cast<Byte>(1 << member % 8); }
};

// The numbers in comments are those of the set-field interface.
struct SystemDefinition {
  static constexpr Kind kKind = Kind::system;

  enum class LoadMode : char { preload = 'P', whenNeeded = 'N' };
  enum class Adapters : char { none = ' ', first = '0', second = '1', both = 'B' };

  ResDefKey key;
  LeInt32 commonWorkAreaSize;       // 1
  LeInt32 transactionWorkAreaSize;  // 2
  Reserved<32> reserved29;
  Name<4> initialTransaction;  // 19
  Reserved<6> reserved65;
  Name<4> sysId;  // 18
  Reserved<12> reserved75;
  Le16 traceSlots;  // 10
  Reserved<1> reserved89;
  Le16 maxTasks;      // 11
  YesNo statistics;   // 20
  Le16 minFreeTasks;  // 12
  Reserved<2> reserved95;
  Name<6> dateFormat;  // 21
  Name<40> dumpPath;   // 17
  Le<Level> level;
  Description description;      // 0
  LoadMode loadMode;            // 22
  Name<4> terminalPrefixes;     // 23: first letters for the ids of installed terminals
  Le16 defaultPriority;         // 24
  Le16 priorityOffset;          // 25
  Le16 classLimits[10];         // 26 to 35
  Name<4> defaultRemoteSystem;  // 36
  Name<8> sysName;              // 37
  Adapters netbiosAdapters;     // 38
  Le16 netbiosSessions;         // 39
  Name<40> localHost;           // 40
  Reserved<333> reserved259;
};

static_assert(View<SystemDefinition>);
static_assert(offsetof(SystemDefinition, sysId) == 71);
static_assert(offsetof(SystemDefinition, level) == 143);
static_assert(offsetof(SystemDefinition, sysName) == 208);

struct SignOnEntry {
  static constexpr Kind kKind = Kind::signOn;

  ResDefKey key;
  Reserved<8> reserved21;
  std::array<Byte, 8> password;  // 200, enciphered
  Description description;       // 206
  char utilityRight;             // 201
  Reserved<1> reserved68;
  BitSet<24> operatorClasses;  // 204
  Name<3> operatorId;          // 203
  Reserved<3> reserved75;
  BitSet<64> securityKeys;  // 205
  Reserved<4> reserved86;
  Le<Level> level;
  Reserved<500> reserved92;

  // May import, export and set fields.
  [[nodiscard]] constexpr bool mayRunUtilities() const { return utilityRight == 'Y' || utilityRight == 'y'; }
};

static_assert(View<SignOnEntry> && offsetof(SignOnEntry, password) == 29 && offsetof(SignOnEntry, level) == 90);

// Only ever moved whole.
struct DatabaseDefinition {
  static constexpr Kind kKind = Kind::database;

  ResDefKey key;
  Reserved<46> reserved21;
  Le<Level> level;
  Reserved<523> reserved69;
};

static_assert(View<DatabaseDefinition>);

}  // namespace kova::resdefs
