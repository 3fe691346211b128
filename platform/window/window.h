// A desktop window that shows a presentation space of character cells, with a PC keyboard and a mouse. It is sized
// in whole cells, up to the whole space, and has scroll bars while it is smaller. The thread that opens a window is
// its thread, and one thread of a process may have windows. Only where it says so may another call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/pc_keys.h"

namespace kova::os {

// A size in cells.
struct Extent {
  unsigned rows;
  unsigned columns;

  friend bool operator==(const Extent&, const Extent&) = default;
};

// In the presentation space, counted from 0.
struct Place {
  unsigned row;
  unsigned column;

  friend bool operator==(const Place&, const Place&) = default;
};

struct WindowCell {
  Byte character = ' ';  // in the code page; a double-byte character has two cells
  Byte attribute = 0;    // foreground in the low four bits, background in the next three, then blink
  bool leftEdge = false;
  bool topEdge = false;

  friend bool operator==(const WindowCell&, const WindowCell&) = default;
};

struct Picture {
  std::vector<WindowCell> cells;  // row by row
  Place cursor{};
};

// The keys that type no character. `other` is any of them that is known by its code alone.
enum class VirtualKey { none, other, enter, shift, ctrl, alt, capsLock };

struct KeyStroke {
  VirtualKey virtualKey = VirtualKey::none;
  // Of a virtual key, its code. Of a character, its byte, or its two bytes with the first in the low half.
  key::Code code = 0;
  key::Modifiers held{};
  bool onKeypad = false;
  bool released = false;
};

enum class SystemCommand { menu, restore, maximise, minimise, close };

// What a window is dressed with.
struct WindowResources {
  struct MenuItem {
    const char* label;
    SystemCommand command;
  };
  struct Accelerator {
    char character;
    key::Modifiers held;
    SystemCommand command;
  };

  const char* title;
  const char* const* icon;  // in XPM form
  std::span<const MenuItem> systemMenu;
  std::span<const Accelerator> accelerators;
};

// Called on the window's thread.
class WindowProcedure {
 public:
  virtual ~WindowProcedure() = default;

  virtual void onKey(const KeyStroke& key) = 0;
  // Not for the click that gives the window the focus.
  virtual void onClick(Place place, bool twice) = 0;
  virtual void onFocus(bool capsLock) = 0;
  // The window stays open.
  virtual void onClose() = 0;
};

struct CellSize {
  int width;
  int height;
};

class Window {
 public:
  virtual ~Window() = default;

  // Handles input and posted work until quit().
  virtual void run() = 0;
  virtual void quit() = 0;

  // Has `work` done on the window's thread. Any thread.
  virtual void post(std::function<void()> work) = 0;

  // Gives the presentation space its size and code page, and the window room for `visible` of it. While the
  // space stays the same, the window keeps the size that the operator gave it.
  virtual CellSize prepare(Extent space, unsigned codePage, Extent visible) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;

  // Shows the picture soon, with a cursor that has moved scrolled into view. Any thread.
  virtual void present(Picture picture) = 0;
  // Draws what has been presented at once, if this is the window's thread, which would not get to it. Any thread.
  virtual void update() = 0;
  // Any thread.
  virtual void beep(unsigned hertz, unsigned milliseconds) = 0;
};

// A hidden window; or null, with what is wrong and what to do in `problem`. The first two must outlive it.
std::unique_ptr<Window> openWindow(const WindowResources& resources, WindowProcedure& procedure, std::string& problem);

}  // namespace kova::os
