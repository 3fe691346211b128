// The conversion tables, listed and maintained entry by entry. Used only on the task's own thread.
//
// A table's code pages live in its header entry, which is made along with the first other entry. It counts as
// an entry of its own only while it has key field definitions.
#pragma once

#include "maps/tables.h"
#include "resdef/convedit/entries.h"
#include "resdef/convedit/field_rows.h"
#include "resdef/table/table.h"

namespace kova::convedit {

inline constexpr MessageId kMustStay = "QRN6501E";
// Reported by entryToAdd when a header entry is named for adding under a type other than
// kFileType.
inline constexpr MessageId kHeaderForFilesOnly = "QRN6502E";
inline constexpr MessageId kNoDefaultEntry = "QRN6514E";

inline constexpr Name<2> kFileType = "FC";

// In place of a client code page.
inline constexpr Name<5> kUserConverts = "USR";
inline constexpr Name<5> kUserConvertsDoubleByte = "USRD";

// Fills in the hooks that table::Table declares for the conversion tables. The overrides are split
// by subject: the list in list.cpp, the detail screen and file access in conversions.cpp, the
// checks in checks.cpp. They share the screen fields in entryFields_ and values_, and the state in
// area_.
class Conversions : public table::Table {
 public:
  static constexpr table::Rules kRules{
      .transaction = "CXCM",
      .kind = resdefs::Kind::conversion,
      .listMap = maps::ConversionList::kMap,
      .detailMap = maps::ConversionDetail::kMap,
      .messages = {.confirmDelete = "QRN4812I",
                   .nothingSelected = "QRN4813E",
                   .notFound = "QRN4814E",
                   .exists = "QRN4815E",
                   .badMark = "QRN4817E",
                   .added = "QRN4818I",
                   .changed = "QRN4819I",
                   .deleted = "QRN4820I",
                   .changedMeanwhile = "QRN4821E",
                   .gone = "QRN6504E",
                   .keyTaken = "QRN6513E"},
      .brightInformation = true,
  };

  // In this enum and in Warned, no is 0, so a save area filled with zero bytes reads as unchanged
  // and not yet warned.
  enum class Changed : char { no = 0, yes = 'Y' };
  enum class Warned : char { no = 0, yes = 'W' };

  // Laid out without padding. From the cursor on there are 2 bytes for it, 3135 for the 1045 marks
  // of 3 bytes each, 4 for the two code pages and 3 for the flags, which is 3144 and ends at 8784.
  struct SaveArea {
    ResDefRecord image;
    FieldRows fieldRows;
    Le16 cursor;
    std::array<FieldStyle, 1045> marks;
    Le16 clientCodePage;
    Le16 hostCcsid;
    Changed codePagesChanged;
    Warned clientCpWarned;
    Warned hostCcsidWarned;
  };
  // A member that is added, resized or moved across the cursor stops the build here instead of
  // silently shifting what lies behind it.
  static_assert(sizeof(SaveArea) == 8784 && offsetof(SaveArea, cursor) == 5640);

  using Table::Table;

 private:
  // Taken from the map itself, so a map with more or fewer field rows changes the paging along
  // with it.
  static constexpr std::size_t kShownRows = std::tuple_size_v<decltype(maps::ConversionDetail::fields)>;
  // The highest row that can stand at the top while the page is still full. If the map showed 10
  // of the 255 rows, this would be 245. The subtraction is unsigned, so the map must not show more
  // rows than the list can hold.
  static constexpr std::size_t kLastPageRow = resdefs::ConvFieldList::kCapacity - kShownRows;

  // One line of the list. The key is held as screen text, and keyOfRow turns it back into a stored
  // key.
  struct ListRow {
    KeyText key;
    // Stays blank for header and default entries, which have no value to compare with.
    Name<30> value;
  };

  using ValueArea = decltype(resdefs::ConversionSelection::value);

  // All but the field rows.
  struct Values {
    KeyText key;
    Name<5> clientCodePage;
    Name<5> hostCcsid;
    Name<5> offset;
    Name<3> length;
    Name<255> value;
    Name<3> fieldCount;
  };

  // The list: list.cpp.
  [[nodiscard]] bool isEntry(const ResDefRecord& record) const override;
  void layOutList(table::Screen& screen) override;
  void showRow(std::size_t row, const ResDefRecord* record) override;
  [[nodiscard]] std::optional<ResDefKey> keyOfRow(std::size_t row) const override;
  table::Found namedEntry() override;
  table::EntryName entryToAdd() override;
  ResDefKey takeSearchKey() override;
  bool lacksDefaultEntry(const ResDefKey& key);

  // The detail screen and the file: conversions.cpp.
  table::Value nameField() override { return values_.key.entry; }
  // The same field as nameField, so a mark on the name and a mark on the group land in the same
  // place.
  table::Value groupField() override { return values_.key.entry; }
  void layOutDetail(table::Screen& screen) override;
  void turnPage(table::Direction direction) override;
  void setDefaults() override;
  void startAdd() override;
  void clearForAdd(table::Action from) override;
  void load(const ResDefRecord& record) override;
  void recall() override;
  table::Found hold(const ResDefKey& key) override;
  [[nodiscard]] ConstBytes significantPart(const ResDefRecord& record) const override;
  // Asks the store on every call and keeps nothing, so the answer reflects the store at that
  // moment.
  bool isTaken(const ResDefKey& key) override { return store.find(key).has_value(); }
  [[nodiscard]] bool isChange(const ResDefRecord& built, const ResDefRecord& stored) const override;
  bool insert(const ResDefRecord& record) override;
  void completeWrite(const ResDefRecord& record) override;
  void erase(const ResDefRecord& held) override;
  void loadValues(const ResDefRecord& record);
  void loadCodePages(const table::Found& header);
  void showCodePages();
  std::array<table::Value, 4> valueLines();
  [[nodiscard]] std::size_t firstShownRow() const;
  void scrollTo(std::size_t row);

  // The checks: checks.cpp.
  ResDefRecord check() override;
  void checkName();
  void checkEntry(const ResDefKey& key);
  void checkCodePages();
  std::optional<std::uint16_t> checkCodePage(Name<5>& field, std::span<const unsigned> usual, unsigned before,
                                             Warned& warned);
  void checkSelection(resdefs::ConversionSelection& selection);
  void checkValue(resdefs::ConversionSelection& selection);
  [[nodiscard]] std::optional<ValueArea> untouchedValue(std::size_t length) const;

  // A reference to storage obtained from the base class, whereas the members below belong to this
  // object and start out empty.
  SaveArea& area_ = savedAs<SaveArea>();
  std::array<ListRow, table::kPageRows> rows_{};
  // What was typed into the list's entry fields. takeSearchKey empties it.
  KeyText entryFields_{};
  Values values_{};
};

}  // namespace kova::convedit
