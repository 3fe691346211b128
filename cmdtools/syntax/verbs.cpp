#include "cmdtools/syntax/verbs.h"

#include "cmdtools/syntax/lookup.h"

namespace kova::syntax {
namespace {

constexpr CmdVerb kVerbs[] = {
    {"ABEND", Command::abend, 1},
    {"ADDRESS", Command::address, 3},
    {"ALLOCATE", Command::allocate, 9},
    {"ASKTIME", Command::askTime, 11},
    {"ASSIGN", Command::assign, kResponseRow},
    {"CANCEL", Command::cancel, 400},
    {"CHANGE", Command::changeTask, 12},
    {"CONVERSE", Command::converse, 16},
    {"CONNECT", Command::connect, 28},
    {"DELAY", Command::delay, 404},
    {"DELETE", Command::deleteRecord, 434},
    {"DELETEQ", Command::deleteQueue, 52},
    {"DEQ", Command::dequeue, 37},
    {"DUMP", Command::dump, 58},
    {"ENDBR", Command::endBrowse, 428},
    {"ENQ", Command::enqueue, 36},
    {"ENTER", Command::enterTrace, 75},
    {"EXTRACT", Command::extract, 31},
    {"FORMATTIME", Command::formatTime, 90},
    {"FREEMAIN", Command::freeMain, 106},
    {"FREE", Command::free, 380},
    {"GETMAIN", Command::getMain, 108},
    {"HANDLE", Command::handle, 78},
    {"IGNORE", Command{}, 83},
    {"INQUIRE", Command::inquireConnection, 119},
    {"INQUIRE", Command::inquireFile, 421},
    {"INQUIRE", Command::inquireTerminal, 127},
    {"INQUIRE", Command::inquireSystem, 114},
    {"INQUIRE", Command::inquireTransaction, 190},
    {"INQUIRE", Command::inquireTraceDest, 140},
    {"INQUIRE", Command::inquireTdQueue, 142},
    {"INQUIRE", Command::inquireTask, 149},
    {"INQUIRE", Command::inquireProgram, 178},
    {"ISSUE", Command::issue, 157},
    {"LINK", Command::link, 574},
    {"LINK", Command::linkCall, 170},
    {"LOAD", Command::load, 165},
    {"PERFORM", Command::performShutdown, 200},
    {"POP", Command::pop, 85},
    {"POST", Command::post, 401},
    {"PUSH", Command::push, 85},
    {"READ", Command::read, 424},
    {"READPREV", Command::readPrevious, 425},
    {"READNEXT", Command::readNext, 425},
    {"READQ", Command::readQueue, 39},
    {"RECEIVE", Command::receive, 229},
    {"RESETBR", Command::resetBrowse, 428},
    {"RETRIEVE", Command::retrieve, 254},
    {"RETURN", Command::returnControl, 174},
    {"REWRITE", Command::rewrite, 432},
    {"SEND", Command::send, 268},
    {"SET", Command::setConnection, 301},
    {"SET", Command::setFile, 413},
    {"SET", Command::setTerminal, 310},
    {"SET", Command::setTransaction, 320},
    {"SET", Command::setTraceDest, 323},
    {"SET", Command::setTdQueue, 325},
    {"SET", Command::setTask, 331},
    {"SET", Command::setProgram, 179},
    {"SIGNON", Command::signOn, 334},
    {"SIGNOFF", Command::signOff, kNoRow},
    {"STARTBR", Command::startBrowse, 428},
    {"START", Command::start, 393},
    {"SUSPEND", Command::suspend, kNoRow},
    {"SYNCPOINT", Command::syncPoint, 364},
    {"UNLOCK", Command::unlock, 440},
    {"WAIT", Command::wait, 368},
    {"WRITE", Command::write, 431},
    {"WRITE", Command::writeOperator, 339},
    {"WRITEQ", Command::writeQueue, 45},
    {"XCTL", Command::xctl, 175},
};

}  // namespace

std::span<const CmdVerb> CmdVerbTable() { return kVerbs; }

const CmdVerb* findVerb(Command command) { return firstRowWith(kVerbs, &CmdVerb::command, command); }

PresenceFlags presenceFlags(const CmdVerb& verb, std::string_view descriptor) {
  PresenceFlags flags;
  flags[keyword_number::kAssignItem] = verb.command == Command::assign;
  for (const CmdOption& option : optionChain(verb.firstRow)) {
    if (option.mark.isIn(descriptor)) flags[option.number] = true;
  }
  return flags;
}

}  // namespace kova::syntax
