// Whether every message that is written on a one-line field fits there, with its inserts at their longest. The
// fields, the code whose messages each shows and the longest inserts are a table in message_fit.cpp. One thread.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/compiler/map.h"
#include "data/compiler/texts.h"

namespace kova::data {

struct OneLineField {
  std::string_view what;               // names the field to the reader of a complaint
  std::vector<std::string_view> code;  // folders: every message that the code in them names may be shown there
  // The field `member` of these maps, or of every map of these mapsets; the narrowest counts.
  std::vector<std::string_view> maps;
  std::string_view member;
  std::size_t columns = 0;  // the width of a field that no map describes
};

// How long each insert of a message can be; an insert that no entry bounds can be as long as a request holds.
struct InsertLengths {
  std::string_view id;
  std::array<std::size_t, 3> longest;
};

// The fields of KOVA's screens that show a message on one line, and the inserts that are shorter than a request's.
std::span<const OneLineField> oneLineFields();
std::span<const InsertLengths> insertLengths();

// One line for each message that can be too long for a field that shows it; empty when all fit.
std::string messagesThatDoNotFit(const std::vector<Message>& messages, const std::vector<Map>& maps,
                                 std::span<const OneLineField> fields, std::span<const InsertLengths> inserts);

}  // namespace kova::data
