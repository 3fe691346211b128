/*
 * Reads an ELF file whole into memory and picks the names that its dynamic symbol table offers to
 * other modules. readElf checks the header first, because the helpers read it without a test of
 * their own. Image hands out views into its bytes that last only as long as it does, so the names
 * are copied into the result. A table that would run past the end of the file comes out empty.
 */
#include "tests/deliverables/elf_symbols.h"

#include <cxxabi.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

namespace kova::testing {
namespace {

class Image {
 public:
  explicit Image(std::vector<char> bytes) : bytes_(std::move(bytes)) {}

  template <class T>
  [[nodiscard]] std::span<const T> array(std::size_t offset, std::size_t count) const {
    // Subtraction and division keep the check free of overflow, which offset + count * sizeof(T)
    // could suffer with values from a damaged file. With 100 bytes, offset 40 and items of 24
    // bytes, at most 60 / 24 = 2 items fit.
    if (offset > bytes_.size() || count > (bytes_.size() - offset) / sizeof(T)) return {};
    return {reinterpret_cast<const T*>(bytes_.data() + offset), count};
  }
  template <class T>
  [[nodiscard]] const T* at(std::size_t offset) const {
    const auto one = array<T>(offset, 1);
    return one.empty() ? nullptr : one.data();
  }
  [[nodiscard]] std::span<const Elf64_Shdr> sections() const {
    const auto& header = *at<Elf64_Ehdr>(0);
    return array<Elf64_Shdr>(header.e_shoff, header.e_shnum);
  }
  [[nodiscard]] const Elf64_Shdr* section(Elf64_Word type) const {
    for (const Elf64_Shdr& section : sections()) {
      if (section.sh_type == type) return &section;
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::span<const T> contents(const Elf64_Shdr* section) const {
    return section == nullptr ? std::span<const T>() : array<T>(section->sh_offset, section->sh_size / sizeof(T));
  }
  [[nodiscard]] std::string text(const Elf64_Shdr& table, std::size_t offset) const {
    const auto chars = contents<char>(&table);
    if (offset >= chars.size()) return {};
    // The length is bounded by the rest of the table, so a name without a closing zero ends there.
    return {chars.data() + offset, ::strnlen(chars.data() + offset, chars.size() - offset)};
  }

 private:
  std::vector<char> bytes_;
};

// The symbols whose objects the program holds only as copies of another library's (copy relocations).
std::set<std::size_t> copiedSymbols(const Image& image, std::size_t symbolTable) {
  std::set<std::size_t> copied;
  for (const Elf64_Shdr& section : image.sections()) {
    // sh_link of a relocation section is the index of the symbol table that its entries refer to;
    // numbers meant for another table would strike the wrong symbols.
    if (section.sh_type != SHT_RELA || section.sh_link != symbolTable) continue;
    for (const Elf64_Rela& relocation : image.contents<Elf64_Rela>(&section)) {
      if (ELF64_R_TYPE(relocation.r_info) == R_X86_64_COPY) copied.insert(ELF64_R_SYM(relocation.r_info));
    }
  }
  return copied;
}

// "kova::os::openWindow" for "kova::os::openWindow(kova::os::WindowResources const&, ...)".
std::string qualifiedName(const std::string& symbol) {
  if (!symbol.starts_with("_Z")) return symbol;
  int status = 0;
  // The demangler allocates with malloc, so the result has to go back through free.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), &std::free);
  if (status != 0) return symbol;
  std::string name = demangled.get();
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (name[at] == '<') ++depth;
    if (name[at] == '>') --depth;
    // In "int kova::pick<int>(int)" the blank after int moves start to 4 and the parenthesis ends
    // the name, which gives kova::pick<int>.
    if (depth == 0 && name[at] == ' ') start = at + 1;  // past a template function's result type
    if (depth == 0 && name[at] == '(') return name.substr(start, at - start);
  }
  return name;
}

bool startsProgram(const Image& image) {
  const auto& header = *image.at<Elf64_Ehdr>(0);
  if (header.e_type == ET_EXEC) return true;
  // Position-independent programs have the type ET_DYN like shared libraries, so the request for
  // an interpreter tells them apart.
  for (const Elf64_Phdr& segment : image.array<Elf64_Phdr>(header.e_phoff, header.e_phnum)) {
    if (segment.p_type == PT_INTERP) return true;
  }
  return false;
}

}  // namespace

std::optional<ElfImage> readElf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const Image image(std::vector<char>(std::istreambuf_iterator<char>(file), {}));
  const auto* header = image.at<Elf64_Ehdr>(0);
  if (header == nullptr || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
      header->e_ident[EI_CLASS] != ELFCLASS64) {
    return std::nullopt;
  }

  ElfImage elf{startsProgram(image) ? ElfImage::Kind::program : ElfImage::Kind::library, {}};
  const Elf64_Shdr* table = image.section(SHT_DYNSYM);
  // Without a dynamic symbol table, or with a link to a section that does not exist, the result is
  // an image with no exports.
  if (table == nullptr || table->sh_link >= image.sections().size()) return elf;
  const Elf64_Shdr& names = image.sections()[table->sh_link];
  const auto symbols = image.contents<Elf64_Sym>(table);
  // Both pointers lie in the same section table, so their difference is the section's index.
  const std::set<std::size_t> copied = copiedSymbols(image, static_cast<std::size_t>(table - image.sections().data()));
  // Entry 0 of an ELF symbol table is reserved and names nothing.
  for (std::size_t index = 1; index < symbols.size(); ++index) {
    const Elf64_Sym& symbol = symbols[index];
    const unsigned binding = ELF64_ST_BIND(symbol.st_info);
    if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT) continue;
    if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) continue;
    if (copied.contains(index)) continue;
    elf.exports.insert(qualifiedName(image.text(names, symbol.st_name)));
  }
  return elf;
}

}  // namespace kova::testing
