// The rows of the option table. Their numbers are recorded in display areas, so the gaps stay.
#include <array>
#include <iterator>

#include "cmdtools/syntax/option_values.h"
#include "cmdtools/syntax/options.h"

namespace kova::syntax {
namespace {

using namespace values;
using enum ValueSource;

constexpr RowNumber kFirstConditionRow = 448;

constexpr CmdOption classified(CmdOption row, OptionKind kind, OptionForm form = OptionForm::plain) {
  row.kind = kind;
  row.form = form;
  return row;
}

constexpr CmdOption option(CmdOption row) { return classified(row, OptionKind::flagged); }
constexpr CmdOption commandWord(CmdOption row) { return classified(row, OptionKind::flagged, OptionForm::commandWord); }
constexpr CmdOption object(CmdOption row) { return classified(row, OptionKind::flagged, OptionForm::object); }
constexpr CmdOption neverShown(CmdOption row) { return classified(row, OptionKind::neverShown); }
constexpr CmdOption alwaysShown(CmdOption row) { return classified(row, OptionKind::alwaysShown); }

constexpr CmdOption member(int ordinal, CmdOption row) {
  row.ordinal = static_cast<char>('0' + ordinal);
  return classified(row, OptionKind::groupMember);
}

// row, keyword, keyword number, descriptor mark, value, next row
constexpr CmdOption kOptions[] = {
    // ABEND
    option({1, "ABCODE", 72, {7, 'A', 5}, text(secondId, 4), 2}),
    option({2, "CANCEL", 4, {1, 'C'}, {}, kResponseRow}),

    // ADDRESS
    option({3, "EIB", 65, {6, 'E'}, result(addressAt(2)), 4}),
    option({4, "CSA", 45, {4, 'C'}, result(addressAt(4)), 5}),
    option({5, "CWA", 32, {3, 'C'}, result(addressAt(3)), 6}),
    option({6, "TCTUA", 26, {2, 'T'}, result(addressAt(2)), 7}),
    option({7, "TWA", 13, {1, 'T'}, result(addressAt(1)), 8}),
    option({8, "COMMAREA", 55, {5, 'C'}, result(addressAt(5)), kResponseRow}),

    // ALLOCATE, ASKTIME, CHANGE
    option({9, "NOQUEUE", 139, {15, 'N'}, {}, 10}),
    option({10, "STATE", 107, {10, 'S'}, kState, 442}),
    option({11, "ABSTIME", 3, {1, 'A'}, result(packedAt(1, 15)), kResponseRow}),
    commandWord({12, "TASK", 137, {14, 'T'}, {}, 13}),
    option({13, "PRIORITY", 78, {7, 'P'}, word(fullword), kResponseRow}),

    // CONVERSE
    option({16, "CTLCHAR", 96, {10, '1'}, text(firstId, 1), 17}),
    neverShown({17, "DEFRESP", 0, {}, {}, 18}),
    option({18, "ERASE", 65, {6, 'E'}, {}, 19}),
    option({19, "FROM", 20, {2, 'F'}, dataAt(2, 20), 20}),
    option({20, "FROMLENGTH", 75, {7, 'F'}, half(length), 21}),
    option({21, "INTO", 8, {1, 'I'}, into(26), 22}),
    option({22, "MAXLENGTH", 84, {8, 'M'}, half(count), 23}),
    option({23, "NOTRUNCATE", 91, {9, 'N'}, {}, 24}),
    option({24, "SET", 11, {1, 'S'}, setTo(26), 25}),
    option({25, "STRFIELD", 140, {15, 'S'}, {}, 26}),
    option({26, "TOLENGTH", 41, {3, 'T'}, lengthAt(3, 22), 380}),

    // CONNECT; EXTRACT from PROCNAME on
    option({28, "PIPLIST", 10, {1, 'P'}, dataAt(1, 29), 29}),
    option({29, "PIPLENGTH", 86, {8, 'P'}, half(count), 30}),
    option({30, "NOQUEUE", 139, {15, 'N'}, {}, 31}),
    option({31, "PROCNAME", 50, {4, 'P'}, dataAt(4, 32), 32}),
    option({32, "PROCLENGTH", 24, {2, 'P'}, half(dataLength), 33}),
    option({33, "SYNCLEVEL", 42, {3, 'S'}, half(keyLength), 34}),
    commandWord({34, "ATTRIBUTES", 127, {14, 'A'}, {}, 35}),
    commandWord({35, "PROCESS", 135, {14, 'P'}, {}, 380}),

    // ENQ; DEQ from RESOURCE on
    option({36, "NOSUSPEND", 91, {9, 'N'}, {}, 37}),
    option({37, "RESOURCE", 12, {1, 'R'}, dataAt(1, 38), 38}),
    option({38, "LENGTH", 76, {7, 'L'}, half(length), kResponseRow}),

    // READQ; WRITEQ from AUXILIARY on; DELETEQ from QUEUE on
    option({39, "INTO", 8, {1, 'I'}, into(41), 40}),
    option({40, "ITEM", 36, {3, 'I'}, half(item), 41}),
    option({41, "LENGTH", 21, {2, 'L'}, lengthAt(2), 42}),
    option({42, "NEXT", 38, {3, 'N'}, {}, 43}),
    option({43, "NUMITEMS", 49, {4, 'N'}, result(halfAt(4)), 44}),
    option({44, "SET", 11, {1, 'S'}, setTo(41), 51}),
    option({45, "AUXILIARY", 110, {11, 'A'}, {}, 46}),
    option({46, "FROM", 7, {1, 'F'}, dataAt(1, 48), 47}),
    option({47, "ITEM", 36, {3, 'I'}, halfAt(3), 48}),
    option({48, "LENGTH", 15, {2, '1'}, half(length), 49}),
    option({49, "REWRITE", 62, {6, '1'}, {}, 50}),
    option({50, "MAIN", 113, {11, 'M'}, {}, 55}),
    option({51, "NOSUSPEND", 91, {9, 'N'}, {}, 52}),
    option({52, "QUEUE", 105, {10, 'Q'}, kQueueName, 53}),
    commandWord({53, "TD", 71, {7, '1'}, {}, 54}),
    commandWord({54, "TS", 79, {7, 'T'}, {}, 442}),
    option({55, "NUMITEMS", 49, {4, 'N'}, result(halfAt(4)), 51}),

    // DUMP
    option({58, "COMPLETE", 17, {2, 'C'}, {}, 59}),
    option({59, "DCT", 83, {8, 'D'}, {}, 60}),
    option({60, "DUMPCODE", 99, {10, 'D'}, text(firstId, 4), 61}),
    option({61, "FCT", 89, {9, 'F'}, {}, 62}),
    option({62, "FLENGTH", 75, {7, 'F'}, word(fullword), 63}),
    option({63, "FROM", 7, {1, 'F'}, dataAt(1, 64), 64}),
    option({64, "LENGTH", 76, {7, 'L'}, half(length, 62), 65}),
    option({65, "PCT", 114, {11, 'P'}, {}, 66}),
    option({66, "PPT", 121, {12, 'P'}, {}, 67}),
    option({67, "PROGRAM", 58, {5, 'P'}, {}, 68}),
    option({68, "SIT", 131, {13, 'S'}, {}, 69}),
    option({69, "STORAGE", 53, {4, 'S'}, {}, 70}),
    option({70, "TABLES", 141, {15, 'T'}, {}, 71}),
    option({71, "TASK", 41, {3, 'T'}, {}, 72}),
    option({72, "TCT", 137, {14, 'T'}, {}, 73}),
    option({73, "TERMINAL", 74, {6, 'T'}, {}, kResponseRow}),

    // ENTER
    option({75, "FROM", 7, {1, 'F'}, dataAt(1, 556), 556}),
    option({556, "FROMLENGTH", 15, {2, '1'}, half(keyLength), 557}),
    option({557, "EXCEPTION", 33, {3, 'E'}, {}, 558}),
    object({558, "TRACENUM", 71, {7, '1'}, half(length), 76}),
    option({76, "RESOURCE", 108, {10, 'R'}, text(name, 8), 77}),
    object({77, "TRACEID", 79, {7, 'T'}, half(length), kResponseRow}),

    // HANDLE; IGNORE from CONDITION on; POP and PUSH
    commandWord({78, "ABEND", 72, {7, 'A'}, {}, 79}),
    option({79, "CANCEL", 98, {10, 'C'}, {}, 80}),
    option({80, "PROGRAM", 106, {10, 'P'}, text(name, 8), 81}),
    option({81, "LABEL", 102, {10, 'L'}, {}, 82}),
    option({82, "RESET", 108, {10, 'R'}, {}, 83}),
    commandWord({83, "CONDITION", 73, {7, 'C'}, {}, 84}),
    commandWord({84, "AID", 71, {7, '1'}, {}, kFirstConditionRow}),
    commandWord({85, "HANDLE", 90, {9, 'H'}, {}, kResponseRow}),

    // FORMATTIME
    option({90, "ABSTIME", 81, {8, 'A'}, packed(name, 15), 93}),
    option({93, "DATESEP", 66, {6, 'D'}, text(dateSeparator, 1), 101}),
    option({101, "TIMESEP", 79, {7, 'T'}, text(timeSeparator, 1), 91}),
    member(1, {91, "DATE", 20, {}, result(textAt(1, 8)), 92}),
    member(2, {92, "DATEFORM", 21, {}, result(textAt(2, 6)), 94}),
    member(3, {94, "DAYCOUNT", 22, {}, result(wordAt(3)), 95}),
    member(5, {95, "DAYOFWEEK", 24, {}, result(wordAt(5)), 96}),
    member(4, {96, "DAYOFMONTH", 23, {}, result(wordAt(4)), 97}),
    member(6, {97, "DDMMYY", 25, {}, result(textAt(6, 8)), 98}),
    member(8, {98, "MONTHOFYEAR", 27, {}, result(wordAt(8)), 99}),
    member(7, {99, "MMDDYY", 26, {}, result(textAt(7, 8)), 100}),
    member(9, {100, "TIME", 28, {}, result(textAt(9, 8)), 102}),
    member(10, {102, "YEAR", 29, {}, result(wordAt(10)), 103}),
    member(11, {103, "YYDDD", 30, {}, result(textAt(11, 6)), 104}),
    member(12, {104, "YYDDMM", 31, {}, result(textAt(12, 8)), 105}),
    member(13, {105, "YYMMDD", 32, {}, result(textAt(13, 8)), kResponseRow}),

    // FREEMAIN, GETMAIN
    option({106, "DATA", 5, {1, 'D'}, released(dataAt(1, kOpenLength)), 107}),
    option({107, "DATAPOINTER", 2, {1, '1'}, released(addressAt(1)), kResponseRow}),
    option({108, "SHARED", 115, {11, 'S'}, {}, 109}),
    option({109, "FLENGTH", 75, {7, 'F'}, word(fullword), 110}),
    option({110, "INITIMG", 101, {10, 'I'}, text(firstId, 1), 111}),
    option({111, "LENGTH", 76, {7, 'L'}, half(length), 112}),
    option({112, "NOSUSPEND", 91, {9, 'N'}, {}, 113}),
    alwaysShown({113, "SET", 0, {}, result(addressAt(1, 4)), kResponseRow}),

    // INQUIRE SYSTEM
    commandWord({114, "SYSTEM", 107, {10, 'S'}, {}, 115}),
    option({115, "OPREL", 9, {1, 'O'}, halfAt(1), 116}),
    option({116, "OPSYS", 25, {2, 'O'}, textAt(2, 1), 117}),
    option({117, "RELEASE", 40, {3, 'R'}, textAt(3, 4), kResponseRow}),

    // INQUIRE CONNECTION
    object({119, "CONNECTION", 55, {5, 'C'}, text(systemId, 4), 120}),
    option({120, "ACQSTATUS", 44, {4, 'A'}, cvdaAt(4), 121}),
    option({121, "NETNAME", 23, {2, 'N'}, textAt(2, 8), 122}),
    option({122, "SERVSTATUS", 42, {3, 'S'}, cvdaAt(3), 390}),

    // INQUIRE TERMINAL and NETNAME; only the gateway's argument flags reach beyond position 16
    object({127, "TERMINAL", 79, {7, 'T', 5}, text(secondId, 4), 128}),
    option({128, "ACQSTATUS", 44, {4, 'A'}, cvdaAt(4), 129}),
    option({129, "ATISTATUS", 56, {5, 'A'}, cvdaAt(5), 130}),
    option({130, "NETNAME", 23, {2, 'N'}, textAt(2, 8), 131}),
    option({131, "SERVSTATUS", 42, {3, 'S'}, cvdaAt(3), 132}),
    object({132, "NETNAME", 77, {7, 'N', 5}, text(netName, 8), 133}),
    option({133, "TERMINAL", 26, {2, 'T'}, textAt(2, 4), 134}),
    option({134, "TRANSACTION", 13, {1, 'T'}, textAt(1, 4), 560}),
    option({560, "ALTSCRNHT", 142, {24, 'A'}, halfAt(6), 561}),
    option({561, "ALTSCRNWD", 143, {25, 'A'}, halfAt(7), 562}),
    option({562, "COLORST", 144, {26, 'C'}, cvdaAt(8), 563}),
    option({563, "DEVICE", 145, {27, 'D'}, cvdaAt(9), 564}),
    option({564, "GCHARS", 149, {28, 'G'}, halfAt(10), 565}),
    option({565, "GCODES", 150, {29, 'G'}, halfAt(11), 566}),
    option({566, "HILIGHTST", 151, {30, 'H'}, cvdaAt(12), 567}),
    option({567, "NEXTTRANSID", 108, {31, 'N'}, textAt(13, 4), 568}),
    option({568, "PRINTER", 109, {32, 'P'}, textAt(14, 4), 569}),
    option({569, "SCRNHT", 110, {33, 'S'}, halfAt(15), 570}),
    option({570, "SCRNWD", 111, {34, 'S'}, halfAt(16), 571}),
    option({571, "TERMMODEL", 112, {35, 'T'}, halfAt(17), 572}),
    option({572, "UCTRANST", 113, {36, 'U'}, cvdaAt(18), 573}),
    option({573, "USERAREALEN", 114, {37, 'U'}, halfAt(19), 390}),

    // INQUIRE TRACEDEST, TDQUEUE
    object({140, "TRACEDEST", 13, {1, 'T'}, {}, 141}),
    option({141, "AUXSTATUS", 16, {2, 'A'}, cvdaAt(2), kResponseRow}),
    object({142, "TDQUEUE", 74, {6, 'T'}, text(secondName, 4), 143}),
    member(1, {143, "ATITERMID", 3, {1, 'A'}, textAt(1, 4), 144}),
    member(2, {144, "ATITRANID", 44, {4, 'A'}, textAt(4, 4), 145}),
    member(3, {145, "ENABLESTATUS", 19, {2, 'E'}, cvdaAt(2), 146}),
    member(4, {146, "OPENSTATUS", 9, {1, 'O'}, cvdaAt(1), 147}),
    member(5, {147, "TYPE", 61, {5, 'T'}, cvdaAt(5), 148}),
    member(6, {148, "TRIGGERLEVEL", 41, {3, 'T'}, wordAt(3), 390}),

    // INQUIRE TASK and TASK LIST
    object({149, "TASK", 26, {2, 'T'}, packed(taskNumber, 7), 150}),
    option({150, "FACILITY", 47, {4, 'F'}, textAt(4, 4), 151}),
    option({151, "FACILITYTYPE", 34, {3, 'F'}, cvdaAt(3), 152}),
    option({152, "PRIORITY", 58, {5, 'P'}, wordAt(5), 153}),
    option({153, "TRANSACTION", 13, {1, 'T'}, textAt(1, 4), 154}),
    commandWord({154, "TASK LIST", 21, {2, 'L'}, {}, 155}),
    option({155, "LISTSIZE", 21, {2, 'L'}, wordAt(2), 156}),
    option({156, "SET", 11, {1, 'S'}, result(addressAt(1)), kResponseRow}),

    // ISSUE
    commandWord({157, "ABEND", 127, {14, 'A'}, {}, 158}),
    commandWord({158, "CONFIRMATION", 128, {14, 'C'}, {}, 159}),
    commandWord({159, "COPY", 138, {15, 'C'}, {}, 160}),
    option({160, "CTLCHAR", 96, {10, '1'}, text(firstId, 1), 161}),
    commandWord({161, "ERROR", 129, {14, 'E'}, {}, 162}),
    commandWord({162, "PRINT", 86, {8, 'P'}, {}, 163}),
    commandWord({163, "SIGNAL", 136, {14, 'S'}, {}, 164}),
    option({164, "TERMID", 79, {7, 'T', 5}, text(secondId, 4), 380}),

    // LOAD
    option({165, "ENTRY", 6, {1, 'E'}, result(addressAt(1)), 166}),
    option({166, "FLENGTH", 20, {2, 'F'}, result(wordAt(2)), 167}),
    option({167, "HOLD", 112, {11, 'H'}, {}, 168}),
    option({168, "LENGTH", 21, {2, 'L'}, result(lengthAt(2, 166)), 169}),
    option({169, "SET", 11, {1, 'S'}, setTo(168), 177}),

    // LINK, as written and as its link call; RETURN from the second TRANSID on; XCTL from the last COMMAREA on
    option({574, "COMMAREA", 4, {1, 'C'}, dataAt(1, 176), 171}),
    option({170, "COMMAREA", 4, {1, 'C'}, dataAt(2, 176), 171}),
    option({171, "DATALENGTH", 18, {2, 'D'}, half(dataLength), 172}),
    option({172, "TRANSID", 54, {4, 'T'}, text(secondName, 4), 173}),
    option({173, "SYNCONRETURN", 122, {12, 'S'}, {}, 176}),
    option({174, "TRANSID", 116, {11, 'T'}, text(nextTransaction, 4), 175}),
    option({175, "COMMAREA", 4, {1, 'C'}, dataAt(1, 176), 176}),
    option({176, "LENGTH", 76, {7, 'L'}, half(length), 177}),
    option({177, "PROGRAM", 106, {10, 'P'}, text(name, 8), 442}),

    // INQUIRE PROGRAM, SET PROGRAM
    option({178, "STATUS", 11, {1, 'S'}, cvdaAt(1), 180}),
    option({179, "STATUS", 27, {2, 'S'}, cvdaAt(2), 180}),
    object({180, "PROGRAM", 106, {10, 'P'}, text(name, 8), 390}),

    // INQUIRE TRANSACTION
    object({190, "TRANSACTION", 109, {10, 'T'}, text(firstId, 4), 191}),
    option({191, "PROGRAM", 10, {1, 'P'}, textAt(1, 8), 192}),
    option({192, "STATUS", 27, {2, 'S'}, cvdaAt(2), 193}),
    option({193, "PURGEABILITY", 39, {3, 'P'}, cvdaAt(3), 194}),
    option({194, "REMOTENAME", 51, {4, 'R'}, textAt(4, 4), 195}),
    option({195, "REMOTESYSTEM", 60, {5, 'R'}, textAt(5, 4), 390}),

    // PERFORM
    commandWord({200, "SHUTDOWN", 94, {9, 'S'}, {}, 201}),
    option({201, "IMMEDIATE", 36, {3, 'I'}, {}, kResponseRow}),

    // RECEIVE
    option({229, "ASIS", 72, {7, 'A'}, {}, 230}),
    option({230, "FROM", 20, {2, 'F'}, dataAt(2, 232), 231}),
    option({231, "INTO", 8, {1, 'I'}, into(232), 232}),
    option({232, "LENGTH", 37, {3, 'L'}, lengthAt(3, 235), 233}),
    object({233, "MAP", 103, {10, 'M'}, text(name, 8), 234}),
    option({234, "MAPSET", 48, {4, 'M'}, text(mapset, 8), 235}),
    option({235, "MAXLENGTH", 84, {8, 'M'}, half(count), 236}),
    option({236, "NOTRUNCATE", 91, {9, 'N'}, {}, 237}),
    option({237, "SET", 11, {1, 'S'}, setTo(232), 238}),
    option({238, "TERMINAL", 26, {2, 'T'}, {}, 239}),
    option({239, "BUFFER", 63, {6, 'B'}, {}, 380}),

    // RETRIEVE
    option({254, "INTO", 8, {1, 'I'}, into(255), 255}),
    option({255, "LENGTH", 21, {2, 'L'}, lengthAt(2), 256}),
    option({256, "QUEUE", 52, {4, 'Q'}, result(textAt(4, 8)), 257}),
    option({257, "SET", 11, {1, 'S'}, setTo(255), kResponseRow}),

    // SEND
    option({268, "ALARM", 56, {5, 'A'}, {}, 269}),
    commandWord({269, "CONTROL", 98, {10, 'C'}, {}, 270}),
    option({270, "CONFIRM", 88, {9, 'C'}, {}, 271}),
    option({271, "CTLCHAR", 96, {10, '1'}, text(firstId, 1), 272}),
    option({272, "CURSOR", 32, {3, 'C'}, half(cursor), 273}),
    option({273, "DATAONLY", 123, {13, 'D'}, {}, 274}),
    option({274, "ERASE", 65, {6, 'E'}, {}, 275}),
    option({275, "ERASEAUP", 62, {6, '1'}, {}, 276}),
    option({276, "FORMFEED", 130, {14, 'F'}, {}, 277}),
    option({277, "FREEKB", 111, {11, 'F'}, {}, 278}),
    option({278, "FROM", 20, {2, 'F'}, dataAt(2, 282), 279}),
    option({279, "FRSET", 118, {12, 'F'}, {}, 280}),
    option({280, "INVITE", 132, {14, 'I'}, {}, 281}),
    option({281, "LAST", 133, {14, 'L'}, {}, 282}),
    option({282, "LENGTH", 76, {7, 'L'}, half(length), 283}),
    object({283, "MAP", 103, {10, 'M'}, text(name, 8), 284}),
    option({284, "MAPONLY", 22, {2, 'M'}, {}, 285}),
    option({285, "MAPSET", 48, {4, 'M'}, text(mapset, 8), 286}),
    option({286, "NLEOM", 49, {4, 'N'}, {}, 287}),
    option({287, "PRINT", 86, {8, 'P'}, {}, 288}),
    commandWord({288, "TEXT", 13, {1, 'T'}, {}, 289}),
    option({289, "WAIT", 95, {9, 'W'}, {}, 380}),

    // SET CONNECTION, TERMINAL, TRANSACTION, TRACEDEST, TDQUEUE, TASK
    object({301, "CONNECTION", 55, {5, 'C'}, text(systemId, 4), 302}),
    option({302, "ACQSTATUS", 44, {4, 'A'}, cvdaAt(4), 303}),
    option({303, "PURGETYPE", 10, {1, 'P'}, cvdaAt(1), 304}),
    option({304, "SERVSTATUS", 42, {3, 'S'}, cvdaAt(3), kResponseRow}),
    object({310, "TERMINAL", 79, {7, 'T', 5}, text(secondId, 4), 311}),
    option({311, "ACQSTATUS", 44, {4, 'A'}, cvdaAt(4), 312}),
    option({312, "ATISTATUS", 56, {5, 'A'}, cvdaAt(5), 313}),
    option({313, "PURGETYPE", 10, {1, 'P'}, cvdaAt(1), 314}),
    option({314, "SERVSTATUS", 42, {3, 'S'}, cvdaAt(3), kResponseRow}),
    object({320, "TRANSACTION", 109, {10, 'T'}, text(firstId, 4), 321}),
    option({321, "PURGEABILITY", 39, {3, 'P'}, cvdaAt(3), 322}),
    option({322, "STATUS", 27, {2, 'S'}, cvdaAt(2), kResponseRow}),
    object({323, "TRACEDEST", 13, {1, 'T'}, {}, 324}),
    option({324, "AUXSTATUS", 16, {2, 'A'}, cvdaAt(2), kResponseRow}),
    object({325, "TDQUEUE", 74, {6, 'T'}, text(secondName, 4), 326}),
    option({326, "ATITERMID", 72, {7, 'A', 5}, text(secondId, 4), 327}),
    option({327, "ATITRANID", 97, {10, 'A'}, text(firstId, 4), 328}),
    option({328, "ENABLESTATUS", 19, {2, 'E'}, cvdaAt(2), 329}),
    option({329, "OPENSTATUS", 9, {1, 'O'}, cvdaAt(1), 330}),
    option({330, "TRIGGERLEVEL", 28, {3, '1'}, word(triggerLevel), kResponseRow}),
    object({331, "TASK", 26, {2, 'T'}, packed(taskNumber, 7), 332}),
    option({332, "PURGETYPE", 10, {1, 'P'}, cvdaAt(1), 333}),
    option({333, "PRIORITY", 78, {7, 'P'}, word(fullword), kResponseRow}),

    // SIGNON
    option({334, "NATLANG", 38, {3, 'N'}, text(language, 1), 335}),
    option({335, "NATLANGINUSE", 49, {4, 'N'}, result(textAt(4, 1)), 336}),
    option({336, "PASSWORD", 24, {2, 'P'}, text(password, 8), 337}),
    option({337, "NEWPASSWORD", 57, {5, 'N'}, text(secondName, 8), 338}),
    option({338, "USERID", 14, {1, 'U'}, text(name, 8), kResponseRow}),

    // WRITE OPERATOR
    commandWord({339, "OPERATOR", 104, {10, 'O'}, {}, 340}),
    option({340, "ACTION", 28, {3, '1'}, word(triggerLevel), 341}),
    option({341, "CRITICAL", 32, {3, 'C'}, {}, 342}),
    option({342, "EVENTUAL", 33, {3, 'E'}, {}, 343}),
    option({343, "IMMEDIATE", 36, {3, 'I'}, {}, 344}),
    option({344, "TEXT", 13, {1, 'T'}, dataAt(1, 345), 345}),
    option({345, "TEXTLENGTH", 79, {7, 'T'}, word(fullword), kResponseRow}),

    // SYNCPOINT, WAIT
    option({364, "ROLLBACK", 2, {1, '1'}, {}, kResponseRow}),
    commandWord({368, "EVENT", 19, {2, 'E'}, {}, 369}),
    option({369, "ECADDR", 6, {1, 'E'}, addressAt(1), 370}),
    object({370, "CONVID", 55, {5, 'C'}, textAt(5, 4), 371}),
    option({371, "STATE", 107, {10, 'S'}, kState, kResponseRow}),

    // The end of the conversation commands, and of the INQUIRE forms that browse
    option({380, "CONVID", 55, {5, 'C'}, textAt(5, 4), 381}),
    option({381, "STATE", 107, {10, 'S'}, kState, kResponseRow}),
    option({390, "START", 131, {13, 'S'}, {}, 391}),
    option({391, "NEXT", 125, {13, 'N'}, {}, 392}),
    option({392, "END", 126, {13, 'E'}, {}, kResponseRow}),

    // START; CANCEL from the second TRANSID on; POST from SET on; DELAY from FOR on
    option({393, "FROM", 7, {1, 'F'}, dataAt(1, 394), 394}),
    option({394, "LENGTH", 15, {2, '1'}, half(length), 395}),
    option({395, "NOCHECK", 85, {8, 'N'}, {}, 396}),
    option({396, "PROTECT", 92, {9, 'P'}, {}, 397}),
    option({397, "QUEUE", 52, {4, 'Q'}, text(secondName, 8), 398}),
    option({398, "TERMID", 79, {7, 'T', 5}, text(secondId, 4), 399}),
    option({399, "TRANSID", 109, {10, 'T'}, text(firstId, 4), 402}),
    option({400, "TRANSID", 109, {10, 'T'}, text(firstId, 4), 411}),
    option({401, "SET", 11, {1, 'S'}, result(addressAt(1)), 402}),
    option({402, "AFTER", 30, {3, 'A'}, {}, 403}),
    option({403, "AT", 29, {3, '2'}, {}, 406}),
    option({404, "FOR", 34, {3, 'F'}, {}, 405}),
    option({405, "UNTIL", 43, {3, 'U'}, {}, 406}),
    option({406, "INTERVAL", 28, {3, '1'}, packed(ValueSource::time, 7), 407}),
    option({407, "TIME", 41, {3, 'T'}, packed(ValueSource::time, 7), 408}),
    option({408, "HOURS", 124, {13, 'H'}, word(hours), 409}),
    option({409, "MINUTES", 134, {14, 'M'}, word(minutes), 410}),
    option({410, "SECONDS", 140, {15, 'S'}, word(seconds), 411}),
    option({411, "REQID", 70, {6, 'R'}, text(mapset, 8), 442}),

    // SET FILE; INQUIRE FILE from ENABLESTATUS on
    object({413, "DATASET", 99, {10, 'D'}, text(name, 8), 414}),
    option({414, "BUSY", 31, {3, 'B'}, cvdaAt(3), 415}),
    option({415, "EMPTYSTATUS", 46, {4, 'E'}, cvdaAt(4), 416}),
    option({416, "CLOSED", 64, {6, 'C', 1}, {}, 417}),
    option({417, "OPEN", 69, {6, 'O'}, {}, 418}),
    option({418, "NOWAIT", 77, {7, 'N', 3}, {}, 419}),
    option({419, "RESET", 60, {5, 'R'}, {}, 420}),
    option({420, "WAIT", 80, {7, 'W', 3}, {}, 559}),
    option({559, "FORCE", 75, {7, 'F', 3}, {}, 421}),
    option({421, "ENABLESTATUS", 19, {2, 'E'}, cvdaAt(2), 422}),
    option({422, "OPENSTATUS", 9, {1, 'O'}, cvdaAt(1), 423}),
    object({423, "FILE", 100, {10, 'F'}, text(name, 8), 390}),

    // The file commands
    option({424, "UPDATE", 87, {8, 'U'}, {}, 425}),
    option({425, "LENGTH", 21, {2, 'L'}, lengthAt(2), 426}),
    option({426, "SET", 11, {1, 'S'}, setTo(425), 427}),
    option({427, "INTO", 8, {1, 'I'}, into(425), 428}),
    option({428, "REQID", 93, {9, 'R'}, half(browseId), 429}),
    option({429, "GTEQ", 119, {12, 'G'}, {}, 430}),
    option({430, "EQUAL", 117, {12, 'E'}, {}, 435}),
    option({431, "MASSINSERT", 120, {12, 'M'}, {}, 432}),
    option({432, "FROM", 7, {1, 'F'}, dataAt(1, 433), 433}),
    option({433, "LENGTH", 76, {7, 'L'}, half(length), 436}),
    option({434, "NUMREC", 23, {2, 'N'}, result(halfAt(2)), 435}),
    option({435, "GENERIC", 67, {6, 'G'}, {}, 436}),
    option({436, "KEYLENGTH", 35, {3, 'K'}, half(keyLength, 438), 437}),
    option({437, "RIDFLD", 51, {4, 'R'}, dataAt(4, 436), 438}),
    option({438, "RBA", 70, {6, 'R'}, leadsTo(439), 439}),
    option({439, "RRN", 62, {6, '1'}, {}, 440}),
    option({440, "FILE", 100, {10, 'F'}, text(name, 8), 441}),
    option({441, "DATASET", 99, {10, 'D'}, text(name, 8), 442}),

    // The end of every command that can go to another system, and of all commands
    option({442, "SYSID", 59, {5, 'S'}, text(systemId, 4), kResponseRow}),
    option({444, "RESP", 148, {16, 'R'}, result(word(response)), 445}),
    option({445, "RESP2", 146, {16, '1'}, result(word(response2)), 446}),
    option({446, "NOHANDLE", 147, {16, 'N'}, {}, kNoRow}),
    option({kAssignItemRow, "RESERVED", 1, {}, result({}), kResponseRow}),
};

struct HandleName {
  RowNumber row;
  Name<12> name;
  std::uint8_t number;  // 0: HANDLE cannot name it
};

// The conditions and keys, which form one chain. SESSIONERR has two numbers.
// clang-format off
constexpr HandleName kHandleNames[] = {
    {448, "ANYKEY", 1},        {449, "CBIDERR", 96},      {450, "CLEAR", 2},         {451, "CLRPARTN", 0},
    {452, "DISABLED", 102},    {454, "DSSTAT", 33},       {455, "DUPKEY", 34},       {456, "DUPREC", 35},
    {457, "ENDDATA", 36},      {458, "ENDFILE", 37},      {459, "ENDINPT", 38},      {460, "ENQBUSY", 39},
    {461, "ENTER", 3},         {462, "ENVDEFERR", 40},    {464, "EOC", 41},          {465, "EODS", 42},
    {466, "EOF", 43},          {467, "ERROR", 44},        {468, "EXPIRED", 45},      {469, "FILENOTFOUND", 32},
    {470, "FUNCERR", 46},      {471, "IGREQCD", 47},      {472, "IGREQID", 48},      {473, "ILLOGIC", 49},
    {474, "INBFMH", 50},       {475, "INVERRTERM", 51},   {476, "INVEXITREQ", 0},    {477, "INVLDC", 52},
    {478, "INVMPSZ", 53},      {479, "INVPARTN", 54},     {480, "INVPARTNSET", 55},  {481, "INVREQ", 56},
    {482, "INVTSREQ", 57},     {483, "IOERR", 58},        {484, "ISCINVREQ", 59},    {485, "ITEMERR", 60},
    {486, "JIDERR", 61},       {487, "LENGERR", 62},      {488, "LIGHTPEN", 7},      {489, "MAPFAIL", 63},
    {490, "NOJBUFSP", 64},     {491, "NONVAL", 65},       {492, "NOPASSBKRD", 66},   {493, "NOPASSBKWR", 67},
    {494, "NOSPACE", 68},      {495, "NOSTART", 69},      {496, "NOSTG", 70},        {497, "NOTALLOC", 71},
    {498, "NOTAUTH", 98},      {499, "NOTFND", 72},       {500, "NOTOPEN", 73},      {501, "OPERID", 0},
    {502, "OVERFLOW", 74},     {503, "PA1", 4},           {504, "PA2", 5},           {505, "PA3", 6},
    {506, "PARTNFAIL", 75},    {507, "PF1", 8},           {508, "PF10", 17},         {509, "PF11", 18},
    {510, "PF12", 19},         {511, "PF13", 20},         {512, "PF14", 21},         {513, "PF15", 22},
    {514, "PF16", 23},         {515, "PF17", 24},         {516, "PF18", 25},         {517, "PF19", 26},
    {518, "PF2", 9},           {519, "PF20", 27},         {520, "PF21", 28},         {521, "PF22", 29},
    {522, "PF23", 30},         {523, "PF24", 31},         {524, "PF3", 10},          {525, "PF4", 11},
    {526, "PF5", 12},          {527, "PF6", 13},          {528, "PF7", 14},          {529, "PF8", 15},
    {530, "PF9", 16},          {531, "PGMIDERR", 76},     {532, "QBUSY", 77},        {533, "QIDERR", 78},
    {534, "QZERO", 79},        {535, "RDATT", 80},        {536, "RETPAGE", 81},      {537, "ROLLEDBACK", 101},
    {538, "RTEFAIL", 82},      {539, "RTESOME", 83},      {540, "SEGIDERR", 84},     {541, "SELNERR", 85},
    {542, "SESSBUSY", 86},     {543, "SESSIONERR", 87},   {544, "SESSIONERR", 99},   {545, "SIGNAL", 88},
    {546, "SYSBUSY", 89},      {547, "SYSIDERR", 90},     {548, "TERMERR", 100},     {549, "TERMIDERR", 91},
    {550, "TRANSIDERR", 92},   {551, "TRIGGER", 0},       {552, "TSIOERR", 93},      {553, "UNEXPIN", 94},
    {554, "USERIDERR", 103},   {555, "WRBRK", 95},
};
// clang-format on

// The former name of FILENOTFOUND keeps its row, but is on no chain.
constexpr CmdOption kRetiredCondition = {453, "DSIDERR"};

constexpr std::array<CmdOption, kOptionRowCount> inRowOrder() {
  constexpr OptionValue kConditionValue = {none, 0, DataType::characters, ValueClass::condition};

  std::array<CmdOption, kOptionRowCount> table{};
  const auto place = [&table](const CmdOption& row) { table[row.row - 1] = row; };
  for (const CmdOption& row : kOptions) place(row);
  place(kRetiredCondition);

  RowNumber next = kNoRow;
  for (auto handle = std::rbegin(kHandleNames); handle != std::rend(kHandleNames); ++handle) {
    place({handle->row, handle->name, handle->number, {}, kConditionValue, next, OptionKind::condition});
    next = handle->row;
  }
  return table;
}

constexpr std::array<CmdOption, kOptionRowCount> kTable = inRowOrder();

}  // namespace

std::span<const CmdOption> CmdOptionTable() { return kTable; }

}  // namespace kova::syntax
