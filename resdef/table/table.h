// What a table program tells the dialogue (dialogue.h) about its kind of definition: a set of rules, and
// hooks for what rules cannot say. An object lives for one turn, on the task's own thread.
//
// The definition on the detail screen is held as values, one text for each field. A program loads them from a
// record, ties them to a map, and checks them into a new record; the dialogue does the rest.
#pragma once

#include "common/global_area.h"
#include "resdef/table/screen.h"
#include "resdef/table/store.h"

namespace kova::table {

struct Messages {
  MessageId confirmDelete;
  MessageId nothingSelected;
  MessageId notFound;
  MessageId exists;
  MessageId badMark;
  MessageId added;
  MessageId changed;
  MessageId deleted;
  MessageId changedMeanwhile;
  MessageId gone;
  MessageId keyTaken;  // the key was changed to that of another entry
  MessageId badGroup;  // these three are for the list's entry fields, where a table has groups
  MessageId groupMissing;
  MessageId nameMissing;
};

// What the list does when paging forward or searching runs out of entries.
enum class ListEnd {
  lastPageIfEmpty,
  lastPageIfShort,
  open,  // a search may find nothing, and a short page reaches to the end of the kind
};

struct Rules {
  Name<4> transaction;
  resdefs::Kind kind;
  std::optional<resdefs::Variant> variant;  // where two tables share the kind
  Name<8> listMap;
  Name<8> detailMap;
  std::size_t descriptionOffset = 0;
  Messages messages;

  std::uint16_t startValue = 12;
  ListEnd listEnd = ListEnd::lastPageIfEmpty;
  Attribute listMessageAttribute = Attribute::skipBright;
  bool brightInformation = false;  // a detail screen shows every message bright, not only faults
  Video badGroupVideo = Video::plain;
  bool rereadsBeforeChecks = false;
  bool mapFailShowsList = false;
  bool toggleKeepsMessage = false;     // PF10 shows it again in view and delete mode too
  bool addMustBeFinished = false;      // the add screen takes no other action
  bool keepsTypingAfterWrite = false;  // a written record need not give back each value as it was typed
  Step stepAfterAdd = Step::second;
};

// The parts of a program's TblSaveArea that every table has.
struct SavedState {
  Bytes whole;
  Bytes image;  // of the record as it was when the detail screen last showed it
  Le16& cursor;
  std::span<FieldStyle> marks;
};

struct Context {
  command::Task& task;
  const Rules& rules;
  TblCommarea& state;
  SavedState saved;
};

enum class Direction { backward, forward };

class Table : public Context {
 public:
  explicit Table(const Context& context);
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  virtual ~Table() = default;

  // --- The entries ---

  [[nodiscard]] virtual bool isEntry(const ResDefRecord& record) const;

  // The entry that the menu or the operator names.
  virtual Found lookUp(const EntryName& entry);

  virtual Found hold(const ResDefKey& key) { return store.hold(key); }

  // The bytes that count when two records are compared.
  [[nodiscard]] virtual ConstBytes significantPart(const ResDefRecord& record) const { return record.stored(); }

  // --- The list ---

  // The rows' marks come first.
  virtual void layOutList(Screen& screen) = 0;

  // Null empties the row; an empty row has no key.
  virtual void showRow(std::size_t row, const ResDefRecord* record) = 0;
  [[nodiscard]] virtual std::optional<ResDefKey> keyOfRow(std::size_t row) const = 0;

  // These read the entry fields, and report what is wrong with them.
  virtual void checkEntryFields(Action) {}
  virtual Found namedEntry() = 0;
  virtual EntryName entryToAdd() = 0;

  // Also empties the entry fields.
  virtual ResDefKey takeSearchKey() = 0;

  // --- The detail screen ---

  // For the map that the COMMAREA names.
  virtual void layOutDetail(Screen& screen) = 0;

  // Where the definition in the values is first shown.
  [[nodiscard]] virtual Name<8> firstMap() const { return rules.detailMap; }
  [[nodiscard]] virtual Name<8> helpItem() const { return state.mapName; }

  virtual void load(const ResDefRecord& record) = 0;
  virtual void setDefaults() = 0;

  // Brings back the values that the save area does not keep, before the screen's are laid over them.
  virtual void recall();

  // Reports every fault. The record counts only if there is none.
  virtual ResDefRecord check() = 0;

  // The fields to blame when a key is taken: on an add, and on a change.
  virtual Value nameField() = 0;
  virtual Value groupField() = 0;

  virtual void turnPage(Direction) {}

  // CLEAR. `current` is the entry as it is stored now.
  virtual void discardTyping(const Found& current);

  // --- Adding, changing and deleting ---

  // A new definition with the key of the entry name.
  virtual void startAdd() = 0;

  // The operator has given up one add, and begins the next.
  virtual void restartAdd();

  // The definition on the screen becomes the pattern for a new one.
  virtual void clearForAdd(Action /*from*/) { fillBytes(nameField(), ' '); }

  virtual bool isTaken(const ResDefKey& key) { return store.findRecord(key).has_value(); }

  // False while an add has further screens to show.
  virtual bool readyToAdd() { return true; }

  // Whether the screen asks for a change of the stored record.
  [[nodiscard]] virtual bool isChange(const ResDefRecord& built, const ResDefRecord& stored) const;

  // False when the key is taken.
  virtual bool insert(const ResDefRecord& record) { return store.write(record); }

  // Writes what goes with a record that has just been added or changed.
  virtual void completeWrite(const ResDefRecord&) {}

  // Both refuse through the report. The first comes before the confirmation, the second after it.
  virtual void checkDeletable(const ResDefRecord&) {}
  virtual void erase(const ResDefRecord& /*held*/) { store.deleteHeld(); }

  // --- For the dialogue and the hooks ---

  [[nodiscard]] ResDefKey entryKey() const { return state.entryName.keyOf(rules.kind); }

  // The saved image, if there is one.
  [[nodiscard]] Found shownRecord() const;
  [[nodiscard]] bool isAsShown(const ResDefRecord& record) const;

  // Makes this record the one that the detail screen is about.
  void show(const ResDefRecord& record);

  // The same, but the screen goes on showing the values as they are.
  void remember(const ResDefRecord& record);
  void forgetShown() { fillBytes(saved.image, 0); }
  void clearMarks() { std::ranges::fill(saved.marks, FieldStyle{}); }

  Store store;
  Report report;
  std::array<char, kPageRows> rowMarks{};

  // The key with which the detail screen has been answered in this turn.
  std::optional<Aid> detailAnswer;

 protected:
  template <Record SaveArea>
  SaveArea& savedAs() {
    return *recordIn<SaveArea>(saved.whole);
  }

  const NationalLetters letters;
  const Choice<resdefs::YesNo> yesNo{{letters.yes, resdefs::YesNo::yes}, {letters.no, resdefs::YesNo::no}};

  [[nodiscard]] char letterOf(bool yes) const { return yes ? letters.yes : letters.no; }
};

}  // namespace kova::table
