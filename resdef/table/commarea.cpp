/*
 * Converts between entry names and full keys, and works through the entries selected on the list.
 * select appends at selCount, takeSelection moves selIndex forward, and the array itself stays as
 * it is until clearSelection starts over.
 */
#include "resdef/table/commarea.h"

namespace kova::table {

EntryName EntryName::of(const ResDefKey& key) {
  EntryName entry{};
  copyBytes(bytesOf(entry.name), asBytes(key.name.text()));
  copyBytes(bytesOf(entry.group), asBytes(key.group.text()));
  return entry;
}

ResDefKey EntryName::keyOf(resdefs::Kind kind) const {
  ResDefKey key{kind, name, group};
  std::ranges::replace(bytesOf(key), Byte{0}, Byte{' '});
  return key;
}

void TblCommarea::clearSelection() {
  selIndex = 1;
  selCount = 0;
}

void TblCommarea::select(const EntryName& entry) {
  selNames.at(selCount) = entry;
  selCount += 1;
}

std::span<const EntryName> TblCommarea::waiting() const {
  // An index of 0 would wrap in the subtraction below. With selIndex 2 and selCount 3, the second
  // and third entries are still waiting.
  if (selIndex == 0) return {};
  return slice(slice<const EntryName>(selNames, 0, selCount), selIndex - 1U);
}

std::optional<EntryName> TblCommarea::takeSelection() {
  if (waiting().empty()) return std::nullopt;
  const EntryName entry = waiting().front();
  selIndex += 1;
  return entry;
}

}  // namespace kova::table
