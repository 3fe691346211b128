/*
 * Reads a command line by moving a view forward over its characters, taking one word at a time
 * together with the value in parentheses after it. scan() keeps a stack of such texts: until a
 * first word is accepted, the value of a variable goes on top and is read to its end before the
 * text that named it continues. withoutValues() uses the same reader only to learn where values
 * begin and end, and cuts them from a copy.
 */
#include "cmdtools/cmdcheck/scanner.h"

#include "common/display/display.h"
#include "platform/base/text.h"

namespace kova::interp {
namespace {

constexpr std::size_t kMostLevels = 5;
constexpr std::size_t kLongestExpansion = 121;
constexpr std::string_view kDelimiters = " ()";

// The scan of one text: the command line, or the value of a variable.
class Text {
 public:
  explicit Text(std::string_view text) : length_(text.size()), rest_(text) {}

  // Moves on to the next word, past any parenthesis that belongs to none.
  bool findWord() {
    skip(kDelimiters);
    return !rest_.empty();
  }

  [[nodiscard]] std::size_t position() const { return length_ - rest_.size(); }

  Word takeWord(MessageList& messages) {
    Word word{std::string(takeToken())};
    if (!word.name.starts_with(kVariableMark)) _UCTRAN({reinterpret_cast<Byte*>(word.name.data()), word.name.size()});
    if (take('(')) takeValue(word, messages);
    return word;
  }

 private:
  void skip(std::string_view characters) {
    rest_.remove_prefix(std::min(rest_.find_first_not_of(characters), rest_.size()));
  }

  bool take(char delimiter) {
    skip(" ");
    if (!rest_.starts_with(delimiter)) return false;
    rest_.remove_prefix(1);
    return true;
  }

  std::string_view takeToken() {
    const std::string_view token = rest_.substr(0, rest_.find_first_of(kDelimiters));
    rest_.remove_prefix(token.size());
    // The whole token is consumed even when it is cut to 64 characters, so its tail does not come
    // back as another word.
    return token.substr(0, kLongestToken);
  }

  // Nothing when the closing quote is missing.
  std::optional<std::string> takeQuoted() {
    const char quote = rest_.front();
    // For 'it''s' the first pass gives it, the doubled quote adds one quote and the second pass
    // adds s. An empty pair of quotes gives an empty value, not a missing one.
    for (std::string value; rest_.starts_with(quote); value += quote) {
      rest_.remove_prefix(1);
      const std::string_view part = upTo(rest_, quote);
      value += part;
      rest_.remove_prefix(part.size());
      if (rest_.empty()) break;
      rest_.remove_prefix(1);
      if (!rest_.starts_with(quote)) return value.substr(0, kLongestToken);
    }
    return std::nullopt;
  }

  void takeValue(Word& word, MessageList& messages) {
    skip(" ");
    word.quoted = rest_.starts_with('\'') || rest_.starts_with('"');
    word.value = word.quoted ? takeQuoted() : std::string(takeToken());
    if (!word.value) return messages.add(msg::kQuoteNotClosed, word.name);
    if (take(')')) return;
    // Looking ahead on a copy leaves the real position alone: for A(B C) the message names C, and
    // C is still scanned as the next word.
    Text ahead = *this;
    messages.add(msg::kValueNotClosed, ahead.findWord() ? ahead.takeToken() : "the end");
  }

  std::size_t length_;
  std::string_view rest_;
};

}  // namespace

std::vector<Word> scan(std::string_view line, VariableList& variables, MessageList& messages) {
  // Without a limit, variables that name each other several times could keep the scan busy for hours.
  constexpr std::size_t kMostExpansions = 100;
  std::size_t expansions = 0;
  std::vector<Word> words;
  bool afterKova = false;
  for (std::vector<Text> texts{Text(line)}; !texts.empty();) {
    if (!texts.back().findWord()) {
      texts.pop_back();
      continue;
    }
    const bool opensText = texts.back().position() == 0;
    Word word = texts.back().takeWord(messages);
    if (words.empty()) {
      const VariableEntry* const variable = variables.find(word.name);
      // The line itself counts as one text, so up to five values can be stacked on it. Past either
      // limit the name of the variable is no longer replaced.
      if (variable != nullptr && texts.size() <= kMostLevels && ++expansions <= kMostExpansions) {
        texts.emplace_back(asText(variable->value).substr(0, kLongestExpansion));
        continue;
      }
      afterKova |= word.name == "KOVA";
      // After KOVA, EXEC counts as a word of its own unless it opens its text, as it does in a
      // variable that holds EXEC KOVA READ.
      if (word.name == "KOVA" || (word.name == "EXEC" && (!afterKova || opensText))) continue;
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string withoutValues(std::string_view line, const std::function<bool(std::string_view)>& isPicked) {
  constexpr char kDropped = '\0';
  std::string kept(line);
  MessageList unheeded;
  for (Text text(line); text.findWord();) {
    const std::size_t open = line.find('(', text.position());
    const Word word = text.takeWord(unheeded);
    // A parenthesis at or past the new position belongs to a later word, so this one has no value
    // to drop.
    if (open >= text.position() || word.namesVariable() || !isPicked(word.name)) continue;
    // A value that was not closed where it should be may well go on.
    const std::size_t close = std::min(line.find(')', text.position() - 1), line.size());
    // Putting in as many characters as are taken out keeps offsets into the line valid for the
    // copy. In A(XY), open is 1 and close is 4, so two characters from offset 2 are marked.
    kept.replace(open + 1, close - open - 1, close - open - 1, kDropped);
  }
  std::erase(kept, kDropped);
  return kept;
}

}  // namespace kova::interp
