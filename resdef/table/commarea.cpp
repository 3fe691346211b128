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

}  // namespace kova::table
