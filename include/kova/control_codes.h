/* What the entries that start a transaction return. */
#ifndef KOVA_CONTROL_CODES_H
#define KOVA_CONTROL_CODES_H

enum {
  ETI_RC_OK = 0,

  /* A step failed; systemRc holds the system's code. */
  ETI_RC_GIVE_FAILED = 7800,
  ETI_RC_NO_QUEUE = 7801,
  ETI_RC_NO_MEMORY = 7802,
  ETI_RC_WRITE_FAILED = 7804,
  ETI_RC_NO_SEMAPHORE = 7805,
  ETI_RC_NO_MONITOR = 7816,

  ETI_RC_BAD_TERMINAL_KIND = 7817,

  /* The monitor refused; the codes up to 7825 are kept for it. */
  ETI_RC_UNKNOWN_TRANSACTION = 7818,
  ETI_RC_UNKNOWN_TERMINAL = 7819,
  ETI_RC_NOT_AUTHORISED = 7820,
  ETI_RC_UNAVAILABLE = 7821,
  ETI_RC_KIND_NOT_SERVED = 7822,

  ETI_RC_BAD_ANSWER = 7830
};

#endif
