/* The machine's state words, by which the monitor tells its clients whether it runs and whether it
 * traces, and its registry of resource managers. Link with -lextapi16. Any thread. */
#ifndef KOVA_STATE_H
#define KOVA_STATE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  QRN_STATE_RUNNING = 2,
  QRN_STATE_CHANGED = 6 /* from _QrnGetKovaState: ask again */
};

/* One copy for all processes, zero at first. The last two words are also read and written as one
 * 32-bit process id, so the monitor stores its id before its state. */
typedef struct QrnStateWords {
  uint16_t traceState; /* 0: no tracing */
  uint16_t processId;
  uint16_t monitorState;
} QrnStateWords;

/* The words themselves, for a test that costs no call. Never NULL: from the moment this library is loaded it
 * points at the words of the machine that KOVA_MACHINE names, and keeps pointing there for the life of the
 * process, so a copy of the pointer stays good and shows a monitor that starts or stops later. Where the machine
 * cannot be reached, it points at words of this process that say that no monitor runs. Two kinds of process see
 * it move, and read it again rather than keep a copy. One that could not reach the machine at load and reaches
 * it at a later call of these entries: the pointer then moves to the machine's words, and a copy taken before
 * keeps saying that no monitor runs. And the child of a fork, which reads its parent's words until its first
 * call of these entries; those words are no longer kept up once the parent has ended and no monitor holds them,
 * so a child that outlives its parent makes one such call first. */
extern const QrnStateWords* _QrnTraceState;

/* The _QrnPut calls return 0. This one keeps the low byte only. */
int16_t _QrnPutTraceState(uint16_t state);
uint16_t _QrnGetTraceState(void);

int16_t _QrnPutKovaPid(uint32_t processId);
uint32_t _QrnGetKovaPid(void);

int16_t _QrnPutKovaState(uint16_t state);

/* The monitor's state; but QRN_STATE_CHANGED, once, if the state or the monitor is another than at the
 * last call with this cookie. The cookie is the caller's own, and 0 at first. */
uint16_t _QrnGetKovaState(uint32_t* cookie);

/* For the monitor: empties the registry that its global area points to and makes it this process's.
 * Returns the selector of the registry's block, or 0 when there is none. */
uint16_t _QrnInitData(const void* globalArea);

/* Registers a resource manager under a 4-character name. -1 when five are, or there is no registry. */
int16_t _QrnRegisterRM(const char* name, uint32_t firstValue, uint32_t secondValue);

#ifdef __cplusplus
}
#endif

#endif
