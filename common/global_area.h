// The monitor's global area: one named shared block per machine, which the monitor creates and fills.
// Any thread of any process reads it without a lock; a field's comment says who else may write it.
#pragma once

#include <cstddef>

#include "common/national_letters.h"
#include "common/published.h"
#include "platform/far/far.h"
#include "platform/ipc/semaphore.h"

namespace kova {

struct QrnRmRegistry;
struct TransactionTable;

enum class StopState : char { running = 0, normal = 'S', immediate = 'I' };
enum class MonitorPhase : char { absent = 0, starting = '1', ready = '2', ending = '3' };

// Whether statistics notes are taken, and the operator's wish to change that.
enum class SwitchState : char { enabled = 'E', disabled = 'D' };
enum class SwitchRequest : char { none = 0, start = 'S', stop = 'T' };

enum class StartupTracing : char { off = 0, on = 'T' };
enum class BufferDumps : char { off = 0, on = 'V' };

// Whether the monitor offers an optional service entry.
enum class Availability : char { absent = 0, available = 'A' };

// What the settings screen chooses. Each id is all zeros unless its switch calls for one.
struct StartupSettings {
  enum class Transaction : char { off = 0, on = 'Y' };
  enum class Terminal : char { none = 0, all = 'A', current = 'C' };

  Transaction transaction;
  Name<4> tranId;
  Terminal terminal;
  Name<4> termId;
};

// The state of the monitor's own control task.
struct ControlBlock {
  Reserved<3> reserved0;
  char adapterModes[2];  // the NetBIOS mode letters of adapters 0 and 1
  Reserved<85> reserved5;
  Packed<4> taskNumber;  // marks the trace entries of threads that run no task
  Reserved<387> reserved94;
  Le32 immediateStopValue;  // written by system control
};

static_assert(offsetof(ControlBlock, taskNumber) == 90 && offsetof(ControlBlock, immediateStopValue) == 481);

// Transaction classes are numbered from 1; class 0 means "no class".
inline constexpr int kTransactionClassCount = 10;

constexpr bool isTransactionClass(int number) { return number >= 1 && number <= kTransactionClassCount; }

struct QrnGlobalArea {
  Reserved<76> reserved0;
  Far<TransactionTable> tranTable;
  Reserved<48> reserved80;
  Name<8> sysName;
  Reserved<18> reserved136;
  Published<StopState> stopState;  // written by system control
  StartupTracing startupTracing;
  Reserved<93> reserved156;
  Name<4> sysId;
  os::MutexHandle displayMutex;  // guards the APPC DISPLAY buffer
  Le32 displayBufferSize;
  Reserved<7> reserved261;
  Name<4> initialTransaction;  // blanks or zeros: none
  Reserved<4> reserved272;
  Published<Byte> traceClassMask;  // written by trace control; zero: no tracing
  Far<ControlBlock> stopBlock;
  Reserved<13> reserved281;
  NationalLetters letters;
  Reserved<14> reserved340;
  BufferDumps mirrorDumps;
  Reserved<12> reserved355;
  Packed<4> taskCounter;  // advanced by outside programs to number their trace entries
  Reserved<31> reserved371;
  Le16 netbiosSessions;
  Reserved<3> reserved404;
  Far<QrnRmRegistry> resourceManagers;
  Reserved<67> reserved411;
  Le16 terminalMappingValue;
  Reserved<18> reserved480;
  Le32 spareRequestSeed;  // the first bytes of a spare conversation request, its size word first
  Reserved<81> reserved502;
  Published<MonitorPhase> phase;
  Reserved<54> reserved584;
  LeInt16 priorityOffset;  // added to the priority of a shipped transaction
  Reserved<2> reserved640;
  Le16 classLimits[kTransactionClassCount];
  Le16 classActives[kTransactionClassCount];  // also written by the interval scheduler
  Reserved<80> reserved682;
  Far<> listenerAnchor;  // written by the call listener
  SwitchState switchState;
  SwitchRequest switchRequest;  // written by system control
  StartupSettings settings;     // written by the settings screen
  Reserved<14> reserved778;
  os::EventHandle intervalEvent;  // posted when interval elements change
  Reserved<134> reserved796;
  Availability terminalMapping;
  Reserved<11> reserved931;
  Availability printSetup;
  Reserved<81> reserved943;

  [[nodiscard]] bool isStopping() const { return stopState == StopState::normal || stopsAtOnce(); }

  // Every wait is to be given up.
  [[nodiscard]] bool stopsAtOnce() const { return stopState == StopState::immediate; }

  // Tasks allowed in, and admitted to, a class for which isTransactionClass holds.
  Le16& classLimit(int number) { return classLimits[number - 1]; }
  Le16& classActive(int number) { return classActives[number - 1]; }
};

static_assert(Record<QrnGlobalArea> && sizeof(QrnGlobalArea) == 1024);
static_assert(offsetof(QrnGlobalArea, tranTable) == 76);
static_assert(offsetof(QrnGlobalArea, sysName) == 128);
static_assert(offsetof(QrnGlobalArea, stopState) == 154);
static_assert(offsetof(QrnGlobalArea, sysId) == 249);
static_assert(offsetof(QrnGlobalArea, initialTransaction) == 268);
static_assert(offsetof(QrnGlobalArea, traceClassMask) == 276);
static_assert(offsetof(QrnGlobalArea, letters) == 294);
static_assert(offsetof(QrnGlobalArea, mirrorDumps) == 354);
static_assert(offsetof(QrnGlobalArea, taskCounter) == 367);
static_assert(offsetof(QrnGlobalArea, netbiosSessions) == 402);
static_assert(offsetof(QrnGlobalArea, resourceManagers) == 407);
static_assert(offsetof(QrnGlobalArea, terminalMappingValue) == 478);
static_assert(offsetof(QrnGlobalArea, spareRequestSeed) == 498);
static_assert(offsetof(QrnGlobalArea, phase) == 583);
static_assert(offsetof(QrnGlobalArea, priorityOffset) == 638);
static_assert(offsetof(QrnGlobalArea, classLimits) == 642);
static_assert(offsetof(QrnGlobalArea, classActives) == 662);
static_assert(offsetof(QrnGlobalArea, listenerAnchor) == 762);
static_assert(offsetof(QrnGlobalArea, settings) == 768);
static_assert(offsetof(QrnGlobalArea, intervalEvent) == 792);
static_assert(offsetof(QrnGlobalArea, terminalMapping) == 930);
static_assert(offsetof(QrnGlobalArea, printSetup) == 942);

}  // namespace kova
