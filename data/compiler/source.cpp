/*
 * Cuts source text into numbered lines and lines into words and numbers, so that a mistake can be
 * blamed on an exact place. readSource passes what readFile returns to splitSource, which stamps
 * every kept Line with its file and number. The checks on a Line then end in fail, which puts that
 * place before the problem. filesBelow finds the inputs, and writeIfChanged stores a result.
 */
#include "data/compiler/source.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/base/text.h"

namespace kova::data {

std::string Line::place() const { return file + ":" + std::to_string(number); }

void Line::fail(const std::string& problem) const { throw SourceError(place() + ": " + problem); }

// A word starts at the first character that is not a blank, even a quotation mark, so "" yields an
// empty word. Only a '#' that starts a word ends the line: a "b c" d#e #f gives a, b c and d#e.
std::vector<std::string> Line::words() const {
  std::vector<std::string> found;
  bool inWord = false;
  bool inQuotes = false;
  for (const char c : text) {
    if (c == ' ' && !inQuotes) {
      inWord = false;
      continue;
    }
    if (!inWord && c == '#') break;
    if (!inWord) found.emplace_back();
    inWord = true;
    if (c == '"') {
      inQuotes = !inQuotes;
    } else {
      found.back() += c;
    }
  }
  if (inQuotes) fail("a quotation mark is not closed");
  return found;
}

unsigned Line::numberIn(std::string_view word, unsigned least, unsigned most) const {
  const bool hexadecimal = word.starts_with("0x");
  const std::string_view digits = word.substr(hexadecimal ? 2 : 0);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.begin(), digits.end(), value, hexadecimal ? 16 : 10);
  // from_chars stops at the first character that is no digit, so 12a is caught by `end`; an empty
  // word, a bare 0x and an overflow are caught by `error`.
  if (error != std::errc() || end != digits.end() || value < least || value > most) {
    fail("'" + std::string(word) + "' is not a number from " + std::to_string(least) + " to " + std::to_string(most));
  }
  return value;
}

void Line::requireFit(std::string_view what, std::string_view value, std::size_t most) const {
  if (value.size() <= most) return;
  fail(std::string(what) + " has " + std::to_string(value.size()) + " characters; " + std::to_string(most) + " fit");
}

Lines splitSource(const std::string& file, std::string_view content) {
  Lines lines;
  for (unsigned number = 1; !content.empty(); ++number) {
    const std::string_view text = upTo(content, '\n');
    // The last line may lack a newline, and removing one character more than there are would be
    // undefined.
    content.remove_prefix(std::min(text.size() + 1, content.size()));
    // The loop still counts a skipped line, so later numbers match the file. Its characters are
    // not checked.
    if (text.starts_with('#')) continue;
    lines.push_back({file, number, std::string(trimmedRight(text))});
    // The line is stored first so that fail can name its place. The check sees the untrimmed text,
    // so a carriage return at the end fails too.
    if (std::ranges::any_of(text, [](char c) { return c < ' ' || c > '~'; })) {
      lines.back().fail("only printable ASCII characters are allowed, and no tabs");
    }
  }
  return lines;
}

Lines readSource(const std::string& file) { return splitSource(file, readFile(file)); }

std::set<fs::path> filesBelow(const fs::path& folder, std::initializer_list<std::string_view> extensions) {
  // The set puts the paths in order, because a directory is iterated in no specified order.
  std::set<fs::path> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (std::ranges::count(extensions, entry.path().extension().string()) > 0) files.insert(entry.path());
  }
  return files;
}

std::string readFile(const std::string& file) {
  const std::ifstream input(file, std::ios::binary);
  if (!input) throw SourceError(file + ": cannot be read");
  std::ostringstream content;
  content << input.rdbuf();
  return std::move(content).str();
}

void writeIfChanged(const std::string& file, std::string_view content) {
  // The first stream tests whether the file opens, since readFile would throw for a new one.
  if (std::ifstream(file) && readFile(file) == content) return;
  // Flushing inside the condition brings a write error to light while it can still be reported.
  if (!(std::ofstream(file, std::ios::binary) << content << std::flush))
    throw SourceError(file + ": cannot be written");
}

}  // namespace kova::data
