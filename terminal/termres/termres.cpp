/*
 * Keeps the terminal window's resources as constants and hands out a pointer to them. The menu and
 * the accelerators share their system commands, so Ctrl+F does what the Maximize item does. The
 * first icon string promises 16 columns, 16 rows, 4 colours and 1 character per pixel, and the
 * strings after it must agree.
 */
#include "terminal/termres/termres.h"

namespace kova {
namespace {

using enum os::SystemCommand;

// clang-format off
constexpr const char* kIcon[] = {
    "16 16 4 1", "  c None", "# c #C4CBD4", ". c #0D1117", "o c #56E37A",
    "                ",
    "################",
    "#..............#",
    "#..o...o.......#",
    "#..o..o........#",
    "#..o.o.........#",
    "#..oo..........#",
    "#..o.o.........#",
    "#..o..o........#",
    "#..o...o..ooo..#",
    "#..............#",
    "################",
    "      ####      ",
    "      ####      ",
    "   ##########   ",
    "                ",
};
// clang-format on

constexpr os::WindowResources::MenuItem kSystemMenu[] = {
    {"Ma&ximize", maximise},
    {"&Restore", restore},
    {"Mi&nimize", minimise},
    {"&Close", close},
};

// No function key is taken, since each of them means something to the terminal.
constexpr os::WindowResources::Accelerator kAccelerators[] = {
    {' ', {.alt = true}, menu},
    {'f', {.ctrl = true}, maximise},
    {'r', {.ctrl = true}, restore},
    {'q', {.ctrl = true}, close},
};

constexpr os::WindowResources kResources{"KOVA 3270 Terminal", kIcon, kSystemMenu, kAccelerators};

}  // namespace

// The structure is static, so the pointer holds while the module is loaded, and the caller must
// not free it.
const os::WindowResources* TERMRES() { return &kResources; }

}  // namespace kova
