/*
 * Holds the terminals by id and installs owners on them. Lookups join two sources: the terminals
 * already made, and the definitions, from which obtain makes a terminal when it is first needed.
 * Installing goes from a choice of name and definition, through the checks in install, to
 * Terminal::acquire, and the outcome is written into the caller's area. Entries stay in the table
 * when their owner leaves, so pointers handed out hold for as long as the table does.
 */
#include "monitor/terminal/terminal_table.h"

#include <stdexcept>

#include "monitor/core/definitions.h"
#include "monitor/core/monitor.h"
#include "monitor/startup/start_up.h"
#include "platform/base/text.h"

namespace kova::monitor {
namespace {

using resdefs::TerminalDefinition;

// As many as a 12-bit buffer address can name.
constexpr unsigned kMaxCells = 4096;

// Pseudo-terminals that ask for no id are V001, V002 and so on.
constexpr std::string_view kInventedIdPrefix = "V";
constexpr unsigned kInventedIds = 999;

TerminalDefinition standardDisplay() {
  TerminalDefinition display{
      .type = TerminalType::video, .characterSet = 697, .codePage = 850, .rows = 24, .columns = 80};
  display.colour.set(true);
  display.highlight.set(true);
  display.upperCase.set(true);
  return display;
}

// A terminal without a definition of its own is in no group.
TerminalDefinition renamed(TerminalDefinition model, Name<4> termId) {
  model.key = resdefs::makeKey(resdefs::Kind::terminal, termId.view());
  // The net name is cleared so that terminals made from one model do not share it.
  model.netName = Name<8>::blank();
  return model;
}

void answer(EpiInstallArea& area, InstallResult result) { area.result = static_cast<std::uint16_t>(result); }

}  // namespace

TerminalTable::TerminalTable(Monitor& monitor) : monitor_(monitor) {
  if (clientModule_.load("TERMCLNT") == Status::ok) client_ = clientModule_.entry<Link::Client>("_TERMCLNT");
  // install dereferences client_ without a test, so a table without it must not come into being.
  if (client_ == nullptr) {
    throw std::runtime_error("cannot load TERMCLNT.DLL (" + clientModule_.problem() +
                             "). Build or install KOVA again.");
  }
}

std::optional<TerminalDefinition> TerminalTable::definitionOf(Name<4> termId) {
  return termId.empty() ? std::nullopt : monitor_.definitions().find<TerminalDefinition>(termId.view());
}

// A terminal with an owner is returned as it stands, even without a definition. Any other needs
// one, which is applied again so that changes to it take effect. An invented id such as V001 is
// thus no longer found once its owner has left.
Terminal* TerminalTable::find(Name<4> termId) {
  if (Terminal* terminal = findKnown(termId); terminal != nullptr && terminal->status().acquired) return terminal;
  const auto definition = definitionOf(termId);
  if (!definition) return nullptr;
  Terminal& terminal = obtain(*definition);
  terminal.redefine(*definition);
  return &terminal;
}

Terminal* TerminalTable::findKnown(Name<4> termId) {
  const std::lock_guard lock(mutex_);
  const auto found = terminals_.find(termId);
  // The lock covers the lookup alone. Callers use the terminal after it is released, so the
  // table's mutex is not held while they wait for the terminal's own.
  return found == terminals_.end() ? nullptr : found->second.get();
}

std::vector<Terminal*> TerminalTable::known() {
  const std::lock_guard lock(mutex_);
  std::vector<Terminal*> all;
  all.reserve(terminals_.size());
  for (const auto& [termId, terminal] : terminals_) all.push_back(terminal.get());
  return all;
}

std::vector<TerminalStatus> TerminalTable::list() {
  // Makes a terminal for each definition first, so that those nobody has used yet are listed too.
  for (const TerminalDefinition& definition : monitor_.definitions().all<TerminalDefinition>()) obtain(definition);
  std::vector<TerminalStatus> listed;
  for (Terminal* terminal : known()) {
    // find leaves out terminals that have neither an owner nor a definition, such as invented ones
    // that are free again.
    if (find(terminal->status().termId()) != nullptr) listed.push_back(terminal->status());
  }
  return listed;
}

Terminal& TerminalTable::obtain(const TerminalDefinition& definition) {
  const std::lock_guard lock(mutex_);
  // The lookup inserts an empty pointer for a new id, and the lock is kept until it is filled, so
  // two callers cannot make the same terminal twice.
  std::unique_ptr<Terminal>& terminal = terminals_[Name<4>(definition.key.name)];
  if (!terminal) terminal = std::make_unique<Terminal>(monitor_, definition);
  return *terminal;
}

void TerminalTable::installPseudoTerminal(EpiInstallArea& area) {
  switch (area.naming) {
    case EpiInstallArea::Naming::anonymous: return answer(area, installLike(area, standardDisplay()));
    case EpiInstallArea::Naming::byModel: {
      const auto model = definitionOf(Name<4>(area.model.text()));
      return answer(area, model ? installLike(area, *model) : InstallResult::unknownTerminal);
    }
    case EpiInstallArea::Naming::byId: {
      // The id ends at its first null. An empty one leaves the switch and is answered with
      // badRequest.
      const Name<4> termId(upTo(area.termId.view(), '\0'));
      if (termId.empty()) break;
      // A definition of the id itself goes before any model in the request, and only such a
      // terminal is initialised after installing.
      if (const auto own = definitionOf(termId)) {
        const InstallResult result = install(area, *own);
        if (result == InstallResult::installed) initialiseTerminal(monitor_, termId);
        return answer(area, result);
      }
      // Without a model the standard display serves; a model that is named but not defined gives
      // unknownTerminal.
      const auto model = area.model.empty() ? standardDisplay() : definitionOf(Name<4>(area.model.text()));
      return answer(area, model ? install(area, renamed(*model, termId)) : InstallResult::unknownTerminal);
    }
  }
  answer(area, InstallResult::badRequest);
}

void TerminalTable::installOwnedTerminal(OwnerInstallArea& area) {
  const auto definition = definitionOf(area.request.termId);
  if (!definition) return answer(area.request, InstallResult::unknownTerminal);
  area.definition = *definition;
  const InstallResult result = install(area.request, *definition);
  // Cleared whatever the result, so that the area holds keys only if this installation supplied
  // them.
  area.keyboard = {};
  if (const auto keys =
          result == InstallResult::installed ? initialiseTerminal(monitor_, area.request.termId).keys : std::nullopt) {
    area.keyboard.key.kind = resdefs::Kind::keyboard;
    area.keyboard.keys = *keys;
  }
  // The result is written last, when the definition and the keyboard are already in place.
  answer(area.request, result);
}

// Tries the invented ids in turn: with V001 taken, V002 is next. Ids that have a definition are
// passed over as well, because find knows them.
InstallResult TerminalTable::installLike(EpiInstallArea& area, TerminalDefinition model) {
  for (unsigned number = 1; number <= kInventedIds; ++number) {
    const Name<4> termId(std::string(kInventedIdPrefix) + decimalDigits(number, 3));
    if (find(termId) != nullptr) continue;
    const InstallResult result = install(area, renamed(model, termId));
    // Another caller may take the id after find, and a free one may have been left out of service;
    // both mean trying the next. Other results, such as tooLarge, would be the same for any id and
    // are returned at once.
    if (result != InstallResult::inUse && result != InstallResult::outOfService) return result;
  }
  return InstallResult::inUse;
}

InstallResult TerminalTable::install(EpiInstallArea& area, const TerminalDefinition& definition) {
  const unsigned cells = unsigned{definition.rows} * definition.columns;
  // 24 rows of 80 columns make 1920 cells and pass; 64 by 64 is exactly the limit of 4096; 62 by
  // 160 makes 9920 and is refused.
  if (cells > kMaxCells) return InstallResult::tooLarge;
  auto block = os::SharedBlock::get(area.link.as());
  // The link has to be the start of its shared block, not some place inside it.
  if (cells == 0 || !block || block->address<TermLink>() != area.link || block->as<TermLink>() == nullptr) {
    return InstallResult::badRequest;
  }
  auto link = std::make_shared<Link>(*std::move(block), area.owner,
                                     area.function == EpiInstallArea::Function::pseudoTerminal, *client_);
  // Checked before obtain, so a caller that is already gone leaves no new entry in the table.
  if (link->ownerIsGone()) return InstallResult::badRequest;

  const InstallResult result = obtain(definition).acquire(definition, std::move(link));
  // On failure the fields below keep what the caller had in them.
  if (result != InstallResult::installed) return result;
  // Worked out through TerminalStatus so that the area gets the same names as the terminal's
  // entry, with the id standing in for a missing net name.
  const TerminalStatus described{definition};
  area.termId = described.termId();
  area.netName = described.netName();
  area.rows = definition.rows;
  area.columns = definition.columns;
  area.maxData = kMaxStreamSize;
  area.colour = definition.colour.isOn() ? EpiInstallArea::Colour::present : EpiInstallArea::Colour::absent;
  area.highlight = definition.highlight.isOn() ? EpiInstallArea::Highlight::present : EpiInstallArea::Highlight::absent;
  return result;
}

}  // namespace kova::monitor
