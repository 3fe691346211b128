// The COMMAREA of the table programs: what the menu hands them, and what they keep between turns.
// Plain values; any thread.
#pragma once

#include <array>
#include <optional>

#include "common/message_request.h"
#include "common/resdefs/record.h"

namespace kova::table {

inline constexpr Name<8> kMenuProgram = "DEFMENU";
inline constexpr Name<4> kFromMenu = "CEDA";
inline constexpr Name<4> kBackToMenu = "RTRN";

inline constexpr std::size_t kPageRows = 10;

// Beside a row of a list.
inline constexpr char kSelected = '/';

enum class Action : char { update = 'U', add = 'A', view = 'V', erase = 'D', search = 'S', exit = 'X', help = 'H' };

// How far an action of several turns has come.
enum class Step : char { start = '0', second = '1', third = '2', warned = '3' };

enum class Flag : char { off = 0, on = 'V' };

// Goes into the map as it stands: a zero byte leaves the map's own sign, a blank hides it.
enum class More : char { some = 0, none = ' ' };

// A key without its kind letter. Zero bytes stand for blanks; all zeros name no entry.
struct EntryName {
  Name<12> name;
  resdefs::Group group;

  static EntryName of(const ResDefKey& key);
  [[nodiscard]] ResDefKey keyOf(resdefs::Kind kind) const;

  friend bool operator==(const EntryName&, const EntryName&) = default;
};

struct TblCommarea {
  Name<4> verb;
  Name<4> tranId;  // the program's own once it runs
  Name<8> mapName;
  EntryName entryName;
  ResDefKey topKey;
  ResDefKey bottomKey;
  Le16 selIndex;  // of the next selected entry to open, from 1
  Le16 selCount;
  std::array<EntryName, kPageRows> selNames;
  Action listAction;
  Action detailAction;
  Step step;
  Flag checksFailed;  // on a screen of several pages: each page is checked as it is shown
  More moreBefore;
  More moreAfter;
  More moreBeforeMark;
  More moreAfterMark;
  Flag addBecameChange;
  Name<3> detFirstRow;     // on a detail screen that scrolls, as digits
  Step stepBeforeWarning;  // where a warning came in; the step goes back there once the warning is answered
  Reserved<2> reserved295;
  MessageId lastMsgId;  // all zeros: no message is on the screen
  Reserved<4> reserved305;

  void setMore(bool before, bool after) {
    moreBefore = moreBeforeMark = before ? More::some : More::none;
    moreAfter = moreAfterMark = after ? More::some : More::none;
  }

  void clearSelection();

  // At most once for each row of a page.
  void select(const EntryName& entry);

  // The selected entries that have not been opened yet. The numbers may hold anything.
  [[nodiscard]] std::span<const EntryName> waiting() const;
  [[nodiscard]] bool isWaiting(const EntryName& entry) const { return std::ranges::count(waiting(), entry) > 0; }
  std::optional<EntryName> takeSelection();
};

static_assert(Record<TblCommarea> && sizeof(TblCommarea) == 309);
static_assert(offsetof(TblCommarea, selIndex) == 78 && offsetof(TblCommarea, listAction) == 282);
static_assert(offsetof(TblCommarea, addBecameChange) == 290 && offsetof(TblCommarea, lastMsgId) == 297);

}  // namespace kova::table
