// What an export and an import have in common: the checked request, and its choice of groups. Any thread.
#pragma once

#include "client/extapi16/tables/call.h"

namespace kova::tables {

bool hasWildcards(resdefs::Group group);

// Holds a zero byte wherever any character will do.
class GroupPattern {
 public:
  explicit GroupPattern(resdefs::Group asWritten);

  [[nodiscard]] std::string_view text() const { return asWritten_.text(); }

  // No matching group is lower. For a pattern without wildcards it is the group.
  [[nodiscard]] const resdefs::Group& lowest() const { return mask_; }

  [[nodiscard]] bool matches(resdefs::Group group) const;

  // Sign-on entries and conversion tables are in no group, whatever their keys hold in its place.
  [[nodiscard]] bool matches(const ResDefKey& key) const;

 private:
  resdefs::Group asWritten_;
  resdefs::Group mask_;
};

struct Transfer {
  // Throws Failure for a bad request.
  Transfer(const QrnTransfer& request, QrnResultClass packageClass);

  [[nodiscard]] bool deletes() const { return options.mode != QRN_MODE_MERGE; }
  [[nodiscard]] bool copies() const { return options.mode != QRN_MODE_DELETE; }

  // A fault of one module, data file or mapset ends the call only when that is not tolerant.
  void tolerate(const Failure& failure) const { require(options.tolerant != 0, failure); }

  QrnTransfer options;
  GroupPattern groups;
  std::string packageName;
};

// Logs a definition's table name, name and group.
void logDefinition(Log& log, MessageId id, const package::PackageRecord& record);

}  // namespace kova::tables
