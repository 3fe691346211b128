/*
 * Keeps the session's cells in rows_ and passes changes on to ncurses. put() records cells and
 * draws those that differ, show() places the cursor and sends the result to the terminal, and
 * fitToTerminal() rebuilds the screen from rows_. While the terminal is too small, cells are
 * recorded but not drawn. The rescue is armed before ncurses changes the terminal and disarmed
 * only after endwin() has restored it.
 */
#include "platform/console/video.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "platform/console/rescue.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace kova::os {
namespace {

constexpr Byte kBright = 0x08;
constexpr Byte kBlink = 0x80;
constexpr Byte kBrightWhite = 0x0F;
constexpr VideoCell kEmptyCell{' ', 0x07};

// In the order of a PC's colour numbers.
constexpr short kColours[] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Bits 0 to 2 are the foreground, 3 makes it bright, 4 to 6 are the background and 7 blinks. 0x1F
// is bright white on blue: colour 7 + 8 = 15 where there are 16 colours, else colour 7 in bold.
// Without colours, a background other than black shows as reverse video, and only bright white is
// bold.
cchar_t styled(wchar_t glyph, Byte attribute) {
  const short background = kColours[attribute >> 4 & 7];
  const bool bright = (attribute & kBright) != 0;
  attr_t style = (attribute & kBlink) != 0 ? A_BLINK : A_NORMAL;
  int pair = 0;
  if (has_colors()) {
    const bool hasBrightColours = COLORS >= 16;
    pair = alloc_pair(kColours[attribute & 7] + (bright && hasBrightColours ? 8 : 0), background);
    if (bright && !hasBrightColours) style |= A_BOLD;
  } else {
    if (background != COLOR_BLACK) style |= A_REVERSE;
    if ((attribute & kBrightWhite) == kBrightWhite) style |= A_BOLD;
  }
  const wchar_t text[] = {glyph, 0};
  cchar_t cell{};
  // alloc_pair gives -1 when it fails; the cell then falls back to pair 0, the terminal's default
  // colours.
  setcchar(&cell, text, style, static_cast<short>(std::max(pair, 0)), nullptr);
  return cell;
}

std::string sizeProblem(const ConsoleOptions& options) {
  const auto size = [](auto columns, auto rows) { return std::to_string(columns) + "x" + std::to_string(rows); };
  return "this terminal is " + size(COLS, LINES) + " and must be at least " + size(options.columns, options.rows) +
         ". Make its window larger.";
}

}  // namespace

Video::Video(const ConsoleOptions& options, const CodePage& codePage) : options_(options), codePage_(codePage) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    throw std::runtime_error("the console needs a terminal as standard input and output. Run it without redirection.");
  }
  // ncurses and wcwidth both go by this locale, so it has to be set before either is used.
  std::setlocale(LC_CTYPE, "");
  armRescue();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr || tigetstr("cup") == nullptr) {
    if (screen_ != nullptr) endwin();
    disarmRescue();
    throw std::runtime_error("this kind of terminal cannot show a full screen. Set TERM, for example to xterm.");
  }
  if (!fits()) {
    endwin();
    disarmRescue();
    throw std::runtime_error(sizeProblem(options));
  }
  // These strings reset the text style and leave the full-screen mode. tigetstr can look them up
  // only once newterm has loaded the terminal's description.
  setRescueSequence({tigetstr("sgr0"), tigetstr("rmcup")});
  raw();
  noecho();
  // Otherwise the terminal driver turns '\r' into '\n', and keyOfAscii would report Enter as
  // Ctrl+Enter.
  nonl();
  // Keys are read elsewhere, and one that is waiting is no reason to leave the screen half drawn.
  typeahead(-1);
  if (has_colors()) start_color();
}

Video::~Video() {
  endwin();
  delscreen(screen_);
  disarmRescue();
}

bool Video::fits() const {
  return static_cast<unsigned>(LINES) >= options_.rows && static_cast<unsigned>(COLS) >= options_.columns;
}

void Video::put(std::span<const VideoCell> cells, unsigned row, unsigned column) {
  if (rows_.size() <= row) rows_.resize(row + 1);
  std::vector<VideoCell>& line = rows_[row];
  // Three cells at column 5 need a line of 8. Columns that were skipped hold kEmptyCell.
  if (line.size() < column + cells.size()) line.resize(column + cells.size(), kEmptyCell);
  for (const VideoCell cell : cells) {
    // The exchange stands first so that the cell is recorded even when fits() is false;
    // fitToTerminal() draws it later.
    if (std::exchange(line[column], cell) != cell && fits()) draw(cell, row, column);
    ++column;
  }
}

void Video::draw(VideoCell cell, unsigned row, unsigned column) const {
  auto glyph = static_cast<wchar_t>(codePage_.glyphOf(cell.character));
  // Control characters have width -1 and wide glyphs 2; either would upset the one-column grid.
  if (wcwidth(glyph) != 1) glyph = L'.';
  const cchar_t drawn = styled(glyph, cell.attribute);
  mvadd_wchnstr(static_cast<int>(row), static_cast<int>(column), &drawn, 1);
}

void Video::placeCursor(unsigned row, unsigned column) {
  cursorRow_ = row;
  cursorColumn_ = column;
}

void Video::show() {
  if (fits()) move(static_cast<int>(cursorRow_), static_cast<int>(cursorColumn_));
  refresh();
}

void Video::soundBell() { beep(); }

void Video::fitToTerminal() {
  winsize size{};
  // A row count of 0 means that the size is unknown. resize_term updates LINES and COLS, which
  // fits() reads, so this must come first.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row != 0) resize_term(size.ws_row, size.ws_col);
  clear();
  if (!fits()) addstr(("KOVA: " + sizeProblem(options_)).c_str());
  for (unsigned row = 0; fits() && row < rows_.size(); ++row) {
    for (unsigned column = 0; column < rows_[row].size(); ++column) draw(rows_[row][column], row, column);
  }
  show();
}

}  // namespace kova::os
