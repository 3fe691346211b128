// A table whose key is a name and a group: all but the conversion tables. It has the list and the look-ups;
// a program adds the detail screen. Used only on the task's own thread.
#pragma once

#include "resdef/table/table.h"

namespace kova::table {

// The image of a definition in a save area.
using Image = Reserved<resdefs::kDefinitionLength>;

class GroupedTable : public Table {
 public:
  using Table::Table;

  // Without a group, the name in its lowest group; group "*" names the definition that has none.
  Found lookUp(const EntryName& entry) override;

  void showRow(std::size_t row, const ResDefRecord* record) override;
  [[nodiscard]] std::optional<ResDefKey> keyOfRow(std::size_t row) const override;
  void checkEntryFields(Action action) override;
  Found namedEntry() override;
  EntryName entryToAdd() override;
  ResDefKey takeSearchKey() override;
  void startAdd() override;
  void recall() override;

 protected:
  enum class Connection { found, otherRecord, missing, endOfFile };

  template <class Map>
  void layOutListAs(Screen& screen) {
    Map& map = screen.use<Map>();
    for (std::size_t row = 0; row < kPageRows; ++row) {
      screen.input(rowMarks[row], map.rows[row].mark);
      screen.output(rows_[row].name, map.rows[row].name);
      screen.output(rows_[row].group, map.rows[row].group);
      screen.output(rows_[row].description, map.rows[row].description);
    }
    screen.input(entry_.name, map.name);
    screen.input(entry_.group, map.group);
  }

  // The name and the group on the detail screen.
  ResDefKey keyOnScreen();
  void showKey(const ResDefKey& key);

  // The group on the detail screen is given and well formed.
  bool checkGroup(MessageId missing, MessageId malformed, Video video = Video::usual);

  // The record, of either variant, that has the key on the screen, unless that is the entry's own.
  Found otherOwnerOfKey();

  // The first terminal or connection of this name decides.
  Connection findConnection(Name<4> name);

 private:
  struct Row {
    Name<8> name;
    resdefs::Group group;
    resdefs::Description description;
  };

  [[nodiscard]] ResDefKey keyOf(const Row& row) const;

  std::array<Row, kPageRows> rows_{};
  Row entry_{};
};

}  // namespace kova::table
