/* The numbers of the external call interface: call types, extend modes and return codes. */
#ifndef KOVA_CALL_CODES_H
#define KOVA_CALL_CODES_H

/* EciParmBlock.callType. New programs use the types from 516 on. */
enum {
  /* One call at a time in the whole process; a second one gets XC_RC_BUSY. */
  XC_CALL_SOLE_SYNC = 0,
  XC_CALL_SOLE_WINDOW = 1, /* the answer is copied into your area, then a window message is posted */
  /* The same, with up to 16 calls at a time. */
  XC_CALL_PARALLEL_SYNC = 2,
  XC_CALL_PARALLEL_WINDOW = 3,

  /* Run a program and wait for its answer. */
  XC_CALL_SYNC = 516,
  /* Run a program, get a notice when it has ended, then collect the answer. */
  XC_CALL_ASYNC_CALLBACK = 517, /* callbackEntry may be 0: no notice */
  XC_CALL_ASYNC_WINDOW = 518,
  XC_CALL_ASYNC_SEMAPHORE = 519,
  /* Collect the oldest answer. */
  XC_CALL_COLLECT = 520,
  XC_CALL_COLLECT_WAIT = 521,
  /* Ask for the monitor's XcStatusBlock. */
  XC_CALL_STATUS_SYNC = 522,
  XC_CALL_STATUS_CALLBACK = 523,
  XC_CALL_STATUS_SEMAPHORE = 524,
  XC_CALL_STATUS_WINDOW = 525,
  /* Collect the answer of the call with your notifyQualifier (blockVersion 1). */
  XC_CALL_COLLECT_QUALIFIED = 528,
  XC_CALL_COLLECT_QUALIFIED_WAIT = 529,
  /* Start the transaction tranId, without a communication area; the semaphore is posted once it is queued. */
  XC_CALL_START_TRANSACTION = 612
};

/* EciParmBlock.extendMode. */
enum {
  XC_EXTEND_NONE = 0,     /* run the program and commit */
  XC_EXTEND_KEEP = 1,     /* run the program and keep the unit of work open under uowToken */
  XC_EXTEND_COMMIT = 2,   /* commit the unit of work uowToken; no program runs */
  XC_EXTEND_ROLLBACK = 3, /* undo it; no program runs */

  XC_STATUS_NOW = 4,
  XC_STATUS_ON_CHANGE = 5, /* answered when the status differs from the one you pass */
  XC_STATUS_WITHDRAW = 6   /* withdraw the XC_STATUS_ON_CHANGE request uowToken */
};

/* What a call returns. */
enum {
  XC_RC_OK = 0,
  XC_RC_BAD_LENGTH = -1, /* when collecting: your area is too small, and commareaLength says what is needed */
  XC_RC_BAD_EXTEND_MODE = -2,
  XC_RC_NO_MONITOR = -3,
  XC_RC_MONITOR_LOST = -4, /* the monitor ended during the call or the unit of work */
  XC_RC_BAD_TIMEOUT = -5,
  XC_RC_NO_REPLY_YET = -5,
  XC_RC_TIMED_OUT = -6,
  XC_RC_UOW_NOT_READY = -7,
  XC_RC_BAD_TOKEN = -8,
  XC_RC_SYSTEM_ERROR = -9, /* see abendCode if it is not blank, else systemRc */
  XC_RC_NO_WINDOW = -10,
  XC_RC_NO_MESSAGE_ID = -12,
  XC_RC_NO_THREAD = -13,
  XC_RC_BAD_CALL_TYPE = -14,
  XC_RC_BUSY = -15,
  XC_RC_REFUSED = -16, /* by the request queue */
  XC_RC_NO_SLOT = -17,
  XC_RC_NO_SEMAPHORE = -18,
  XC_RC_BAD_ADDRESS = -19,
  XC_RC_BAD_VERSION = -21,
  XC_RC_UNKNOWN_SYSTEM = -22,
  XC_RC_CALLBACK_BUSY = -23,
  XC_RC_MORE_SYSTEMS = -25,
  XC_RC_NO_SYSTEMS = -26
};

#endif
