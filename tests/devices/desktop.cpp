/*
 * Starts a private X server and plays the user of the terminal window on it. The constructor
 * points DISPLAY at the server, so a Desktop must exist before the window is opened; findWindow
 * then stores the window that clicks, sizes and colours refer to. Keys and clicks go through
 * xdotool processes, while sizes, focus and colours are read over the object's own Xlib
 * connection.
 */
#include "tests/devices/desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <stdexcept>

#include "tests/support/wait.h"

namespace kova::test {
namespace {

std::string xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  Child tool = Child::spawn(arguments);
  if (tool.wait() != 0) throw std::runtime_error("xdotool " + arguments[1] + " failed: " + tool.errors());
  return tool.output();
}

XSizeHints hintsOf(Display* display, Window window) {
  XSizeHints hints{};
  long supplied = 0;
  XGetWMNormalHints(display, window, &hints, &supplied);
  return hints;
}

XWindowAttributes attributesOf(Display* display, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  return attributes;
}

}  // namespace

Desktop::Desktop()
    : server_(Child::spawn(
          {"Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-dpi", "96", "-noreset", "-nolisten", "tcp"})) {
  if (!server_.waitForOutput("\n")) throw std::runtime_error("Xvfb does not start: " + server_.errors());
  // With -displayfd the server picks a free display number and writes it with a line end once it
  // is ready: "7" becomes :7. The variable holds for the whole process and for children that
  // inherit its environment.
  setenv("DISPLAY", (":" + std::to_string(std::stoi(server_.output()))).c_str(), 1);
  display_ = XOpenDisplay(nullptr);
}

// Asked politely, the server removes its socket.
Desktop::~Desktop() {
  // Closed while the server still runs, because Xlib by default ends the process when it loses its
  // connection.
  XCloseDisplay(display_);
  server_.signal(SIGTERM);
  server_.wait();
}

void Desktop::findWindow() {
  window_ = std::stoul(xdotool({"search", "--sync", "--onlyvisible", "--name", "KOVA 3270 Terminal"}));
  // xdotool sends keys to whichever window has the focus, so press() has to wait for this.
  if (!waitUntil([&] { return hasFocus(); })) throw std::runtime_error("the window that was shown has not the focus");
}

bool Desktop::hasFocus() const {
  Window focus = 0;
  int revertTo = 0;
  XGetInputFocus(display_, &focus, &revertTo);
  return focus == window_;
}

bool Desktop::isShown() const {
  // Without --sync the search returns at once. The helper above is no use here, as it throws on
  // the exit status that means no match.
  return Child::spawn({"xdotool", "search", "--onlyvisible", "--name", "KOVA 3270 Terminal"}).wait() == 0;
}

Desktop::Size Desktop::size() const {
  const XWindowAttributes attributes = attributesOf(display_, window_);
  return {attributes.width, attributes.height};
}

Desktop::Size Desktop::largestSize() const {
  const XSizeHints hints = hintsOf(display_, window_);
  return {hints.max_width, hints.max_height};
}

Desktop::Size Desktop::cell() const {
  const XSizeHints hints = hintsOf(display_, window_);
  return {hints.width_inc, hints.height_inc};
}

void Desktop::press(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments = {"key", "--delay", "2"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  xdotool(arguments);
}

void Desktop::click(int row, int column, int times) const {
  // Aims two points inside the cell, off its border: with cells of 8 by 16, row 2 and column 5
  // give x = 42, y = 34.
  xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(column * cell().width + 2),
           std::to_string(row * cell().height + 2), "click", "--repeat", std::to_string(times), "--delay", "1", "1"});
}

void Desktop::askToClose() const {
  XEvent event{.xclient = {.type = ClientMessage,
                           .window = window_,
                           .message_type = XInternAtom(display_, "WM_PROTOCOLS", False),
                           .format = 32}};
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  XSendEvent(display_, window_, False, 0, &event);
  // The event may still wait in Xlib's output buffer; this sends it and waits until the server has
  // processed it.
  XSync(display_, False);
}

unsigned long Desktop::colourAt(int row, int column, int right, int down) const {
  const Size size = cell();
  XImage* image =
      XGetImage(display_, window_, column * size.width + right, row * size.height + down, 1, 1, 0xFFFFFF, ZPixmap);
  const unsigned long colour = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return colour;
}

int Desktop::inkIn(int row, int column) const {
  const auto [width, height] = cell();
  XImage* image = XGetImage(display_, window_, column * width, row * height, width, height, 0xFFFFFF, ZPixmap);
  int points = 0;
  // Points run row by row: in a cell 8 wide, point 19 is x = 3, y = 2. The point at (1, 1) serves
  // as the background, so a cell of one colour gives 0.
  for (int point = 0; point < width * height; ++point) {
    if (XGetPixel(image, point % width, point / width) != XGetPixel(image, 1, 1)) ++points;
  }
  XDestroyImage(image);
  return points;
}

}  // namespace kova::test
