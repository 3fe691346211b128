// What ASSIGN can be asked for, and the form of each answer. Constant; any thread.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "cmdtools/syntax/options.h"
#include "common/assign_item.h"

namespace kova::syntax {

struct AssignItemRow {
  // An item that is not served is accepted, but has no value.
  enum class Service : char { served = 'S', unserved = 'U' };

  Name<12> name;
  AssignItem item;
  Service service;
  DataType type;        // characters, or a binary halfword
  std::uint8_t length;  // characters or digits

  [[nodiscard]] constexpr bool isServed() const { return service == Service::served; }

  // The bytes that the answer takes.
  [[nodiscard]] constexpr std::size_t size() const { return type == DataType::binaryAt ? sizeof(Le16) : length; }
};

// In order of name.
std::span<const AssignItemRow> AssignItemTable();

// These return null when there is no such item.
const AssignItemRow* findAssignItem(AssignItem item);
const AssignItemRow* findAssignItem(std::string_view name);

// The chain of an ASSIGN of this item: the item in row kAssignItemRow, if it is known, then the response options.
std::vector<CmdOption> assignChain(AssignItem item);

}  // namespace kova::syntax
