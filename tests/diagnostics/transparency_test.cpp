// The supplied transactions look the same whether they are watched or not.
#include <future>

#include "tests/diagnostics/fixture.h"

namespace kova::test {
namespace {

// What a terminal shows after each key, with its cursor and the colour and state of the field there.
using Trail = std::vector<std::string>;

// `settle` gets the terminal past whatever stands between a key and the transaction's answer.
Trail useSuppliedTransactions(Terminal& terminal, const std::function<void()>& settle) {
  Trail trail;
  const auto note = [&](Terminal&) {
    settle();
    const ScreenField field = terminal.fieldAt(terminal.cursor());
    trail.push_back(terminal.text() + testing::PrintToString(terminal.cursor()) + static_cast<char>(field.colour) +
                    testing::PrintToString(field.modified));
  };
  note(terminal.run("CEBR NOTES"));
  note(terminal.type("BOTTOM").press(Aid::enter));
  for (const Aid key : {Aid::pf2, Aid::pf7, Aid::pf3}) note(terminal.press(key));
  note(terminal.run("CEDA"));
  note(terminal.type("2").press(Aid::enter));
  for (const Aid key : {Aid::pf8, Aid::pf1, Aid::pf3, Aid::pf7, Aid::pf3, Aid::pf3}) note(terminal.press(key));
  EXPECT_THAT(terminal, Shows("QRN4392I"));
  return trail;
}

class Transparency : public testing::Test {
 protected:
  Transparency() {
    monitor.run([](Task& task) {
      for (int item = 0; item < 30; ++item) task.writeItem("NOTES", "Note " + std::to_string(item));
    });
    unwatched = useSuppliedTransactions(terminal, [] {});
  }

  HostedMonitor monitor = monitorWith({{"LAST", [](Task&) {}}});
  Terminal terminal;
  Trail unwatched;
};

TEST_F(Transparency, AtTheSameTerminal) {
  terminal.run("CEDF");
  const auto stepOn = [this] {
    while (terminal.shows("ENTER: CONTINUE")) terminal.press(Aid::enter);
  };
  EXPECT_EQ(useSuppliedTransactions(terminal, stepOn), unwatched);
}

TEST_F(Transparency, FromASecondTerminal) {
  Terminal watcher;
  watcher.run("CEDF " + terminal.id());
  auto displays = std::async(std::launch::async, [&watcher] {
    int count = 0;
    for (; !watcher.waitUntilAsked().shows("TRANSACTION: LAST"); ++count) watcher.press(Aid::enter);
    watcher.press(Aid::pf3).waitFor("QRN2007I");
    return count;
  });
  EXPECT_EQ(useSuppliedTransactions(terminal, [] {}), unwatched);
  terminal.run("LAST");
  EXPECT_GT(displays.get(), 100);
}

}  // namespace
}  // namespace kova::test
