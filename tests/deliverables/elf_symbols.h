// What a built ELF file is and which symbols its dynamic symbol table defines for others. Any thread.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace kova::testing {

struct ElfImage {
  enum class Kind { program, library };
  Kind kind;
  // Demangled C++ names lose their parameter lists; C names stand as they are. Objects that a program only holds as
  // copies of another library's (copy relocations) are left out.
  std::set<std::string> exports;
};

// Nothing when the file is missing or is no 64-bit ELF file.
std::optional<ElfImage> readElf(const std::string& path);

}  // namespace kova::testing
