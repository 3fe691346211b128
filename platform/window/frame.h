// The window as the desktop sees it: its size, scroll bars, system menu, focus, keys and mouse.
// The window's thread only.
#pragma once

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Scrollbar.H>

#include "platform/window/canvas.h"

namespace kova::os {

class Frame : public Fl_Double_Window {
 public:
  Frame(const WindowResources& resources, WindowProcedure& procedure);

  CellSize prepare(Extent space, unsigned codePage, Extent visible);
  void present(Picture picture);

  // A window that is shown takes the focus, once it can be seen.
  void show() override;
  void hide() override;
  int handle(int event) override;
  void resize(int x, int y, int width, int height) override;

 protected:
  void draw() override;

 private:
  struct Bounds {
    int x, y, width, height;
    Place origin;
  };

  void layOut();
  void scrollTo(int row, int column);
  void scrollToCursor();

  void handleKey(bool released);
  void handleClick();
  void setFocus(bool focused);
  void takeFocus();
  void execute(SystemCommand command);
  void showSystemMenu();
  void maximise();
  void restore();

  const WindowResources& resources_;
  WindowProcedure& procedure_;
  Canvas canvas_;
  Fl_Scrollbar vertical_{0, 0, 1, 1};
  Fl_Scrollbar horizontal_{0, 0, 1, 1};
  Extent visible_{1, 1};
  std::optional<Bounds> beforeMaximise_;
  bool focused_ = false;
  bool focusWanted_ = false;
};

}  // namespace kova::os
