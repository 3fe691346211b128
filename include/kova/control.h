/* Controlling the monitor from another process: starting a transaction, tracing, shutting down.
 * Any thread may call. Link with extapi16. */
#ifndef KOVA_CONTROL_H
#define KOVA_CONTROL_H

#include <assert.h>
#include <stdint.h>

#include "kova/control_codes.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* Fill with blanks whatever you do not need. */
typedef struct EtiRequest {
  char tranId[4];
  char termId[4]; /* a terminal that some process owns; not looked at for "NONF" */
  char userId[8];
  char password[8];
  char termModel[8];
  char terminalKind[4]; /* "PM" or "3270": at termId; "NONF": without a terminal */
  uint16_t systemRc;    /* out */
} EtiRequest;

enum { QRN_CONTROL_TRACE = 1, QRN_CONTROL_SHUTDOWN = 2, QRN_CONTROL_SWITCH = 3 };

/* The values of the four result words. */
enum {
  QRN_CONTROL_DONE = 0,
  QRN_CONTROL_NO_MONITOR = 2,
  QRN_CONTROL_REFUSED = 4, /* a bad value, or the monitor is in that state already */
  QRN_CONTROL_ALREADY_DRAINING = 6,
  QRN_CONTROL_DRAIN_ENDING = 8
};

/* Whatever is left zero stays as it is. A flag is 'Y' or 'N'. */
typedef struct QrnSysCtlRequest {
  uint16_t request; /* one of the first three QRN_CONTROL_ values */
  uint16_t result;  /* out */
  uint8_t reserved[10];

  char traceOn;
  char drain;         /* also write every entry to TRACE.LOG in the work directory */
  char classes[6];    /* the class bits 0x20 down to 0x01 */
  char termFilter[4]; /* '?' is any character, '*' any rest */
  char tranFilter[4];
  uint8_t controlArea[200];
  uint16_t traceResult; /* out */

  char shutdownKind;       /* 'N' waits for running tasks, 'I' cancels them */
  uint32_t shutdownValue;  /* for 'I': the milliseconds, up to 5000, that cancelled tasks get to end */
  uint16_t shutdownResult; /* out */

  char switchTo;         /* statistics notes: 'E' on, 'D' off */
  uint16_t switchResult; /* out */
} QrnSysCtlRequest;

/* The trace table, in named shared memory (kova/system.h). Own the mutex while you read it. */
#define QRN_TRACE_TABLE_NAME "\\SHAREMEM\\KOVAGLBL.TRC"

typedef struct QrnTraceRecord {
  uint8_t taskNumber[4]; /* seven decimal digits, two to a byte, and a sign */
  uint8_t traceClass;
  char traceId[5];
  uint32_t data1; /* a number, or four characters */
  uint32_t data2;
  char taskValue[4];
  uint16_t hours, minutes, seconds, hundredths;
  uint8_t flag;
} QrnTraceRecord;

/* `slotCount` records follow it. */
typedef struct QrnTraceTable {
  uint8_t reserved0[8];
  char mode; /* 'N' off, 'A' on; 'O', 'B' and 'C' while a drain begins, runs and ends */
  uint8_t reserved1[6];
  int16_t slotCount;
  char wrap;         /* 'Y' once the oldest record is the one in nextSlot */
  uint16_t nextSlot; /* counted from 1 */
  uint32_t mutexHandle;
  uint32_t eventHandle;
  char termFilter[4];
  char tranFilter[4];
  uint8_t controlArea[200];
} QrnTraceTable;

#pragma pack(pop)

static_assert(sizeof(EtiRequest) == 38 && sizeof(QrnSysCtlRequest) == 242 && sizeof(QrnTraceRecord) == 31 &&
                  sizeof(QrnTraceTable) == 236,
              "the records must be packed");

/* Starts a transaction and does not wait for it; returns an ETI_RC_ code. All three names are one entry. */
uint16_t _QrnExternalTrans(EtiRequest* request);
uint16_t _QRNEXTERNALTRANS(EtiRequest* request);
uint16_t _QRNETI(EtiRequest* request);

/* Returns the sum of the request's result words: 0 when it was done. */
uint16_t _QRNPDPSI(QrnSysCtlRequest* request);

#ifdef __cplusplus
}
#endif

#endif
