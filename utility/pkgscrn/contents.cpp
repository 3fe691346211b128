/*
 * Lists the groups of a package page by page and deletes groups, working on keys without reading
 * the records' data. Both tasks rely on key order with the group in front: a change of group
 * between neighbouring keys begins a new line, and a deletion can stop after the highest group
 * wanted. Sign-on and conversion entries without a group appear as two pseudo-groups, which
 * labelOf tells apart. Pages are filled forwards from a start key; paging back first finds that
 * key with stepBack. A Deletion stops at its first failure, which becomes its outcome.
 */
#include "utility/pkgscrn/contents.h"

#include "utility/pkgbase/groups.h"
#include "utility/pkgbase/run.h"

namespace kova::package {
namespace {

using command::Browse;
using command::Task;
using resdefs::YesNo;

constexpr Group kConversionGroup = "CVT";
constexpr Group kSignOnGroup = "SNT";

bool isPseudoGroup(Group name) { return name == kConversionGroup || name == kSignOnGroup; }

Group labelOf(const ResourceKey& key) {
  if (key.group.empty() && key.kind == PackageKind::conversion) return kConversionGroup;
  if (key.group.empty() && key.kind == PackageKind::signOn) return kSignOnGroup;
  return key.group;
}

// Both tests are needed. Ungrouped sign-on and conversion entries share a group but not a label,
// while a real group named CVT shares its label with the ungrouped conversion entries but not its
// group.
bool inOneGroup(const ResourceKey& a, const ResourceKey& b) { return a.group == b.group && labelOf(a) == labelOf(b); }

bool isBefore(const PackageKey& a, const PackageKey& b) { return asText(bytesOf(a)) < asText(bytesOf(b)); }

// A browse of the keys alone.
class Keys {
 public:
  Keys(Task& task, Name<8> dataSet, const PackageKey& from)
      : browse_(task, dataSet, from, unavailableOr(Condition::notFnd)) {}

  [[nodiscard]] bool available() const { return !isUnavailable(browse_.startCondition()); }
  [[nodiscard]] bool started() const { return browse_.started(); }
  bool next(PackageKey& key) { return browse_.next(key).has_value(); }
  bool previous(PackageKey& key) { return browse_.previous(key).has_value(); }

 private:
  Browse<PackageKey> browse_;
};

PackageKey endOfPackage() { return filledWith<PackageKey>(0xFF); }

// The first key of the group that lies `groups` before `limit`, or of the package's first group.
PackageKey stepBack(Task& task, Name<8> dataSet, const PackageKey& limit, std::size_t groups) {
  // A browse does not start when no key lies at or after limit, and the walk then begins at the
  // end of the package.
  const bool beyondTheEnd = !Keys(task, dataSet, limit).started();
  Keys keys(task, dataSet, beyondTheEnd ? endOfPackage() : limit);
  PackageKey start = limit;
  for (PackageKey key; keys.previous(key);) {
    if (!isBefore(key, limit)) continue;
    const bool beginsAGroup = start == limit || !inOneGroup(key.resource, start.resource);
    // With groups 1, limit C1 and the keys A1, A2, B1, B2, C1, the walk passes B2 and B1, meets
    // the next group at A2 with the count at 0, and returns B1.
    if (beginsAGroup && groups-- == 0) break;
    start = key;
  }
  return start;
}

bool fillLines(Task& task, GroupList& list, const PackageKey& start) {
  // The lines are cleared before start is used, so start must not refer to a key inside them.
  list.lines.fill(filledWith<GroupLine>(' '));
  list.hasFurther = YesNo::no;
  Keys keys(task, list.dataSet, start);
  std::size_t used = 0;
  for (PackageKey key; keys.next(key);) {
    // Tested before the page limit, so that more keys of the last listed group do not pass for a
    // further page.
    if (used != 0 && inOneGroup(key.resource, list.lines[used - 1].key.resource)) continue;
    if (used == GroupList::kLines) {
      list.hasFurther = YesNo::yes;
      list.furtherKey = key;
      break;
    }
    list.lines[used++] = {labelOf(key.resource), key, ' ', LineState::fresh};
  }
  return keys.available();
}

}  // namespace

PackageKey startOfGroup(Group name) {
  return isPseudoGroup(name) ? firstKeyOf(Group::blank()) : firstKeyOf(name.empty() ? Group{} : name);
}

bool loadPage(Task& task, GroupList& list, const PackageKey& start) {
  const GroupLine& top = list.lines.front();
  const bool available = fillLines(task, list, start);
  // top is a reference and shows the line as just refilled. If no group is left at or after start,
  // the page begins one group earlier instead of staying empty.
  if (available && top.state == LineState::unused) fillLines(task, list, stepBack(task, list.dataSet, start, 1));

  PackageKey first;
  const bool hasEarlier =
      top.state != LineState::unused && Keys(task, list.dataSet, {}).next(first) && isBefore(first, top.key);
  list.hasEarlier = hasEarlier ? YesNo::yes : YesNo::no;
  list.loaded = available ? YesNo::yes : YesNo::no;
  return available;
}

bool loadEarlierPage(Task& task, GroupList& list) {
  return loadPage(task, list, stepBack(task, list.dataSet, list.lines.front().key, GroupList::kLines));
}

void Deletion::deleteGroup(const GroupLine& line) {
  const ResourceKey& first = line.key.resource;
  deleteBetween(firstKeyOf(first.group), first.group, [&](const ResourceKey& key) { return inOneGroup(key, first); });
}

void Deletion::deleteMatching(Group pattern) {
  if (isPseudoGroup(pattern)) {
    deleteBetween({}, Group::blank(), [&](const ResourceKey& key) { return labelOf(key) == pattern; });
  } else {
    deleteBetween(lowestKeyOf(pattern), highestGroupOf(pattern),
                  [&](const ResourceKey& key) { return matches(pattern, key.group); });
  }
}

MessageId Deletion::outcome() const {
  // A failure outweighs the deletions that succeeded before it.
  return failure_.value_or(anyDeleted_ ? MessageId("QRN1304I") : MessageId("QRN1327E"));
}

void Deletion::deleteBetween(PackageKey key, Group highest, const Test& qualifies) {
  // findNext keeps its browse to itself, so none is open during the delete. Starting again at the
  // deleted key finds the one that follows it.
  while (!failure_ && findNext(key, highest, qualifies)) {
    const Condition condition = task_.deleteKey(dataSet_, key, unavailableOr(Condition::notFnd));
    if (condition == Condition::normal) {
      anyDeleted_ = true;
      log(key);
    } else {
      failure_ = isUnavailable(condition) ? MessageId("QRN1315W") : MessageId("QRN1316E");
    }
  }
}

bool Deletion::findNext(PackageKey& key, Group highest, const Test& qualifies) {
  Keys keys(task_, dataSet_, key);
  if (!keys.available()) failure_ = "QRN1315W";
  while (keys.next(key) && key.resource.group <= highest) {
    if (qualifies(key.resource)) return true;
  }
  return false;
}

void Deletion::log(const PackageKey& key) {
  if (!logging_) return;
  const PackageRecord record{key};
  // The record is built from a key alone, which does not tell a terminal from a connection, so the
  // text names both.
  const std::string kind = record.kind() == PackageKind::terminal ? "TCT/TCS" : reportedKind(record);
  const MessageRequest message = messageRequest("QRN1325I", std::string(dataSet_.text()) + ' ' + kind,
                                                reportedName(record), reportedGroup(record));
  // The first write that fails switches logging off. Deleting goes on, and the outcome is not
  // affected.
  logging_ =
      task_.writeTransient(kReportQueue, reportLine(task_, message), command::kAnyCondition) == Condition::normal;
}

}  // namespace kova::package
