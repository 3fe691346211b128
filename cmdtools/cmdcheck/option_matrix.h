// The OptionMatrix: for each command, the options that it takes, in order of name, and where each of them goes.
// Constant, and private to the verb table.
#pragma once

#include "cmdtools/cmdcheck/option.h"

namespace kova::interp::matrix {

// Options that many commands share.
inline constexpr Option kConvidOption = operand("CONVID", 5, kName4);
inline constexpr Option kDatasetOption = value("DATASET", 10, Field::name, kName8);
inline constexpr Option kDisabledOption = keyword("DISABLED", 2);
inline constexpr Option kEnabledOption = keyword("ENABLED", 2);
inline constexpr Option kEndOption = keyword("END", 13);
inline constexpr Option kEraseOption = keyword("ERASE", 6);
inline constexpr Option kFileOption = value("FILE", 10, Field::name, kName8);
inline constexpr Option kForcepurgeOption = keyword("FORCEPURGE", 1);
inline constexpr Option kFromOption = operand("FROM", 1, kData);
inline constexpr Option kIntoOption = operand("INTO", 1, returned(kData));
inline constexpr Option kKeylengthOption = value("KEYLENGTH", 3, Field::keyLength, kHalfword);
inline constexpr Option kLengthOption = value("LENGTH", 7, Field::length, kHalfword);
inline constexpr Option kNextOption = keyword("NEXT", 13);
inline constexpr Option kNosuspendOption = keyword("NOSUSPEND", 9);
inline constexpr Option kPrintOption = keyword("PRINT", 8);
inline constexpr Option kProgramOption = value("PROGRAM", 10, Field::name, kName8);
inline constexpr Option kPurgeOption = keyword("PURGE", 1);
inline constexpr Option kRbaOption = keyword("RBA", 6);
inline constexpr Option kReqidOption = value("REQID", 6, Field::mapset, kName8);
inline constexpr Option kRidfldOption = operand("RIDFLD", 4, kData);
inline constexpr Option kRrnOption = keyword("RRN", 6, '1');
inline constexpr Option kSetOption = operand("SET", 1, returned(kPointer));
inline constexpr Option kStartOption = keyword("START", 13);
inline constexpr Option kStateOption = value("STATE", 10, Field::state, returned(kState));
inline constexpr Option kSysidOption = value("SYSID", 5, Field::systemId, kName4);
inline constexpr Option kWaitOption = keyword("WAIT", 9);

inline constexpr Option kAbend[] = {value("ABCODE", 7, Field::secondId, kName4), keyword("CANCEL", 1)};

inline constexpr Option kAllocate[] = {keyword("NOQUEUE", 15), keyword("NOSUSPEND", 15), kStateOption, kSysidOption};

inline constexpr Option kAsktime[] = {operand("ABSTIME", 1, returned(kAbsoluteTime))};

inline constexpr Option kCancel[] = {kReqidOption, kSysidOption, value("TRANSID", 10, Field::firstId, kName4)};

inline constexpr Option kChangeTask[] = {value("PRIORITY", 7, Field::fullword, kFullword), keyword("TASK", 14)};

inline constexpr Option kConnect[] = {kConvidOption,
                                      keyword("NOQUEUE", 15),
                                      keyword("NOSUSPEND", 15),
                                      value("PIPLENGTH", 8, Field::count, kHalfword),
                                      operand("PIPLIST", 1, kData),
                                      keyword("PROCESS", 14),
                                      value("PROCLENGTH", 2, Field::dataLength, kHalfword),
                                      operand("PROCNAME", 4, kData),
                                      kStateOption,
                                      value("SYNCLEVEL", 3, Field::keyLength, kHalfword)};

inline constexpr Option kConverse[] = {kConvidOption,
                                       value("CTLCHAR", 10, Field::firstId, kLetter, '1'),
                                       keyword("DEFRESP", 0),
                                       kEraseOption,
                                       operand("FROM", 2, kData),
                                       value("FROMLENGTH", 7, Field::length, kHalfword),
                                       kIntoOption,
                                       value("MAXLENGTH", 8, Field::count, omissible(kHalfword)),
                                       keyword("NOTRUNCATE", 9),
                                       kSetOption,
                                       kStateOption,
                                       ignored("STRFIELD"),
                                       operand("TOLENGTH", 3, updated(kHalfword))};

inline constexpr Option kDelay[] = {keyword("FOR", 3),
                                    value("HOURS", 13, Field::hours, kFullword),
                                    value("INTERVAL", 3, Field::time, kPacked, '1'),
                                    value("MINUTES", 14, Field::minutes, kFullword),
                                    kReqidOption,
                                    value("SECONDS", 15, Field::seconds, kFullword),
                                    value("TIME", 3, Field::time, kPacked),
                                    keyword("UNTIL", 3)};

inline constexpr Option kDelete[] = {kDatasetOption,
                                     required(kFileOption),
                                     keyword("GENERIC", 6),
                                     kKeylengthOption,
                                     operand("NUMREC", 2, returned(kHalfword)),
                                     kRbaOption,
                                     kRidfldOption,
                                     kRrnOption,
                                     kSysidOption};

inline constexpr Option kDeleteqTd[] = {required(value("QUEUE", 10, Field::name, kName4)), kSysidOption,
                                        keyword("TD", 7, '1')};

inline constexpr Option kDeleteqTs[] = {required(value("QUEUE", 10, Field::name, kName8)), kSysidOption,
                                        keyword("TS", 7)};

inline constexpr Option kDeq[] = {kLengthOption, required(operand("RESOURCE", 1, kData))};

inline constexpr Option kDump[] = {keyword("COMPLETE", 2),
                                   keyword("DCT", 8),
                                   required(value("DUMPCODE", 10, Field::firstId, kName4)),
                                   keyword("FCT", 9),
                                   value("FLENGTH", 7, Field::fullword, kFullword),
                                   kFromOption,
                                   kLengthOption,
                                   keyword("PCT", 11),
                                   keyword("PPT", 12),
                                   keyword("PROGRAM", 5),
                                   keyword("SIT", 13),
                                   keyword("STORAGE", 4),
                                   keyword("TABLES", 15),
                                   keyword("TASK", 3),
                                   keyword("TCT", 14),
                                   keyword("TERMINAL", 6)};

inline constexpr Option kEndbr[] = {kDatasetOption, required(kFileOption),
                                    value("REQID", 9, Field::browseId, kHalfword), kSysidOption};

inline constexpr Option kEnq[] = {kLengthOption, kNosuspendOption, required(operand("RESOURCE", 1, kData))};

inline constexpr Option kEnterTraceid[] = {ignored("ENTRYNAME"),
                                           kFromOption,
                                           ignored("MONITOR"),
                                           ignored("PERFORM"),
                                           value("RESOURCE", 10, Field::name, kName8),
                                           value("TRACEID", 7, Field::length, kHalfword)};

inline constexpr Option kEnterTracenum[] = {
    keyword("EXCEPTION", 3), kFromOption, value("FROMLENGTH", 2, Field::keyLength, kHalfword, '1'),
    value("RESOURCE", 10, Field::name, kName8), value("TRACENUM", 7, Field::length, kHalfword, '1')};

inline constexpr Option kExtract[] = {keyword("ATTRIBUTES", 14),
                                      kConvidOption,
                                      keyword("PROCESS", 14),
                                      operand("PROCLENGTH", 2, updated(kHalfword)),
                                      operand("PROCNAME", 4, returned(kData)),
                                      kStateOption,
                                      operand("SYNCLEVEL", 3, returned(kHalfword))};

inline constexpr Option kFree[] = {kConvidOption, kStateOption};

inline constexpr Option kFreemain[] = {operand("DATA", 1, kData), keyword("DATAPOINTER", 0)};

inline constexpr Option kGetmain[] = {value("FLENGTH", 7, Field::fullword, kFullword),
                                      value("INITIMG", 10, Field::firstId, kLetter),
                                      kLengthOption,
                                      kNosuspendOption,
                                      kSetOption,
                                      keyword("SHARED", 11)};

inline constexpr Option kHandleAbend[] = {keyword("ABEND", 7), keyword("CANCEL", 10),
                                          value("LABEL", 10, Field::label, kLabel), kProgramOption,
                                          keyword("RESET", 10)};

inline constexpr Option kInquireConnection[] = {operand("ACQSTATUS", 4, returned(kState)),
                                                value("CONNECTION", 5, Field::systemId, kName4),
                                                kEndOption,
                                                operand("NETNAME", 2, returned(kName8)),
                                                kNextOption,
                                                operand("SERVSTATUS", 3, returned(kState)),
                                                kStartOption};

inline constexpr Option kInquireFile[] = {
    kDatasetOption, operand("ENABLESTATUS", 2, returned(kState)), kEndOption,  kFileOption,
    kNextOption,    operand("OPENSTATUS", 1, returned(kState)),   kStartOption};

inline constexpr Option kInquireProgram[] = {kEndOption, kNextOption, kProgramOption, kStartOption,
                                             operand("STATUS", 1, returned(kState))};

inline constexpr Option kInquireSystem[] = {operand("OPREL", 1, returned(kHalfword)),
                                            operand("OPSYS", 2, returned(kLetter)),
                                            operand("RELEASE", 3, returned(kName4)), keyword("SYSTEM", 10)};

inline constexpr Option kInquireTask[] = {operand("FACILITY", 4, returned(kName4)),
                                          operand("FACILITYTYPE", 3, returned(kState)),
                                          keyword("LIST", 9),
                                          operand("PRIORITY", 5, returned(kFullword)),
                                          value("TASK", 2, Field::taskNumber, omissible(kPacked)),
                                          operand("TRANSACTION", 1, returned(kName4))};

inline constexpr Option kInquireTracedest[] = {operand("AUXSTATUS", 2, returned(kState)), keyword("TRACEDEST", 0)};

inline constexpr Option kInquireTransaction[] = {kEndOption,
                                                 kNextOption,
                                                 operand("PROGRAM", 1, returned(kName8)),
                                                 operand("PURGEABILITY", 3, returned(kState)),
                                                 operand("REMOTENAME", 4, returned(kName4)),
                                                 operand("REMOTESYSTEM", 5, returned(kName4)),
                                                 kStartOption,
                                                 operand("STATUS", 2, returned(kState)),
                                                 value("TRANSACTION", 10, Field::firstId, kName4)};

inline constexpr Option kIssueAbend[] = {keyword("ABEND", 14), kConvidOption, kStateOption};

inline constexpr Option kIssueConfirmation[] = {keyword("CONFIRMATION", 14), kConvidOption, kStateOption};

inline constexpr Option kIssueError[] = {kConvidOption, keyword("ERROR", 14), kStateOption};

inline constexpr Option kIssuePrint[] = {kPrintOption};

inline constexpr Option kIssueSignal[] = {kConvidOption, keyword("SIGNAL", 14), kStateOption};

inline constexpr Option kLink[] = {operand("COMMAREA", 1, updated(kData)),
                                   value("DATALENGTH", 2, Field::dataLength, kHalfword),
                                   kLengthOption,
                                   required(kProgramOption),
                                   keyword("SYNCONRETURN", 12),
                                   kSysidOption,
                                   value("TRANSID", 4, Field::secondName, kName4)};

inline constexpr Option kLoad[] = {operand("ENTRY", 1, returned(kPointer)),
                                   operand("FLENGTH", 2, returned(kFullword)),
                                   keyword("HOLD", 11),
                                   operand("LENGTH", 2, returned(kHalfword)),
                                   required(kProgramOption),
                                   kSetOption};

inline constexpr Option kPerformShutdown[] = {keyword("IMMEDIATE", 3), keyword("SHUTDOWN", 9)};

inline constexpr Option kPost[] = {keyword("AFTER", 3),
                                   keyword("AT", 3, '2'),
                                   value("HOURS", 13, Field::hours, kFullword),
                                   value("INTERVAL", 3, Field::time, kPacked, '1'),
                                   value("MINUTES", 14, Field::minutes, kFullword),
                                   kReqidOption,
                                   value("SECONDS", 15, Field::seconds, kFullword),
                                   kSetOption,
                                   value("TIME", 3, Field::time, kPacked)};

inline constexpr Option kPushPop[] = {keyword("HANDLE", 9)};

inline constexpr Option kRead[] = {kDatasetOption,
                                   keyword("EQUAL", 12),
                                   required(kFileOption),
                                   keyword("GENERIC", 6),
                                   keyword("GTEQ", 12),
                                   required(kIntoOption),
                                   kKeylengthOption,
                                   operand("LENGTH", 2, updated(kHalfword)),
                                   kRbaOption,
                                   required(kRidfldOption),
                                   kRrnOption,
                                   kSetOption,
                                   kSysidOption,
                                   keyword("UPDATE", 8)};

inline constexpr Option kReadnext[] = {kDatasetOption,
                                       required(kFileOption),
                                       required(kIntoOption),
                                       kKeylengthOption,
                                       operand("LENGTH", 2, updated(kHalfword)),
                                       kRbaOption,
                                       value("REQID", 9, Field::browseId, kHalfword),
                                       required(operand("RIDFLD", 4, updated(kData))),
                                       kRrnOption,
                                       kSetOption,
                                       kSysidOption};

inline constexpr Option kReadqTd[] = {required(kIntoOption),
                                      operand("LENGTH", 2, updated(kHalfword)),
                                      kNosuspendOption,
                                      required(value("QUEUE", 10, Field::name, kName4)),
                                      kSetOption,
                                      kSysidOption,
                                      keyword("TD", 7, '1')};

inline constexpr Option kReadqTs[] = {required(kIntoOption),
                                      value("ITEM", 3, Field::count, kHalfword),
                                      operand("LENGTH", 2, updated(kHalfword)),
                                      keyword("NEXT", 3),
                                      operand("NUMITEMS", 4, returned(kHalfword)),
                                      required(value("QUEUE", 10, Field::name, kName8)),
                                      kSetOption,
                                      kSysidOption,
                                      keyword("TS", 7)};

inline constexpr Option kReceive[] = {keyword("ASIS", 7),
                                      keyword("BUFFER", 6),
                                      kConvidOption,
                                      kIntoOption,
                                      operand("LENGTH", 3, updated(kHalfword)),
                                      value("MAXLENGTH", 8, Field::count, omissible(kHalfword)),
                                      keyword("NOTRUNCATE", 9),
                                      kSetOption,
                                      kStateOption};

inline constexpr Option kReceiveMap[] = {keyword("ASIS", 7),
                                         operand("FROM", 2, kData),
                                         kIntoOption,
                                         value("LENGTH", 3, Field::length, kHalfword),
                                         value("MAP", 10, Field::name, kName8),
                                         value("MAPSET", 4, Field::mapset, kName8),
                                         kSetOption,
                                         keyword("TERMINAL", 2)};

inline constexpr Option kRetrieve[] = {kIntoOption, operand("LENGTH", 2, updated(kHalfword)),
                                       operand("QUEUE", 4, returned(kName8)), kSetOption, kWaitOption};

inline constexpr Option kReturn[] = {operand("COMMAREA", 1, kData), kLengthOption,
                                     value("TRANSID", 11, Field::nextTransaction, kName4)};

inline constexpr Option kRewrite[] = {kDatasetOption, required(kFileOption), required(kFromOption), kLengthOption,
                                      kSysidOption};

inline constexpr Option kSend[] = {
    keyword("CONFIRM", 9), kConvidOption,       value("CTLCHAR", 10, Field::firstId, kLetter, '1'),
    keyword("DEFRESP", 0), kEraseOption,        operand("FROM", 2, kData),
    keyword("INVITE", 14), keyword("LAST", 14), kLengthOption,
    kStateOption,          kWaitOption};

inline constexpr Option kSendControl[] = {
    keyword("ALARM", 5),   keyword("CONTROL", 10),      value("CURSOR", 3, Field::cursor, omissible(kHalfword)),
    kEraseOption,          keyword("ERASEAUP", 6, '1'), ignored("FORMFEED"),
    keyword("FREEKB", 11), keyword("FRSET", 12),        ignored("LAST"),
    kPrintOption,          ignored("TERMINAL"),         kWaitOption};

inline constexpr Option kSendMap[] = {keyword("ALARM", 5),
                                      value("CURSOR", 3, Field::cursor, omissible(kHalfword)),
                                      keyword("DATAONLY", 13),
                                      kEraseOption,
                                      keyword("ERASEAUP", 6, '1'),
                                      ignored("FORMFEED"),
                                      keyword("FREEKB", 11),
                                      operand("FROM", 2, kData),
                                      keyword("FRSET", 12),
                                      ignored("LAST"),
                                      kLengthOption,
                                      value("MAP", 10, Field::name, kName8),
                                      keyword("MAPONLY", 2),
                                      value("MAPSET", 4, Field::mapset, kName8),
                                      kPrintOption,
                                      ignored("TERMINAL"),
                                      kWaitOption};

inline constexpr Option kSendText[] = {ignored("ACTPARTN"),
                                       keyword("ALARM", 5),
                                       value("CURSOR", 3, Field::cursor, omissible(kHalfword)),
                                       kEraseOption,
                                       keyword("FORMFEED", 14),
                                       keyword("FREEKB", 11),
                                       required(operand("FROM", 2, kData)),
                                       ignored("LDC"),
                                       kLengthOption,
                                       ignored("MSR"),
                                       keyword("NLEOM", 4),
                                       ignored("OUTPARTN"),
                                       kPrintOption,
                                       keyword("TEXT", 1),
                                       kWaitOption};

inline constexpr Option kSetConnection[] = {operand("ACQSTATUS", 4, kState),
                                            keyword("ACQUIRED", 4),
                                            value("CONNECTION", 5, Field::systemId, kName4),
                                            kForcepurgeOption,
                                            keyword("INSERVICE", 3),
                                            keyword("OUTSERVICE", 3),
                                            kPurgeOption,
                                            operand("PURGETYPE", 1, kState),
                                            keyword("RELEASED", 4),
                                            operand("SERVSTATUS", 3, kState)};

inline constexpr Option kSetFile[] = {keyword("ACQUIRED", 4),
                                      keyword("AUXPAUSE", 2),
                                      keyword("AUXSTART", 2),
                                      keyword("AUXSTOP", 2),
                                      operand("BUSY", 3, kState),
                                      keyword("CLOSED", 1),
                                      kDatasetOption,
                                      kDisabledOption,
                                      keyword("EMPTYREQ", 4),
                                      operand("EMPTYSTATUS", 4, kState),
                                      kEnabledOption,
                                      operand("ENABLESTATUS", 2, kState),
                                      kFileOption,
                                      keyword("FORCE", 3),
                                      kForcepurgeOption,
                                      keyword("INSERVICE", 3),
                                      keyword("NOEMPTYREQ", 4),
                                      keyword("NOTPURGEABLE", 3),
                                      keyword("NOWAIT", 3),
                                      keyword("OPEN", 1),
                                      operand("OPENSTATUS", 1, kState),
                                      keyword("OUTSERVICE", 3),
                                      kPurgeOption,
                                      keyword("PURGEABLE", 3),
                                      keyword("RELEASED", 4),
                                      keyword("RESET", 5),
                                      keyword("WAIT", 3)};

inline constexpr Option kSetProgram[] = {kDisabledOption, kEnabledOption, kProgramOption, operand("STATUS", 2, kState)};

inline constexpr Option kSetTask[] = {kForcepurgeOption, value("PRIORITY", 7, Field::fullword, kFullword), kPurgeOption,
                                      operand("PURGETYPE", 1, kState),
                                      value("TASK", 2, Field::taskNumber, omissible(kPacked))};

inline constexpr Option kSetTdqueue[] = {value("ATITERMID", 7, Field::secondId, kName4),
                                         value("ATITRANID", 10, Field::firstId, kName4),
                                         keyword("CLOSED", 1),
                                         kDisabledOption,
                                         kEnabledOption,
                                         operand("ENABLESTATUS", 2, kState),
                                         keyword("OPEN", 1),
                                         operand("OPENSTATUS", 1, kState),
                                         value("TDQUEUE", 6, Field::secondName, kName4),
                                         value("TRIGGERLEVEL", 3, Field::triggerLevel, kFullword, '1')};

inline constexpr Option kSetTerminal[] = {operand("ACQSTATUS", 4, kState),
                                          keyword("ACQUIRED", 4),
                                          keyword("ATI", 5),
                                          operand("ATISTATUS", 5, kState),
                                          kForcepurgeOption,
                                          keyword("INSERVICE", 3),
                                          keyword("NOATI", 5),
                                          keyword("OUTSERVICE", 3),
                                          kPurgeOption,
                                          operand("PURGETYPE", 1, kState),
                                          keyword("RELEASED", 4),
                                          operand("SERVSTATUS", 3, kState),
                                          value("TERMINAL", 7, Field::secondId, kName4)};

inline constexpr Option kSetTracedest[] = {keyword("AUXPAUSE", 2), keyword("AUXSTART", 2),
                                           operand("AUXSTATUS", 2, kState), keyword("AUXSTOP", 2),
                                           keyword("TRACEDEST", 0)};

inline constexpr Option kSetTransaction[] = {kDisabledOption,
                                             kEnabledOption,
                                             keyword("NOTPURGEABLE", 3),
                                             operand("PURGEABILITY", 3, kState),
                                             keyword("PURGEABLE", 3),
                                             operand("STATUS", 2, kState),
                                             value("TRANSACTION", 10, Field::firstId, kName4)};

inline constexpr Option kSignon[] = {ignored("ESMRESP"),
                                     value("NATLANG", 3, Field::language, kLetter),
                                     operand("NATLANGINUSE", 4, returned(kLetter)),
                                     value("NEWPASSWORD", 5, Field::secondName, kPassword),
                                     ignored("OIDCARD"),
                                     required(value("PASSWORD", 2, Field::password, kPassword)),
                                     required(value("USERID", 1, Field::name, kName8))};

inline constexpr Option kStart[] = {keyword("AFTER", 3),
                                    keyword("AT", 3, '2'),
                                    ignored("FMH"),
                                    kFromOption,
                                    value("HOURS", 13, Field::hours, kFullword),
                                    value("INTERVAL", 3, Field::time, kPacked, '1'),
                                    value("LENGTH", 2, Field::length, kHalfword, '1'),
                                    value("MINUTES", 14, Field::minutes, kFullword),
                                    keyword("NOCHECK", 8),
                                    keyword("PROTECT", 9),
                                    value("QUEUE", 4, Field::secondName, kName8),
                                    kReqidOption,
                                    value("SECONDS", 15, Field::seconds, kFullword),
                                    kSysidOption,
                                    value("TERMID", 7, Field::secondId, kName4),
                                    value("TIME", 3, Field::time, kPacked),
                                    required(value("TRANSID", 10, Field::firstId, kName4))};

inline constexpr Option kStartbr[] = {kDatasetOption,
                                      keyword("EQUAL", 12),
                                      required(kFileOption),
                                      keyword("GENERIC", 6),
                                      keyword("GTEQ", 12),
                                      kKeylengthOption,
                                      kRbaOption,
                                      value("REQID", 9, Field::browseId, kHalfword),
                                      required(kRidfldOption),
                                      kRrnOption,
                                      kSysidOption};

inline constexpr Option kSyncpoint[] = {keyword("ROLLBACK", 1, '1')};

inline constexpr Option kUnlock[] = {kDatasetOption, required(kFileOption), kSysidOption};

inline constexpr Option kUnsupported[] = {kDatasetOption, kFileOption, kFromOption, kIntoOption,
                                          value("LENGTH", 2, Field::length, kHalfword, '1')};

inline constexpr Option kWaitConvid[] = {kConvidOption, kStateOption};

inline constexpr Option kWaitEvent[] = {operand("ECADDR", 1, kData), keyword("EVENT", 2)};

inline constexpr Option kWrite[] = {kDatasetOption,   required(kFileOption),   required(kFromOption),
                                    kKeylengthOption, kLengthOption,           keyword("MASSINSERT", 12),
                                    kRbaOption,       required(kRidfldOption), kRrnOption,
                                    kSysidOption};

inline constexpr Option kWriteOperator[] = {value("ACTION", 3, Field::triggerLevel, kFullword, '1'),
                                            keyword("CRITICAL", 3),
                                            keyword("EVENTUAL", 3),
                                            keyword("IMMEDIATE", 3),
                                            keyword("OPERATOR", 10),
                                            operand("TEXT", 1, kData),
                                            value("TEXTLENGTH", 7, Field::fullword, kFullword)};

inline constexpr Option kWriteqTd[] = {required(kFromOption), value("LENGTH", 2, Field::length, kHalfword, '1'),
                                       required(value("QUEUE", 10, Field::name, kName4)), kSysidOption,
                                       keyword("TD", 7, '1')};

inline constexpr Option kWriteqTs[] = {keyword("AUXILIARY", 11),
                                       required(kFromOption),
                                       operand("ITEM", 3, updated(kHalfword)),
                                       value("LENGTH", 2, Field::length, kHalfword, '1'),
                                       keyword("MAIN", 11),
                                       kNosuspendOption,
                                       operand("NUMITEMS", 4, returned(kHalfword)),
                                       required(value("QUEUE", 10, Field::name, kName8)),
                                       keyword("REWRITE", 6, '1'),
                                       kSysidOption,
                                       keyword("TS", 7)};

inline constexpr Option kXctl[] = {operand("COMMAREA", 1, kData), kLengthOption, required(kProgramOption)};

}  // namespace kova::interp::matrix
