/*
 * Collects the storage of a stopped task into one list of areas and keeps the operator's place in
 * it. The constructor fills the list in a fixed order, leaving out areas without bytes, and then
 * finds the area named by the stored code and index. scroll and goTo change the place through
 * moveTo, which writes it to the Positions of the commarea. Because those are held by reference,
 * the place outlasts this object, and the Stop it was built from has to live at least as long as
 * it does.
 */
#include "cmdtools/cmdwatch/storage_areas.h"

#include "cmdtools/watcharea/command_options.h"

namespace kova::watch {
namespace {

enum AreaCode : unsigned {
  kWorkingStorage = 1,
  kListedArea = 2,
  kTransactionWorkArea = 3,
  kTerminalUserArea = 4,
  kCommarea = 5,
  kCommonWorkArea = 6,
  kSetArea = 7,
  // The argument in slot n gets the code 11 + n, so slot 2 has code 13. These codes run upwards
  // without a limit of their own, so a new fixed code must stay below 11.
  kFirstArgument = 11,
};

// Both counts are running totals over one list. With ownCount 2 and sharedCount 5, entries 1 and 2
// are the task's own, 3 to 5 are shared, and those from 6 on are loaded.
std::string titleOfListed(const StorageList& list, unsigned index) {
  if (index <= list.ownCount) return "GETMAINED AREA";
  return index <= list.sharedCount ? "SHARED GETMAIN" : "LOADED STORAGE";
}

}  // namespace

StorageAreas::StorageAreas(const Stop& stop) : positions_(stop.area.positions) {
  const CmdTextCommarea& area = stop.area;
  const AreaOrigins& origins = area.origins;
  const AreaDescriptor transactionWorkArea{area.transactionWorkArea, area.transactionWorkAreaLength};
  const std::string ownTitle = area.programKind == ProgramKind::bigEndianLengths ? "WORKING STORAGE" : "GLOBAL STORAGE";

  // What GETMAIN and LOAD set is in the storage list.
  const bool hidesSetArea = stop.command() == Command::getMain || stop.command() == Command::load;

  add({kWorkingStorage, 0, ownTitle, origins.workingStorage, area.workingStorage.bytes()});
  addStorageList(stop, hidesSetArea);
  add({kTransactionWorkArea, 0, "TWA", origins.transactionWorkArea, transactionWorkArea.bytes()});
  add({kTerminalUserArea, 0, "TCTUA", origins.terminalUserArea, area.terminalUserArea.bytes()});
  add({kCommarea, 0, "COMMAREA STORAGE", origins.commarea, area.commarea.bytes()});
  add({kCommonWorkArea, 0, "CWA", origins.commonWorkArea, area.commonWorkArea.bytes()});
  if (!hidesSetArea) add({kSetArea, 0, "SET BUFFER", origins.setArea, area.setArea.bytes()});
  addArguments(stop);
  // The list must never be empty, since current() indexes it and scroll divides by its size.
  if (areas_.empty()) areas_.push_back({.code = kWorkingStorage, .title = ownTitle});

  // Entries of the storage list all share one code, so only code and index together name an area.
  const auto named = std::ranges::find_if(areas_, [this](const StorageArea& each) {
    return each.code == positions_.areaCode && each.index == positions_.areaIndex;
  });
  current_ = static_cast<std::size_t>(named - areas_.begin());
  // When nothing was found, current_ is one past the end until this call puts it right.
  if (named == areas_.end()) moveTo(0, 0);
}

void StorageAreas::add(StorageArea area) {
  if (!area.bytes.empty()) areas_.push_back(std::move(area));
}

void StorageAreas::addStorageList(const Stop& stop, bool hidesSetArea) {
  const StorageList* const list = stop.area.storageList.get();
  if (list == nullptr) return;
  // The descriptors lie directly behind the list header, and loadedCount is the number of all of
  // them. If they cannot be resolved, the loop runs over an empty span.
  const auto entries = stop.area.storageList.plus(sizeof *list).as<AreaDescriptor>().resolve(list->loadedCount);
  unsigned index = 0;
  for (const AreaDescriptor& entry : entries.value_or(std::span<AreaDescriptor>())) {
    // Counted before the skip below, so that an entry keeps its number in the list, and with it
    // the right title, even when an earlier one is left out.
    ++index;
    // Storage that is also the SET area would otherwise appear twice, here and as SET BUFFER.
    if (!hidesSetArea && entry.address.selector() == stop.area.origins.setArea.selector()) continue;
    add({kListedArea, index, titleOfListed(*list, index), entry.address, entry.bytes()});
  }
}

void StorageAreas::addArguments(const Stop& stop) {
  const std::vector<syntax::CmdOption> options = commandOptions(stop.area, stop.watched);
  for (unsigned index = 0; index < kOperandSlots; ++index) {
    const auto option = std::ranges::find(options, std::optional<std::size_t>(index), argumentIndex);
    if (stop.area.argumentShown[index] != Switch::on || option == options.end()) continue;
    const ArgumentSlot& slot = stop.area.arguments[index];
    add({kFirstArgument + index, 0, std::string(option->keyword.text()) + " AREA", stop.area.operands[index],
         AreaDescriptor{slot.address, slot.length}.bytes()});
  }
}

void StorageAreas::moveTo(std::size_t area, std::size_t offset) {
  current_ = area;
  positions_.areaCode = current().code;
  positions_.areaIndex = static_cast<std::uint16_t>(current().index);
  positions_.areaOffset = static_cast<std::uint16_t>(offset);
}

// In an area of 600 bytes, going 256 on from offset 512 would reach 768, so the next area opens at
// 0. Going back from offset 100 stops at 0 first, and only from 0 does the previous area open. The
// list wraps round at both ends.
void StorageAreas::scroll(int distance) {
  const int wanted = static_cast<int>(offset()) + distance;
  if (distance > 0 && std::cmp_greater_equal(wanted, current().bytes.size())) {
    moveTo((current_ + 1) % areas_.size(), 0);
  } else if (distance < 0 && offset() == 0) {
    const std::size_t previous = (current_ + areas_.size() - 1) % areas_.size();
    const std::size_t lastByte = std::max<std::size_t>(areas_[previous].bytes.size(), 1) - 1;
    // Lands on the start of the last page: for 600 bytes the last byte is 599, and 599 - 87 = 512.
    moveTo(previous, lastByte - lastByte % kStoragePageSize);
  } else {
    moveTo(current_, static_cast<std::size_t>(std::max(wanted, 0)));
  }
}

bool StorageAreas::goTo(Far<> address) {
  for (std::size_t index = 0; index < areas_.size(); ++index) {
    // An address below the origin wraps to a very large offset, so the one comparison below rules
    // out both sides. Where areas overlap, the first in the list wins.
    const std::size_t offset = address.raw() - areas_[index].origin.raw();
    if (offset >= areas_[index].bytes.size()) continue;
    moveTo(index, offset);
    return true;
  }
  return false;
}

}  // namespace kova::watch
