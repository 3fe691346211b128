/* Runs a program in the monitor with a text as its communication area, and prints what it made of it.
 *
 *     example_call UPPER "hello, world"
 */
#include <kova/call.h>
#include <stdio.h>
#include <string.h>

static void explain(int code, const EciParmBlock* block) {
  if (code == XC_RC_NO_MONITOR) {
    fputs("No monitor is running. Start one with \"kova start\".\n", stderr);
  } else if (code == XC_RC_SYSTEM_ERROR && block->abendCode[0] != ' ') {
    fprintf(stderr, "The call abended %.4s. The monitor's log says why.\n", block->abendCode);
  } else {
    fprintf(stderr, "The call failed with code %d; see kova/call_codes.h.\n", code);
  }
}

int main(int argc, char** argv) {
  EciParmBlock block = {.callType = XC_CALL_SYNC, .timeoutSecs = 30};
  if (argc != 3 || strlen(argv[1]) > sizeof block.programName || strlen(argv[2]) > INT16_MAX) {
    fputs("Usage: example_call PROGRAM TEXT\n", stderr);
    return 2;
  }
  char* text = argv[2];
  const int16_t length = (int16_t)strlen(text);

  memcpy(block.programName, argv[1], strlen(argv[1]));
  block.commarea = length > 0 ? kova_far_lend(text, length) : 0;
  block.commareaLength = length;
  const int code = KOVA_ExternalCall32(&block);
  kova_far_release(block.commarea);

  if (code != XC_RC_OK) {
    explain(code, &block);
    return 1;
  }
  puts(text);
  return 0;
}
