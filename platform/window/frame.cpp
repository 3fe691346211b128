#include "platform/window/frame.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Pixmap.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/x.H>

#include <utility>

#include "platform/window/keyboard.h"

namespace kova::os {
namespace {

// In cells, so that a window is a whole number of them with its scroll bars as without.
constexpr Extent kScrollBars{.rows = 1, .columns = 2};
constexpr Extent kSmallest{.rows = 4, .columns = 12};

constexpr Fl_Color kTroughColour = 0x1B222C00;
constexpr Fl_Color kThumbColour = 0x4A556400;
constexpr Fl_Color kArrowColour = 0xC4CBD400;

bool capsLockIsOn() {
  ::Window root = 0;
  ::Window child = 0;
  int ignored = 0;
  unsigned state = 0;
  XQueryPointer(fl_display, DefaultRootWindow(fl_display), &root, &child, &ignored, &ignored, &ignored, &ignored,
                &state);
  return (state & LockMask) != 0;
}

// The origin nearest to `origin` from which `wanted` is among the `visible` rows or columns.
int following(unsigned origin, unsigned wanted, unsigned visible) {
  return std::clamp(int(origin), int(wanted) - int(visible) + 1, int(wanted));
}

bool matches(const WindowResources::Accelerator& accelerator) {
  const key::Modifiers held = modifiersOfEvent();
  return Fl::event_key() == accelerator.character && held.ctrl == accelerator.held.ctrl &&
         held.alt == accelerator.held.alt;
}

int shortcutOf(SystemCommand command, const WindowResources& resources) {
  for (const auto& [character, held, given] : resources.accelerators) {
    if (given == command) return character | (held.ctrl ? FL_CTRL : 0) | (held.alt ? FL_ALT : 0);
  }
  return 0;
}

}  // namespace

Frame::Frame(const WindowResources& resources, WindowProcedure& procedure)
    : Fl_Double_Window(1, 1, resources.title), resources_(resources), procedure_(procedure) {
  end();
  resizable(this);
  xclass("kova");
  color(kTroughColour);
  const Fl_Pixmap pixmap(resources.icon);
  const Fl_RGB_Image image(&pixmap);
  icon(&image);
  callback([](Fl_Widget* frame) { static_cast<Frame*>(frame)->procedure_.onClose(); });

  horizontal_.type(FL_HORIZONTAL);
  for (Fl_Scrollbar* bar : {&vertical_, &horizontal_}) {
    bar->linesize(1);
    bar->box(FL_FLAT_BOX);
    bar->slider(FL_FLAT_BOX);
    bar->color(kTroughColour, kThumbColour);
    bar->labelcolor(kArrowColour);
    bar->clear_visible_focus();
    bar->callback([](Fl_Widget* moved) {
      auto& frame = *static_cast<Frame*>(moved->window());
      frame.scrollTo(frame.vertical_.value(), frame.horizontal_.value());
    });
  }
}

CellSize Frame::prepare(Extent space, unsigned codePage, Extent visible) {
  const bool isNew = canvas_.space() != space;
  canvas_.prepare(space, codePage);
  const CellSize cell = canvas_.cell();
  const auto widthOf = [&](unsigned columns) { return int(std::min(columns, space.columns)) * cell.width; };
  const auto heightOf = [&](unsigned rows) { return int(std::min(rows, space.rows)) * cell.height; };
  size_range(widthOf(kSmallest.columns), heightOf(kSmallest.rows), widthOf(space.columns), heightOf(space.rows),
             cell.width, cell.height);
  if (isNew) size(widthOf(visible.columns + kScrollBars.columns), heightOf(visible.rows + kScrollBars.rows));
  return cell;
}

void Frame::present(Picture picture) {
  const Place before = canvas_.cursor();
  canvas_.present(std::move(picture));
  if (canvas_.cursor() != before) scrollToCursor();
}

void Frame::show() {
  focusWanted_ = true;
  if (shown()) redraw();
  Fl_Double_Window::show();
}

// Gone with its window, the focus is never taken away.
void Frame::hide() {
  setFocus(false);
  Fl_Double_Window::hide();
}

// The first drawing of a window that has just been shown comes once the desktop shows it too, which the focus needs.
void Frame::draw() {
  Fl_Double_Window::draw();
  if (std::exchange(focusWanted_, false) && !focused_) takeFocus();
}

void Frame::takeFocus() { XSetInputFocus(fl_display, fl_xid(this), RevertToParent, CurrentTime); }

void Frame::resize(int x, int y, int width, int height) {
  const bool sized = width != w() || height != h();
  Fl_Double_Window::resize(x, y, width, height);
  if (sized) layOut();
}

void Frame::layOut() {
  const CellSize cell = canvas_.cell();
  const Extent space = canvas_.space();
  const bool whole = w() >= int(space.columns) * cell.width && h() >= int(space.rows) * cell.height;
  const int width = whole ? w() : w() - int(kScrollBars.columns) * cell.width;
  const int height = whole ? h() : h() - int(kScrollBars.rows) * cell.height;
  visible_ = {static_cast<unsigned>(std::clamp(height / cell.height, 1, int(space.rows))),
              static_cast<unsigned>(std::clamp(width / cell.width, 1, int(space.columns)))};

  canvas_.resize(0, 0, width, height);
  vertical_.resize(width, 0, w() - width, height);
  horizontal_.resize(0, height, width, h() - height);
  for (Fl_Scrollbar* bar : {&vertical_, &horizontal_}) whole ? bar->hide() : bar->show();
  scrollToCursor();
  redraw();
}

void Frame::scrollTo(int row, int column) {
  const Extent space = canvas_.space();
  row = std::clamp(row, 0, int(space.rows - visible_.rows));
  column = std::clamp(column, 0, int(space.columns - visible_.columns));
  canvas_.setOrigin({static_cast<unsigned>(row), static_cast<unsigned>(column)});
  vertical_.value(row, int(visible_.rows), 0, int(space.rows));
  horizontal_.value(column, int(visible_.columns), 0, int(space.columns));
}

void Frame::scrollToCursor() {
  scrollTo(following(canvas_.origin().row, canvas_.cursor().row, visible_.rows),
           following(canvas_.origin().column, canvas_.cursor().column, visible_.columns));
}

int Frame::handle(int event) {
  switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS: setFocus(event == FL_FOCUS); return 1;
    case FL_KEYDOWN:
    case FL_KEYUP: handleKey(event == FL_KEYUP); return 1;
    case FL_PUSH:
      if (Fl::event_inside(&canvas_) == 0) break;
      handleClick();
      return 1;
    default: break;
  }
  return Fl_Double_Window::handle(event);
}

void Frame::setFocus(bool focused) {
  focused_ = focused;
  canvas_.showCursor(focused);
  if (focused) procedure_.onFocus(capsLockIsOn());
}

void Frame::handleKey(bool released) {
  if (const auto found = std::ranges::find_if(resources_.accelerators, matches);
      found != resources_.accelerators.end()) {
    if (!released) execute(found->command);
    return;
  }
  for (const KeyStroke& stroke : strokesOfEvent(released, canvas_.codePage())) {
    if (stroke.virtualKey == VirtualKey::none) scrollToCursor();
    procedure_.onKey(stroke);
  }
}

void Frame::handleClick() {
  if (Fl::event_button() == FL_RIGHT_MOUSE) return showSystemMenu();
  if (Fl::event_button() != FL_LEFT_MOUSE) return;
  if (!focused_) return takeFocus();
  const Place place{canvas_.origin().row + static_cast<unsigned>(Fl::event_y() / canvas_.cell().height),
                    canvas_.origin().column + static_cast<unsigned>(Fl::event_x() / canvas_.cell().width)};
  if (place.row < canvas_.space().rows && place.column < canvas_.space().columns) {
    procedure_.onClick(place, Fl::event_clicks() % 2 != 0);
  }
}

void Frame::execute(SystemCommand command) {
  switch (command) {
    case SystemCommand::menu: return showSystemMenu();
    case SystemCommand::restore: return restore();
    case SystemCommand::maximise: return maximise();
    case SystemCommand::minimise: return iconize();
    case SystemCommand::close: return procedure_.onClose();
  }
}

void Frame::showSystemMenu() {
  std::vector<Fl_Menu_Item> items;
  for (const auto& [label, command] : resources_.systemMenu) items.push_back({label, shortcutOf(command, resources_)});
  items.push_back({});
  const bool byMouse = Fl::event() == FL_PUSH;
  const Fl_Menu_Item* chosen = items.front().popup(byMouse ? Fl::event_x() : 0, byMouse ? Fl::event_y() : 0);
  if (chosen != nullptr) execute(resources_.systemMenu[static_cast<std::size_t>(chosen - items.data())].command);
}

void Frame::maximise() {
  if (!vertical_.visible()) return;
  beforeMaximise_ = {x(), y(), w(), h(), canvas_.origin()};
  const int width = int(canvas_.space().columns) * canvas_.cell().width;
  const int height = int(canvas_.space().rows) * canvas_.cell().height;
  resize(std::max(Fl::x(), std::min(x(), Fl::x() + Fl::w() - width)),
         std::max(Fl::y(), std::min(y(), Fl::y() + Fl::h() - height)), width, height);
}

void Frame::restore() {
  const std::optional<Bounds> before = std::exchange(beforeMaximise_, std::nullopt);
  if (!before) return;
  resize(before->x, before->y, before->width, before->height);
  scrollTo(int(before->origin.row), int(before->origin.column));
}

}  // namespace kova::os
