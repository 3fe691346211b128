// The groups of a package data set: listing them and deleting them. Used only on the task's own thread.
//
// Sign-on entries and conversion tables that have no group count as the groups SNT and CVT.
#pragma once

#include <functional>

#include "resdef/command/task.h"
#include "utility/pkgscrn/state.h"

namespace kova::package {

// Where a page starts that is to begin with the group, as the operator names it.
PackageKey startOfGroup(Group name);

// Fills the list from `start` on, or with the last group when there is nothing so far on.
// False, with an empty list, when the data set is not available.
bool loadPage(command::Task& task, GroupList& list, const PackageKey& start);
bool loadEarlierPage(command::Task& task, GroupList& list);

// The deletions of one turn. After a failure it deletes nothing more.
class Deletion {
 public:
  Deletion(command::Task& task, Name<8> dataSet) : task_(task), dataSet_(dataSet) {}

  // The group that a line stands for, whatever characters its name holds.
  void deleteGroup(const GroupLine& line);
  void deleteMatching(Group pattern);

  // The message that tells how it went.
  [[nodiscard]] MessageId outcome() const;

 private:
  using Test = std::function<bool(const ResourceKey&)>;

  void deleteBetween(PackageKey key, Group highest, const Test& qualifies);
  bool findNext(PackageKey& key, Group highest, const Test& qualifies);
  void log(const PackageKey& key);

  command::Task& task_;
  Name<8> dataSet_;
  std::optional<MessageId> failure_;
  bool anyDeleted_ = false;
  bool logging_ = true;
};

}  // namespace kova::package
