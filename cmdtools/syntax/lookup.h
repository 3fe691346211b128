// The one way in which the syntax tables are searched.
#pragma once

#include <algorithm>
#include <iterator>

namespace kova::syntax {

// The first row whose column has the wanted value, or null.
template <class Row, std::size_t N, class Value, class Column>
const Row* firstRowWith(const Row (&rows)[N], Column column, const Value& wanted) {
  const Row* found = std::ranges::find(rows, wanted, column);
  return found == std::end(rows) ? nullptr : found;
}

}  // namespace kova::syntax
