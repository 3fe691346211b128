// The table of file definitions. Used only on the task's own thread.
#pragma once

#include "maps/tables.h"
#include "resdef/fileedit/key_rows.h"
#include "resdef/table/grouped_table.h"

namespace kova::fileedit {

// Supplies the parts in which files differ from the other grouped tables. The plain fields are
// kept in values_, the key rows in the save area, and most overrides have to keep the two in step.
class Files : public table::GroupedTable {
 public:
  // Designated initialisers must follow the order in which Rules declares its members, so a new
  // entry goes in at its declared place rather than at the end. The description is found by its
  // offset in the definition.
  static constexpr table::Rules kRules{
      .transaction = "CXFC",
      .kind = resdefs::FileDefinition::kKind,
      .listMap = maps::FileList::kMap,
      .detailMap = maps::FileDetail::kMap,
      .descriptionOffset = offsetof(resdefs::FileDefinition, description),
      .messages = {.confirmDelete = "QRN4703I",
                   .nothingSelected = "QRN4704E",
                   .notFound = "QRN4705E",
                   .exists = "QRN4706E",
                   .badMark = "QRN4708E",
                   .added = "QRN4709I",
                   .changed = "QRN4710I",
                   .deleted = "QRN4711I",
                   .changedMeanwhile = "QRN4712E",
                   .gone = "QRN4560E",
                   .keyTaken = "QRN4716E",
                   .badGroup = "QRN4714E",
                   .groupMissing = "QRN4715E",
                   .nameMissing = "QRN4717E"},
      .listEnd = table::ListEnd::lastPageIfShort,
      .mapFailShowsList = true,
      .toggleKeepsMessage = true,
      .addMustBeFinished = true,
  };

  // keyRows_ works directly on the rows and the count in here, so their types must stay the ones
  // that KeyRows takes by reference.
  struct SaveArea {
    table::Image image;
    KeyRows::Rows keyRows;
    Name<2> keyRowCount;
    Le16 cursor;
    std::array<FieldStyle, 267> marks;
  };
  // Guards the layout: 592 bytes of image, 504 of key rows (24 of 21 bytes), 2 of count, 2 of
  // cursor and 801 of marks (267 of 3 bytes) make 1901.
  static_assert(sizeof(SaveArea) == 1901);

  using GroupedTable::GroupedTable;

 private:
  // All but the key rows.
  struct Values {
    // The members are plain characters, so filling the whole structure with blanks gives an empty
    // form.
    Name<8> name;
    resdefs::Group group;
    Name<55> path;
    char open;
    char enabled;
    char organisation;
    char openMode;
    Name<8> baseFile;
    Name<2> baseKeyNumber;
    Name<4> recordLength;
    Name<5> maxRecordLength;
    Name<4> pageSize;
    char converted;
    Name<4> remoteSystem;
    Name<8> remoteName;
    resdefs::Description description;
  };

  // Two letters on the screen stand for one stored state, so neither letter can be translated
  // without the other.
  struct StateLetters {
    char open;
    char enabled;
    resdefs::FileState state;
  };

  // What the checks have found so far.
  struct Progress {
    // Empty as long as no organisation is known, so that a missing choice cannot be mistaken for a
    // real one.
    std::optional<resdefs::Organisation> organisation;
    Sizes sizes;
    bool stateIsSound = false;  // nothing was at fault up to the two choices
    // Starts as false, like the flag above, so a check that stops early leaves the cautious answer
    // behind.
    bool sizesAreComplete = false;
  };

  // The screen: files.cpp.
  table::Value nameField() override { return values_.name; }
  // Hands out the field itself, as nameField does, so shared code can work on the key without
  // knowing Values.
  table::Value groupField() override { return values_.group; }
  void layOutList(table::Screen& screen) override { layOutListAs<maps::FileList>(screen); }
  void layOutDetail(table::Screen& screen) override;
  void setDefaults() override;
  void load(const ResDefRecord& record) override;
  void recall() override;
  void turnPage(table::Direction direction) override;
  void discardTyping(const table::Found& current) override;
  void restartAdd() override { startAdd(); }
  void checkDeletable(const ResDefRecord& record) override;
  void erase(const ResDefRecord& held) override;
  void setDefaultValues();
  // Covers the plain fields only; load adds the key rows and the scroll position, recall
  // deliberately does not.
  void loadValues(const resdefs::FileDefinition& file);
  // Derived anew from the COMMAREA at each call, so there is no second copy to keep in step with
  // scrollTo.
  [[nodiscard]] std::size_t firstShownRow() const;
  void scrollTo(std::size_t row);

  // The checks: checks.cpp.
  ResDefRecord check() override;
  void checkKey();
  void checkPath(resdefs::FileDefinition& file);
  void checkState(resdefs::FileDefinition& file);
  void checkBase(resdefs::FileDefinition& file, resdefs::Organisation organisation);
  void copyFromBase(resdefs::FileDefinition& file);
  void checkSizes(Progress& progress);
  void checkRecordLengths(Progress& progress);
  void checkRemoteFields();
  // Takes the progress as const: it can use what earlier checks have recorded, but adds nothing to
  // it.
  void checkKeyRows(const Progress& progress);
  void storeLayout(resdefs::FileDefinition& file, const Sizes& sizes) const;

  // Translates between the letter on the screen and the stored value. The letters come from the
  // national set, so code must compare with these and not with fixed characters.
  const table::Choice<resdefs::Organisation> organisations_{
      {letters.keySequenced, resdefs::Organisation::keySequenced},
      {letters.entrySequenced, resdefs::Organisation::entrySequenced},
      {letters.relativeRecord, resdefs::Organisation::relativeRecord},
      {letters.alternateIndex, resdefs::Organisation::alternateIndex}};
  const table::Choice<resdefs::OpenMode> openModes_{{letters.normalMode, resdefs::OpenMode::normal},
                                                    {letters.acceleratedMode, resdefs::OpenMode::accelerated},
                                                    {letters.readOnlyMode, resdefs::OpenMode::readOnly}};
  // Holds each pairing of two open letters with three enabled letters. The order matters at the
  // end: loadValues falls back on the last entry for a state it cannot find, so a new entry must
  // not be appended without thought.
  const std::array<StateLetters, 6> states_{{{letters.yes, letters.yes, resdefs::FileState::openEnabled},
                                             {letters.yes, letters.no, resdefs::FileState::openDisabled},
                                             {letters.yes, letters.unenabled, resdefs::FileState::openUnenabled},
                                             {letters.no, letters.yes, resdefs::FileState::closedEnabled},
                                             {letters.no, letters.no, resdefs::FileState::closedDisabled},
                                             {letters.no, letters.unenabled, resdefs::FileState::closedUnenabled}}};
  // Bound by reference to the save area, so a change to a row through this object is a change to
  // the saved row.
  KeyRows keyRows_{savedAs<SaveArea>().keyRows, savedAs<SaveArea>().keyRowCount, letters};
  // Has no place in SaveArea, which is why recall builds it again from the shown record or from
  // the defaults.
  Values values_{};
};

}  // namespace kova::fileedit
