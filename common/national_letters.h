// The letters that screens show, and operators type, in place of the fixed codes that records hold.
// They follow the installed language and lie in the global area. Read-only; any thread.
#pragma once

#include <cstddef>

#include "platform/base/fields.h"

namespace kova {

struct NationalLetters {
  char yes;
  char no;  // also a program that is not resident
  char program;
  char mapSet;
  Reserved<3> reserved4;
  char printerTerminal;     // terminal type 'P'
  char sequentialTerminal;  // 'S'
  char videoTerminal;       // 'V'
  char closeAtTaskEnd;      // printer option 'T'
  char closeAtFormFeed;     // 'F'
  Reserved<3> reserved12;
  char entrySequenced;  // file organisation 'E'
  char keySequenced;    // 'K'
  char relativeRecord;  // 'R'
  Reserved<3> reserved18;
  char permanentlyResident;  // program residence 'P'
  char temporarilyResident;  // 'T'
  Reserved<2> reserved23;
  char alternateIndex;   // file organisation 'A'
  char normalMode;       // file open mode 'N'; also a recoverable queue
  char acceleratedMode;  // 'A'; also a queue that is not recoverable
  char readOnlyMode;     // 'R'
  Reserved<2> reserved29;
  char localSecurity;      // attach security 'L'
  char verifySecurity;     // 'V'
  char unenabled;          // a file's third choice beside enabled and disabled
  char doubleByteVideo;    // terminal type 'J'
  char doubleBytePrinter;  // 'Q'
  Reserved<8> reserved36;
  char headerEntry;   // conversion-table entry 000
  char defaultEntry;  // conversion-table entry 255
};

static_assert(sizeof(NationalLetters) == 46);
static_assert(offsetof(NationalLetters, printerTerminal) == 7 && offsetof(NationalLetters, entrySequenced) == 15);
static_assert(offsetof(NationalLetters, permanentlyResident) == 21 && offsetof(NationalLetters, alternateIndex) == 25);
static_assert(offsetof(NationalLetters, localSecurity) == 31 && offsetof(NationalLetters, headerEntry) == 44);

constexpr NationalLetters englishLetters() {
  NationalLetters letters{};
  letters.yes = 'Y';
  letters.no = 'N';
  letters.program = 'P';
  letters.mapSet = 'M';
  letters.printerTerminal = 'P';
  letters.sequentialTerminal = 'S';
  letters.videoTerminal = 'V';
  letters.closeAtTaskEnd = 'T';
  letters.closeAtFormFeed = 'F';
  letters.entrySequenced = 'E';
  letters.keySequenced = 'K';
  letters.relativeRecord = 'R';
  letters.permanentlyResident = 'P';
  letters.temporarilyResident = 'T';
  letters.alternateIndex = 'A';
  letters.normalMode = 'Y';
  letters.acceleratedMode = 'N';
  letters.readOnlyMode = 'R';
  letters.localSecurity = 'L';
  letters.verifySecurity = 'V';
  letters.unenabled = 'U';
  letters.doubleByteVideo = 'J';
  letters.doubleBytePrinter = 'Q';
  letters.headerEntry = 'H';
  letters.defaultEntry = 'D';
  return letters;
}

}  // namespace kova
