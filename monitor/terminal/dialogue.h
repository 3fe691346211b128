// One task's use of its terminal. The task's own thread only.
//
// A write is held back until the next write, a read or the end of the task, so that a task's last screen
// is seen only when its changes have been committed, and not at all when they have been undone.
// When the owner is gone, whatever would reach the terminal throws Abend.
#pragma once

#include <memory>
#include <optional>

#include "common/message_request.h"
#include "monitor/core/facility.h"
#include "monitor/core/lent_buffer.h"
#include "monitor/terminal/terminal.h"

namespace kova::monitor {

class ScreenCopy;

struct ScreenFormat {
  unsigned rows;
  unsigned columns;
  bool colour;
  bool highlight;

  [[nodiscard]] unsigned cells() const { return rows * columns; }
};

class Dialogue : public Facility {
 public:
  enum class Case : bool { asDefined, asTyped };

  // `input` is what started the task, if anything did.
  Dialogue(Terminal& terminal, std::shared_ptr<Link> link, const resdefs::TerminalDefinition& definition,
           std::optional<Input> input);

  void attach(Task& task) override;
  void detach(Task& task) override;
  bool assign(AssignItem item, Bytes value) override;

  [[nodiscard]] Terminal& terminal() const { return terminal_; }
  [[nodiscard]] const ScreenFormat& format() const { return format_; }

  [[nodiscard]] const std::shared_ptr<Link>& link() const { return link_; }

  // Keeps `copy` up to date from here on, and shows it again whenever something else has covered the screen.
  void keepCopyIn(std::shared_ptr<ScreenCopy> copy);

  void send(Write write);
  void flush();

  // Has the terminal print what it shows at once, after what is held back. The screen stays as it is, so a task
  // that only prints keeps off it.
  void print(char control);

  // The input that the task has not had yet, else the next that the operator sends. Sets EIBAID and EIBCPOSN.
  std::string receive(Case letters);

  // Gives back the end of what was received, for the next receive.
  void keepRest(std::string data);

  // Every cell of the screen, at once. Sets EIBAID and EIBCPOSN.
  std::string readBuffer();

  // Shown on the last row of an empty screen when the task has ended, in place of its last write.
  void leaveNotice(const MessageRequest& message) { notice_ = message; }

  // For ASSIGN.
  void noteMap(unsigned rows, unsigned columns) { lastMap_ = {rows, columns}; }

  // What the last command with SET gave the program.
  LentBuffer setBuffer;

 protected:
  // The part of attach() that does not take the terminal.
  void bind(Task& task);
  [[nodiscard]] Task& task() const { return *task_; }

  // The way to the terminal and back. They fail when it is gone, or the task is cancelled.
  virtual bool transmit(const Write& write) { return link_->write(write); }
  virtual std::optional<Input> fetch(TerminalCommand command) { return link_->read(command, task_->cancellation()); }

 private:
  struct MapSize {
    unsigned rows;
    unsigned columns;
  };

  Input read(TerminalCommand command);
  [[noreturn]] void abandon();
  void showKey(const Input& input);
  std::string moveCursorBelowFarewell();
  void chooseLastWrite();
  void uncover();
  [[nodiscard]] std::optional<unsigned> halfword(AssignItem item) const;
  [[nodiscard]] std::optional<bool> feature(AssignItem item) const;

  Terminal& terminal_;
  std::shared_ptr<Link> link_;
  std::shared_ptr<ScreenCopy> copy_;
  const TerminalStatus described_;
  const ScreenFormat format_;
  const bool startedByInput_;
  Task* task_ = nullptr;
  std::optional<Input> unread_;
  std::optional<Write> held_;
  std::optional<MessageRequest> notice_;
  std::optional<MapSize> lastMap_;
  bool keyboardLocked_;
  bool hasWritten_ = false;
};

}  // namespace kova::monitor
