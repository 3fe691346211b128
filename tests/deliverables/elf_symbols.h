// What a built ELF file is and which symbols its dynamic symbol table defines for others. Any thread.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace kova::testing {

struct ElfImage {
  enum class Kind { program, library };
  Kind kind;
  // Demangled C++ names lose their parameter lists; C names stand as they are. Symbols that the file only holds for
  // another library (copy relocations, which carry that library's version) are left out.
  std::set<std::string> exports;
};

// Nothing when the file is missing or is no 64-bit ELF file.
std::optional<ElfImage> readElf(const std::string& path);

}  // namespace kova::testing
