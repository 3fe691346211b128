// Copies definitions, with their maps and files, into a package. The calling thread only.
#pragma once

#include "client/extapi16/tables/transfer.h"

namespace kova::tables {

// Replaces the transfer's groups in `package` with what the system has of them, within the caller's transaction.
// A group that the system lacks keeps its earlier backup.
void backUp(Call& call, const Transfer& transfer, RecordFile& package);

}  // namespace kova::tables
