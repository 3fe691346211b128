// datac build DATA-FOLDER OUTPUT-FOLDER: makes the keyed files that a new work directory starts with.
// datac check DATA-FOLDER CODE-FOLDER...: finds the message ids that code names but that have no text, the screens
// that have no help page, and the messages that can be too long for a one-line field that shows them.
#include <cstdio>
#include <map>

#include "data/compiler/checks.h"
#include "data/compiler/definitions.h"
#include "data/compiler/map.h"
#include "data/compiler/texts.h"
#include "platform/filemgr/keyed_file.h"

namespace kova::data {
namespace {

using filemgr::EqualKeys;
using filemgr::FileStatus;
using filemgr::Lengths;

// The records of one keyed file, gathered from many sources.
class DataSet {
 public:
  // Equal keys concern what the file's layout admits; add refuses a repeated key either way.
  DataSet(Name<8> name, std::size_t keyLength, std::size_t recordLength, Lengths lengths,
          EqualKeys equalKeys = EqualKeys::refused)
      : name_(name),
        keyLength_(keyLength),
        layout_(filemgr::leadingKeyLayout(keyLength, recordLength, lengths, equalKeys)) {}

  // The key is the first keyLength_ bytes of the record, so a record must be at least that long.
  // The bytes are copied, and the caller may pass a temporary.
  void add(const Line& origin, ConstBytes record) {
    const std::string key(asText(record.first(keyLength_)));
    // try_emplace leaves an existing entry alone, so the message can name the place of the first
    // definition.
    const auto [entry, isNew] = records_.try_emplace(key, Entry{origin.place(), std::string(asText(record))});
    if (!isNew) origin.fail("'" + key + "' is already defined at " + entry->second.place);
  }

  // Under another name first, so that a reader never meets half a file.
  void write(const fs::path& folder) const {
    const fs::path path = folder / (std::string(name_.text()) + ".BTR");
    const std::string draft = path.string() + ".new";
    const auto require = [&draft](FileStatus status) {
      if (status != FileStatus::ok) throw SourceError(draft + ": " + std::string(filemgr::describe(status)));
    };
    // A draft may remain from a run that failed.
    fs::remove(draft);
    require(filemgr::KeyedFile::create(draft, layout_));
    filemgr::KeyedFile file;
    require(file.open(draft));
    filemgr::Transaction transaction;
    // The map is sorted by key, so records go in by ascending key bytes, whatever the order of the
    // sources. A failed insert throws before the commit and the rename, and the file under the
    // final name stays as it was.
    for (const auto& [key, entry] : records_) require(file.insert(asBytes(entry.record)));
    require(transaction.commit());
    // The close comes before the rename and is checked too, so a draft that could not be finished
    // does not replace the old file.
    require(file.close());
    fs::rename(draft, path);
  }

 private:
  struct Entry {
    std::string place;
    std::string record;
  };

  Name<8> name_;
  std::size_t keyLength_;
  filemgr::Layout layout_;
  std::map<std::string, Entry> records_;
};

void buildDefinitions(const fs::path& sources, const fs::path& output) {
  // The length given is that of the fixed part; what a kind stores beyond it makes the record
  // variable.
  DataSet file(resdefs::kDataSetName, sizeof(ResDefKey), resdefs::kDefinitionLength, Lengths::variable,
               EqualKeys::admitted);
  for (const Definition& definition : parseAll(sources / "definitions", ".def", parseDefinitions)) {
    file.add(definition.line, definition.record.stored());
  }
  file.write(output);
}

void buildScreens(const fs::path& sources, const fs::path& output) {
  // The key is the whole fixed part here, since the rest of a screen's record varies with its
  // fields.
  DataSet file(kScreenFile, sizeof(ScreenKey), sizeof(ScreenKey), Lengths::variable);
  for (const Map& map : parseAll(sources / "maps", ".map", parseMaps)) file.add(map.line, asBytes(screenRecord(map)));
  file.write(output);
}

void buildTexts(const fs::path& sources, const fs::path& output) {
  DataSet messageFile(kMessageFile, sizeof(MessageId), sizeof(MessageRecord), Lengths::fixed);
  std::vector<HelpItem> items = parseAll(sources / "help", ".help", parseHelp);
  for (const Message& message : parseAll(sources / "messages", ".msg", parseMessages)) {
    messageFile.add(message.line, bytesOf(message.record));
    // An explanation in a message source becomes a help item, so the messages must be read before
    // the help files are written.
    if (!message.explanation.empty()) items.push_back(message.help());
  }
  messageFile.write(output);

  // Each pass goes over all the items and keeps those that helpFileFor assigns to this file. A
  // file is written even if no item belongs to it.
  for (const Name<8> name : {kGeneralHelpFile, kMessageHelpFile, kSystemHelpFile}) {
    DataSet helpFile(name, sizeof(HelpKey), sizeof(HelpRecord), Lengths::fixed);
    for (const HelpItem& item : items) {
      if (helpFileFor(Name<8>(item.id)) != name) continue;
      for (const HelpRecord& page : item.records()) helpFile.add(item.line, bytesOf(page));
    }
    helpFile.write(output);
  }
}

void run(std::span<const std::string> arguments) {
  if (arguments.size() == 3 && arguments[0] == "build") {
    // The builders run in this order, and one that throws stops those after it; files already
    // renamed into place stay.
    for (const auto build : {buildDefinitions, buildScreens, buildTexts}) build(arguments[1], arguments[2]);
  } else if (arguments.size() >= 3 && arguments[0] == "check") {
    if (const std::string missing = whatIsMissing(arguments[1], arguments.subspan(2)); !missing.empty()) {
      // Gaps leave by the same way as mistakes in a source: text on stderr and exit status 1.
      throw SourceError(missing);
    }
  } else {
    throw SourceError("usage: datac build DATA-FOLDER OUTPUT-FOLDER | datac check DATA-FOLDER CODE-FOLDER...");
  }
}

}  // namespace
}  // namespace kova::data

int main(int argc, char** argv) try {
  kova::data::run(std::vector<std::string>(argv + 1, argv + argc));
  // File system errors derive from std::runtime_error as well, so a failed rename is also reported
  // below.
  return 0;
} catch (const std::runtime_error& error) {
  std::fprintf(stderr, "%s\n", error.what());
  return 1;
}
