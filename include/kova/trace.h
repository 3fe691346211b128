/* Trace entries from a program that runs outside the monitor's tasks. Link with -lthunkaid. Any thread. */
#ifndef KOVA_TRACE_H
#define KOVA_TRACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes one entry if a monitor runs and traces a class in the low byte of `traceClass`. `traceId` has
 * five characters. The entry's task number is 100 times the process id plus the thread id. */
void ECITRACEENTRY(uint16_t traceClass, const char* traceId, uint32_t data1, uint32_t data2);

/* A value that the external-call modules may keep with the current task of a task area; 0 outside a task. */
uint32_t GET_PECISHAREDHEADERFROMMIB(const void* taskArea);
void PUT_PECISHAREDHEADERINTOMIB(const void* taskArea, uint32_t value);

/* Debugging aids: a breakpoint, which ends a process that runs without a debugger, and a line on
 * standard error. */
void DEBUGINT3(void);
void DEBUGPRINT(const char* text);

#ifdef __cplusplus
}
#endif

#endif
