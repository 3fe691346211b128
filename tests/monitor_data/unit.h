// A unit of work in a real monitor, in which a test issues commands one at a time.
#pragma once

#include <string>
#include <vector>

#include "common/cvda.h"
#include "common/resdefs/record.h"
#include "tests/monitor_data/command_area.h"

namespace kova::test {

using Texts = std::vector<std::string>;

template <Record T>
std::string textOf(const T& value) {
  return std::string(asText(bytesOf(value)));
}

inline std::string fullword(std::uint32_t number) { return textOf(Be32(number)); }
inline std::string fullword(Cvda value) { return textOf(Be<Cvda>(value)); }

struct Answer {
  std::string condition;  // by name; empty when normal
  Texts operands;
  CommandArea area;
};

class Unit {
 public:
  Unit() = default;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  ~Unit() { end(false); }

  // LENGTH by value is that of the first operand. When the task abends, the condition is its code.
  Answer issue(Command command, Descriptor options, std::string_view name, const Texts& operands = {},
               std::uint16_t count = 0);

  // These give the condition's name, and the reads put the record before it.
  std::string run(Command command, Descriptor options, std::string_view name, const Texts& operands = {},
                  std::uint16_t count = 0) {
    return issue(command, options, name, operands, count).condition;
  }
  std::string read(Command command, Descriptor options, std::string_view name, const std::string& fourthOperand = {},
                   std::uint16_t count = 0, std::uint16_t room = 700);

  void commit() { end(true); }
  void rollBack() { end(false); }

  // The fourth operand as the last read left it: RIDFLD or NUMITEMS.
  std::string fourth;

 private:
  void end(bool commit);

  std::int32_t token_ = 0;
};

}  // namespace kova::test
