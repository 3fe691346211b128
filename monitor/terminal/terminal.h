// One terminal: its entry, its owner while it has one, and whose turn it is. It runs one task at a time;
// input and starts that come meanwhile wait. Any thread.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "common/install_result.h"
#include "common/resdefs/terminal_definitions.h"
#include "monitor/core/task.h"
#include "monitor/terminal/link.h"

namespace kova::monitor {

inline constexpr Name<4> kAbendTerminalLost = "ATNI";

struct TerminalStatus {
  resdefs::TerminalDefinition definition;
  bool acquired = false;
  bool isPseudoTerminal = false;
  bool inService = true;
  bool acceptsStarts = true;
  Name<4> transaction = "";      // the one that is running
  Name<4> nextTransaction = "";  // of a pseudo-conversation

  [[nodiscard]] Name<4> termId() const { return Name<4>(definition.key.name); }
  [[nodiscard]] Name<8> netName() const { return definition.netName.empty() ? Name<8>(termId()) : definition.netName; }
};

class Terminal {
 public:
  // What a task leaves on the screen.
  enum class Screen { untouched, written, notice };

  Terminal(Monitor& monitor, const resdefs::TerminalDefinition& definition);

  [[nodiscard]] Far<TerminalEntry> entry() const { return entryLoan_.address<TerminalEntry>(); }
  [[nodiscard]] TerminalStatus status();

  // Takes a changed definition, unless the terminal has an owner.
  void redefine(const resdefs::TerminalDefinition& definition);

  InstallResult acquire(const resdefs::TerminalDefinition& definition, std::shared_ptr<Link> link);

  // Ends the terminal: now, or when its task has ended. Waits for the owner to hear of it.
  void release(EndReason reason);

  // If the owner is gone, ends the task and frees the terminal.
  void checkOwner();

  // An attention key that no task has asked for. False when the terminal cannot take it.
  bool accept(Input input);

  // Runs a start that is due, if the terminal is free for it.
  void offerStarts();

  void setInService(bool inService);
  void setAcceptsStarts(bool accepts);
  void purgeTask();

  // For a dialogue that is made of several started tasks: a key pressed between two is input for the second.
  void reserveForStarts(bool reserved);

  // For the task's Dialogue.
  void taskBegins(Task& task);
  // `farewell` is the plain text, if any, below which the task leaves the cursor.
  void taskEnds(Task& task, bool startedByInput, Screen screen, std::string farewell);
  void comeFree();

 private:
  // These are called with the mutex held.
  void describe(const resdefs::TerminalDefinition& definition);
  void dropOwner();
  void dropOwnerIfGone();
  void end(std::unique_lock<std::mutex>& lock);
  void advance();
  TaskStart startFor(Input& input);
  void run(TaskStart start, std::optional<Input> input);

  Monitor& monitor_;
  TerminalEntry entry_{};
  Loan entryLoan_{bytesOf(entry_)};

  std::mutex mutex_;
  std::condition_variable ownerDropped_;
  resdefs::TerminalDefinition definition_{};
  std::shared_ptr<Link> link_;
  bool busy_ = false;  // from the start of a task until the owner has heard of its end
  Task* task_ = nullptr;
  std::optional<EndReason> ending_;
  std::optional<Input> waitingInput_;
  std::optional<NextTransaction> next_;
  User user_;
  bool showsNotice_ = false;
  std::string farewell_;
  bool reservedForStarts_ = false;
};

}  // namespace kova::monitor
