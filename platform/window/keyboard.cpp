/*
 * Looks the key symbol up in the tables and rules first, and falls back on the text of the event
 * only when they give no stroke. Either way a stroke starts with just its code and perhaps a
 * virtual key; strokesOfEvent adds the modifiers, keypad and release state at the end. All of this
 * reads the toolkit's current event, so it must run while that event is being handled.
 */
#include "platform/window/keyboard.h"

#include <FL/Fl.H>
#include <FL/fl_utf8.h>

#include <optional>

namespace kova::os {
namespace {

using enum VirtualKey;

// The toolkit has no names for these two.
constexpr int kLeftTab = 0xFE20;
constexpr int kAltGraph = 0xFE03;

struct NamedKey {
  int symbol;
  VirtualKey virtualKey;
  key::Code code;
};

// Caps Lock has code 0, so only its virtual key tells it apart.
constexpr NamedKey kNamedKeys[] = {
    {FL_Escape, other, key::kEscape},     {FL_BackSpace, other, key::kBackspace},
    {FL_Tab, other, key::kTab},           {kLeftTab, other, key::kBackTab},
    {FL_Print, other, key::kPrintScreen}, {FL_Pause, other, key::kPause},
    {FL_Enter, enter, key::kEnter},       {FL_KP_Enter, enter, key::kKeypadEnter},
    {FL_Shift_L, shift, key::kLeftShift}, {FL_Shift_R, shift, key::kRightShift},
    {FL_Control_L, ctrl, key::kLeftCtrl}, {FL_Control_R, ctrl, key::kRightCtrl},
    {FL_Alt_L, alt, key::kLeftAlt},       {FL_Alt_R, alt, key::kRightAlt},
    {kAltGraph, other, key::kRightAlt},   {FL_Caps_Lock, capsLock, 0},
};

struct CursorKey {
  int symbol;
  key::Code onKeypad;
};

constexpr CursorKey kCursorKeys[] = {
    {FL_Home, key::kHome},     {FL_Up, key::kUp},         {FL_Page_Up, key::kPageUp}, {FL_Left, key::kLeft},
    {FL_Right, key::kRight},   {FL_End, key::kEnd},       {FL_Down, key::kDown},      {FL_Page_Down, key::kPageDown},
    {FL_Insert, key::kInsert}, {FL_Delete, key::kDelete},
};

std::optional<KeyStroke> virtualKeyOf(int symbol, key::Modifiers held, bool onKeypad) {
  // Must precede the search, which would otherwise find the plain Tab.
  if (symbol == FL_Tab && held.shift) symbol = kLeftTab;
  for (const NamedKey& named : kNamedKeys) {
    if (named.symbol == symbol) return KeyStroke{named.virtualKey, named.code};
  }
  for (const CursorKey& cursor : kCursorKeys) {
    if (cursor.symbol != symbol) continue;
    // With Ctrl, kGrey is left out, so both sets of cursor keys give one code and only onKeypad
    // differs.
    if (held.ctrl) return KeyStroke{other, key::withCtrl(cursor.onKeypad)};
    return KeyStroke{other, static_cast<key::Code>(cursor.onKeypad | (onKeypad ? 0 : key::kGrey))};
  }
  // FL_F + 1 gives 1 and FL_F + 12 gives 12; higher function keys fall through.
  if (symbol > FL_F && symbol <= FL_F + 12) return KeyStroke{other, key::function(symbol - FL_F, held)};
  if (held.ctrl && !held.alt && symbol >= 'a' && symbol <= 'z') {
    return KeyStroke{other, key::ctrlLetter(static_cast<char>(symbol))};
  }
  return std::nullopt;
}

std::vector<KeyStroke> charactersOf(std::string_view text, const CodePage& codePage) {
  std::vector<KeyStroke> strokes;
  for (int length = 0; !text.empty(); text.remove_prefix(static_cast<std::size_t>(length))) {
    const char32_t glyph = fl_utf8decode(text.begin(), text.end(), &length);
    if (const auto code = codePage.codeOf(glyph)) {
      strokes.push_back({.code = *code});
    } else if (const auto pair = codePage.pairOf(glyph)) {
      // The first byte goes low: the pair 0x81, 0x40 becomes 0x4081. A glyph found neither way is
      // dropped.
      strokes.push_back({.code = static_cast<key::Code>((*pair)[1] << 8 | (*pair)[0])});
    }
  }
  return strokes;
}

}  // namespace

key::Modifiers modifiersOfEvent() { return {Fl::event_shift() != 0, Fl::event_ctrl() != 0, Fl::event_alt() != 0}; }

std::vector<KeyStroke> strokesOfEvent(bool released, const CodePage& codePage) {
  const key::Modifiers held = modifiersOfEvent();
  // With Num Lock off, event_key() turns a keypad key into a cursor key; the original key still
  // shows where it was.
  const bool onKeypad = Fl::event_original_key() >= FL_KP && Fl::event_original_key() <= FL_KP_Last;
  std::vector<KeyStroke> strokes;
  if (const auto stroke = virtualKeyOf(Fl::event_key(), held, onKeypad)) {
    // Characters give no stroke on release, and none with Ctrl held unless they come from the
    // keypad.
    strokes = {*stroke};
  } else if (!released && (!held.ctrl || onKeypad)) {
    strokes = charactersOf({Fl::event_text(), static_cast<std::size_t>(Fl::event_length())}, codePage);
  }
  for (KeyStroke& stroke : strokes) stroke = {stroke.virtualKey, stroke.code, held, onKeypad, released};
  return strokes;
}

}  // namespace kova::os
