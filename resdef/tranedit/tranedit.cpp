// TRANEDIT, the transaction CXPC: maintains the definitions of transactions.

#include "common/resdefs/program_definitions.h"
#include "maps/tables.h"
#include "platform/base/text.h"
#include "resdef/table/dialogue.h"
#include "resdef/table/grouped_table.h"

namespace kova::tranedit {
namespace {

using namespace table;
using resdefs::TransactionDefinition;
using resdefs::YesNo;

constexpr MessageId kBadSecure = "QRN4612E";
constexpr MessageId kBadPurgeable = "QRN4614E";
constexpr MessageId kNoProgram = "QRN4615E";
constexpr MessageId kNoSuchConnection = "QRN4729E";
constexpr MessageId kBadCode = "QRN4865E";
constexpr MessageId kBadDumpOnAbend = "QRN4870E";
constexpr MessageId kProgramAndSystem = "QRN4874E";
constexpr MessageId kBadClass = "QRN4877E";
constexpr MessageId kRemoteNameAlone = "QRN4896E";

// In every language.
constexpr std::string_view kNoClass = "N";

// The detail panel's fields as the operator sees them, in characters. Load fills them from a
// stored definition, layOutDetail binds them to the map, and check turns them into a
// TransactionDefinition, so a new field needs a line in each of the three.
struct Values {
  Name<4> name;
  resdefs::Group group;
  Name<8> program;
  Name<2> taskClass;
  char secure;
  char purgeable;
  char dumpOnAbend;
  Name<3> priority;
  Name<4> remoteSystem;
  Name<4> remoteName;
  resdefs::Description description;
};

// Blanks the leading zeros but stops short of the last character, so that zero still shows as a
// digit. In a field of three, 7 becomes two blanks and "7", and 0 becomes two blanks and "0".
void putRightAligned(Value value, unsigned number) {
  putNumber(value, number);
  for (std::size_t i = 0; i + 1 < value.size() && value[i] == '0'; ++i) value[i] = ' ';
}

// Supplies what is peculiar to transactions, by overriding the steps of GroupedTable. The
// overrides work on one shared values_, so what check reads is whatever load, the defaults or the
// operator's typing last left there.
class Transactions : public GroupedTable {
 public:
  static constexpr Rules kRules{
      .transaction = "CXPC",
      .kind = TransactionDefinition::kKind,
      .listMap = maps::TransactionList::kMap,
      .detailMap = maps::TransactionDetail::kMap,
      .descriptionOffset = offsetof(TransactionDefinition, description),
      .messages = {.confirmDelete = "QRN4719I",
                   .nothingSelected = "QRN4720E",
                   .notFound = "QRN4721E",
                   .exists = "QRN4722E",
                   .badMark = "QRN4724E",
                   .added = "QRN4725I",
                   .changed = "QRN4726I",
                   .deleted = "QRN4727I",
                   .changedMeanwhile = "QRN4728E",
                   .gone = "QRN4721E",
                   .keyTaken = "QRN4732E",
                   .badGroup = "QRN4730E",
                   .groupMissing = "QRN4731E",
                   .nameMissing = "QRN4733E"},
      .listEnd = ListEnd::open,
  };

  struct SaveArea {
    Le16 cursor;
    Image image;
    std::array<FieldStyle, 35> marks;
  };
  // Holds the layout to 699 bytes: a changed member or another number of marks stops the
  // compilation here.
  static_assert(sizeof(SaveArea) == 699);

  using GroupedTable::GroupedTable;

 private:
  Value nameField() override { return values_.name; }
  Value groupField() override { return values_.group; }

  void layOutList(Screen& screen) override { layOutListAs<maps::TransactionList>(screen); }

  void layOutDetail(Screen& screen) override {
    auto& map = screen.use<maps::TransactionDetail>();
    // The name can be typed only while adding.
    screen.input(values_.name, map.name, Input::addOnly);
    screen.input(values_.group, map.group);
    screen.input(values_.program, map.program);
    screen.input(values_.taskClass, map.taskClass, Input::asTyped);
    screen.input(values_.secure, map.secure);
    screen.input(values_.purgeable, map.purgeable);
    screen.input(values_.dumpOnAbend, map.dumpOnAbend);
    screen.input(values_.priority, map.priority, Input::asTyped);
    screen.input(values_.remoteSystem, map.remoteSystem);
    screen.input(values_.remoteName, map.remoteName);
    screen.input(values_.description, map.description);
  }

  void setDefaults() override {
    // Blanks everything, so it has to come before the single settings are put in.
    values_ = filledWith<Values>(' ');
    values_.purgeable = letters.yes;
    values_.dumpOnAbend = letters.no;
    restoreUsualSettings();
  }

  // Shared by setDefaults and restartAdd. Purgeable and dumpOnAbend are left out, so that in a run
  // of adds they keep what the operator last chose, while secure, priority and class go back.
  void restoreUsualSettings() {
    values_.secure = letters.no;
    putRightAligned(values_.priority, 0);
    putText(values_.taskClass, kNoClass);
  }

  // The other fields stay, as a pattern.
  void restartAdd() override {
    state.entryName = {};
    values_.name = "";
    restoreUsualSettings();
  }

  void load(const ResDefRecord& record) override {
    const auto& transaction = record.as<TransactionDefinition>();
    showKey(transaction.key);
    putText(values_.program, transaction.program);
    putRightAligned(values_.taskClass, transaction.taskClass);
    // Class 0 is stored for a transaction without a class. It is shown as the letter that
    // checkSettings turns back into 0, because a typed 0 would fail the range that starts at 1.
    if (transaction.taskClass == 0) putText(values_.taskClass, kNoClass);
    values_.secure = yesNo.letterOf(transaction.secure);
    // The letters passed here for purgeable and dumpOnAbend are the ones that setDefaults puts
    // into those fields.
    values_.purgeable = yesNo.letterOf(transaction.purgeable, letters.yes);
    values_.dumpOnAbend = yesNo.letterOf(transaction.dumpOnAbend, letters.no);
    putRightAligned(values_.priority, transaction.priority);
    putText(values_.remoteSystem, transaction.remoteSystem);
    putText(values_.remoteName, transaction.remoteName);
    putText(values_.description, transaction.description);
  }

  // Outside an add the base class does all the work. In an add the key, program and description
  // are cleared as well, and the remaining settings stay.
  void discardTyping(const Found& current) override {
    GroupedTable::discardTyping(current);
    if (state.detailAction != Action::add) return;
    values_.name = "";
    values_.group = values_.program = "";
    values_.description = "";
  }

  // Goes up the screen, so that the last fault is the top-most.
  ResDefRecord check() override {
    auto transaction = filledWith<TransactionDefinition>(' ');
    // With the last fault winning, the order of the checks below decides which message the
    // operator gets: a bad group or name, checked at the end, displaces a bad priority found
    // earlier.
    report.letWin(Winner::last);
    checkRemoteFields();
    checkSettings(transaction);
    // Affects the checks after it that name no Video; the earlier ones ask for reverse themselves
    // where they want it. Moving this line would change how faults are shown.
    report.markUsually(Video::reverse);
    // Together with checkRemoteFields this demands exactly one of program and remote system:
    // neither fails here, both fail there with kProgramAndSystem.
    report.require(!values_.program.empty() || !values_.remoteSystem.empty(), values_.program, kNoProgram);
    report.require(isName(values_.program), values_.program, kBadProgramName);
    checkKey();

    transaction.key = keyOnScreen();
    transaction.program = values_.program;
    transaction.remoteSystem = values_.remoteSystem;
    transaction.remoteName = values_.remoteName;
    transaction.description = values_.description;
    transaction.level = resdefs::Level::current;
    return resdefs::recordOf(transaction);
  }

  void checkRemoteFields() {
    Name<4>& system = values_.remoteSystem;
    report.require(system.empty() || findConnection(system) == Connection::found, system, kNoSuchConnection);
    report.require(isName(values_.remoteName), values_.remoteName, kBadCode, Video::reverse);
    if (system.empty()) {
      // A remote name means something only with a system, so the fault is put on the empty system
      // field, where the operator has to type.
      report.require(values_.remoteName.empty(), system, kRemoteNameAlone, Video::reverse);
    } else {
      report.require(values_.program.empty(), system, kProgramAndSystem);
    }
    if (report.isMarked(system)) report.pointAt(system);
  }

  void checkSettings(TransactionDefinition& transaction) {
    transaction.priority = checkNumber(values_.priority, 0, kHighestPriority, kBadPriority);
    // A blank dumpOnAbend is accepted and means no, unlike purgeable and secure below, which must
    // be filled in.
    transaction.dumpOnAbend = YesNo::no;
    if (!isEmpty(values_.dumpOnAbend))
      report.choose(yesNo, values_.dumpOnAbend, transaction.dumpOnAbend, kBadDumpOnAbend);
    if (isGiven(values_.purgeable)) report.choose(yesNo, values_.purgeable, transaction.purgeable, kBadPurgeable);
    if (isGiven(values_.secure)) report.choose(yesNo, values_.secure, transaction.secure, kBadSecure);
    // The text is trimmed first, so the letter counts in either of the two positions.
    const bool noClass = trimmed(values_.taskClass.text()) == kNoClass;
    transaction.taskClass = noClass ? 0 : checkNumber(values_.taskClass, 1, kTransactionClassCount, kBadClass);
  }

  bool isGiven(Value field) { return report.require(!isEmpty(field), field, kLeftBlank, Video::reverse); }

  // A blank field gets only the left-blank message, since the range is not looked at then. The 0
  // returned without a number is a filler beside a reported fault, except that a typed 0 is valid
  // where the range includes it.
  std::uint16_t checkNumber(Value field, unsigned least, unsigned most, MessageId fault) {
    const auto number = numberIn(field, least, most);
    if (isGiven(field)) report.require(number.has_value(), field, fault);
    return static_cast<std::uint16_t>(number.value_or(0));
  }

  void checkKey() {
    // Both results are taken before they are combined, so that a bad group does not hide a bad
    // name. The search for another owner waits until both have passed.
    const bool groupPassed = checkGroup(rules.messages.groupMissing, rules.messages.badGroup);
    const bool namePassed = isGiven(values_.name) && report.require(isName(values_.name), values_.name, kBadCode);
    if (groupPassed && namePassed && otherOwnerOfKey()) {
      report.fail(values_.group, rules.messages.keyTaken, Video::plain);
    }
  }

  Values values_{};
};

}  // namespace

extern "C" std::int32_t TRANEDIT(WJXEIBLK* block, void* commarea) { return runTable<Transactions>(block, commarea); }

}  // namespace kova::tranedit
