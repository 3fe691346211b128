// What all table programs have in common, mostly through CXPP.
#include "common/resdefs/program_definitions.h"
#include "common/resdefs/terminal_definitions.h"
#include "platform/base/text.h"
#include "tests/resdef/operator.h"
#include "tests/support/hosted/hosted_monitor.h"

namespace kova::test {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

// ZP00, ZP01 and so on, which follow all supplied programs.
void definePrograms(unsigned count) {
  std::string text;
  // Two digits keep the names in number order on the list for up to 100 programs. The lower-case
  // letters in the description show whether a screen has changed text that nobody typed.
  for (unsigned i = 0; i < count; ++i) text += "program ZP" + decimalDigits(i, 2) + " description=\"Mixed case\"\n";
  define(text);
}

class Tables : public testing::Test {
 protected:
  MonitorProcess monitor;
};

TEST_F(Tables, ADefinedTransactionRunsAtOnce) {
  Operator person(Choice::transactions);
  person.open(Action::add, "BRWS", "MINE");
  EXPECT_EQ(person.enter({{"Program", "QVIEWER"}}), "QRN4725I");
  EXPECT_THAT(person.press(Aid::pf3).press(Aid::pf3), Shows("Resource definitions"));
  EXPECT_EQ(person.enter({{"Choice", "9"}}), "QRN4390E");
  EXPECT_THAT(person.press(Aid::pf3), Shows("QRN4392I"));
  // The new transaction is started in the same monitor process that was running when it was added.
  EXPECT_THAT(person.run("BRWS"), Shows("ENTER COMMAND"));
  EXPECT_EQ(trimmed(person.press(Aid::pf3).run("CXPP").row(3)), "");
}

TEST_F(Tables, AnAddWithHelpOnItsFault) {
  // The terminal must not turn input into upper case, or "pay" would arrive as a valid name and
  // nothing would be refused.
  define("terminal LOWR upperCase=no");
  Operator person(Choice::programs, {.model = "LOWR"});
  person.open(Action::add, "pay", "grp1");
  EXPECT_EQ(person.enter(), "QRN4866E");
  const Place cursor = person.moveTo({8, 40}).cursor();
  EXPECT_THAT(person.press(Aid::pf1), Shows("Letters must be in upper case"));
  // Leaving the help restores the screen as it was, with the cursor where the operator had put it
  // and not on the field at fault.
  EXPECT_EQ(person.press(Aid::pf8).press(Aid::pf3).cursor(), cursor);
  EXPECT_EQ(person.inputAfter("Program name").highlight, stream::Highlight::reverse);

  EXPECT_EQ(person.enter({{"Program name", "PAYROLL"}}), "QRN4740I");
  // The group keeps its lower-case letters, unlike the program name, which is refused for them.
  const std::string added = padded("OPAYROLL     grp1    P", 65) + padded("\x20\x0C", 527);
  EXPECT_EQ(storedRecord("OPAY"), added);
  // ENTER with nothing changed since the add writes nothing and empties the name for the next
  // definition.
  EXPECT_EQ(person.enter(), "");
  EXPECT_EQ(person.inputAfter("Program name").text, "________");
  EXPECT_EQ(storedRecord("OPAY"), added);

  // A further ENTER after a change in the fields changes what was added.
  EXPECT_EQ(person.enter({{"Program name", "PAY2"}}), "QRN4740I");
  EXPECT_EQ(person.enter({{"Type", "M"}}), "QRN4741I");
  // The type follows the key: 1 byte for the kind, 12 for the name and 8 for the group put it at
  // 21.
  EXPECT_EQ(storedRecord("OPAY2")[21], 'M');
}

TEST_F(Tables, PagesOverlapByOneRow) {
  definePrograms(25);
  Operator person(Choice::programs);
  EXPECT_FALSE(person.shows("F7="));
  person.open(Action::search, "ZP");
  EXPECT_EQ(person.page(), "ZP00-ZP09 F7 F8");
  // A page has ten rows, and the next begins with the last row of the one before: 00 to 09, then
  // 09 to 18. The third ends early at 24, and a further F8 stays there.
  const std::pair<Aid, std::string_view> turns[] = {{Aid::pf8, "ZP09-ZP18 F7 F8"},
                                                    {Aid::pf8, "ZP18-ZP24 F7"},
                                                    {Aid::pf8, "ZP18-ZP24 F7"},
                                                    {Aid::clear, "ZP18-ZP24 F7"},
                                                    {Aid::pf7, "ZP09-ZP18 F7 F8"}};
  for (const auto& [key, page] : turns) {
    person.press(key);
    EXPECT_EQ(person.page(), page);
  }
  person.open(Action::search, "ZZ");
  // A search beyond the last name shows the last full page, ZP15 to ZP24, not an empty one.
  EXPECT_EQ(person.page(), "ZP15-ZP24 F7");

  const Place mark = person.moveTo({12, 2}).cursor();
  // F10 goes to the action bar, and a second F10 back to the place it came from.
  EXPECT_EQ(person.press(Aid::pf10).cursor(), (Place{1, 2}));
  EXPECT_EQ(person.press(Aid::pf10).cursor(), mark);
}

TEST_F(Tables, AFullLastFieldDoesNotLeadIntoTheActionBar) {
  Operator person(Choice::programs);
  // FULLNAME fills its field to the last position, where the cursor moves on by itself. It must
  // not end up in row 1, the action bar, where the next key would act on something else.
  EXPECT_NE(person.fill("Group . .", "FULLNAME").cursor().row, 1U);
  person.open(Action::add, "NEW", "FULLNAME");
  EXPECT_EQ(person.enter({{"Description", std::string(30, 'D')}}), "QRN4740I");
}

TEST_F(Tables, TheListRefusesWhatItCannotActOn) {
  Operator person(Choice::programs);
  EXPECT_EQ(person.enter(), "QRN4735E");
  // The first F1 explains the message, and its text points to a second F1 for the help on the
  // screen.
  EXPECT_THAT(person.press(Aid::pf1), Shows("press F1 again"));
  EXPECT_THAT(person.press(Aid::pf3).press(Aid::pf1), Shows("A list of definitions"));
  person.press(Aid::pf3);
  EXPECT_EQ(person.open(Action::view, "", "G"), "QRN4747E");
  EXPECT_EQ(person.open(Action::add, "NEW", ""), "QRN4745E");
  EXPECT_EQ(person.open(Action::add, "NEW", "*"), "QRN4744E");
  EXPECT_EQ(person.open(Action::add, "PROGEDIT", "KOVASYS"), "QRN4737E");
  EXPECT_EQ(person.open(Action::view, "PROGEDIT", "*"), "QRN4736E");
  // A wrong mark is reported before the choice is carried out, and the cursor goes to the row that
  // has it.
  EXPECT_EQ(person.mark(3, "X").open(Action::view, ""), "QRN4739E");
  EXPECT_EQ(person.cursor().row, Operator::kFirstListRow + 3);
  // A mark selects an existing entry, which adding cannot use, so the answer is the same as to an
  // ENTER with nothing chosen.
  EXPECT_EQ(person.mark(3).choose(Action::add), "QRN4735E");
}

TEST_F(Tables, MarkedEntriesAreDeletedOneByOneAfterAQuestion) {
  definePrograms(4);
  Operator person(Choice::programs);
  person.open(Action::search, "ZP");
  person.mark(0).mark(2).mark(3).choose(Action::erase);
  EXPECT_EQ(person.enter(), "QRN4734I");

  // The question was about ZP00, and must not count for the next.
  person.press(Aid::pf3);
  person.enter();
  EXPECT_EQ(person.value("Program name"), "ZP02");
  EXPECT_EQ(person.enter(), "QRN4734I");
  EXPECT_EQ(person.enter(), "QRN4742I");
  EXPECT_EQ(person.enter(), "");
  EXPECT_EQ(person.value("Program name"), "ZP03");
  // F12 gives up the remaining mark, so of four programs only ZP02 is gone.
  EXPECT_TRUE(person.press(Aid::pf12).shows("Search"));
  EXPECT_THAT(storedRecords("OZP"), SizeIs(3));
  EXPECT_THAT(storedRecords("OZP02"), IsEmpty());
}

TEST_F(Tables, AnUpperCasingTerminalChangesNothingThatWasNotTyped) {
  define("group lower\nprogram ZP00 description=\"Mixed case\"");
  Operator person(Choice::programs);
  person.open(Action::search, "ZP");
  EXPECT_EQ(person.enter(), "QRN4735E");
  EXPECT_THAT(person, Shows("Mixed case"));
  person.mark(0).choose(Action::update);
  // The typed p is stored as P, while the group and the description, which were shown but not
  // typed, keep their lower-case letters.
  EXPECT_EQ(person.enter({{"Resident", "p"}}), "QRN4741I");
  EXPECT_THAT(storedRecord("OZP00"), testing::StartsWith("OZP00        lower   PPMixed case"));
}

TEST_F(Tables, NobodyOverwritesAnothersChangeUnseen) {
  definePrograms(1);
  Operator first(Choice::programs);
  Operator second(Choice::programs);
  first.open(Action::update, "ZP00");
  second.open(Action::update, "ZP00");
  EXPECT_EQ(first.enter({{"Type", "M"}}), "QRN4741I");
  // Both operators opened the same record, and the first has changed it since. The second's D is
  // not stored; the screen shows the stored M instead, so the next change starts from there.
  EXPECT_EQ(second.enter({{"Type", "D"}}), "QRN4743E");
  EXPECT_EQ(second.value("Type"), "M");

  EXPECT_EQ(first.enter({{"Resident", "T"}}), "QRN4741I");
  // CLEAR reads the record again, so the first operator's T appears without a refusal.
  second.press(Aid::clear);
  EXPECT_EQ(second.value("Type") + second.value("Resident"), "MT");

  // The group is part of the key, so this moves the record. The second operator's screen still
  // refers to the old key, under which nothing is found any more.
  EXPECT_EQ(first.enter({{"Group", "OTHER"}}), "QRN4741I");
  EXPECT_EQ(storedRecord("OZP00").substr(13, 8), "OTHER   ");
  EXPECT_EQ(second.enter(), "QRN4736E");
}

TEST_F(Tables, AnothersChangeWithdrawsTheQuestionBeforeADelete) {
  definePrograms(1);
  Operator deleting(Choice::programs);
  Operator changing(Choice::programs);
  deleting.open(Action::erase, "ZP00");
  changing.open(Action::update, "ZP00");
  EXPECT_EQ(deleting.enter(), "QRN4734I");
  changing.enter({{"Type", "M"}});
  // This ENTER would have confirmed the deletion, but the record is no longer the one the question
  // was about. The refusal takes the question back, and the next ENTER only asks again.
  EXPECT_EQ(deleting.enter(), "QRN4743E");
  EXPECT_EQ(deleting.enter(), "QRN4734I");
  changing.enter({{"Type", "D"}});
  // Reading the changed record again with CLEAR also withdraws the question, so ENTER asks once
  // more and the program is still there at the end.
  deleting.press(Aid::clear);
  EXPECT_EQ(deleting.enter(), "QRN4734I");
  EXPECT_THAT(storedRecords("OZP00"), SizeIs(1));
}

// What a new work directory holds is what the screens would have written, so ENTER on a change screen with
// nothing changed goes on to the list, and writes nothing.
TEST_F(Tables, EveryStartingDefinitionPassesUnchanged) {
  struct Table {
    Choice choice;
    char kind;
    char variant;  // at the variant's place, or 0 where the kind has none
  };
  // Terminals and connections share the kind T and differ only in this byte, so each screen is
  // given just the records of its own variant.
  constexpr std::size_t kVariantAt = offsetof(resdefs::TerminalDefinition, variant);
  constexpr Table kTables[] = {{Choice::transactions, 'P', 0},  {Choice::programs, 'O', 0},
                               {Choice::files, 'F', 0},         {Choice::terminals, 'T', 'T'},
                               {Choice::connections, 'T', 'S'}, {Choice::queues, 'Q', 0}};
  std::size_t tried = 0;
  for (const Table& table : kTables) {
    Operator person(table.choice);
    for (const std::string& before : storedRecords(std::string(1, table.kind))) {
      if (table.variant != 0 && before[kVariantAt] != table.variant) continue;
      const std::string key = before.substr(0, sizeof(ResDefKey));
      SCOPED_TRACE(key);
      // In the key, the name is the 12 bytes after the kind, and the group is the rest from 13 on.
      person.open(Action::update, trimmed(key.substr(1, 12)), trimmed(key.substr(13)));
      EXPECT_EQ(person.enter(), "");
      EXPECT_EQ(storedRecord(key), before);
      if (!person.onList()) {
        ADD_FAILURE() << "Not back on the list:\n" << person;
        // Returns to the list after a failure, so that one bad definition does not spoil the check
        // of all that follow.
        person.press(Aid::pf3);
      }
      ++tried;
    }
  }
  // Guards against a loop that finds no records and so passes without checking anything.
  EXPECT_GT(tried, 50U);
}

TEST_F(Tables, ALookUpStaysWithinItsKind) {
  defineUser("ZUSER", "SECRET");
  Operator person(Choice::queues);
  // A user of this name is defined but no queue, and the search must not take the record of
  // another kind for a match.
  EXPECT_EQ(person.open(Action::view, "ZUSER"), "QRN4783E");
}

// The other task's write is not seen by the checks, and is committed while the change waits to write.
TEST(TableRace, AKeyThatIsTakenMeanwhileDoesNotLoseTheDefinition) {
  definePrograms(1);
  HostedMonitor monitor;
  Operator person(Choice::programs);
  person.open(Action::update, "ZP00");

  std::promise<void> written;
  std::promise<void> pressed;
  // The two promises fix the order: the rival's record is written, then ENTER is pressed, and only
  // then may the rival's task end. Were it to end earlier, the screen's checks would find the
  // record and refuse it before any write.
  auto other = monitor.start([&](command::Task& task) {
    auto rival = filledWith<resdefs::ProgramDefinition>(' ');
    rival.key = resdefs::makeKey(rival.kKind, "ZP00", "OTHER");
    task.write(resdefs::kDataSetName, rival.key, rival);
    written.set_value();
    pressed.get_future().wait();
  });
  written.get_future().wait();
  // Waiting for the answer here would never end: the screen waits for the other task, which itself
  // waits for the promise set on the next line.
  person.fill("Group", "OTHER").pressWithoutWaiting(Aid::enter);
  pressed.set_value();
  person.waitUntilUnlocked();
  EXPECT_EQ(other.get(), "");
  EXPECT_EQ(person.messageId(), "QRN4746E");
  // Moving to another group means a new key. As the new one could not be written, the old record
  // has to stay, beside the rival's.
  EXPECT_THAT(storedRecords("OZP00"), SizeIs(2));
}

TEST(TableState, AStrangeCommareaAndAStrangeSavedItemDoNoHarm) {
  definePrograms(1);
  define("program HAND\ntransaction HAND program=HAND");
  const auto hand = [](command::Task& task) {
    // The queue name is the transaction code and the terminal's id, the name under which the table
    // program looks for its saved state, so it meets these 700 bytes of x as well as the mostly
    // blank COMMAREA.
    task.writeItem(Name<8>("CXPP" + std::string(task.terminalId().view())), std::string(700, 'x'));
    auto state = filledWith<table::TblCommarea>(' ');
    state.tranId = "CXPP";
    state.mapName = "QRNPPT2";
    task.sendText("Ready");
    task.returnTo("CXPP", state);
  };
  HostedMonitor monitor({{"HAND", hand}});
  Operator person(Choice::programs);
  person.press(Aid::pf3).press(Aid::pf3).run("HAND").press(Aid::pf12);
  ASSERT_TRUE(person.onList());
  person.open(Action::update, "ZP00");
  EXPECT_EQ(person.enter({{"Type", "M"}}), "QRN4741I");
}

// The item is cut off just behind the image, so only its length tells that it is not to be trusted.
TEST(TableState, AShortSavedItemIsDroppedWhole) {
  definePrograms(1);
  HostedMonitor monitor;
  Operator person(Choice::programs);
  person.open(Action::update, "ZP00");
  const auto shorten = [queue = Name<8>("CXPP" + person.id())](command::Task& task) {
    Reserved<600> start;
    // The item is longer than the 600 bytes read, so the length condition is expected here.
    // Deleting the queue first makes the shortened copy item 1 again.
    task.readItem(queue, 1, start, Condition::lengErr);
    task.deleteQueue(queue);
    task.writeItem(queue, start);
  };
  ASSERT_EQ(monitor.run(shorten), "");
  // Without a usable image the program cannot tell whether the record has changed, so it refuses
  // as if it had and stores nothing. It shows the record anew, and the same change then goes
  // through.
  EXPECT_EQ(person.enter({{"Type", "M"}}), "QRN4743E");
  EXPECT_EQ(storedRecord("OZP00")[21], 'P');
  EXPECT_EQ(person.enter({{"Type", "M"}}), "QRN4741I");
}

TEST(TableState, AHandOverMayNameAnEntry) {
  define("program HAND\ntransaction HAND program=HAND");
  Name<12> name = "PROGEDIT";
  // Captured by reference, so the second run hands over the name that is set between the two runs.
  HostedMonitor monitor({{"HAND", [&name](command::Task& task) {
                            task.transfer("PROGEDIT",
                                          table::TblCommarea{.verb = table::kFromMenu, .entryName = {name}});
                          }}});
  EXPECT_THAT(Terminal().run("HAND"), Shows(": Maintain programs"));
  name = "NONE";
  EXPECT_THAT(Terminal().run("HAND"), Shows("QRN4736E"));
}

}  // namespace
}  // namespace kova::test
