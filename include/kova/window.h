/* Receiving the window messages by which an asynchronous external call can report its end.
 * A window here is only a queue of messages: it needs no display, belongs to one thread and goes with it. */
#ifndef KOVA_WINDOW_H
#define KOVA_WINDOW_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KovaWindowMessage {
  uint32_t id;
  uint32_t first;
  uint32_t second;
} KovaWindowMessage;

/* The calling thread's window, made at the first call; 0 when it cannot be made. */
uint32_t kova_window(void);

/* Takes the oldest message of the calling thread's window, waiting at most `milliseconds` (-1: no limit).
 * Returns 0 when there was none. */
int kova_window_take(KovaWindowMessage* message, int32_t milliseconds);

#ifdef __cplusplus
}
#endif

#endif
