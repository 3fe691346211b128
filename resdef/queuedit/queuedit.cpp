// QUEUEDIT, the transaction CXTS: maintains the definitions of temporary-storage queues.

#include "common/resdefs/queue_definitions.h"
#include "maps/tables.h"
#include "resdef/table/dialogue.h"
#include "resdef/table/grouped_table.h"

namespace kova::queuedit {
namespace {

using namespace table;
using resdefs::TemporaryQueueDefinition;
using resdefs::YesNo;

constexpr MessageId kLengthsDiffer = "QRN4598E";
constexpr MessageId kNoName = "QRN4785E";
constexpr MessageId kNoSuchConnection = "QRN4791E";
constexpr MessageId kBadRecoverable = "QRN4796E";
constexpr MessageId kBlankInName = "QRN4868E";
constexpr MessageId kRemoteNameAlone = "QRN4873E";

// One blank fill clears the whole form, as there are characters and nothing else in it.
struct Values {
  Name<8> name;
  resdefs::Group group;
  char recoverable;
  Name<4> remoteSystem;
  Name<8> remoteName;
  resdefs::Description description;
};

// Differs from the other tables mainly in its checks: the remote system must be a known
// connection, and the remote name must be as long as the queue's own.
class Queues : public GroupedTable {
 public:
  static constexpr Rules kRules{
      .transaction = "CXTS",
      .kind = TemporaryQueueDefinition::kKind,
      .listMap = maps::QueueList::kMap,
      .detailMap = maps::QueueDetail::kMap,
      .descriptionOffset = offsetof(TemporaryQueueDefinition, description),
      .messages = {.confirmDelete = "QRN4781I",
                   .nothingSelected = "QRN4782E",
                   .notFound = "QRN4783E",
                   .exists = "QRN4784E",
                   .badMark = "QRN4786E",
                   .added = "QRN4787I",
                   .changed = "QRN4788I",
                   .deleted = "QRN4789I",
                   .changedMeanwhile = "QRN4790E",
                   .gone = "QRN4592E",
                   .keyTaken = "QRN4794E",
                   .badGroup = "QRN4792E",
                   .groupMissing = "QRN4793E",
                   .nameMissing = "QRN4795E"},
      .listMessageAttribute = Attribute::inputBrightModified,
  };

  struct SaveArea {
    Image image;
    Reserved<2> reserved;
    Le16 cursor;
    std::array<FieldStyle, 12> marks;
  };
  // The sum is 592 for the image, 2 reserved, 2 for the cursor and 36 for 12 marks of 3 bytes. The
  // reserved bytes sit before the cursor, so they cannot be dropped without moving it.
  static_assert(sizeof(SaveArea) == 632);

  using GroupedTable::GroupedTable;

 private:
  Value nameField() override { return values_.name; }
  Value groupField() override { return values_.group; }

  void layOutList(Screen& screen) override { layOutListAs<maps::QueueList>(screen); }

  void layOutDetail(Screen& screen) override {
    auto& map = screen.use<maps::QueueDetail>();
    screen.input(values_.name, map.name, Input::addOnly);
    screen.input(values_.group, map.group);
    screen.input(values_.recoverable, map.recoverable);
    screen.input(values_.remoteSystem, map.remoteSystem);
    screen.input(values_.remoteName, map.remoteName);
    screen.input(values_.description, map.description);
  }

  void setDefaults() override {
    values_ = filledWith<Values>(' ');
    // The letter is looked up from the value and not written out, so the default follows the table
    // of choices.
    values_.recoverable = recoverable_.letterOf(YesNo::no);
  }

  // Sets every field of Values itself, with the name and group coming through showKey; nothing is
  // blanked first, so a new field must be added here too.
  void load(const ResDefRecord& record) override {
    const auto& queue = record.as<TemporaryQueueDefinition>();
    showKey(queue.key);
    // A stored value without a letter is shown as not recoverable, the same as the default for a
    // new queue.
    values_.recoverable = recoverable_.letterOf(queue.recoverable, recoverable_.letterOf(YesNo::no));
    putText(values_.remoteSystem, queue.remoteSystem);
    putText(values_.remoteName, queue.remoteName);
    putText(values_.description, queue.description);
  }

  // The order of the checks decides which message is shown, because the rule for the winner
  // changes on the way. The record is completed even after a fault, so report must be consulted
  // before it is used.
  ResDefRecord check() override {
    auto queue = filledWith<TemporaryQueueDefinition>(' ');
    report.markUsually(Video::reverseIfEmpty);
    // From here a later fault takes the message from an earlier one, so the key checks outrank
    // those of the remote fields and the recoverable letter.
    report.letWin(Winner::last);
    checkRemoteFields();
    report.choose(recoverable_, values_.recoverable, queue.recoverable, kBadRecoverable);
    checkKey();

    // The remote name replaces the start of a queue's name, character for character.
    const std::size_t length = values_.name.text().size();
    // Turned round for the last check: differing lengths are reported only if nothing before was
    // at fault, since they may merely follow from a bad name.
    report.letWin(Winner::first);
    // An empty remote name is accepted. Otherwise the lengths must match: a queue name of 6
    // characters needs a remote name of 6.
    report.require(values_.remoteName.empty() || values_.remoteName.text().size() == length, values_.remoteName,
                   kLengthsDiffer);

    queue.key = keyOnScreen();
    // The name typed once serves twice, in the key and as the queue name itself.
    queue.queueName = values_.name;
    // Stored because the name field is padded to 8: for a name of 6 characters the value is 6,
    // which tells where the padding begins. The field's width keeps the number well within 16
    // bits.
    queue.significantLength = static_cast<std::uint16_t>(length);
    queue.remoteSystem = values_.remoteSystem;
    queue.remoteName = values_.remoteName;
    queue.description = values_.description;
    queue.level = resdefs::Level::current;
    return resdefs::recordOf(queue);
  }

  void checkRemoteFields() {
    Name<4>& system = values_.remoteSystem;
    report.require(!hasEmbeddedBlank(values_.remoteName), values_.remoteName, kBlankInName);
    if (system.empty()) {
      // Marks the empty system field and not the remote name, because the system is what has to be
      // filled in.
      report.require(values_.remoteName.empty(), system, kRemoteNameAlone);
    } else {
      // Reached only for a system that was entered, so a local queue needs no connection and
      // causes no lookup.
      report.require(findConnection(system) == Connection::found, system, kNoSuchConnection);
    }
  }

  void checkKey() {
    const bool groupPassed = checkGroup(rules.messages.groupMissing, rules.messages.badGroup);
    // The second test runs only if the first passes, so a name gets at most one message. An empty
    // name has no embedded blank and so reaches the test meant for it.
    const bool namePassed = report.require(!hasEmbeddedBlank(values_.name), values_.name, kBlankInName) &&
                            report.require(!values_.name.empty(), values_.name, kNoName);
    // The search needs a complete key, so it waits for both parts to pass. The group is marked, as
    // the name may well be right.
    if (groupPassed && namePassed && otherOwnerOfKey()) report.fail(values_.group, rules.messages.keyTaken);
  }

  const Choice<YesNo> recoverable_{{letters.normalMode, YesNo::yes}, {letters.acceleratedMode, YesNo::no}};
  Values values_{};
};

}  // namespace

// The exported name is kept plain by C linkage; block and commarea go on to runTable untouched,
// and its result is handed back.
extern "C" std::int32_t QUEUEDIT(WJXEIBLK* block, void* commarea) { return runTable<Queues>(block, commarea); }

}  // namespace kova::queuedit
