// The monitor's end of the link to a terminal's owner. Writes and reads go through the terminal client;
// the events that it does not know are posted here. One thread at a time, but for `ownerIsGone`.
#pragma once

#include <optional>
#include <stop_token>
#include <vector>

#include "common/command_block.h"
#include "common/term_link.h"
#include "monitor/terminal/input.h"
#include "platform/ipc/memory.h"

namespace kova::monitor {

// The longest data stream, either way.
inline constexpr std::size_t kMaxStreamSize = 32767;

enum class EndReason : std::uint16_t { released = 1, monitorStopped = 2 };

struct Write {
  TerminalCommand command = TerminalCommand::write;
  char control = ' ';
  std::string orders;
};

class Link {
 public:
  using Client = std::uint32_t(TermReq*);

  // `block` holds a TermLink.
  Link(os::SharedBlock block, os::ProcessId owner, bool isPseudoTerminal, Client& client);

  [[nodiscard]] Far<TermLink> address() const { return block_.address<TermLink>(); }
  [[nodiscard]] bool isPseudoTerminal() const { return isPseudoTerminal_; }

  // It has ended, or has said that it no longer serves the terminal.
  [[nodiscard]] bool ownerIsGone() const;

  // On whose behalf the requests that follow are made.
  void serve(const WJXEIBLK& task);

  // These fail when the owner is gone; a read also when it is cancelled.
  bool write(const Write& write);
  std::optional<Input> read(TerminalCommand command, const std::stop_token& cancellation);
  bool announce(TermEventKind kind);

  // Waits only briefly for the owner, who may have stopped listening.
  void announceEnd(EndReason reason);

 private:
  Status post(const TermEvent& event, bool patient);

  os::SharedBlock block_;
  TermLink& shared_;
  os::ProcessId owner_;
  bool isPseudoTerminal_;
  Client& client_;
  TermReq request_{};
  std::vector<Byte> readBuffer_;
  Loan readBufferLoan_;
};

}  // namespace kova::monitor
