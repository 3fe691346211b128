// Takes turns between the monitor and the operator of one terminal: it carries out a task's writes and
// reads, and starts a transaction with what is entered while no task runs. One thread.
#pragma once

#include "monitor/owner/inbox.h"

namespace kova::owner {

class Dialogue {
 public:
  Dialogue(Link& link, Display& display, Inbox& inbox) : link_(link), display_(display), inbox_(inbox) {}

  // Until the inbox is closed, or the monitor ends the terminal; true in the second case.
  bool run();

  // What the last task wrote, if that is a short message that the operator has had no time to read.
  [[nodiscard]] std::string lastWords();

 private:
  void handle(const Event& event);
  void write(const Event& event);
  void takeInput();
  void answer(const Input& input, std::uint16_t maxLength);
  void start(const Input& input);
  void show(std::string_view orders);
  void showWelcome();
  void leaveWelcome(Input& input);

  Link& link_;
  Display& display_;
  Inbox& inbox_;
  bool taskRuns_ = false;
  std::optional<std::uint16_t> awaitedReply_;  // its greatest length
  std::optional<Input> held_;                  // entered, and not yet passed on
  bool welcomeShown_ = false;
  bool enteredNothing_ = false;  // the last input was Enter alone
  bool writtenSinceInput_ = false;
};

}  // namespace kova::owner
