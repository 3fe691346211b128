// HELPVIEW shows the pages of the help item that its COMMAREA names, until the operator leaves with PF3.
// The caller then sends its own screen again.

#include "maps/helpview.h"
#include "common/help_record.h"
#include "common/message_request.h"
#include "platform/base/text.h"
#include "resdef/command/task.h"

namespace kova::helpview {
namespace {

using command::Task;

constexpr std::string_view kMessagePrefix = "QRN";
constexpr std::size_t kNumberLength = 4;
constexpr unsigned kFirstPage = 1;
constexpr unsigned kMostPages = 99;

// A name that begins with a digit stands for the message of that number: "41" is QRN0041.
Name<8> helpIdFor(Name<8> name) {
  if (!isDigit(name[0])) return name.upperCased();
  std::string number = upperCased(name.view().substr(0, kNumberLength));
  while (!isDigit(number.back())) number.pop_back();
  number.insert(0, kNumberLength - number.size(), '0');
  std::ranges::replace(number, ' ', '0');
  return Name<8>(std::string(kMessagePrefix) + number + upperCase(name.chars.back()));
}

void fillPage(maps::HelpPage& map, const HelpRecord& record) {
  const std::string text = record.expandedText();
  const auto line = [&text](std::size_t index) {
    return std::string_view(text).substr(index * HelpRecord::kLineLength, HelpRecord::kLineLength);
  };
  map.item.set(line(0));
  map.title.set(line(0).substr(map.item.data.size()));
  map.subtitle.set(line(1));
  map.pageNumber.set(line(1).substr(map.subtitle.data.size()));
  for (std::size_t index = 0; index < std::size(map.body); ++index) map.body[index].set(line(index + 2));
}

class Viewer {
 public:
  explicit Viewer(Task& task) : task_(task), id_(helpIdFor(task.commareaAs<HelpRequest>().item)) {}

  void run() {
    for (Aid key = showPage(); key != Aid::pf3; key = showPage()) {
      page_ = key == Aid::pf7 ? page_ - 1 : page_ + 1;
    }
  }

 private:
  // Returns the key that leads away from the page: PF3, PF7 or PF8.
  Aid showPage() {
    if (const std::optional<HelpRecord> record = readPage()) {
      if (page_ == kFirstPage) pageCount_ = std::min<unsigned>(record->pageCount, kMostPages);
      maps::HelpPage map{};
      fillPage(map, *record);
      return showUntilLeft(map);
    }
    if (page_ != kFirstPage) return showUntilLeft(maps::MissingHelpPage{});

    maps::MissingHelp map{};
    map.item.set(id_);
    converse(map);
    return Aid::pf3;
  }

  // The help for a message may also stand among the general items, under its bare number.
  std::optional<HelpRecord> readPage() {
    const Name<8> file = helpFileFor(id_);
    std::optional<HelpRecord> record = read(file, id_);
    if (record || file != kMessageHelpFile) return record;
    return read(kGeneralHelpFile, Name<8>(id_.view().substr(kMessagePrefix.size(), kNumberLength)));
  }

  std::optional<HelpRecord> read(Name<8> file, Name<8> id) {
    auto record = filledWith<HelpRecord>(' ');
    if (!task_.read(file, HelpKey::of(id, page_), record, {}, command::kAnyCondition).ok()) return std::nullopt;
    return record;
  }

  template <class Map>
  Aid showUntilLeft(Map map) {
    const bool mayGoBack = page_ > kFirstPage;
    const bool mayGoOn = page_ < pageCount_;
    map.backLabel.attribute = mayGoBack ? Attribute::skip : Attribute::fixedDark;
    map.forwardLabel.attribute = mayGoOn ? Attribute::skip : Attribute::fixedDark;
    while (true) {
      const Aid key = converse(map);
      if (key == Aid::pf3 || (key == Aid::pf7 && mayGoBack) || (key == Aid::pf8 && mayGoOn)) return key;
    }
  }

  template <class Map>
  Aid converse(Map map) {
    task_.sendMap(map, {});
    task_.receiveMap(map);
    return task_.aid();
  }

  Task& task_;
  Name<8> id_;
  unsigned page_ = kFirstPage;
  unsigned pageCount_ = 0;
};

}  // namespace

extern "C" std::int32_t HELPVIEW(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, [](Task& task) { Viewer(task).run(); });
}

}  // namespace kova::helpview
