/*
 * Holds the interpreter's vocabulary as two constant tables, one of verbs and one of verbs with an
 * object word. A verb's row either carries the command number itself or leaves it to the rows that
 * objectsOf finds under the same name. Those rows then supply the number and the options, and one
 * of them may be marked as the default. Both tables are searched or handed out by name, so their
 * order matters and is checked when the program is built.
 */
#include "cmdtools/cmdcheck/verbs.h"

#include <algorithm>

#include "cmdtools/cmdcheck/option_matrix.h"

namespace kova::interp {
namespace {

using namespace matrix;
using enum VerbClass;

// Gives the last field of a kTwoWordCommands row a readable name; rows that leave it out are not
// the default.
constexpr bool kDefault = true;

// A new verb goes in at its place in the alphabet. A row without a number is either unsupported or
// has its object words in kTwoWordCommands, as CHANGE has TASK, so a verb added without a number
// needs rows there too. Refused verbs such as GETMAIN keep their number and options all the same.
// Some rows share a list of options: READPREV uses that of READNEXT, RESETBR that of STARTBR, and
// POP and PUSH have one between them, so a change to such a list reaches both verbs.
constexpr Verb kVerbs[] = {
    {"ABEND", programControl, Command::abend, kAbend},
    {"ADDRESS", address, Command::address},
    {"ALLOCATE", ordinary, Command::allocate, kAllocate},
    {"ASKTIME", ordinary, Command::askTime, kAsktime},
    {"ASSIGN", assign, Command::assign},
    {"BIF", unsupported, {}, kUnsupported},
    {"BUILD", unsupported, {}, kUnsupported},
    {"CANCEL", ordinary, Command::cancel, kCancel},
    {"CHANGE", ordinary},
    {"CONNECT", ordinary, Command::connect, kConnect},
    {"CONVERSE", ordinary, Command::converse, kConverse},
    {"DELAY", ordinary, Command::delay, kDelay},
    {"DELETE", ordinary, Command::deleteRecord, kDelete},
    {"DELETEQ", ordinary},
    {"DEQ", ordinary, Command::dequeue, kDeq},
    {"DISABLE", unsupported, {}, kUnsupported},
    {"DUMP", dump, Command::dump, kDump},
    {"ENABLE", unsupported, {}, kUnsupported},
    {"ENDBR", ordinary, Command::endBrowse, kEndbr},
    {"ENQ", ordinary, Command::enqueue, kEnq},
    {"ENTER", ordinary},
    {"EXTRACT", ordinary, Command::extract, kExtract},
    {"FORMATTIME", formatTime, Command::formatTime},
    {"FREE", ordinary, Command::free, kFree},
    {"FREEMAIN", refused, Command::freeMain, kFreemain},
    {"GDS", unsupported, {}, kUnsupported},
    {"GETMAIN", refused, Command::getMain, kGetmain},
    {"HANDLE", handle},
    {"IGNORE", ignore},
    {"INQUIRE", inquireOrSet},
    {"ISSUE", ordinary},
    {"JOURNAL", unsupported, {}, kUnsupported},
    {"LINK", link, Command::link, kLink},
    {"LOAD", ordinary, Command::load, kLoad},
    {"PERFORM", ordinary},
    {"POINT", unsupported, {}, kUnsupported},
    {"POP", refused, Command::pop, kPushPop},
    {"POST", ordinary, Command::post, kPost},
    {"PURGE", unsupported, {}, kUnsupported},
    {"PUSH", refused, Command::push, kPushPop},
    {"READ", ordinary, Command::read, kRead},
    {"READNEXT", ordinary, Command::readNext, kReadnext},
    {"READPREV", ordinary, Command::readPrevious, kReadnext},
    {"READQ", ordinary},
    {"RECEIVE", ordinary},
    {"RELEASE", unsupported, {}, kUnsupported},
    {"RESETBR", ordinary, Command::resetBrowse, kStartbr},
    {"RESYNC", unsupported, {}, kUnsupported},
    {"RETRIEVE", ordinary, Command::retrieve, kRetrieve},
    {"RETURN", programControl, Command::returnControl, kReturn},
    {"REWRITE", ordinary, Command::rewrite, kRewrite},
    {"ROUTE", unsupported, {}, kUnsupported},
    {"SEND", ordinary},
    {"SET", inquireOrSet},
    {"SIGNOFF", ordinary, Command::signOff},
    {"SIGNON", ordinary, Command::signOn, kSignon},
    {"START", ordinary, Command::start, kStart},
    {"STARTBR", ordinary, Command::startBrowse, kStartbr},
    {"SUSPEND", ordinary, Command::suspend},
    {"SYNCPOINT", ordinary, Command::syncPoint, kSyncpoint},
    {"TRACE", unsupported, {}, kUnsupported},
    {"UNLOCK", ordinary, Command::unlock, kUnlock},
    {"WAIT", ordinary},
    {"WRITE", ordinary},
    {"WRITEQ", ordinary},
    {"XCTL", programControl, Command::xctl, kXctl},
};

// Rows of one verb must stand together, because objectsOf returns them as one unbroken range. Mark
// at most one row of a verb as the default: READQ has TS, while SEND and RECEIVE have the row with
// the empty object. WRITE and INQUIRE have none. DATASET and FILE are two words for the same
// thing, with equal number and options under INQUIRE, SET and WRITE, so change such rows in pairs.
// The number alone does not tell rows apart: the four SEND rows share one and differ in their
// options, and HANDLE and IGNORE share one too.
constexpr TwoWordCommand kTwoWordCommands[] = {
    {"CHANGE", "TASK", Command::changeTask, kChangeTask},
    {"DELETEQ", "TD", Command::deleteQueue, kDeleteqTd},
    {"DELETEQ", "TS", Command::deleteQueue, kDeleteqTs, kDefault},
    {"ENTER", "TRACEID", Command::enterTrace, kEnterTraceid},
    {"ENTER", "TRACENUM", Command::enterTrace, kEnterTracenum},
    {"HANDLE", "ABEND", Command::handle, kHandleAbend},
    {"HANDLE", "AID", Command::handle, {}},
    {"HANDLE", "CONDITION", Command::handle, {}},
    {"IGNORE", "AID", Command::handle, {}},
    {"IGNORE", "CONDITION", Command::handle, {}},
    {"INQUIRE", "CONNECTION", Command::inquireConnection, kInquireConnection},
    {"INQUIRE", "DATASET", Command::inquireFile, kInquireFile},
    {"INQUIRE", "FILE", Command::inquireFile, kInquireFile},
    {"INQUIRE", "NETNAME", Command::inquireTerminal, {}},
    {"INQUIRE", "PROGRAM", Command::inquireProgram, kInquireProgram},
    {"INQUIRE", "SYSTEM", Command::inquireSystem, kInquireSystem},
    {"INQUIRE", "TASK", Command::inquireTask, kInquireTask},
    {"INQUIRE", "TDQUEUE", Command::inquireTdQueue, {}},
    {"INQUIRE", "TERMINAL", Command::inquireTerminal, {}},
    {"INQUIRE", "TRACEDEST", Command::inquireTraceDest, kInquireTracedest},
    {"INQUIRE", "TRANSACTION", Command::inquireTransaction, kInquireTransaction},
    {"ISSUE", "ABEND", Command::issue, kIssueAbend},
    {"ISSUE", "CONFIRMATION", Command::issue, kIssueConfirmation},
    {"ISSUE", "ERROR", Command::issue, kIssueError},
    {"ISSUE", "PRINT", Command::issue, kIssuePrint},
    {"ISSUE", "SIGNAL", Command::issue, kIssueSignal},
    {"PERFORM", "SHUTDOWN", Command::performShutdown, kPerformShutdown},
    {"READQ", "TD", Command::readQueue, kReadqTd},
    {"READQ", "TS", Command::readQueue, kReadqTs, kDefault},
    {"RECEIVE", "", Command::receive, kReceive, kDefault},
    {"RECEIVE", "MAP", Command::receive, kReceiveMap},
    {"SEND", "", Command::send, kSend, kDefault},
    {"SEND", "CONTROL", Command::send, kSendControl},
    {"SEND", "MAP", Command::send, kSendMap},
    {"SEND", "TEXT", Command::send, kSendText},
    {"SET", "CONNECTION", Command::setConnection, kSetConnection},
    {"SET", "DATASET", Command::setFile, kSetFile},
    {"SET", "FILE", Command::setFile, kSetFile},
    {"SET", "PROGRAM", Command::setProgram, kSetProgram},
    {"SET", "TASK", Command::setTask, kSetTask},
    {"SET", "TDQUEUE", Command::setTdQueue, kSetTdqueue},
    {"SET", "TERMINAL", Command::setTerminal, kSetTerminal},
    {"SET", "TRACEDEST", Command::setTraceDest, kSetTracedest},
    {"SET", "TRANSACTION", Command::setTransaction, kSetTransaction},
    {"WAIT", "CONVID", Command::wait, kWaitConvid},
    {"WAIT", "EVENT", Command::wait, kWaitEvent},
    {"WRITE", "DATASET", Command::write, kWrite},
    {"WRITE", "FILE", Command::write, kWrite},
    {"WRITE", "OPERATOR", Command::writeOperator, kWriteOperator},
    {"WRITEQ", "TD", Command::writeQueue, kWriteqTd},
    {"WRITEQ", "TS", Command::writeQueue, kWriteqTs, kDefault},
};

// Keeps the order that the header promises: BUILD placed before BIF would not compile. Equal names
// pass, so a verb entered twice is not noticed here.
static_assert(std::ranges::is_sorted(kVerbs, {}, &Verb::name));
// The search in objectsOf is binary and would miss rows if the verbs were out of order. Only the
// verb is compared; the order of objects within a verb is not checked.
static_assert(std::ranges::is_sorted(kTwoWordCommands, {}, &TwoWordCommand::verb));

}  // namespace

// The span looks into a constant table that lasts as long as the program, so it can be kept.
std::span<const Verb> InterpVerbTable() { return kVerbs; }

// Only the name of `verb` is used. SEND gives its four rows, and ABEND, which takes no object
// word, gives an empty span. Nothing is copied: the result is a part of the table itself and stays
// valid as long as the program runs.
std::span<const TwoWordCommand> objectsOf(const Verb& verb) {
  return std::ranges::equal_range(kTwoWordCommands, verb.name, {}, &TwoWordCommand::verb);
}

}  // namespace kova::interp
