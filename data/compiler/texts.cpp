/*
 * Turns source lines into message records and help pages of fixed-width lines. parseMessages and
 * parseHelp walk the lines once and let each line start an item or extend the latest one.
 * Message::help builds the same HelpItem that parseHelp does, so HelpItem::records lays out both
 * kinds. Items start with one empty page, because addLine and the checks look at pages.back().
 */
#include "data/compiler/texts.h"

#include <algorithm>

#include "platform/base/text.h"

namespace kova::data {
namespace {

// The viewer shows the first two lines of a page in two fields each, which leaves them 78 columns.
constexpr std::size_t kIdWidth = 9;
// The id takes 9 of the 78 columns, which leaves 69.
constexpr std::size_t kTitleWidth = 69;
// 78 - 65 leaves 13 columns for the page count, exactly the length of "Page 99 of 99". That is why
// kMostPages is 99; a wider count needs a narrower subtitle.
constexpr std::size_t kSubtitleWidth = 65;
constexpr std::size_t kBodyLines = HelpRecord::kLines - 2;
constexpr std::size_t kMostPages = 99;
constexpr std::size_t kParagraphWidth = 76;
constexpr std::size_t kMessageIdLength = 8;

// The length is tested first, so substr and back() below never reach past a short id. QRN5802I
// passes.
bool isMessageId(std::string_view id) {
  return id.size() == kMessageIdLength && id.starts_with("QRN") && std::ranges::all_of(id.substr(3, 4), isDigit) &&
         std::string_view("IWES").find(id.back()) != std::string_view::npos;
}

// The text after the first word.
std::string_view restOf(std::string_view text) { return trimmed(text.substr(upTo(text, ' ').size())); }

// Starts a new page when the last one is full. No page begins with an empty line.
void addLine(HelpItem& item, std::string_view text) {
  // An empty line that meets a full page is dropped instead of opening the next one, as the page
  // break already separates the text.
  const bool full = item.pages.back().size() == kBodyLines;
  if (text.empty() && (full || item.pages.back().empty())) return;
  if (full) item.pages.emplace_back();
  item.pages.back().emplace_back(text);
}

void addParagraph(HelpItem& item, std::string_view text) {
  addLine(item, "");
  while (!text.empty()) {
    // The search for a blank starts at index 76, so a line can be 76 characters long with the
    // blank just behind it. If there is no blank, rfind gives npos and the min below cuts the word
    // at 76. Trimming the rest removes the blank at the cut.
    const std::size_t cut = text.size() <= kParagraphWidth ? text.size() : text.rfind(' ', kParagraphWidth);
    const std::string_view line = text.substr(0, std::min(cut, kParagraphWidth));
    addLine(item, line);
    text = trimmed(text.substr(line.size()));
  }
}

std::string_view severityTitle(char letter) {
  switch (letter) {
    case 'I': return "Help for a message";
    case 'W': return "Help for a warning";
    case 'E': return "Help for an error message";
    default: return "Help for a severe error";
  }
}

Message parseMessage(const Line& line) {
  const std::string_view id = upTo(line.text, ' ');
  const std::string_view text = restOf(line.text);
  // Two special keys are accepted besides ordinary ids, and they need a text as well.
  if (!isMessageId(id) && id != kMissingMessageKey.text() && id != kIdentificationKey.text()) {
    line.fail("'" + std::string(id) + "' is not a message id: QRN, four digits, and I, W, E or S");
  }
  if (text.empty()) line.fail("the message has no text");
  // Id and text are shown as one line, with nothing else between them.
  const std::string gap = id == kIdentificationKey.text() ? "" : " ";
  // The gap uses up one character of the field, so an ordinary text must be one shorter than the
  // field, while the text of kIdentificationKey may fill it.
  line.requireFit("the text", text, sizeof(MessageRecord::text) - gap.size());
  return {line, {Name<8>(id), Name<72>(gap + std::string(text))}};
}

// "help ID[,ID...] Title".
HelpItem startHelpItem(const Line& line) {
  const std::string_view heading = restOf(line.text);
  // Any line that parseHelp does not recognize ends up here, and so do 'page' and '|' lines before
  // the first item; hence the message lists all the forms. An empty rest of the heading means that
  // the title, or both id and title, are missing.
  if (upTo(line.text, ' ') != "help" || restOf(heading).empty()) {
    line.fail("write: help ID Title, 'page', or a line of the page after '|'");
  }
  line.requireFit("the title", restOf(heading), kTitleWidth);
  return {line, std::string(upTo(heading, ' ')), std::string(restOf(heading)), {{}}};
}

std::vector<HelpItem> oneItemForEachId(const std::vector<HelpItem>& items) {
  std::vector<HelpItem> split;
  for (const HelpItem& item : items) {
    // Only the last page can be empty, because a new page is opened only after one with lines. An
    // item without any lines fails here too.
    if (item.pages.back().empty()) item.line.fail("the last page of this item is empty");
    if (item.pages.size() > kMostPages) item.line.fail("the item has too many pages");
    // The heading "help A,B Title" gives two items, A and B, each with its own copy of the pages.
    // The min covers the last id, which no comma follows.
    for (std::string_view ids = item.id; !ids.empty();) {
      const std::string_view id = upTo(ids, ',');
      item.line.requireFit("a help id", id, sizeof(HelpKey::helpId));
      split.push_back({item.line, upperCased(id), item.title, item.pages});
      ids.remove_prefix(std::min(id.size() + 1, ids.size()));
    }
  }
  return split;
}

}  // namespace

std::vector<HelpRecord> HelpItem::records() const {
  std::vector<HelpRecord> made;
  for (unsigned number = 1; number <= pages.size(); ++number) {
    // The page is one string without line breaks: each line is padded to kLineLength, so its place
    // follows from its index. Padding the id to 9 puts the title in the tenth column.
    std::string page = padded(padded(id, kIdWidth) + title, HelpRecord::kLineLength);
    const std::string count = "Page " + std::to_string(number) + " of " + std::to_string(pages.size());
    page += padded(padded("", kSubtitleWidth) + count, HelpRecord::kLineLength);
    for (const std::string& text : pages[number - 1]) page += padded(text, HelpRecord::kLineLength);

    auto record = filledWith<HelpRecord>(' ');
    record.key = HelpKey::of(Name<8>(id), number);
    record.pageCount = static_cast<std::uint16_t>(pages.size());
    record.compress(page);
    made.push_back(record);
  }
  return made;
}

HelpItem Message::help() const {
  HelpItem item{line, std::string(record.id.text()), std::string(severityTitle(record.id.chars.back())), {{}}};
  // Trimming removes the gap that parseMessage put before the text.
  std::string text(trimmed(record.text.view()));
  for (const std::string_view placeholder : {"%1", "%2", "%3"}) {
    // Every search starts again at the front; it ends because the dots contain no placeholder.
    // "File %1 is full" becomes "File ... is full".
    for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;) text.replace(at, 2, "...");
  }
  addParagraph(item, text);
  for (const std::string& paragraph : explanation) addParagraph(item, paragraph);
  return item;
}

std::vector<Message> parseMessages(const Lines& lines) {
  std::vector<Message> messages;
  std::vector<std::string> otherwise;
  bool inParagraph = false;
  // Indentation decides what a line is. Adjacent indented lines join into one paragraph with a
  // blank between them, and an empty line, whose indent is 0, ends it. Comment lines do not, since
  // splitSource has already left them out.
  for (const Line& line : lines) {
    if (line.indent() > 0) {
      if (messages.empty()) line.fail("an explanation belongs below its message");
      std::vector<std::string>& paragraphs = messages.back().explanation;
      if (!inParagraph) paragraphs.emplace_back();
      paragraphs.back().append(inParagraph ? " " : "").append(trimmed(line.text));
    } else if (upTo(line.text, ' ') == "otherwise") {
      otherwise.emplace_back(restOf(line.text));
    } else if (!line.text.empty()) {
      messages.push_back(parseMessage(line));
    }
    inParagraph = line.indent() > 0;
  }
  // This waits until all lines are read, so an 'otherwise' line also serves the messages above it.
  // Without one, the explanation stays empty.
  for (Message& message : messages) {
    if (message.explanation.empty()) message.explanation = otherwise;
  }
  return messages;
}

std::vector<HelpItem> parseHelp(const Lines& lines) {
  std::vector<HelpItem> items;
  for (const Line& line : lines) {
    if (line.text.empty()) continue;
    // Text after '|' keeps its leading blanks and is not wrapped, unlike a paragraph of a message.
    if (!items.empty() && line.text[0] == '|') {
      line.requireFit("the line", line.text.substr(1), HelpRecord::kLineLength);
      addLine(items.back(), line.text.substr(1));
    } else if (!items.empty() && line.text == "page") {
      // Repeating 'page' has no further effect while the new page is empty.
      if (!items.back().pages.back().empty()) items.back().pages.emplace_back();
    } else {
      items.push_back(startHelpItem(line));
    }
  }
  return oneItemForEachId(items);
}

std::vector<Line> messageIdsIn(const std::string& file, std::string_view code) {
  std::vector<Line> found;
  for (std::size_t at = code.find("QRN"); at != code.npos; at = code.find("QRN", at + 1)) {
    // Near the end of the code substr returns fewer characters, which isMessageId refuses by their
    // number.
    const std::string_view id = code.substr(at, kMessageIdLength);
    if (!isMessageId(id)) continue;
    const auto linesBefore = static_cast<unsigned>(std::ranges::count(code.substr(0, at), '\n'));
    found.push_back({file, linesBefore + 1, std::string(id)});
  }
  return found;
}

}  // namespace kova::data
