// A person at the definition screens, and a look into the definitions file behind them.
#pragma once

#include <optional>
#include <vector>

#include "resdef/table/commarea.h"
#include "tests/support/monitor/monitor.h"
#include "tests/support/terminal/terminal.h"

namespace kova::test {

using table::Action;

// The choices of the menu.
enum class Choice { transactions = 1, programs, files, terminals, connections, queues, conversions, settings };

// What to type after each caption.
using Entries = std::vector<std::pair<std::string_view, std::string_view>>;

// A screen with these entries gets this message, and the cursor in the field after that caption.
struct Refusal {
  Entries entries;
  std::string_view message;
  std::string_view cursorAfter{};
};

class Operator : public Terminal {
 public:
  static constexpr unsigned kFirstListRow = 11;

  explicit Operator(Choice choice, const TerminalChoice& terminal = {});

  // These press ENTER, and return the id of the message that comes, if any.
  std::string enter(const Entries& entries = {});
  std::string choose(Action action, const Entries& entries = {});
  std::string open(Action action, std::string_view name, std::string_view group = "");

  // The same for another key.
  std::string hit(Aid key);

  // Rows count from 0.
  Operator& mark(unsigned row, std::string_view with = "/");

  // Tries each, and then puts back what was on the screen.
  void expectRefusals(const std::vector<Refusal>& refusals);

  [[nodiscard]] std::string messageId() const;
  [[nodiscard]] bool onList() const { return shows("Search"); }

  // The names in the first and the last filled row, and the paging keys on offer: "A-J F8".
  [[nodiscard]] std::string page() const;

  // Of the field after a caption, whether it takes input or not; without underscores at its end.
  [[nodiscard]] std::string value(std::string_view caption) const;
};

// The records whose keys begin so, each as long as it is stored.
std::vector<std::string> storedRecords(std::string_view keyStart);

// The one record whose key begins so; throws unless there is exactly one.
std::string storedRecord(std::string_view keyStart);

// "41 42 FF".
std::string hexAt(std::string_view record, std::size_t offset, std::size_t count);

// Beside any record that has its key.
void storeRecord(const ResDefRecord& record);

ResDefRecord tcpConnection(std::string_view name, resdefs::Group group);

}  // namespace kova::test
