/*
 * Collects gaps between the sources and the code as lines of text, so that one run shows them
 * together. whatIsMissing joins three reports, and an empty result means that none of them found
 * anything. Each check parses the sources it needs for itself, so the checks share no state and
 * their order matters just for the order of the lines. A mistake in a source still ends the run
 * with the parser's exception.
 */
#include "data/compiler/checks.h"

#include <set>

#include "common/help_record.h"
#include "data/compiler/definitions.h"
#include "data/compiler/map.h"
#include "data/compiler/message_fit.h"
#include "data/compiler/texts.h"
#include "platform/base/text.h"

namespace kova::data {
namespace {

std::string messagesWithoutText(const fs::path& sources, std::span<const std::string> codeFolders) {
  std::set<std::string> known;
  for (const Message& message : parseAll(sources / "messages", ".msg", parseMessages)) {
    known.emplace(message.record.id.view());
  }
  std::string missing;
  for (const std::string& folder : codeFolders) {
    for (const fs::path& file : filesBelow(folder, {".h", ".c", ".cpp"})) {
      for (const Line& use : messageIdsIn(file, readFile(file))) {
        // Each use counts: an id without a text that code names in three places gives three lines.
        if (!known.contains(use.text)) missing += use.place() + ": message " + use.text + " has no text\n";
      }
    }
  }
  return missing.empty() ? missing : missing + "Give each a line in data/messages.\n";
}

// An operator asks for help on a screen by the name of its map, and on a transaction by its code.
std::string screensWithoutHelp(const fs::path& sources) {
  // Both sides of each comparison pass through keyOf, so upper and lower case match. The page
  // number 1 has no effect, as just helpId is kept.
  const auto keyOf = [](std::string_view id) { return HelpKey::of(Name<8>(upperCased(id)), 1).helpId; };
  std::set<Name<8>> items;
  for (const HelpItem& item : parseAll(sources / "help", ".help", parseHelp)) items.insert(keyOf(item.id));
  std::string missing;
  for (const Map& map : parseAll(sources / "maps", ".map", parseMaps)) {
    if (map.help.empty() || items.contains(keyOf(map.help))) continue;
    missing += map.line.place() + ": screen " + map.name + " has no help item " + map.help + "\n";
  }
  for (const Definition& definition : parseAll(sources / "definitions", ".def", parseDefinitions)) {
    const ResDefKey& key = definition.record.key;
    if (key.kind != resdefs::Kind::transaction || items.contains(keyOf(key.name.text()))) continue;
    missing += definition.line.place() + ": transaction " + std::string(key.name.text()) + " has no help\n";
  }
  if (missing.empty()) return missing;
  return missing + "Give each a page in data/help, or write 'help none' under a map that needs none.\n";
}

}  // namespace

std::string whatIsMissing(const fs::path& sources, std::span<const std::string> codeFolders) {
  const std::string missing =
      messagesWithoutText(sources, codeFolders) + screensWithoutHelp(sources) +
      messagesThatDoNotFit(parseAll(sources / "messages", ".msg", parseMessages),
                           parseAll(sources / "maps", ".map", parseMaps), oneLineFields(), insertLengths());
  // main prints a newline of its own after the text, so the last one is dropped here.
  return missing.empty() ? missing : missing.substr(0, missing.size() - 1);
}

}  // namespace kova::data
