/* External calls: a program on the monitor's machine runs a transaction program and gets its answer.
 * Any thread may call. Link with callrout and kovaos; the entries that begin with an underscore are in extapi16. */
#ifndef KOVA_CALL_H
#define KOVA_CALL_H

#include <assert.h>
#include <stdint.h>

#include "kova/call_codes.h"
#include "kova/far.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* Leave zero whatever you do not need. Names need no terminator, and may be padded with blanks or zero bytes. */
typedef struct EciParmBlock {
  uint16_t callType; /* XC_CALL_... */
  char programName[8];
  char userId[8]; /* none: the program runs with nobody signed on */
  char password[8];
  char tranId[4];         /* the transaction to run under, or to start */
  char abendCode[4];      /* out: blanks unless the program abended */
  uint32_t commarea;      /* from kova_far_lend; 0 when there is none */
  int16_t commareaLength; /* 0 when there is none */
  int16_t timeoutSecs;    /* 0: no limit */
  uint16_t systemRc;      /* out: the system's code behind XC_RC_SYSTEM_ERROR */
  int16_t extendMode;     /* XC_EXTEND_... or XC_STATUS_... */
  uint32_t notifyHandle;  /* a window (kova/window.h) or an event semaphore (kova/system.h) */
  uint16_t notifyMsgId;
  uint16_t notifyQualifier; /* yours to choose; comes back with the notice and the answer */
  int32_t uowToken;         /* in and out: the open unit of work, or 0 */
  char sysId[4];            /* none: the first system */
  int16_t blockVersion;     /* 0, or 1 to use the fields below */

  char sysName[8];        /* in place of sysId */
  uint32_t callbackEntry; /* from kova_far_lend_code: void notice(uint16_t qualifier), called on another thread */
  char longUserId[16];    /* these two count where the short ones are empty */
  char longPassword[16];
} EciParmBlock;

/* The communication area of a status request. */
typedef struct XcStatusBlock {
  int16_t connection;   /* always 1 */
  int16_t monitorState; /* XC_MONITOR_... */
  int16_t clientState;  /* always 2 */
  int16_t valueState;   /* 1 with a value, 2 without, 0 when going down */
  int16_t value;
} XcStatusBlock;

enum { XC_MONITOR_UP = 1, XC_MONITOR_GOING_DOWN = 2 };

/* Both texts end in a zero byte. */
typedef struct EciSystemEntry {
  char systemName[9];
  char description[61];
} EciSystemEntry;

#pragma pack(pop)

static_assert(sizeof(EciParmBlock) == 108 && sizeof(XcStatusBlock) == 10 && sizeof(EciSystemEntry) == 70,
              "the records must be packed");

/* Makes the call and returns an XC_RC_ code. All six names are one entry. */
int16_t KOVA_ExternalCall32(EciParmBlock* block);
int16_t QrnExternalCall32(EciParmBlock* block);
int16_t _KOVA_ExternalCall(EciParmBlock* block);
int16_t _QrnExternalCall(EciParmBlock* block);
int16_t _QRNEXTERNALCALL(EciParmBlock* block);
int16_t _QRNECI(EciParmBlock* block);

/* Lists the running systems. `count` gives the number of rows, at most 468, and gets the number of systems. */
int16_t KOVA_EciListSystems32(void* ignored, uint16_t* count, EciSystemEntry* systems);
int16_t _KOVA_EciListSystems(void* ignored, uint16_t* count, EciSystemEntry* systems);

#ifdef __cplusplus
}
#endif

#endif
