// QVIEWER, the transaction CEBR: browses a temporary storage queue, purges it, and copies transient data
// into it or out of it. The diagnostic display links to it too. One task converses until PF3.

#include <charconv>
#include <vector>

#include "common/display/display.h"
#include "maps/qviewer.h"
#include "platform/base/text.h"
#include "resdef/command/task.h"
#include "terminal/stream/codes.h"
#include "utility/qviewer/view.h"

namespace kova::qviewer {
namespace {

using command::Delivery;
using command::kAnyCondition;
using command::Task;

constexpr std::size_t kLongestItem = 32767;
constexpr std::size_t kNumberWidth = 5;
constexpr Name<2> kStartedByInput = "TD";

constexpr std::string_view kTopBanner =
    "      **************************  TOP OF QUEUE  ****************************** ";
constexpr std::string_view kBottomBanner =
    "      **************************  BOTTOM OF QUEUE  *************************** ";
constexpr std::string_view kFarewell = "BROWSE HAS ENDED NORMALLY. READY FOR NEXT TRANSACTION: ";
constexpr std::string_view kNoTransientQueueNamed = "NAME OF TRANSIENT DATA QUEUE IS MISSING";

constexpr std::string_view kCommandSummary[] = {
    "These commands are available to you (abbreviations in UPPER CASE):",
    "",
    "",
    "Line line-number",
    "Column column-number",
    "Top",
    "Bottom",
    "TERMinal terminal-id        - Browse temp. storage queue for another terminal. ",
    "Queue temp-stg-queue        - Browse a named temp. storage queue",
    "",
    "Put   transient-data-queue  - Copy current queue into a transient data queue.  ",
    "Get   transient-data-queue  - Fetch a transient data queue for browsing.",
    "PURGE                       - Destroy the current queue.",
};

// As much as the browse needs of the diagnostic display's COMMAREA.
struct DiagnosticArea {
  Reserved<9> before;
  Name<4> terminal;
  Reserved<3553> after;
};
static_assert(sizeof(DiagnosticArea) == 3566);

// The first two words of a line, each cut to eight characters.
struct Words {
  Name<8> verb;
  Name<8> operand;

  explicit Words(std::string_view line) {
    for (Name<8>* word : {&verb, &operand}) {
      line = trimmed(line);
      *word = Name<8>(upTo(line, ' '));
      line.remove_prefix(upTo(line, ' ').size());
    }
  }

  [[nodiscard]] bool say(Name<8> abbreviation, Name<8> whole) const { return verb == abbreviation || verb == whole; }

  [[nodiscard]] std::optional<int> number() const {
    const std::string_view text = operand.text();
    int value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    return error == std::errc{} && end == text.end() ? std::optional(value) : std::nullopt;
  }
};

// A terminal's own queue is "CEBR" and its id.
Name<8> queueOfTerminal(Name<4> terminal, Name<4> prefix = "CEBR") {
  return Name<8>(std::string(prefix.view()).append(terminal.view()));
}

std::string digits(int number) { return decimalDigits(static_cast<unsigned>(number), kNumberWidth); }

std::string noSuchTransientQueue(Name<8> name) {
  return "TRANSIENT DATA QUEUE \"" + std::string(name.view()) + "\" DOES NOT EXIST";
}

std::string unreadableTransientQueue(Condition condition) {
  const std::string response = "  " + std::to_string(static_cast<unsigned>(condition));
  return "UNABLE TO READ TRANSIENT DATA QUEUE. EIBRESP = " + response.substr(response.size() - 3);
}

class Browser {
 public:
  explicit Browser(Task& task) : task_(task), fromDiagnostics_(task.commarea().size() == sizeof(DiagnosticArea)) {}

  void run() {
    using enum Aid;
    queue_ = firstQueue();
    task_.sendControl({.erase = true});
    task_.handleKeys({pf1, pf2, pf3, pf4, pf5, pf6, pf7, pf8, pf9, pf10, pf11, enter});
    readPage();
    while (converse() != pf3) respond(task_.aid());
    if (!fromDiagnostics_) task_.send(kFarewell);
  }

 private:
  Name<8> firstQueue() {
    constexpr std::size_t kSetAddressLength = 3;
    if (fromDiagnostics_) return queueOfTerminal(task_.commareaAs<DiagnosticArea>().terminal);
    if (task_.assign<Name<2>>(AssignItem::startCode) == kStartedByInput) {
      ConstBytes input = received(task_.receive(buffer_));
      if (!input.empty() && input.front() == stream::order::kSetBufferAddress) input = slice(input, kSetAddressLength);
      if (const Name<8> named = Words(asText(input)).operand; !named.empty()) return named;
    }
    return queueOfTerminal(task_.terminalId());
  }

  // --- The dialogue ---

  Aid converse() {
    screen_.title.set(fromDiagnostics_ ? "CEBR (from EDF)" : "CEBR");
    screen_.queue.set(queue_);
    screen_.firstLine.set(digits(view_.firstLine()));
    screen_.itemCount.set(digits(view_.itemCount()));
    screen_.column.set(digits(view_.column()));
    screen_.longestItem.set(digits(view_.longestItem()));
    screen_.commandLine.set("");
    screen_.commandLine.placeCursor();
    if (fromDiagnostics_) screen_.pf3Label.set("RETURN TO EDF");
    screen_.pf6Label.set("UNDEFINED");
    screen_.pf6Label.attribute = Attribute::skip;
    task_.sendMap(screen_, {.erase = false, .cursor = command::Show::kMarkedField});

    input_ = {};
    task_.receiveMap(input_);
    return task_.aid();
  }

  void respond(Aid key) {
    switch (key) {
      case Aid::enter: return obeyInput();
      case Aid::pf1: return showCommandSummary();
      case Aid::pf2: view_.switchHexadecimal(); break;
      case Aid::pf4: view_.toTop(); break;
      case Aid::pf5: view_.toLastHalfPage(); break;
      case Aid::pf7: view_.back(View::kHalfPage); break;
      case Aid::pf8: view_.forward(View::kHalfPage); break;
      case Aid::pf9: view_.sideways(); break;
      case Aid::pf10: view_.back(View::kPage); break;
      case Aid::pf11: view_.forward(View::kPage); break;
      default: break;
    }
    readPage();
  }

  void obeyInput() {
    if (!input_.queue.typed()) return obey(Words(input_.commandLine.text()));
    switchTo(input_.queue.data);
    view_.toLeftEdge();
    readPage();
  }

  void obey(const Words& words) {
    const bool named = !words.operand.empty();
    if (words.say("Q", "QUEUE")) {
      if (named) switchTo(words.operand);
    } else if (words.say("TERM", "TERMINAL")) {
      if (named) switchTo(queueOfTerminal(Name<4>(words.operand), Name<4>(queue_)));
    } else if (words.verb == "PURGE") {
      task_.deleteQueue(queue_, Condition::qIdErr);
      view_.toTop();
    } else if (words.say("T", "TOP")) {
      view_.toTop();
    } else if (words.say("B", "BOTTOM")) {
      view_.toLastPage();
    } else if (words.say("L", "LINE")) {
      if (!words.number()) return say("LINE NUMBER IS MISSING");
      view_.toLine(*words.number());
    } else if (words.say("C", "COLUMN")) {
      if (!words.number()) return say("COLUMN NUMBER IS MISSING");
      view_.toColumn(*words.number());
    } else if (words.say("G", "GET")) {
      return named ? get(words.operand) : say(kNoTransientQueueNamed);
    } else if (words.say("P", "PUT")) {
      return named ? put(words.operand) : say(kNoTransientQueueNamed);
    }
    readPage();
  }

  void switchTo(Name<8> queue) {
    queue_ = queue;
    view_.toTop();
  }

  void say(std::string_view message) { screen_.message.set(message); }

  // --- Copying ---

  // Empties a transient data queue onto the end of the queue on show.
  void get(Name<8> source) {
    Condition outcome = Condition::normal;
    while (outcome == Condition::normal) {
      const Delivery record = task_.readTransient(Name<4>(source), buffer_, kAnyCondition);
      outcome = record.ok() ? task_.writeItem(queue_, received(record), kAnyCondition) : record.condition;
    }
    readPage();
    if (outcome == Condition::qZero) return;
    say(outcome == Condition::qIdErr ? noSuchTransientQueue(source) : unreadableTransientQueue(outcome));
  }

  void put(Name<8> target) {
    Condition outcome = Condition::normal;
    for (int number = 1; outcome == Condition::normal; ++number) {
      const Delivery item = readItem(number);
      if (!item.ok()) break;
      outcome = task_.writeTransient(Name<4>(target), received(item), Condition::qIdErr);
    }
    readPage();
    if (outcome == Condition::qIdErr) say(noSuchTransientQueue(target));
  }

  // --- The data lines ---

  void blankPage() {
    for (auto& line : screen_.lines) line.set("");
    say("");
  }

  void showCommandSummary() {
    blankPage();
    for (std::size_t index = 0; index < std::size(kCommandSummary); ++index) {
      screen_.lines[index].set(kCommandSummary[index]);
    }
  }

  void readPage() {
    blankPage();
    std::span lines(screen_.lines.begin(), screen_.lines.end());
    if (view_.firstLine() == 1) {
      lines.front().set(kTopBanner);
      lines = lines.subspan(1);
    }
    for (int number = view_.firstLine(); auto& line : lines) {
      const Delivery item = number == view_.firstLine() ? readItemAndCount(number) : readItem(number);
      if (item == Condition::qIdErr) return showEmptyQueue();
      if (item == Condition::itemErr) return line.set(kBottomBanner);
      view_.noteItemLength(static_cast<int>(item.length));
      line.set(digits(number++) + ' ' + shownPart(received(item)));
    }
  }

  void showEmptyQueue() {
    view_.toTop();
    view_.setItemCount(0);
    blankPage();
    screen_.lines[0].set(kTopBanner);
    screen_.lines[1].set(kBottomBanner);
    say("TEMPORARY STORAGE QUEUE " + std::string(queue_.view()) + " IS EMPTY");
  }

  [[nodiscard]] std::string shownPart(ConstBytes item) const {
    const ConstBytes part =
        slice(item, static_cast<std::size_t>(view_.column() - 1), static_cast<std::size_t>(view_.width()));
    return view_.isHexadecimal() ? hexText(part) : displayText(part);
  }

  Delivery readItem(int number, Be16* itemCount = nullptr) {
    return task_.readItem(queue_, static_cast<std::uint16_t>(number), buffer_, {Condition::itemErr, Condition::qIdErr},
                          itemCount);
  }

  Delivery readItemAndCount(int number) {
    Be16 count{};
    const Delivery item = readItem(number, &count);
    if (item.ok()) view_.setItemCount(count);
    return item;
  }

  [[nodiscard]] ConstBytes received(const Delivery& delivery) const { return {buffer_.data(), delivery.length}; }

  Task& task_;
  bool fromDiagnostics_;
  Name<8> queue_{};
  View view_;
  maps::QueueBrowse screen_{};
  maps::QueueBrowse input_{};
  std::vector<Byte> buffer_ = std::vector<Byte>(kLongestItem);
};

}  // namespace

extern "C" std::int32_t QVIEWER(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, [](Task& task) { Browser(task).run(); });
}

}  // namespace kova::qviewer
