/*
 * Checks temporary and transient queues against a running monitor: numbering, recovery,
 * indirection, external files and triggers. Definitions are written to RESDEFS and committed, then
 * commands go through the fixture's unit. Results are compared as text, with the data read first
 * and the condition name after it, so an empty string means success with nothing to show.
 */
#include <gtest/gtest.h>

#include "common/resdefs/queue_definitions.h"
#include "tests/monitor_data/fixture.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

using Destination = resdefs::DestinationDefinition;
using resdefs::TemporaryQueueDefinition;
using resdefs::YesNo;

class QueueCommands : public DataFixture {
 protected:
  // A failed ASSERT_EQ leaves just this helper: the commit is skipped and the calling test carries
  // on with the failure recorded.
  template <class Definition>
  void defineQueue(std::string_view name, Definition queue) {
    queue.key = resdefs::makeKey(Definition::kKind, name, "TEST");
    const std::string record = textOf(queue);
    ASSERT_EQ(unit.run(Command::write, "F  R  L  D", "RESDEFS", {record, "", "", textOf(queue.key)}), "");
    // Ends the unit of work here, so that a later rollBack() in a test does not cover the
    // definition.
    unit.commit();
  }

  std::string add(std::string_view queue, const std::string& item) {
    return unit.run(Command::writeQueue, "F1    T  Q", queue, {item});
  }
  std::string item(std::string_view queue, std::uint16_t number) {
    // The two question marks reserve two bytes for the number of items, which the test then finds
    // in unit.fourth.
    return unit.read(Command::readQueue, "ILIN  T  Q", queue, "??", number);
  }
  std::string put(std::string_view queue, const std::string& record) {
    return unit.run(Command::writeQueue, "F1    1  Q", queue, {record});
  }
  std::string take(std::string_view queue) { return unit.read(Command::readQueue, "SL    1  Q", queue); }
};

TEST_F(QueueCommands, TemporaryItemsAreNumberedAndReadAgainInEitherStore) {
  // KEEPT001 comes under this definition by its first four letters and PLAIN under none, so the
  // same steps run with and without recovery.
  defineQueue("KEEP", TemporaryQueueDefinition{.recoverable = YesNo::yes});
  for (const char* queue : {"PLAIN", "KEEPT001"}) {
    SCOPED_TRACE(queue);
    EXPECT_EQ(item(queue, 1), "QIDERR");
    EXPECT_EQ(add(queue, ""), "LENGERR");
    EXPECT_EQ(add(queue, "one"), "");
    // The third operand gets the new item's number. It is 2 although this is the third write,
    // because the empty one was refused and took no number.
    EXPECT_EQ(unit.issue(Command::writeQueue, "F1I      Q", queue, {"two", "", "??"}).operands[2], textOf(Be16(2)));
    EXPECT_EQ(unit.run(Command::writeQueue, "F1I  1   Q", queue, {"first", "", textOf(Be16(1))}), "");
    // The queue holds two items, so item 3 cannot be rewritten.
    EXPECT_EQ(unit.run(Command::writeQueue, "F1I  1   Q", queue, {"third", "", textOf(Be16(3))}), "ITEMERR");
    EXPECT_EQ(item(queue, 1), "first");
    EXPECT_EQ(unit.fourth, textOf(Be16(2)));
    // Item 1 was read last, so this is item 2. Of its three bytes two fit the room of 2, and
    // read() puts the condition right after them: "tw" and "LENGERR".
    EXPECT_EQ(unit.read(Command::readQueue, "ILN   T  Q", queue, "", 0, 2), "twLENGERR");
    EXPECT_EQ(unit.read(Command::readQueue, "IL    T  Q", queue), "ITEMERR");
    EXPECT_EQ(unit.run(Command::deleteQueue, "         Q", queue), "");
    EXPECT_EQ(unit.run(Command::deleteQueue, "         Q", queue), "QIDERR");
    EXPECT_EQ(add(queue, "anew"), "");
    // With S in the first position the command answers with a pointer, and ONECMD copies the data
    // into its place, so the text arrives as in the other reads.
    EXPECT_EQ(unit.read(Command::readQueue, "SLN      Q", queue), "anew");
  }
}

// KFAR1 fits both K and KFAR, and SYSIDERR shows that the longer prefix decides. The name KEPT is
// used for a temporary queue, recoverable through K, and for a transient one with its own
// definition; the two do not mix.
TEST_F(QueueCommands, OnlyRecoverableQueuesFollowTheUnitOfWorkAndOutlastTheMonitor) {
  defineQueue("K", TemporaryQueueDefinition{.recoverable = YesNo::yes});
  defineQueue("KFAR", TemporaryQueueDefinition{.remoteSystem = "AWAY"});
  defineQueue("KEPT", Destination{.type = Destination::Type::local, .recoverable = YesNo::yes});
  EXPECT_EQ(add("KFAR1", "x"), "SYSIDERR");
  EXPECT_EQ(add("KEPT", "committed"), "");
  for (const char* record : {"a", "b"}) EXPECT_EQ(put("KEPT", record), "");
  unit.commit();
  // Adding the two conditions checks both at once: the sum is empty only if both writes went well.
  EXPECT_EQ(add("KEPT", "undone") + add("PLAIN", "stays"), "");
  // Reading a transient record removes it. The rollback must put "a" back, which the last loop
  // proves by getting it first.
  EXPECT_EQ(take("KEPT"), "a");
  unit.rollBack();
  EXPECT_EQ(item("PLAIN", 1), "stays");
  // Leaves no unit open across the restart, so the next command does not carry a token from the
  // monitor that was killed.
  unit.commit();

  restart();
  EXPECT_EQ(item("PLAIN", 1), "QIDERR");
  EXPECT_EQ(item("KEPT", 1), "committed");
  EXPECT_EQ(item("KEPT", 2), "ITEMERR");
  for (const char* expected : {"a", "b", "QZERO"}) EXPECT_EQ(take("KEPT"), expected);
}

TEST_F(QueueCommands, TransientRecordsGoWhereTheDefinitionsLead) {
  defineQueue("REAL", Destination{.type = Destination::Type::local});
  defineQueue("VIA", Destination{.type = Destination::Type::indirect, .indirectQueue = "REAL"});
  // An indirect queue that leads back to itself never reaches a real one, and is reported like an
  // unknown name.
  defineQueue("LOOP", Destination{.type = Destination::Type::indirect, .indirectQueue = "LOOP"});
  defineQueue("LOG", Destination{.type = Destination::Type::external});
  EXPECT_EQ(put("NOPE", "x"), "QIDERR");
  EXPECT_EQ(put("LOOP", "x"), "QIDERR");
  EXPECT_EQ(put("VIA", "one"), "");
  EXPECT_EQ(put("REAL", "two"), "");
  EXPECT_EQ(take("REAL"), "one");
  // Deleting through VIA empties REAL: "two" was still waiting there, yet the next read finds
  // nothing.
  EXPECT_EQ(unit.run(Command::deleteQueue, "      1  Q", "VIA"), "");
  EXPECT_EQ(take("REAL"), "QZERO");
  EXPECT_EQ(unit.run(Command::setTdQueue, " D   T", "REAL"), "");
  EXPECT_EQ(put("VIA", "x"), "DISABLED");
  // Each placeholder is four bytes long, the size of the fullword that replaces it.
  EXPECT_EQ(unit.issue(Command::inquireTdQueue, "53   T", "REAL", {"????", "????"}).operands,
            (Texts{fullword(Cvda::intra), fullword(Cvda::disabled)}));
  EXPECT_EQ(put("LOG", "for the operator   "), "");
  EXPECT_TRUE(monitor->waitForLog("LOG: for the operator\n"));
}

TEST_F(QueueCommands, ExternalQueuesReadWhatTheyWroteInEachFormat) {
  using Format = Destination::RecordFormat;
  using Medium = Destination::Medium;
  const struct {
    std::string name;
    Format format;
    Medium medium;
    std::string content;
  } cases[] = {{"F", Format::fixed, Medium::file, "onetwo"},
               {"V", Format::variable, Medium::file, {"\3\0one\3\0two", 10}},
               {"S", Format::variable, Medium::stream, "one\ntwo\n"}};
  for (const auto& [name, format, medium, content] : cases) {
    // The output and the input queue share one path, so what one writes the other reads back.
    Destination queue{.type = Destination::Type::external,
                      .recordLength = 3,
                      .recordFormat = format,
                      .medium = medium,
                      .direction = Destination::Direction::output,
                      .path = Name<40>(name + ".TXT")};
    defineQueue(name + "OUT", queue);
    queue.direction = Destination::Direction::input;
    defineQueue(name + "IN", queue);
    // Nothing has been written yet. Once the output queue has made the file, the reads below
    // succeed without an explicit open.
    EXPECT_EQ(take(name + "IN"), "NOTOPEN");
    for (const char* record : {"one", "two"}) EXPECT_EQ(put(name + "OUT", record), "");
    EXPECT_EQ(put(name + "OUT", "three"), "LENGERR");
    EXPECT_EQ(put(name + "IN", "one"), "INVREQ");
    EXPECT_EQ(readFile(workPath(name + ".TXT")), content);
    for (const char* expected : {"one", "two", "QZERO"}) EXPECT_EQ(take(name + "IN"), expected);
    EXPECT_EQ(unit.run(Command::setTdQueue, "C    T", name + "IN"), "");
    EXPECT_EQ(take(name + "IN"), "NOTOPEN");
    // Opening again starts from the beginning, so "one" comes back although the queue had been
    // read to its end.
    EXPECT_EQ(unit.run(Command::setTdQueue, "O    T", name + "IN"), "");
    EXPECT_EQ(take(name + "IN"), "one");
  }
}

TEST_F(QueueCommands, ATriggerStartsItsTransactionEachTimeTheCommittedLevelIsReached) {
  defineQueue("WORK", Destination{.type = Destination::Type::local,
                                  .recoverable = YesNo::yes,
                                  .triggerLevel = 2,
                                  .triggerTransaction = "DRAN"});
  defineQueue("LOG", Destination{.type = Destination::Type::external});
  for (const std::string batch : {"ab", "cd"}) {
    for (const char record : batch) {
      // Committing after each record takes the level to 1 and then to 2, where the transaction
      // starts. The second batch can trigger again only because the first was drained, so its log
      // line is awaited before going on.
      EXPECT_EQ(put("WORK", {record}), "");
      unit.commit();
    }
    EXPECT_TRUE(monitor->waitForLog("LOG: QD" + batch + "\n"));
  }
}

}  // namespace
}  // namespace kova::test
