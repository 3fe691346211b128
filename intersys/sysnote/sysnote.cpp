/*
 * Counts notes per two-character code in one map under one mutex; noting adds one, and asking adds
 * zero to read the total.
 */
#include "intersys/sysnote/sysnote.h"

#include <map>
#include <mutex>

#include "platform/base/fields.h"

namespace kova {
namespace {

std::uint64_t addTo(const char* code, std::uint64_t amount) {
  static std::mutex mutex;
  static std::map<Name<2>, std::uint64_t> counts;
  const std::scoped_lock lock(mutex);
  // A code's first use, even by a query, inserts it at zero.
  return counts[Name<2>(std::string_view(code, 2))] += amount;
}

}  // namespace

void SYSNOTE(const char* code, std::uint16_t, std::uint16_t) { addTo(code, 1); }

std::uint64_t SYSNOTE_COUNT(const char* code) { return addTo(code, 0); }

}  // namespace kova
