/* The platform's services that a client needs: event semaphores for the notices of asynchronous calls, and
 * shared memory and mutexes for the trace table. Each returns 0 or a system code. Any thread. Link with kovaos. */
#ifndef KOVA_SYSTEM_H
#define KOVA_SYSTEM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { KOVA_WAIT_FOREVER = -1, KOVA_ERROR_TIMEOUT = 640 };

/* `name` may be NULL. An event stays posted until it is reset. */
uint32_t __Dos32CreateEventSem(const char* name, uint32_t* handle, uint32_t attributes, uint32_t posted);
uint32_t __Dos32WaitEventSem(uint32_t handle, int32_t milliseconds);
uint32_t __Dos32ResetEventSem(uint32_t handle, uint32_t* posts);
uint32_t __Dos32CloseEventSem(uint32_t handle);

uint32_t __Dos32RequestMutexSem(uint32_t handle, int32_t milliseconds);
uint32_t __Dos32ReleaseMutexSem(uint32_t handle);

/* Gives a far address; see kova_far_resolve. */
uint32_t __Dos32GetNamedSharedMem(uint32_t* address, const char* name, uint32_t access);
uint32_t __Dos32FreeMem(uint32_t address);

#ifdef __cplusplus
}
#endif

#endif
