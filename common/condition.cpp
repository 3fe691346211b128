/*
 * Holds one constant table that ties each condition's response number to its name, its handle
 * number and the abend code of a task that leaves it unhandled. Lookups by condition or by name go
 * through one linear search over that table and hand out pointers into it. The mapping of second
 * handle numbers reads its answers from the same rows. Nothing here changes at run time, so
 * callers need no lock and no set-up call.
 */
#include "common/condition.h"

#include <algorithm>

namespace kova {
namespace {

using enum Condition;

// Rows stand by rising response number, which conditions() promises to its callers. A row's index
// is not its response number, since the numbers have gaps: sysIdErr is 53 but sits at index 51.
// Many rows share AEY9, so an abend code does not identify a condition.
constexpr ConditionInfo kConditions[] = {
    {error, "ERROR", 44, "AEIA"},
    {rdAtt, "RDATT", 80, "AEY9"},
    {wrBrk, "WRBRK", 95, "AEY9"},
    {eof, "EOF", 43, "AEID"},
    {eods, "EODS", 42, "AEIE"},
    {eoc, "EOC", 41, "AEY9"},
    {inbFmh, "INBFMH", 50, "AEIG"},
    {endInpt, "ENDINPT", 38, "AEIH"},
    {nonVal, "NONVAL", 65, "AEII"},
    {noStart, "NOSTART", 69, "AEIJ"},
    {termIdErr, "TERMIDERR", 91, "AEIK"},
    {fileNotFound, "FILENOTFOUND", 32, "AEIL"},
    {notFnd, "NOTFND", 72, "AEIM"},
    {dupRec, "DUPREC", 35, "AEIN"},
    {dupKey, "DUPKEY", 34, "AEIO"},
    {invReq, "INVREQ", 56, "AEIP"},
    {ioErr, "IOERR", 58, "AEIQ"},
    {noSpace, "NOSPACE", 68, "AEIR"},
    {notOpen, "NOTOPEN", 73, "AEIS"},
    {endFile, "ENDFILE", 37, "AEIT"},
    {illogic, "ILLOGIC", 49, "AEIU"},
    {lengErr, "LENGERR", 62, "AEIV"},
    {qZero, "QZERO", 79, "AEIW"},
    {signal, "SIGNAL", 88, "AEY9"},
    {qBusy, "QBUSY", 77, "AEY9"},
    {itemErr, "ITEMERR", 60, "AEIZ"},
    {pgmIdErr, "PGMIDERR", 76, "AEI0"},
    {transIdErr, "TRANSIDERR", 92, "AEI1"},
    {endData, "ENDDATA", 36, "AEI2"},
    {invTsReq, "INVTSREQ", 57, "AEI3"},
    {expired, "EXPIRED", 45, "AEI4"},
    {retPage, "RETPAGE", 81, "AEY9"},
    {rteFail, "RTEFAIL", 82, "AEY9"},
    {rteSome, "RTESOME", 83, "AEY9"},
    {tsIoErr, "TSIOERR", 93, "AEI8"},
    {mapFail, "MAPFAIL", 63, "AEI9"},
    {invErrTerm, "INVERRTERM", 51, "AEYA"},
    {invMpSz, "INVMPSZ", 53, "AEYB"},
    {igReqId, "IGREQID", 48, "AEYC"},
    {overflow, "OVERFLOW", 74, "AEY9"},
    {invLdc, "INVLDC", 52, "AEYE"},
    {noStg, "NOSTG", 70, "AEY9"},
    {jIdErr, "JIDERR", 61, "AEYG"},
    {qIdErr, "QIDERR", 78, "AEYH"},
    {noJBufSp, "NOJBUFSP", 64, "AEY9"},
    {dsStat, "DSSTAT", 33, "AEYJ"},
    {selnErr, "SELNERR", 85, "AEYK"},
    {funcErr, "FUNCERR", 46, "AEYL"},
    {unexpIn, "UNEXPIN", 94, "AEYM"},
    {noPassBkRd, "NOPASSBKRD", 66, "AEYN"},
    {noPassBkWr, "NOPASSBKWR", 67, "AEYO"},
    {sysIdErr, "SYSIDERR", 90, "AEYQ"},
    {iscInvReq, "ISCINVREQ", 59, "AEYR"},
    {enqBusy, "ENQBUSY", 39, "AEY9"},
    {envDefErr, "ENVDEFERR", 40, "AEYT"},
    {igReqCd, "IGREQCD", 47, "AEYU"},
    {sessionErr, "SESSIONERR", 99, "AEYV"},
    {sysBusy, "SYSBUSY", 89, "AEY9"},
    {sessBusy, "SESSBUSY", 86, "AEY9"},
    {notAlloc, "NOTALLOC", 71, "AEYY"},
    {cbIdErr, "CBIDERR", 96, "AEYZ"},
    {invExitReq, "INVEXITREQ", 105, "AEY0"},
    {invPartnSet, "INVPARTNSET", 55, "AEY1"},
    {invPartn, "INVPARTN", 54, "AEY2"},
    {partnFail, "PARTNFAIL", 75, "AEY3"},
    {userIdErr, "USERIDERR", 103, "AEYX"},
    {notAuth, "NOTAUTH", 98, "AEY7"},
    {wrongStat, "WRONGSTAT", 123, "AEY9"},
    {nameError, "NAMEERROR", 110, "AEY9"},
    {ccError, "CCERROR", 107, "AEY9"},
    {mapError, "MAPERROR", 0, "AEY9"},
    {noSpool, "NOSPOOL", 112, "AEY9"},
    {termErr, "TERMERR", 100, "ATNI"},
    {rolledBack, "ROLLEDBACK", 101, "AEXJ"},
    {end, "END", 104, "AEXK"},
    {disabled, "DISABLED", 102, "AEXL"},
    {allocErr, "ALLOCERR", 106, "AEY9"},
    {strelErr, "STRELERR", 118, "AEY9"},
    {openErr, "OPENERR", 113, "AEY9"},
    {spolBusy, "SPOLBUSY", 116, "AEY9"},
    {spolErr, "SPOLERR", 117, "AEY9"},
    {nodeIdErr, "NODEIDERR", 111, "AEY9"},
    {taskIdErr, "TASKIDERR", 120, "AEXX"},
};

// Searches one column, chosen by a member pointer, and gives the first row whose value is equal.
// Both arguments must agree on Value exactly, or deduction fails. Names are compared whole and by
// case, so "eof" does not find EOF.
template <class Value>
const ConditionInfo* findBy(Value ConditionInfo::*column, Value value) {
  const auto* found = std::ranges::find(kConditions, value, column);
  // The end of the array means no match, as for `normal`, which has no row.
  return found == std::end(kConditions) ? nullptr : found;
}

}  // namespace

// The span views static storage, so it and pointers to its rows stay valid while the program runs.
std::span<const ConditionInfo> conditions() { return kConditions; }

const ConditionInfo* findCondition(Condition condition) { return findBy(&ConditionInfo::condition, condition); }

const ConditionInfo* findCondition(std::string_view name) { return findBy(&ConditionInfo::name, name); }

// Maps 97 to 32 and 87 to 99; any other number, even one that belongs to no condition, comes back
// unchanged.
std::uint16_t canonicalHandleNumber(std::uint16_t number) {
  constexpr std::uint16_t kSecondFileNotFound = 97;
  constexpr std::uint16_t kSecondSessionErr = 87;
  // The result is used without a null test, which holds only as long as the table keeps its rows
  // for fileNotFound and sessionErr.
  if (number == kSecondFileNotFound) return findCondition(fileNotFound)->handleNumber;
  if (number == kSecondSessionErr) return findCondition(sessionErr)->handleNumber;
  return number;
}

}  // namespace kova
