// Reading the plain-text files of data/, and saying where a mistake stands. One thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kova::data {

namespace fs = std::filesystem;

// what() reads "file:line: problem".
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Line {
  std::string file;
  unsigned number = 0;
  std::string text;  // without the blanks at its end

  [[nodiscard]] std::string place() const;
  [[noreturn]] void fail(const std::string& problem) const;

  [[nodiscard]] std::size_t indent() const { return text.empty() ? 0 : text.find_first_not_of(' '); }

  // Split at blanks, up to a word that begins with '#'. Double quotes keep blanks in a word and are dropped.
  [[nodiscard]] std::vector<std::string> words() const;

  // Decimal, or hexadecimal after "0x".
  [[nodiscard]] unsigned numberIn(std::string_view word, unsigned least, unsigned most) const;

  // Fails unless `value` has at most `most` characters.
  void requireFit(std::string_view what, std::string_view value, std::size_t most) const;
};

using Lines = std::vector<Line>;

// Leaves out the lines that begin with '#'. Only printable ASCII is allowed, since that is all a screen shows.
Lines splitSource(const std::string& file, std::string_view content);
Lines readSource(const std::string& file);

std::string readFile(const std::string& file);

// The files below a folder, at any depth, that end in one of the extensions. None when there is no such folder.
std::set<fs::path> filesBelow(const fs::path& folder, std::initializer_list<std::string_view> extensions);

// The items of every file below the folder that ends in the extension, file after file in order of name.
template <class Item>
std::vector<Item> parseAll(const fs::path& folder, std::string_view extension, std::vector<Item> parse(const Lines&)) {
  std::vector<Item> all;
  for (const fs::path& file : filesBelow(folder, {extension})) {
    std::ranges::move(parse(readSource(file)), std::back_inserter(all));
  }
  return all;
}

// Leaves a file alone that already has this content, so that nothing is rebuilt on its account.
void writeIfChanged(const std::string& file, std::string_view content);

}  // namespace kova::data
