// ASKTIME and FORMATTIME. An absolute time counts the milliseconds of local time since the start of 1900.
#include <fmt/core.h>

#include "monitor/commands/families.h"
#include "monitor/core/calendar.h"
#include "monitor/core/definitions.h"

namespace kova::monitor {
namespace {

namespace chrono = std::chrono;

using AbsoluteTime = Packed<8>;

constexpr chrono::sys_days kEpoch = chrono::year(1900) / 1 / 1;
// The first millisecond that is refused, so that a year never needs more than four digits.
constexpr chrono::milliseconds kEndOfTime = chrono::sys_days(chrono::year(10000) / 1 / 1) - kEpoch;

constexpr Option kAbsoluteTime{0, 'A'};
constexpr Option kDateSeparator{5, 'D'};
constexpr Option kTimeSeparator{6, 'T'};

// Each of the descriptor's first positions says what FORMATTIME is to put in the slot of that number.
enum class Wanted : char {
  nothing = ' ',
  date = '1',
  dateForm = '2',
  dayCount = '3',
  dayOfMonth = '4',
  dayOfWeek = '5',
  ddmmyy = '6',
  mmddyy = '7',
  monthOfYear = '8',
  time = '9',
  year = ':',
  yyddd = ';',
  yyddmm = '<',
  yymmdd = '=',
};

class Formatter {
 public:
  // Splits the time into whole days and the rest: 90,061,000 ms is one day and 3,661 s, hence 2
  // January 1900, 01:01:01. The two halves agree only for times that are not negative, which
  // formatTime checks first. The request is kept by reference and must outlive the formatter.
  Formatter(const Request& request, chrono::milliseconds sinceEpoch, Name<6> dateForm)
      : request_(request),
        day_(kEpoch + chrono::floor<chrono::days>(sinceEpoch)),
        time_(sinceEpoch % chrono::days(1)),
        dateForm_(dateForm) {}

  // False when that is nothing that can be asked for.
  [[nodiscard]] bool give(Wanted wanted, Slot slot) const {
    // The type of the value sets how much of the operand is written: a Name<8> for most dates and
    // the time, a Name<6> for the date form and yyddd.
    const auto text = [&](auto name) { request_.operand<decltype(name)>(slot) = name; };
    const auto number = [&](auto value) { request_.operand<Be32>(slot) = static_cast<std::uint32_t>(value); };
    switch (wanted) {
      case Wanted::nothing: break;
      case Wanted::date: text(date(dateForm_)); break;
      case Wanted::dateForm: text(dateForm_); break;
      // 1 January 1900 counts as day 1, not 0.
      case Wanted::dayCount: number((day_ - kEpoch).count() + 1); break;
      case Wanted::dayOfMonth: number(unsigned{date_.day()}); break;
      // Sunday is 0 and Saturday 6.
      case Wanted::dayOfWeek: number(chrono::weekday(day_).c_encoding()); break;
      case Wanted::ddmmyy: text(date("DDMMYY")); break;
      case Wanted::mmddyy: text(date("MMDDYY")); break;
      case Wanted::monthOfYear: number(unsigned{date_.month()}); break;
      case Wanted::time: text(time()); break;
      case Wanted::year: number(int{date_.year()}); break;
      case Wanted::yyddd:
        // 1 February 1900 gives 00032, or 00/032 with the usual separator, which just fills the
        // six characters.
        text(Name<6>(fmt::format("{:02}{}{:03}", part('Y'), dateSeparator(), dayOfYear(date_))));
        break;
      case Wanted::yyddmm: text(date("YYDDMM")); break;
      case Wanted::yymmdd: text(date("YYMMDD")); break;
      // The letter comes straight from the descriptor, so a Wanted can hold a character that is
      // none of the names above.
      default: return false;
    }
    return true;
  }

 private:
  static Name<8> threeParts(std::int64_t first, std::int64_t second, std::int64_t third, std::string_view between) {
    return Name<8>(fmt::format("{0:02}{3}{1:02}{3}{2:02}", first, second, third, between));
  }

  // Without the option the parts run together. With it, a zero byte in the block means that the
  // program named no character, and the usual one is taken.
  [[nodiscard]] std::string separator(Option option, char given, char usual) const {
    return request_.has(option) ? std::string(1, given == 0 ? usual : given) : std::string();
  }
  [[nodiscard]] std::string dateSeparator() const {
    return separator(kDateSeparator, request_.block().dateSeparator, '/');
  }

  [[nodiscard]] unsigned part(char letter) const {
    if (letter == 'Y') return int{date_.year()} % 100;
    return letter == 'M' ? unsigned{date_.month()} : unsigned{date_.day()};
  }
  // Only the first letter of each pair is read. For 5 March 2024, DDMMYY takes D, M and Y and
  // gives 05/03/24 with the usual separator.
  [[nodiscard]] Name<8> date(Name<6> form) const {
    return threeParts(part(form[0]), part(form[2]), part(form[4]), dateSeparator());
  }
  [[nodiscard]] Name<8> time() const {
    return threeParts(time_.hours().count(), time_.minutes().count(), time_.seconds().count(),
                      separator(kTimeSeparator, request_.block().timeSeparator, ':'));
  }

  const Request& request_;
  chrono::sys_days day_;
  // Computed from day_, so it must stay declared after it: members are initialised in the order of
  // declaration.
  chrono::year_month_day date_{day_};
  chrono::hh_mm_ss<chrono::milliseconds> time_;
  Name<6> dateForm_;
};

Response askTime(Task& task, const Request& request) {
  const os::DateTime now = os::dateTime();
  stampTime(task.block(), now);
  if (request.has(kAbsoluteTime)) {
    // Uses the same clock reading as the stamp in the block, so the two agree. The clock gives
    // hundredths, so the result moves in steps of 10 ms.
    const chrono::milliseconds sinceEpoch =
        chrono::sys_days(dateOf(now)) - kEpoch + timeOfDay(now) + chrono::milliseconds(now.hundredths * 10);
    request.operand<AbsoluteTime>(Slot::p0) = AbsoluteTime(sinceEpoch.count());
  }
  return {};
}

Response formatTime(Task& task, const Request& request) {
  const auto given = std::bit_cast<AbsoluteTime>(request.name());
  const chrono::milliseconds sinceEpoch(given.value());
  // The request's name field carries the packed time. Packing its value again must give the same
  // bytes, or the field was not in the form that AbsoluteTime writes.
  const bool isPacked = AbsoluteTime(given.value()) == given;
  if (!isPacked || sinceEpoch.count() < 0 || sinceEpoch >= kEndOfTime) return Condition::invReq;

  const Formatter formatter(request, sinceEpoch, task.monitor().definitions().system().dateFormat);
  // Slots are filled in order, so when a letter is refused, the operands before it have already
  // been written.
  for (std::uint8_t index = 0; index < kOperandSlots; ++index) {
    if (!formatter.give(Wanted{request.letterAt(index)}, Slot{index})) return Condition::invReq;
  }
  return {};
}

}  // namespace

void serveTime(Monitor& monitor) {
  monitor.commands().serve(Command::askTime, askTime);
  monitor.commands().serve(Command::formatTime, formatTime);
}

}  // namespace kova::monitor
