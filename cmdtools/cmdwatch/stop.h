// One stop of the watched task: what the displays of CMDWATCH work on. The task's own thread only.
#pragma once

#include "cmdtools/cmdwatch/messages.h"
#include "cmdtools/watcharea/condition_classes.h"
#include "cmdtools/watcharea/watch_area.h"
#include "common/map_field.h"
#include "common/national_letters.h"
#include "resdef/command/task.h"

namespace kova::watch {

struct Stop {
  command::Task& task;  // CMDWATCH's own
  CmdTextCommarea& area;
  WJXEIBLK& watched;
  NationalLetters letters;
  std::string_view message{};  // for the next display
  Name<4> abendReply = "";

  // The first message of a reply is the one shown.
  void report(std::string_view text);

  // False, with a message, unless it is accepted.
  bool accepts(Verdict verdict);

  [[nodiscard]] Command command() const { return commandOf(watched.function); }
  [[nodiscard]] std::uint32_t statement() const { return std::bit_cast<Le32>(watched.statementNumber); }
  [[nodiscard]] bool abendIsWaiting() const { return area.requestState == RequestState::abendWaiting; }

  // X'0A04'
  [[nodiscard]] std::string functionCode() const;

  // Of the current kind of display.
  [[nodiscard]] Switch& hexSwitch() const;
  [[nodiscard]] bool showsHex() const { return hexSwitch() == Switch::on; }
  [[nodiscard]] Digits<1>& page() const;
  [[nodiscard]] unsigned pageCount() const;

  // Links to CMDTEXT.
  Verdict format(TextRequest request);

  // Tells the hook what to raise.
  void handBack(ClassPlace place);
};

// Some programs number their statements by line, and within the line.
struct StatementNumber {
  static constexpr unsigned kLineBits = 24;
  static constexpr std::uint32_t kHighestLine = (1U << kLineBits) - 1;

  std::uint32_t line;
  std::uint32_t sub;

  static constexpr StatementNumber of(std::uint32_t number, ProgramKind kind) {
    if (kind != ProgramKind::lineNumbered) return {number, 0};
    return {number & kHighestLine, number >> kLineBits};
  }
  [[nodiscard]] constexpr std::uint32_t joined() const { return sub << kLineBits | line; }
};

// The command display has this many lines on a page.
inline constexpr std::size_t kCommandLinesPerPage = 13;

inline constexpr FieldStyle kFixedValue{Attribute::fixed, Colour::blue, Highlight::normal};
inline constexpr FieldStyle kUnusedField{Attribute::skip, Colour::standard, Highlight::normal};

// " -" for a number that is no condition's.
std::string_view responseName(Condition response);

// What was typed into a field, in upper case up to the first quote.
std::string foldedInput(std::string_view typed);

template <class Screen>
void paintAbendReply(const Stop& stop, Screen& screen) {
  if (!stop.abendIsWaiting() || stop.area.kind != DisplayKind::event) return screen.reply.setStyle(kUnusedField);
  screen.replyCaption.set("REPLY:");
  screen.reply.set(stop.abendReply);
  screen.reply.placeCursor();
}

template <class Screen>
void takeAbendReply(Stop& stop, const Screen& screen) {
  if (screen.reply.received()) stop.abendReply = Name<4>(screen.reply.text()).upperCased();
}

}  // namespace kova::watch
