// The task area: what the monitor hands a program or a service so that it can find everything else.
// ADDRESS CSA returns it. The monitor fills it before the thread that it belongs to runs; after that
// only the request-queue handle is written by anyone else.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/far/far.h"
#include "platform/ipc/queue.h"

namespace kova {

struct FileTable;
struct IceRequest;
struct IceTable;
struct LuNameRequest;
struct PrintSetupRequest;
struct ProtocolRequest;
struct QrnGlobalArea;
struct QrnTaskArea;
struct QrnTraceTable;
struct SvcRequest;
struct TerminalMappingRequest;
struct TransactionTable;
struct WJXEIBLK;

// The monitor's entries. All but the protocol entries answer in the request.
using ServiceEntry = void(QrnTaskArea* taskArea, SvcRequest* request);
using LuNameEntry = void(QrnTaskArea* taskArea, LuNameRequest* request);
using IntervalEntry = void(IceRequest* request);
using TerminalMappingEntry = void(TerminalMappingRequest* request);
using PrintSetupEntry = void(PrintSetupRequest* request);

// Returns 0 when the exchange is done.
using ProtocolEntry = std::uint16_t(ProtocolRequest* request, QrnTaskArea* taskArea, ProtocolRequest* reply);

struct QrnTaskArea {
  Far<QrnGlobalArea> global;
  Reserved<8> reserved4;
  os::QueueHandle messageQueue;  // takes messages by id, for the monitor to format and log
  os::QueueHandle logQueue;      // takes StartupLogElements; 0: there is no log
  Le32 logProcess;               // the reader of the log queue
  Le32 processId;                // copied into log elements
  Name<4> taskValue;             // tells whose a trace entry or a log element is
  Reserved<4> reserved32;
  Far<WJXEIBLK> currentTask;  // null outside a task
  Far<> displayBuffer;        // for the APPC DISPLAY verb; its size and mutex are in the global area
  Reserved<8> reserved44;
  Le32 terminalMappingValue;
  Reserved<16> reserved56;
  Far<ProtocolRequest> spareRequest;  // carries the refusal of a conversation that no task took
  Far<TransactionTable> tranTable;
  Far<FileTable> fileTable;
  Reserved<56> reserved84;
  Far<QrnTraceTable> traceTable;
  Reserved<8> reserved144;
  Far<IceTable> iceTable;
  FarCode<ServiceEntry> serviceEntry;
  FarCode<ProtocolEntry> lanProtocol;   // link types 'B' and 'R'
  FarCode<ProtocolEntry> appcProtocol;  // 'Z'
  FarCode<ProtocolEntry> tcpProtocol;   // 'T' and 'U'
  FarCode<LuNameEntry> luNameEntry;
  Reserved<12> reserved176;
  FarCode<IntervalEntry> intervalEntry;
  os::QueueHandle queueHandle;  // the system request queue, cached by the interval-control client; 0 until opened
  Le32 queueOwner;              // the process that reads that queue
  Reserved<18> reserved200;
  FarCode<TerminalMappingEntry> terminalMappingEntry;
  Reserved<44> reserved222;
  FarCode<PrintSetupEntry> printSetupEntry;
};

static_assert(Record<QrnTaskArea>);
static_assert(offsetof(QrnTaskArea, messageQueue) == 12);
static_assert(offsetof(QrnTaskArea, taskValue) == 28);
static_assert(offsetof(QrnTaskArea, currentTask) == 36);
static_assert(offsetof(QrnTaskArea, terminalMappingValue) == 52);
static_assert(offsetof(QrnTaskArea, spareRequest) == 72);
static_assert(offsetof(QrnTaskArea, traceTable) == 140);
static_assert(offsetof(QrnTaskArea, iceTable) == 152);
static_assert(offsetof(QrnTaskArea, luNameEntry) == 172);
static_assert(offsetof(QrnTaskArea, intervalEntry) == 188);
static_assert(offsetof(QrnTaskArea, terminalMappingEntry) == 218);
static_assert(offsetof(QrnTaskArea, printSetupEntry) == 266);

// Whether the monitor wants every wait given up; false for an address that leads to no global area.
bool stopsAtOnce(Far<QrnTaskArea> taskArea);

}  // namespace kova
