// What CAEX remembers from one turn to the next, in its COMMAREA. Plain values; any thread.
#pragma once

#include <array>

#include "common/message_request.h"
#include "common/package/record.h"

namespace kova::package {

inline constexpr char kMark = '/';

enum class LineState : char { unused = ' ', fresh = 'N', accepted = 'A', inError = 'E' };

struct GroupLine {
  Group label;
  PackageKey key;  // of the group's first record
  char mark;
  LineState state;
};

// One page of a package's groups.
struct GroupList {
  static constexpr std::size_t kLines = 10;

  Name<8> dataSet;
  resdefs::YesNo loaded;
  resdefs::YesNo hasEarlier;
  resdefs::YesNo hasFurther;
  PackageKey furtherKey;  // where the next page starts
  std::array<GroupLine, kLines> lines;
};

struct DialogState {
  enum class Mode : char { view = 'V', remove = 'D' };
  enum class Active : char { main = '1', backup = '2' };
  enum class Confirmation : char { none = '0', awaited = '1', justDeleted = '2' };

  Mode mode;
  Active active;
  GroupList main;
  GroupList backup;
  Group groupField;  // its empty positions are blank
  MessageId message;
  MessageInsert insert;
  Le16 savedCursor;
  Confirmation confirmation;
  Reserved<56> reserved;

  [[nodiscard]] GroupList& activeList() { return active == Active::backup ? backup : main; }
};

static_assert(Record<DialogState> && sizeof(DialogState) == 1023);

}  // namespace kova::package
