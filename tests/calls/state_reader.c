/* A client that tests the state words before it makes any call, as a module does before each trace point.
 *
 *     state_reader          prints the words once
 *     state_reader watch    and then at each change, until a monitor has run and stopped
 */
#define _POSIX_C_SOURCE 199309L
#include <kova/state.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

typedef struct Seen {
  unsigned trace;
  unsigned state;
} Seen;

static Seen look(const volatile QrnStateWords* words) {
  const Seen seen = {words->traceState, words->monitorState};
  return seen;
}

static void show(Seen seen) {
  printf("trace %u state %u\n", seen.trace, seen.state);
  fflush(stdout);
}

int main(int argc, char** argv) {
  /* Kept, as a client may keep it. */
  const volatile QrnStateWords* words = _QrnTraceState;
  Seen last = look(words);
  show(last);
  if (argc < 2 || strcmp(argv[1], "watch") != 0) return 0;

  const struct timespec pause = {.tv_nsec = 1000000};
  int hasRun = 0;
  while (!hasRun || last.state != 0 || last.trace != 0) {
    nanosleep(&pause, NULL);
    const Seen now = look(words);
    if (now.trace == last.trace && now.state == last.state) continue;
    show(now);
    last = now;
    if (now.state == QRN_STATE_RUNNING) hasRun = 1;
  }
  return 0;
}
