#include "cmdtools/syntax/assign_items.h"

#include "cmdtools/syntax/lookup.h"

namespace kova::syntax {
namespace {

using enum AssignItemRow::Service;
using enum DataType;

constexpr AssignItemRow kItems[] = {
    {"ABCODE", AssignItem::abCode, served, charactersAt, 4},
    {"APPLID", AssignItem::applId, served, charactersAt, 8},
    {"BTRANS", AssignItem::bTrans, served, charactersAt, 1},
    {"COLOR", AssignItem::color, served, charactersAt, 1},
    {"CWALENG", AssignItem::cwaLeng, served, binaryAt, 5},
    {"DELIMITER", AssignItem::delimiter, unserved, charactersAt, 1},
    {"DESTCOUNT", AssignItem::destCount, unserved, binaryAt, 5},
    {"DESTID", AssignItem::destId, unserved, charactersAt, 8},
    {"DESTIDLENG", AssignItem::destIdLeng, unserved, binaryAt, 5},
    {"EXTDS", AssignItem::extDs, served, charactersAt, 1},
    {"FACILITY", AssignItem::facility, served, charactersAt, 4},
    {"FCI", AssignItem::fci, served, charactersAt, 1},
    {"GCHARS", AssignItem::gChars, served, binaryAt, 5},
    {"GCODES", AssignItem::gCodes, served, binaryAt, 5},
    {"HILIGHT", AssignItem::hilight, served, charactersAt, 1},
    {"INPARTN", AssignItem::inPartn, unserved, charactersAt, 2},
    {"KATAKANA", AssignItem::katakana, served, charactersAt, 1},
    {"LDCMNEM", AssignItem::ldcMnem, unserved, charactersAt, 2},
    {"LDCNUM", AssignItem::ldcNum, unserved, charactersAt, 1},
    {"MAPCOLUMN", AssignItem::mapColumn, served, binaryAt, 5},
    {"MAPHEIGHT", AssignItem::mapHeight, served, binaryAt, 5},
    {"MAPLINE", AssignItem::mapLine, served, binaryAt, 5},
    {"MAPWIDTH", AssignItem::mapWidth, served, binaryAt, 5},
    {"MSRCONTROL", AssignItem::msrControl, served, charactersAt, 1},
    {"NETNAME", AssignItem::netName, served, charactersAt, 8},
    {"NUMTAB", AssignItem::numTab, unserved, charactersAt, 1},
    {"OPCLASS", AssignItem::opClass, served, charactersAt, 3},
    {"OPERKEYS", AssignItem::operKeys, served, charactersAt, 8},
    {"OPID", AssignItem::opId, served, charactersAt, 3},
    {"OPSECURITY", AssignItem::opSecurity, served, charactersAt, 3},
    {"OUTLINE", AssignItem::outline, served, charactersAt, 1},
    {"PAGENUM", AssignItem::pageNum, served, binaryAt, 5},
    {"PARTNPAGE", AssignItem::partnPage, served, charactersAt, 2},
    {"PARTNS", AssignItem::partns, served, charactersAt, 1},
    {"PARTNSET", AssignItem::partnSet, served, charactersAt, 6},
    {"PRINSYSID", AssignItem::prinSysId, served, charactersAt, 4},
    {"PS", AssignItem::ps, served, charactersAt, 1},
    {"QNAME", AssignItem::qName, served, charactersAt, 4},
    {"RESTART", AssignItem::restart, served, charactersAt, 1},
    {"SCRNHT", AssignItem::scrnHt, served, binaryAt, 5},
    {"SCRNWD", AssignItem::scrnWd, served, binaryAt, 5},
    {"SIGDATA", AssignItem::sigData, unserved, charactersAt, 4},
    {"SOSI", AssignItem::sosi, served, charactersAt, 1},
    {"STARTCODE", AssignItem::startCode, served, charactersAt, 2},
    {"STATIONID", AssignItem::stationId, unserved, charactersAt, 1},
    {"SYSID", AssignItem::sysId, served, charactersAt, 4},
    {"TASKPRIORITY", AssignItem::taskPriority, served, binaryAt, 5},
    {"TCTUALENG", AssignItem::tctuaLeng, served, binaryAt, 5},
    {"TELLERID", AssignItem::tellerId, unserved, charactersAt, 1},
    {"TERMCODE", AssignItem::termCode, served, charactersAt, 2},
    {"TWALENG", AssignItem::twaLeng, served, binaryAt, 5},
    {"UNATTEND", AssignItem::unattend, served, charactersAt, 1},
    {"USERID", AssignItem::userId, served, charactersAt, 8},
    {"VALIDATION", AssignItem::validation, served, charactersAt, 1},
};

}  // namespace

std::span<const AssignItemRow> AssignItemTable() { return kItems; }

const AssignItemRow* findAssignItem(AssignItem item) { return firstRowWith(kItems, &AssignItemRow::item, item); }

const AssignItemRow* findAssignItem(std::string_view name) {
  return firstRowWith(
      kItems, [](const AssignItemRow& row) { return row.name.text(); }, name);
}

std::vector<CmdOption> assignChain(AssignItem item) {
  const AssignItemRow* known = findAssignItem(item);
  if (known == nullptr) return optionChain(kResponseRow);

  std::vector<CmdOption> chain = optionChain(kAssignItemRow);
  CmdOption& slot = chain.front();
  slot.keyword = known->name;
  if (known->isServed()) slot.value = {ValueSource::operand, 1, known->type, slot.value.shown, known->length};
  return chain;
}

}  // namespace kova::syntax
