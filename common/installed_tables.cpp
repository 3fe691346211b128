#include "common/installed_tables.h"

#include <algorithm>

namespace kova {

const TransactionEntry* findTransaction(Far<TransactionTable> table, Name<4> tranId) {
  const auto entries = entriesOf(table);
  const auto found = std::ranges::find(entries, tranId, &TransactionEntry::tranId);
  return found == entries.end() ? nullptr : &*found;
}

const FileEntry* findFile(Far<FileTable> table, Name<8> name) {
  const auto entries = entriesOf(table);
  const auto found = std::ranges::lower_bound(entries, name, {}, &FileEntry::name);
  return found == entries.end() || found->name != name ? nullptr : &*found;
}

}  // namespace kova
