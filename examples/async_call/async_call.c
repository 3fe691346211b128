/* Has three calls out at once, and collects their answers as they come. PAUSE waits as many milliseconds as
 * its communication area says, so the last call is answered first.
 *
 *     example_async_call
 */
#include <kova/call.h>
#include <kova/system.h>
#include <stdio.h>

enum { kCalls = 3, kDigits = 5 };

/* The area is copied when the call is made, so it need not outlast it. */
static int call_with(EciParmBlock* block, char area[kDigits]) {
  const uint32_t address = kova_far_lend(area, kDigits);
  block->commarea = address;
  block->commareaLength = kDigits;
  const int code = KOVA_ExternalCall32(block);
  kova_far_release(address);
  return code;
}

static int fail(int code) {
  fprintf(stderr, "A call failed with code %d. Is a monitor running? See kova/call_codes.h.\n", code);
  return 1;
}

int main(void) {
  uint32_t answered = 0;
  if (__Dos32CreateEventSem(NULL, &answered, 0, 0) != 0) return fail(XC_RC_NO_SEMAPHORE);

  char pauses[kCalls][kDigits] = {"00600", "00400", "00200"};
  for (int i = 0; i < kCalls; ++i) {
    EciParmBlock block = {.callType = XC_CALL_ASYNC_SEMAPHORE,
                          .programName = "PAUSE",
                          .notifyHandle = answered,
                          .notifyQualifier = (uint16_t)(i + 1)};
    const int code = call_with(&block, pauses[i]);
    if (code != XC_RC_OK) return fail(code);
  }

  /* One notice can stand for several answers, so wait only when none is left. */
  for (int collected = 0; collected < kCalls;) {
    char area[kDigits];
    EciParmBlock block = {.callType = XC_CALL_COLLECT};
    const int code = call_with(&block, area);
    if (code == XC_RC_NO_REPLY_YET) {
      uint32_t posts;
      __Dos32WaitEventSem(answered, KOVA_WAIT_FOREVER);
      __Dos32ResetEventSem(answered, &posts);
    } else if (code == XC_RC_OK) {
      printf("Call %d has paused for %.5s ms\n", block.notifyQualifier, area);
      ++collected;
    } else {
      return fail(code);
    }
  }
  return 0;
}
