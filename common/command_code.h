// The command numbers that go into EIB_FUNC. Any thread.
#pragma once

#include <cstdint>

namespace kova {

enum class Command : std::uint16_t {
  // Files
  read = 40,
  write = 41,
  rewrite = 42,
  deleteRecord = 43,
  unlock = 44,
  startBrowse = 45,
  readNext = 46,
  readPrevious = 47,
  resetBrowse = 48,
  endBrowse = 49,

  // Terminals and conversations
  converse = 51,
  issue = 52,
  send = 53,
  receive = 54,
  allocate = 201,
  extract = 202,
  connect = 203,
  free = 204,

  // Program control
  abend = 94,
  link = 100,
  xctl = 101,
  assign = 102,
  handle = 103,
  address = 105,
  returnControl = 110,
  push = 111,
  pop = 112,
  load = 116,

  // Storage and queues
  getMain = 70,
  freeMain = 74,
  writeQueue = 120,
  readQueue = 121,
  deleteQueue = 122,

  // Time and started tasks
  askTime = 90,
  start = 123,
  retrieve = 124,
  cancel = 125,
  post = 171,
  wait = 172,
  delay = 173,
  formatTime = 174,

  // The task itself
  changeTask = 62,
  enterTrace = 72,
  dump = 79,
  writeOperator = 82,
  syncPoint = 98,
  signOn = 160,
  signOff = 161,
  enqueue = 180,
  dequeue = 181,
  suspend = 182,
  performShutdown = 206,

  // INQUIRE and SET
  setTransaction = 10,
  inquireTransaction = 11,
  setConnection = 28,
  inquireConnection = 29,
  setFile = 30,
  inquireFile = 31,
  setTask = 60,
  inquireTask = 61,
  setProgram = 63,
  inquireProgram = 64,
  setTraceDest = 71,
  inquireTraceDest = 73,
  setTerminal = 80,
  inquireTerminal = 81,
  inquireSystem = 83,
  setTdQueue = 130,
  inquireTdQueue = 131,

  // Internal functions
  partnerQuery = 22,    // FN_PARTNERQUERY
  installGroup = 59,    // FN_INSTALLGROUP
  messageText = 96,     // FN_MSGTEXT
  programStart = 97,    // FN_PGMSTART
  linkDone = 113,       // FN_LINKDONE
  linkCall = 114,       // FN_LINKCALL
  programStartC = 197,  // program start as programs written in C issue it
};

// What the monitor leaves in EIB_FUNC after FN_LINKDONE.
inline constexpr std::uint16_t FN_ENDTASK = 99;
inline constexpr std::uint16_t FN_RELINK = 101;

// A command written in a program carries this on top of its number; one built at run time, and an
// internal function, does not.
inline constexpr std::uint16_t kTranslatedCommandBase = 1000;

constexpr std::uint16_t plainCode(Command command) { return static_cast<std::uint16_t>(command); }
constexpr std::uint16_t translatedCode(Command command) { return plainCode(command) + kTranslatedCommandBase; }

constexpr Command commandOf(std::uint16_t code) {
  return static_cast<Command>(code >= kTranslatedCommandBase ? code - kTranslatedCommandBase : code);
}

}  // namespace kova
