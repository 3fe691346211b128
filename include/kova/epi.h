/* The external presentation interface: a program adds up to 15 pseudo-terminals to the running monitor,
 * starts transactions on them, receives their 3270 screens as events, and replies as an operator would.
 *
 * Data streams are in ASCII form. What you send is an attention key, two characters of cursor address
 * and the input; Clear and the PA keys may stand alone. Any thread may call, except a notify routine's.
 * Link with extapi16. */
#ifndef KOVA_EPI_H
#define KOVA_EPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  EPI_VERSION_0_1 = 0x00010000,
  EPI_VERSION_1_1 = 0x00010001,
  EPI_VERSION_1_2 = 0x00020001 /* adding a terminal also tells its id */
};

enum {
  EPI_MAX_TERMINALS = 15,
  EPI_ANY_TERMINAL = -1 /* in place of an index, for _KOVA_EpiGetEvent and _KOVA_EpiGetSysError */
};

/* What every entry returns. */
typedef uint16_t EpiResult;
enum {
  EPI_OK = 0,
  EPI_NOT_INITIALISED = 1,
  EPI_BAD_INDEX = 2, /* no such terminal, or it is being deleted */
  EPI_FAILED = 3,    /* _KOVA_EpiGetSysError tells why */
  EPI_BAD_VERSION = 4,
  EPI_ALREADY_INITIALISED = 5,
  EPI_NO_SYSTEMS = 6,
  EPI_NO_ROOM = 7,
  EPI_TOO_MANY_TERMINALS = 8,
  EPI_UNKNOWN_SYSTEM = 9,
  EPI_TERMINAL_BUSY = 10,
  EPI_NO_DATA = 11,
  EPI_START_PENDING = 12,
  EPI_TRANSACTION_RUNNING = 13,
  EPI_NO_REPLY_EXPECTED = 14,
  EPI_BAD_ATI_STATE = 15,
  EPI_NO_EVENT = 16,
  EPI_MORE_EVENTS = 17, /* success, and another event is waiting */
  EPI_DATA_CUT = 18,    /* success, but the end of the data did not fit and is lost */
  EPI_BAD_WAIT = 19,
  EPI_BAD_SENSE = 21
};

/* EpiSysError.Cause; what Value then holds is in brackets. */
enum {
  EPI_CAUSE_NULL_POINTER = 1,
  EPI_CAUSE_NO_BUFFER = 2,
  EPI_CAUSE_IN_NOTIFY_ROUTINE = 3,
  EPI_CAUSE_INSTALL_REFUSED = 4, /* (the monitor's reason) */
  EPI_CAUSE_CALL_FAILED = 21,    /* (an XC_RC_ code) */
  EPI_CAUSE_SYSTEM_ERROR = 22,   /* (the system's code) */
  EPI_CAUSE_COMMAND_FAILED = 23, /* (the command's response) */
  EPI_CAUSE_NO_MONITOR = 24,     /* (the monitor's state) */
  EPI_CAUSE_EVENTS_STOPPED = 25, /* (the system's code); terminate and begin again */
  EPI_CAUSE_REPLY_TOO_LONG = 26, /* (the longest that is accepted) */
  EPI_CAUSE_QUEUE_FULL = 27      /* more than 200 events were left waiting; terminate and begin again */
};

/* EpiEvent.Kind. */
enum {
  EPI_EVENT_SEND = 1,     /* the data is a 3270 write: command, write control character, orders and text */
  EPI_EVENT_CONVERSE = 2, /* reply now: with the whole buffer if the data is "2", else with the next key */
  EPI_EVENT_TRANSACTION_ENDED = 3,
  EPI_EVENT_TRANSACTION_STARTED = 4, /* by a start of this program, or by the monitor itself */
  EPI_EVENT_TERMINAL_ENDED = 5       /* its index is free again */
};

/* EpiEvent.Value, when a terminal has ended. */
enum { EPI_END_SIGNED_OFF = 1, EPI_END_MONITOR_STOPPED = 2, EPI_END_MONITOR_FAILED = 4 };

enum { EPI_WAIT = 1, EPI_NO_WAIT = 2 };
enum { EPI_ATI_ON = 1, EPI_ATI_HELD = 2, EPI_ATI_ASK = 3 };
enum { EPI_SENSE_OPERATION_CHECK = 1, EPI_SENSE_REJECT = 2 };

#pragma pack(push, 1)

/* Texts are padded with blanks and end in a zero byte. */
typedef struct EpiSystemEntry {
  char Name[9];
  char Description[61];
} EpiSystemEntry;

typedef struct EpiTermDetails {
  char NetName[9];
  uint16_t Rows;
  uint16_t Columns;
  uint16_t MaxData; /* the longest data stream, either way */
  /* How error messages are shown. */
  uint16_t ErrorOnLastRow;
  uint16_t ErrorBright;
  uint16_t ErrorColour;
  uint16_t ErrorHighlight;
  /* 1 or 0. */
  uint16_t HasHighlight;
  uint16_t HasColour;
  uint16_t IsPrinter;
} EpiTermDetails;

/* What takes its place under EPI_VERSION_1_2. */
typedef struct EpiTermDetailsWithId {
  char TermId[5];
  EpiTermDetails Details;
} EpiTermDetailsWithId;

/* Set Data and Size before every call: both may be overwritten. */
typedef struct EpiEvent {
  int16_t Index;
  uint16_t Kind;
  uint16_t Value;
  uint8_t Detail[10];
  uint32_t Data; /* your buffer, from kova_far_lend */
  uint16_t Size; /* in: of the buffer; out: of the data */
} EpiEvent;

typedef struct EpiSysError {
  uint32_t Cause;
  int32_t Value;
  char Text[61];
} EpiSysError;

#pragma pack(pop)

/* Runs on a thread of its own for each event that is queued. It may call no entry but
 * _KOVA_EpiGetSysError: let it wake the thread that gets the events. */
typedef void (*EpiNotifyRoutine)(int16_t index);

EpiResult _KOVA_EpiInitialize(uint32_t version);

/* Gives up the terminals that are left, without signing them off. */
EpiResult _KOVA_EpiTerminate(void);

/* `count` is in: the room in `systems`; out: the entries filled, which is at most one. */
EpiResult _KOVA_EpiListSystems(uint16_t ignored1, uint16_t ignored2, uint16_t* count, EpiSystemEntry* systems);

/* The name that _KOVA_EpiListSystems gave last. */
EpiResult _KOVA_EpiInquireSystem(int16_t index, char name[8]);

/* Each of these may be NULL: `system`, the 8 characters of a listed name; `termId`, the id that the terminal
 * is to have; `model`, the id of a defined terminal that it is to resemble; and `notify`.
 * `details` is an EpiTermDetails, or under EPI_VERSION_1_2 an EpiTermDetailsWithId. */
EpiResult _KOVA_EpiAddTerminal(const void* ignored, const char* system, const char* termId, const char* model,
                               EpiNotifyRoutine notify, void* details, int16_t* index);

/* Begins to sign the terminal off. Go on getting its events until EPI_EVENT_TERMINAL_ENDED. */
EpiResult _KOVA_EpiDelTerminal(int16_t index);

/* The input begins with a transaction code, unless the last transaction has named the next. */
EpiResult _KOVA_EpiStartTran(int16_t index, const void* ignored, const void* data, uint16_t length);

/* Answers EPI_EVENT_CONVERSE. */
EpiResult _KOVA_EpiReply(int16_t index, const void* data, uint16_t length);

/* Lets or forbids the monitor to start transactions on the terminal by itself.
 * `state` is in: an EPI_ATI_ value; out: the state before the call. */
EpiResult _KOVA_EpiATIState(int16_t index, uint16_t* state);

/* Takes the oldest event. `wait` is EPI_WAIT or EPI_NO_WAIT. */
EpiResult _KOVA_EpiGetEvent(int16_t index, uint16_t wait, EpiEvent* event);

/* Why the last call for that terminal gave EPI_FAILED; with EPI_ANY_TERMINAL, the last call that concerned
 * no terminal. Itself EPI_FAILED when there is nothing to tell. */
EpiResult _KOVA_EpiGetSysError(int16_t index, EpiSysError* error);

/* Checks its arguments, and sends nothing. */
EpiResult _KOVA_EpiSenseCode(int16_t index, uint16_t sense);

#ifdef __cplusplus
}
#endif

#endif
