#include "platform/window/window.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/window/frame.h"

namespace kova::os {
namespace {

// The display's library cannot go on once its connection has broken, and other threads are still at work.
[[noreturn]] void endProcess(const char*, ...) {
  std::fputs("kova: the window's display has gone. Start the terminal again.\n", stderr);
  std::_Exit(EXIT_FAILURE);
}

// The toolkit would end the process for want of a display, so one is tried first.
bool openDisplay() {
  Display* const trial = XOpenDisplay(nullptr);
  if (trial == nullptr) return false;
  Fl::fatal = endProcess;
  fl_open_display();
  XCloseDisplay(trial);
  Fl::visual(FL_DOUBLE | FL_RGB);
  return true;
}

class DesktopWindow : public Window {
 public:
  DesktopWindow(const WindowResources& resources, WindowProcedure& procedure, int wakeUp)
      : frame_(resources, procedure), wakeUp_(wakeUp) {
    Fl::add_fd(
        wakeUp_, FL_READ, [](int, void* window) { static_cast<DesktopWindow*>(window)->doPostedWork(); }, this);
  }

  ~DesktopWindow() override {
    Fl::remove_fd(wakeUp_);
    ::close(wakeUp_);
    hide();
  }

  void run() override {
    constexpr double kLongWait = 1e6;
    while (!quitting_) Fl::wait(kLongWait);
  }

  // An open menu runs a loop of its own, which has to be ended too.
  void quit() override {
    quitting_ = true;
    if (Fl_Window* menu = Fl::grab()) {
      Fl::e_keysym = FL_Escape;
      menu->handle(FL_KEYBOARD);
    }
  }

  void post(std::function<void()> work) override {
    const std::scoped_lock lock(mutex_);
    work_.push_back(std::move(work));
    ::eventfd_write(wakeUp_, 1);
  }

  CellSize prepare(Extent space, unsigned codePage, Extent visible) override {
    return frame_.prepare(space, codePage, visible);
  }

  void show() override {
    frame_.show();
    XSync(fl_display, False);
  }

  void hide() override {
    frame_.hide();
    XSync(fl_display, False);
  }

  // Of several pictures that come faster than they are drawn, only the last is.
  void present(Picture picture) override {
    const std::scoped_lock lock(mutex_);
    picture_ = std::move(picture);
    ::eventfd_write(wakeUp_, 1);
  }

  void update() override {
    if (std::this_thread::get_id() != thread_) return;
    takePicture();
    Fl::flush();
  }

  // The bell's pitch and length belong to the whole desktop, so they are put back.
  void beep(unsigned hertz, unsigned milliseconds) override {
    post([hertz, milliseconds] {
      XKeyboardState before{};
      XGetKeyboardControl(fl_display, &before);
      setBell(hertz, milliseconds);
      XBell(fl_display, 0);
      setBell(before.bell_pitch, before.bell_duration);
    });
  }

 private:
  static void setBell(unsigned hertz, unsigned milliseconds) {
    XKeyboardControl bell{.bell_pitch = int(hertz), .bell_duration = int(milliseconds)};
    XChangeKeyboardControl(fl_display, KBBellPitch | KBBellDuration, &bell);
  }

  template <class T>
  T take(T& posted) {
    const std::scoped_lock lock(mutex_);
    return std::exchange(posted, {});
  }

  void takePicture() {
    if (std::optional<Picture> picture = take(picture_)) frame_.present(*std::move(picture));
  }

  void doPostedWork() {
    eventfd_t count = 0;
    ::eventfd_read(wakeUp_, &count);
    for (const std::function<void()>& work : take(work_)) work();
    takePicture();
  }

  Frame frame_;
  const int wakeUp_;
  const std::thread::id thread_ = std::this_thread::get_id();
  bool quitting_ = false;

  std::mutex mutex_;  // guards the two below
  std::vector<std::function<void()>> work_;
  std::optional<Picture> picture_;
};

}  // namespace

std::unique_ptr<Window> openWindow(const WindowResources& resources, WindowProcedure& procedure, std::string& problem) {
  if (!openDisplay()) {
    const std::string name = XDisplayName(nullptr);
    problem = name.empty() ? "there is no display for a window, since DISPLAY is not set"
                           : "cannot open a window on the display " + name;
    problem += ". Run this on a desktop, or leave out --window.";
    return nullptr;
  }
  const int wakeUp = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeUp >= 0) return std::make_unique<DesktopWindow>(resources, procedure, wakeUp);
  problem = "too many files are open for a window. Close a program and try again.";
  return nullptr;
}

}  // namespace kova::os
