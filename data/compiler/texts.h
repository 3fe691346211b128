// The messages of data/messages and the help items of data/help. docs/data.md describes both.
// One thread; every mistake is a SourceError.
#pragma once

#include <string>
#include <vector>

#include "common/help_record.h"
#include "common/message_text.h"
#include "data/compiler/source.h"

namespace kova::data {

struct HelpItem {
  Line line;
  std::string id;
  std::string title;
  std::vector<std::vector<std::string>> pages;

  [[nodiscard]] std::vector<HelpRecord> records() const;
};

struct Message {
  Line line;
  MessageRecord record;
  std::vector<std::string> explanation;  // paragraphs; none when the message has no help page

  [[nodiscard]] HelpItem help() const;
};

std::vector<Message> parseMessages(const Lines& lines);
std::vector<HelpItem> parseHelp(const Lines& lines);

// The message ids that a piece of program text names, each with the line it stands in.
std::vector<Line> messageIdsIn(const std::string& file, std::string_view code);

}  // namespace kova::data
