// PROGEDIT, the transaction CXPP: maintains the definitions of programs.

#include "common/resdefs/program_definitions.h"
#include "maps/tables.h"
#include "resdef/table/dialogue.h"
#include "resdef/table/grouped_table.h"

namespace kova::progedit {
namespace {

using namespace table;
using resdefs::ProgramDefinition;
using resdefs::ProgramType;
using resdefs::Residence;

constexpr MessageId kBadType = "QRN4600E";
constexpr MessageId kBadResidence = "QRN4601E";
constexpr MessageId kRemoteNameAlone = "QRN4602E";
constexpr MessageId kRemoteTransactionAlone = "QRN4605E";
constexpr MessageId kNoName = "QRN4738E";
constexpr MessageId kBadRemoteSystem = "QRN7220E";

// Fixed here, unlike the other two type letters, which come from the national set.
constexpr char kDataTableLetter = 'D';

// Characters throughout, so a fill with blanks yields an empty form and single letters can then be
// set on top.
struct Values {
  Name<8> name;
  resdefs::Group group;
  char type;
  char residence;
  Name<4> remoteSystem;
  Name<8> remoteName;
  Name<4> remoteTransaction;
  resdefs::Description description;
};

// Keeps one form in values_: load or setDefaults fills it, layOutDetail ties it to the map, and
// check turns it into a new record. Everything else about the dialogue is left to GroupedTable.
class Programs : public GroupedTable {
 public:
  // A record that is gone gets the same message as one that was not found, QRN4736E.
  static constexpr Rules kRules{
      .transaction = "CXPP",
      .kind = ProgramDefinition::kKind,
      .listMap = maps::ProgramList::kMap,
      .detailMap = maps::ProgramDetail::kMap,
      .descriptionOffset = offsetof(ProgramDefinition, description),
      .messages = {.confirmDelete = "QRN4734I",
                   .nothingSelected = "QRN4735E",
                   .notFound = "QRN4736E",
                   .exists = "QRN4737E",
                   .badMark = "QRN4739E",
                   .added = "QRN4740I",
                   .changed = "QRN4741I",
                   .deleted = "QRN4742I",
                   .changedMeanwhile = "QRN4743E",
                   .gone = "QRN4736E",
                   .keyTaken = "QRN4746E",
                   .badGroup = "QRN4744E",
                   .groupMissing = "QRN4745E",
                   .nameMissing = "QRN4747E"},
  };

  struct SaveArea {
    Le16 cursor;
    Image image;
    std::array<FieldStyle, 16> marks;
    Reserved<1> reserved;
  };
  // The parts add up to 2 for the cursor, 592 for the image, 48 for 16 marks of 3 bytes and 1
  // reserved byte. A change in the number of marks has to be matched here.
  static_assert(sizeof(SaveArea) == 643);

  using GroupedTable::GroupedTable;

 private:
  Value nameField() override { return values_.name; }
  Value groupField() override { return values_.group; }

  void layOutList(Screen& screen) override { layOutListAs<maps::ProgramList>(screen); }

  void layOutDetail(Screen& screen) override {
    auto& map = screen.use<maps::ProgramDetail>();
    // The name alone is tied with addOnly, since it identifies the definition; the group stays an
    // ordinary input.
    screen.input(values_.name, map.name, Input::addOnly);
    screen.input(values_.group, map.group);
    screen.input(values_.type, map.type);
    screen.input(values_.residence, map.residence);
    screen.input(values_.remoteSystem, map.remoteSystem);
    screen.input(values_.remoteName, map.remoteName);
    screen.input(values_.remoteTransaction, map.remoteTransaction);
    screen.input(values_.description, map.description);
  }

  void setDefaults() override {
    // The fill has to come first, as it would wipe the two letters set below.
    values_ = filledWith<Values>(' ');
    values_.type = types_.letterOf(ProgramType::program);
    values_.residence = residences_.letterOf(Residence::none);
  }

  // Does not blank values_ beforehand, so each field has to be set here. A field added to Values
  // but forgotten here would keep its earlier content.
  void load(const ResDefRecord& record) override {
    const auto& program = record.as<ProgramDefinition>();
    showKey(program.key);
    values_.type = types_.letterOf(program.type);
    // The fallback is the same letter that stands for no residence, so a stored value without a
    // letter of its own reads as none.
    values_.residence = residences_.letterOf(program.residence, letters.no);
    putText(values_.remoteSystem, program.remoteSystem);
    putText(values_.remoteName, program.remoteName);
    putText(values_.remoteTransaction, program.remoteTransaction);
    putText(values_.description, program.description);
  }

  void clearForAdd(Action from) override {
    values_.name = "";
    // After a view or a deletion the group goes as well. After other actions it stays, so that
    // several programs can be added to one group without retyping it.
    if (from == Action::view || from == Action::erase) values_.group = "";
  }

  // Builds the record whether or not a check fails. The faults are kept in report, so the result
  // is fit for use only once that has been consulted.
  ResDefRecord check() override {
    auto program = filledWith<ProgramDefinition>(' ');
    report.markUsually(Video::reverse);
    // Writes the stored type into the new record as it checks the letter; the residence works the
    // same way. That is why neither is assigned with the other fields below.
    report.choose(types_, values_.type, program.type, kBadType);
    report.choose(residences_, values_.residence, program.residence, kBadResidence);
    report.require(!hasEmbeddedBlank(values_.remoteSystem), values_.remoteSystem, kEmbeddedBlank);
    report.require(isName(values_.remoteSystem), values_.remoteSystem, kBadRemoteSystem);
    checkRemoteField(values_.remoteName, kRemoteNameAlone);
    checkRemoteField(values_.remoteTransaction, kRemoteTransactionAlone);
    // Set just before the key checks, so that a fault in the group or name takes the message over
    // one found earlier.
    report.letWin(Winner::last);
    checkKey();

    program.key = keyOnScreen();
    program.remoteSystem = values_.remoteSystem;
    program.remoteName = values_.remoteName;
    program.remoteTransaction = values_.remoteTransaction;
    program.description = values_.description;
    // Marks the record with the present level, whatever level a loaded record had, because the
    // definition is built from scratch.
    program.level = resdefs::Level::current;
    return resdefs::recordOf(program);
  }

  void checkRemoteField(Value field, MessageId withoutSystem) {
    // A remote name or transaction means something only together with a remote system. The field
    // that was filled in is the one marked, not the empty system.
    report.require(isEmpty(field) || !values_.remoteSystem.empty(), field, withoutSystem);
    report.require(!hasEmbeddedBlank(field), field, kEmbeddedBlank);
  }

  void checkKey() {
    // The group is checked first and its result kept, because the search for another owner below
    // needs a sound group.
    const bool groupPassed = checkGroup(rules.messages.groupMissing, rules.messages.badGroup);
    // An empty name ends the checks here, so it gets one message and is not looked up as a key.
    if (!report.require(!values_.name.empty(), values_.name, kNoName)) return;
    report.require(isName(values_.name), values_.name, kBadProgramName);
    // Names its own display style, overriding the reverse video set at the start of check: the
    // group is valid in itself and only the combination is taken.
    if (groupPassed && otherOwnerOfKey()) report.fail(values_.group, rules.messages.keyTaken, Video::plain);
  }

  // Serves both ways: letterOf for showing a stored type and choose for reading a typed one. A new
  // type needs just one entry here, plus its letter.
  const Choice<ProgramType> types_{{letters.program, ProgramType::program},
                                   {letters.mapSet, ProgramType::mapSet},
                                   {kDataTableLetter, ProgramType::data}};
  // The letter for none is the national letter for no, which is also the fallback in load.
  const Choice<Residence> residences_{{letters.permanentlyResident, Residence::permanent},
                                      {letters.temporarilyResident, Residence::temporary},
                                      {letters.no, Residence::none}};
  Values values_{};
};

}  // namespace

// C linkage keeps the name unmangled, so the program can be found as PROGEDIT; the work is done by
// runTable with this table's class.
extern "C" std::int32_t PROGEDIT(WJXEIBLK* block, void* commarea) { return runTable<Programs>(block, commarea); }

}  // namespace kova::progedit
