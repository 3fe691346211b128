// The monitor's tables of installed transactions and files, as far as modules read them. Each is a
// header followed by its entries in one segment. The monitor builds them; any thread reads them.
#pragma once

#include <cstddef>
#include <span>

#include "platform/far/far.h"

namespace kova {

// Whether a resource whose definition names that system is this system's own: the name is blank, or this system's
// id. A transaction that names another system is refused here.
constexpr bool isLocalSystem(Name<4> sysId, Name<4> ownId) { return sysId.empty() || sysId == ownId; }

struct TransactionEntry {
  Name<4> tranId;
  Name<8> program;
  Reserved<7> reserved12;
  Name<4> sysId;  // blanks or zeros: local
  Reserved<7> reserved23;
  Le16 priority;
  Le16 classIndex;  // 0: no class
  Reserved<9> reserved34;
};

static_assert(sizeof(TransactionEntry) == 43 && offsetof(TransactionEntry, sysId) == 19);
static_assert(offsetof(TransactionEntry, priority) == 30 && offsetof(TransactionEntry, classIndex) == 32);

struct TransactionTable {
  using Entry = TransactionEntry;

  Reserved<8> reserved0;
  Le16 count;
};

static_assert(sizeof(TransactionTable) == 10);

struct FileEntry {
  Name<8> name;
  Reserved<22> reserved8;
  Le16 recordLength;
  Reserved<2> reserved32;
  Le16 keyLength;
  Reserved<26> reserved36;
};

static_assert(sizeof(FileEntry) == 62 && offsetof(FileEntry, recordLength) == 30);
static_assert(offsetof(FileEntry, keyLength) == 34);

// Its entries are in ascending order of name.
struct FileTable {
  using Entry = FileEntry;

  Reserved<8> reserved0;
  Le16 count;
  Reserved<10> reserved10;
};

static_assert(sizeof(FileTable) == 20);

// The bytes that a table of `count` entries takes.
template <class Table>
constexpr std::size_t tableSize(std::size_t count) {
  return sizeof(Table) + count * sizeof(typename Table::Entry);
}

// Empty when the address is bad or the count exceeds the segment.
template <class Table>
std::span<typename Table::Entry> entriesOf(Far<Table> table) {
  using Entry = typename Table::Entry;
  const Table* header = table.get();
  if (header == nullptr) return {};
  return table.plus(sizeof(Table)).template as<Entry>().resolve(header->count).value_or(std::span<Entry>());
}

// These return null when there is no such entry.
const TransactionEntry* findTransaction(Far<TransactionTable> table, Name<4> tranId);
const FileEntry* findFile(Far<FileTable> table, Name<8> name);

}  // namespace kova
