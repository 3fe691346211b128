// How a table utility gives up. Whatever it has opened or begun is undone on the way to its entry. Any thread.
#pragma once

#include <functional>

#include "kova/tables.h"

namespace kova::tables {

struct Failure {
  QrnResultClass resultClass;
  QrnResultDetail detail = QRN_DETAIL_NONE;
};

inline void require(bool condition, const Failure& otherwise) {
  if (!condition) throw otherwise;
}

// What an entry returns for `work`.
inline std::uint16_t resultOf(const std::function<void()>& work) {
  try {
    work();
    return 0;
  } catch (const Failure& failure) {
    return QRN_RESULT(failure.resultClass, failure.detail);
  }
}

}  // namespace kova::tables
