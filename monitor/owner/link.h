// The owner's end of a terminal's link to the monitor. One thread may wait in nextEvent() while another
// answers and starts; stop() is for any thread.
#pragma once

#include <optional>
#include <string>

#include "common/command_block.h"
#include "common/global_area.h"
#include "common/owner_install.h"
#include "common/term_link.h"
#include "common/trace_access.h"

namespace kova::owner {

// An event with its data, taken out of shared memory.
struct Event {
  TermEventKind kind;
  TerminalCommand command;
  char control;             // of a write
  std::string orders;       // of a write
  std::uint16_t maxLength;  // of a read's reply
};

// The constructor and install() throw std::runtime_error with what went wrong and what to do.
class Link {
 public:
  Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  // Ends the terminal's task and frees its id.
  ~Link();

  // The first of these that is free.
  OwnerInstallArea install(std::span<const Name<4>> candidates);

  // Nothing once stop() has been called or the monitor has gone.
  std::optional<Event> nextEvent();
  void stop() const { stopped_.post(); }

  void answer(std::string_view reply);

  // Hands over input that came while no task ran. False when the monitor does not take it.
  bool start(std::string_view input);

  [[nodiscard]] bool monitorIsAlive() const { return os::isAlive(monitor_); }
  // With which a terminal module can trace and log.
  [[nodiscard]] QrnTaskArea taskArea() const;
  [[nodiscard]] const QrnGlobalArea& globalArea() const { return *attachment_.taskArea().global.get(); }

 private:
  OwnerInstallArea askToInstall(Name<4> termId);
  [[nodiscard]] TermLink& link() const { return *block_.as<TermLink>(); }

  os::ProcessId monitor_;
  TraceAttachment attachment_;
  os::SharedBlock block_;
  os::SharedBlock reply_;
  os::Event eventPosted_;
  os::Event eventTaken_;
  os::Event replyReady_;
  os::Event replyTaken_;
  os::Mutex mutex_;
  os::Event stopped_;
  Name<4> termId_{};
};

}  // namespace kova::owner
