// The terminals that are defined or have an owner. A Terminal, once made, lasts as long as the table, so
// that no module is left with the address of an entry that has gone. Any thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "common/owner_install.h"
#include "monitor/terminal/terminal.h"
#include "platform/files/module.h"

namespace kova::monitor {

class TerminalTable {
 public:
  // Throws std::runtime_error when the terminal client cannot be loaded.
  explicit TerminalTable(Monitor& monitor);

  // Null unless the terminal is defined or has an owner.
  Terminal* find(Name<4> termId);

  // Without a look at the definitions: null unless the terminal has been installed or found before.
  Terminal* findKnown(Name<4> termId);
  std::vector<Terminal*> known();

  // Those that `find` finds, in the order of their ids.
  std::vector<TerminalStatus> list();

  // Both answer in the area.
  void installPseudoTerminal(EpiInstallArea& area);
  void installOwnedTerminal(OwnerInstallArea& area);

 private:
  std::optional<resdefs::TerminalDefinition> definitionOf(Name<4> termId);
  Terminal& obtain(const resdefs::TerminalDefinition& definition);
  InstallResult installLike(EpiInstallArea& area, resdefs::TerminalDefinition model);
  InstallResult install(EpiInstallArea& area, const resdefs::TerminalDefinition& definition);

  Monitor& monitor_;
  os::Module clientModule_;
  Link::Client* client_ = nullptr;
  std::mutex mutex_;
  std::map<Name<4>, std::unique_ptr<Terminal>> terminals_;
};

}  // namespace kova::monitor
