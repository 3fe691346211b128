#include "cmdtools/watcharea/condition_classes.h"

#include <algorithm>
#include <utility>

namespace kova::watch {
namespace {

using enum Condition;

constexpr std::size_t kPositions = 34;
constexpr std::uint16_t kAbendClass = 7;
constexpr std::int16_t kUnknownAbend = -1;

// Several conditions abend with this code; a request for it means the first of them.
constexpr Name<4> kSharedAbendCode = "AEY9";

// The last two classes are mostly unused, and an unused cell means FILENOTFOUND.
constexpr Condition unused = fileNotFound;

// clang-format off
constexpr Condition kClasses[][kPositions] = {
    {invReq, ioErr, notOpen, notFnd, dupRec, illogic, illogic, illogic, endFile, illogic, ioErr, fileNotFound,
     ioErr, ioErr, ioErr, ioErr, ioErr, noSpace, ioErr, dupKey, ioErr, lengErr, ioErr, notAuth,
     iscInvReq, ioErr, ioErr, ioErr, ioErr, ioErr, ioErr, sysIdErr, disabled, ioErr},
    {invReq, userIdErr, notAuth, taskIdErr, invReq, invReq, invReq, invReq, invReq, invReq, invReq, invReq,
     invReq, invReq, invReq, invReq, invReq, invReq, invReq, invReq, invReq, lengErr, invReq, invReq,
     invReq, invReq, invReq, invReq, invReq, invReq, invReq, invReq, iscInvReq, pgmIdErr},
    {invReq, expired, enqBusy, invReq, invReq, invReq, invReq, invReq, invReq, invMpSz, overflow, invReq,
     invReq, invReq, invReq, invReq, invReq, invReq, invReq, invReq, invReq, lengErr, invReq, invReq,
     invReq, invReq, invReq, invReq, invReq, mapFail, invReq, invReq, termErr, invReq},
    {invReq, ioErr, qBusy, qIdErr, invReq, itemErr, qZero, invReq, endData, invReq, invReq, invReq,
     invReq, invReq, invReq, invReq, invReq, noSpace, invReq, invReq, invReq, lengErr, invReq, notAuth,
     invReq, invReq, invReq, invReq, invReq, termIdErr, transIdErr, sysIdErr, envDefErr, invReq},
    {invReq, noStg, noStg, noStg, noStg, lengErr, eoc, sysBusy, unused, rolledBack, rolledBack, lengErr,
     unused, unused, unused, unused, unused, unused, unused, unused, termErr, unused, unused, unused,
     unused, unused, unused, unused, unused, unused, unused, unused, unused, unused},
    {invReq, invTsReq, notOpen, notFnd, signal, notAlloc, end, unused, unused, unused, unused, fileNotFound,
     unused, unused, unused, unused, unused, unused, unused, dupKey, qBusy, qIdErr, unused, notAuth,
     iscInvReq, ioErr, unused, unused, unused, termIdErr, transIdErr, sysIdErr, disabled, unused},
};

constexpr Name<4> kAbendCodes[kPositions] = {
    "AFCF", "????", "????", "????", "ASCF", "ASCR", "APCO", "ASPL", "ABM0", "AZI6", "????", "????",
    "AZI4", "AZTI", "AXTE", "AXTL", "AXTG", "AZCP", "AZTY", "AKC3", "ABMX", "ASCZ", "AEY9", "ABMA",
    "AZTA", "ATCV", "ATNI", "AZTS", "AZRO", "AZTW", "ATCH", "????", "????", "",
};
// clang-format on

// 0 when it is not there.
template <class Cell>
std::int16_t positionIn(const Cell (&cells)[kPositions], Cell wanted) {
  const Cell* const found = std::ranges::find(cells, wanted);
  return found == std::end(cells) ? std::int16_t{0} : static_cast<std::int16_t>(found - cells + 1);
}

}  // namespace

ClassPlace placeOfCondition(Condition condition) {
  for (std::size_t number = 1; number <= std::size(kClasses); ++number) {
    if (const std::int16_t position = positionIn(kClasses[number - 1], condition)) {
      return {static_cast<std::uint16_t>(number), position};
    }
  }
  return {};
}

ClassPlace placeOfAbend(Name<4> code) {
  if (code == kSharedAbendCode) return placeOfCondition(enqBusy);
  const auto raising = std::ranges::find(conditions(), code, &ConditionInfo::abendCode);
  if (raising != conditions().end()) {
    if (const ClassPlace place = placeOfCondition(raising->condition); place.position != 0) return place;
  }
  const std::int16_t position = positionIn(kAbendCodes, code);
  return {kAbendClass, position != 0 ? position : kUnknownAbend};
}

std::optional<Condition> conditionAt(ClassPlace place) {
  if (place.conditionClass < 1 || place.conditionClass > std::size(kClasses)) return std::nullopt;
  if (place.position < 1 || std::cmp_greater(place.position, kPositions)) return std::nullopt;
  return kClasses[place.conditionClass - 1][place.position - 1];
}

}  // namespace kova::watch
