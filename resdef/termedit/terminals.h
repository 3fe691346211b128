// The table of terminal definitions, whose detail screen has two pages. Used only on the task's own thread.
#pragma once

#include "common/resdefs/terminal_definitions.h"
#include "maps/tables.h"
#include "resdef/table/grouped_table.h"

namespace kova::termedit {

class Terminals : public table::GroupedTable {
 public:
  static constexpr table::Rules kRules{
      .transaction = "CXTC",
      .kind = resdefs::TerminalDefinition::kKind,
      .variant = resdefs::TerminalDefinition::kVariant,
      .listMap = maps::TerminalList::kMap,
      .detailMap = maps::TerminalDetail::kMap,
      .descriptionOffset = offsetof(resdefs::TerminalDefinition, description),
      .messages = {.confirmDelete = "QRN4763I",
                   .nothingSelected = "QRN4764E",
                   .notFound = "QRN4765E",
                   .exists = "QRN4766E",
                   .badMark = "QRN4768E",
                   .added = "QRN4769I",
                   .changed = "QRN4770I",
                   .deleted = "QRN4771I",
                   .changedMeanwhile = "QRN4772E",
                   .gone = "QRN4779E",
                   .keyTaken = "QRN4777E",
                   .badGroup = "QRN4776E",
                   .groupMissing = "QRN4776E",
                   .nameMissing = "QRN4778E"},
      .startValue = 0,
      .rereadsBeforeChecks = true,
  };

  // Of both pages.
  struct Values {
    Name<4> name;
    resdefs::Group group;
    Name<8> netName;
    char type;
    char isModel;
    Reserved<1> reserved22;
    Name<4> printer;
    char printerClose;
    char initialTransaction;
    Name<4> installationData;
    Name<4> permanentTransaction;
    resdefs::Description description;
    char colour;
    char highlight;
    Name<2> rows;
    Name<3> columns;
    Name<3> userAreaLength;
    char shiftMarkers;
    char acceptsStarts;
    char autoConnect;
    Name<5> characterSet;
    Name<5> codePage;
    char upperCase;
    Name<4> serialPort;
    Reserved<1> reserved95;
    Name<5> lineSpeed;
    Name<8> keyboard;
    char sessionKind;
    Name<3> priority;
  };

  struct SaveArea {
    table::Image image;
    Le16 cursor;
    Values values;
    std::array<FieldStyle, 39> marks;
  };
  static_assert(sizeof(SaveArea) == 824 && sizeof(Values) == 113);

  using GroupedTable::GroupedTable;

 private:
  static constexpr Name<8> kFirstPage = maps::TerminalDetail::kMap;
  static constexpr Name<8> kSecondPage = maps::TerminalOptions::kMap;
  static constexpr char kSerialTypeLetter = 'A';

  // The screens and the record: terminals.cpp.
  table::Value nameField() override { return values_.name; }
  table::Value groupField() override { return values_.group; }
  void layOutList(table::Screen& screen) override { layOutListAs<maps::TerminalList>(screen); }
  void layOutDetail(table::Screen& screen) override;
  void layOutFirstPage(table::Screen& screen);
  void layOutSecondPage(table::Screen& screen);
  table::Found hold(const ResDefKey& key) override;
  void setDefaults() override;
  void load(const ResDefRecord& record) override;
  void recall() override {}
  void discardTyping(const table::Found& current) override;
  void turnPage(table::Direction direction) override;
  ResDefRecord build();

  // The checks: checks.cpp.
  ResDefRecord check() override;
  void checkFirstPage();
  void checkKey();
  void checkPrinter();
  void checkSecondPage();
  bool checkNumber(table::Value field, unsigned most, table::Video outOfRange);
  void checkCodePage();
  void withdrawWarning();
  void checkSerialLine();
  void checkAutoConnect();
  bool checkYesNo(char& field, MessageId fault);
  [[nodiscard]] bool isType(std::initializer_list<TerminalType> types) const;

  const table::Choice<TerminalType> types_{{letters.printerTerminal, TerminalType::printer},
                                           {letters.sequentialTerminal, TerminalType::sequential},
                                           {letters.videoTerminal, TerminalType::video},
                                           {letters.doubleByteVideo, TerminalType::doubleByteVideo},
                                           {letters.doubleBytePrinter, TerminalType::doubleBytePrinter},
                                           {kSerialTypeLetter, TerminalType::ascii}};
  const table::Choice<resdefs::PrinterClose> closings_{{letters.closeAtTaskEnd, resdefs::PrinterClose::atTaskEnd},
                                                       {letters.closeAtFormFeed, resdefs::PrinterClose::atFormFeed}};
  Values& values_ = savedAs<SaveArea>().values;
};

}  // namespace kova::termedit
