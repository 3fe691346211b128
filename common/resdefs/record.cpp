/*
 * Builds the 21-byte keys of definition records and looks up a kind's traits. Both lookups search
 * one constant table, and makeKey takes from it how far a name may run and whether the group is
 * stored.
 */
#include "common/resdefs/record.h"

#include <algorithm>

namespace kova::resdefs {
namespace {

constexpr KindInfo kKinds[] = {
    // kind, table, name length, has a group, package letter, record length
    {Kind::database, "DLI", 8, true, 'K', kDefinitionLength},
    {Kind::conversion, "CVT", 20, false, 'N', kMaxRecordLength},
    {Kind::destination, "DCT", 4, true, 'J', kDefinitionLength},
    {Kind::file, "FCT", 8, true, 'E', kDefinitionLength},
    {Kind::keyboard, "KBD", 8, true, 'L', kDefinitionLength},
    {Kind::program, "PPT", 8, true, 'A', kDefinitionLength},
    {Kind::transaction, "PCT", 4, true, 'D', kDefinitionLength},
    {Kind::temporaryQueue, "TST", 8, true, 'I', kDefinitionLength},
    {Kind::signOn, "SNT", 8, false, 'F', kDefinitionLength},
    {Kind::terminal, "TCT", 4, true, 'G', kDefinitionLength},
    {Kind::skeleton, "SKB", 5, true, 'X', kDefinitionLength},
    {Kind::system, "SIT", 3, true, 'H', kDefinitionLength},
};

template <class Value>
const KindInfo* findBy(Value KindInfo::*column, Value wanted) {
  // The first match wins, so kinds and package letters must stay unique in the table.
  // `remoteTerminal` has no row and yields null.
  const auto* found = std::ranges::find(kKinds, wanted, column);
  return found == std::end(kKinds) ? nullptr : found;
}

}  // namespace

const KindInfo* findKind(Kind kind) { return findBy(&KindInfo::kind, kind); }
const KindInfo* findKindByPackageLetter(char packageLetter) { return findBy(&KindInfo::packageLetter, packageLetter); }

ResDefKey makeKey(Kind kind, std::string_view name, Group group) {
  const KindInfo* info = findKind(kind);
  if (kind == Kind::system) name = kSystemName;
  if (info != nullptr) name = name.substr(0, info->nameLength);

  // A name may run on into the group's place.
  ResDefKey key{kind};
  // The target runs from the name to the key's end, 20 bytes, so a conversion table's 20-character
  // name fills the 12 of `name` and the 8 of `group`.
  copyPadded(bytesOf(key).subspan(offsetof(ResDefKey, name)), asBytes(name));
  // Has to follow the copy, which writes over the group's place too.
  if (info != nullptr && info->hasGroup) key.group = group;
  return key;
}

}  // namespace kova::resdefs
