// The conditions that a command can end with. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/base/fields.h"

namespace kova {

// The value is the response number in EIBRESP.
enum class Condition : std::uint32_t {
  normal = 0,
  error = 1,
  rdAtt = 2,
  wrBrk = 3,
  eof = 4,
  eods = 5,
  eoc = 6,
  inbFmh = 7,
  endInpt = 8,
  nonVal = 9,
  noStart = 10,
  termIdErr = 11,
  fileNotFound = 12,
  notFnd = 13,
  dupRec = 14,
  dupKey = 15,
  invReq = 16,
  ioErr = 17,
  noSpace = 18,
  notOpen = 19,
  endFile = 20,
  illogic = 21,
  lengErr = 22,
  qZero = 23,
  signal = 24,
  qBusy = 25,
  itemErr = 26,
  pgmIdErr = 27,
  transIdErr = 28,
  endData = 29,
  invTsReq = 30,
  expired = 31,
  retPage = 32,
  rteFail = 33,
  rteSome = 34,
  tsIoErr = 35,
  mapFail = 36,
  invErrTerm = 37,
  invMpSz = 38,
  igReqId = 39,
  overflow = 40,
  invLdc = 41,
  noStg = 42,
  jIdErr = 43,
  qIdErr = 44,
  noJBufSp = 45,
  dsStat = 46,
  selnErr = 47,
  funcErr = 48,
  unexpIn = 49,
  noPassBkRd = 50,
  noPassBkWr = 51,
  sysIdErr = 53,
  iscInvReq = 54,
  enqBusy = 55,
  envDefErr = 56,
  igReqCd = 57,
  sessionErr = 58,
  sysBusy = 59,
  sessBusy = 60,
  notAlloc = 61,
  cbIdErr = 62,
  invExitReq = 63,
  invPartnSet = 64,
  invPartn = 65,
  partnFail = 66,
  userIdErr = 69,
  notAuth = 70,
  wrongStat = 73,
  nameError = 74,
  ccError = 76,
  mapError = 77,
  noSpool = 80,
  termErr = 81,
  rolledBack = 82,
  end = 83,
  disabled = 84,
  allocErr = 85,
  strelErr = 86,
  openErr = 87,
  spolBusy = 88,
  spolErr = 89,
  nodeIdErr = 90,
  taskIdErr = 91,
};

struct ConditionInfo {
  Condition condition;
  std::string_view name;
  std::uint16_t handleNumber;  // what HANDLE CONDITION calls it; 0 when it cannot be named
  Name<4> abendCode;           // what the task ends with when nothing handles it
};

// Every condition but `normal`, by rising response number.
std::span<const ConditionInfo> conditions();

// Null for `normal`, and for a response number or name that is no condition.
const ConditionInfo* findCondition(Condition condition);
const ConditionInfo* findCondition(std::string_view name);

// FILENOTFOUND and SESSIONERR each have a second handle number; this gives the first for it.
std::uint16_t canonicalHandleNumber(std::uint16_t number);

// Handle numbers of keys and conditions all lie below this.
inline constexpr std::uint16_t kHandleNumberLimit = 128;

}  // namespace kova
