// os32gate: the platform's services under their C names, a thin face over the types of kova::os.
// Each returns a Status as a number. Memory and semaphores are named by far address and by handle, and stay
// until they are freed or closed, or the process ends. Any thread.
#pragma once

#include <cstdint>

#include "platform/files/file.h"
#include "platform/process/clock.h"

namespace kova::gate {

using U32 = std::uint32_t;

inline constexpr U32 kGettable = 0x100;
inline constexpr U32 kGiveable = 0x200;

struct QueueSender {
  U32 process;
  U32 request;
};

struct CountryCode {
  U32 country;
  U32 codePage;
};

// The file behind a handle of __Dos32Open, or null. Device control is served by the device's own library.
const os::File* openFile(U32 handle);

inline constexpr U32 kInvalidParameter = codeOf(Status::invalidParameter);

extern "C" {

U32 __Dos32AllocMem(U32* address, U32 size, U32 flags);
U32 __Dos32AllocSharedMem(U32* address, const char* name, U32 size, U32 flags);
U32 __Dos32FreeMem(U32 address);
U32 __Dos32GetSharedMem(U32 address, U32 access);
U32 __Dos32GetNamedSharedMem(U32* address, const char* name, U32 access);
U32 __Dos32GiveSharedMem(U32 address, U32 process, U32 access);

U32 __Dos32CreateEventSem(const char* name, U32* handle, U32 attributes, U32 posted);
U32 __Dos32OpenEventSem(const char* name, U32* handle);
U32 __Dos32CloseEventSem(U32 handle);
U32 __Dos32PostEventSem(U32 handle);
U32 __Dos32ResetEventSem(U32 handle, U32* posts);
U32 __Dos32WaitEventSem(U32 handle, std::int32_t milliseconds);

U32 __Dos32CreateMutexSem(const char* name, U32* handle, U32 attributes, U32 owned);
U32 __Dos32OpenMutexSem(const char* name, U32* handle);
U32 __Dos32CloseMutexSem(U32 handle);
U32 __Dos32RequestMutexSem(U32 handle, std::int32_t milliseconds);
U32 __Dos32ReleaseMutexSem(U32 handle);

U32 __Dos32CreateQueue(U32* handle, U32 order, const char* name);
U32 __Dos32OpenQueue(U32* owner, U32* handle, const char* name);
U32 __Dos32CloseQueue(U32 handle);
U32 __Dos32QueryQueue(U32 handle, U32* count);
U32 __Dos32ReadQueue(U32 handle, QueueSender* sender, U32* length, U32* address, U32 element, U32 noWait,
                     std::uint8_t* priority, U32 event);
U32 __Dos32WriteQueue(U32 handle, U32 request, U32 length, U32 address, U32 priority);

U32 __Dos32Open(const char* name, U32* handle, U32* action, U32 size, U32 attributes, U32 openFlags, U32 openMode,
                void* extendedAttributes);
U32 __Dos32Close(U32 handle);
U32 __Dos32Read(U32 handle, void* buffer, U32 length, U32* count);
U32 __Dos32Write(U32 handle, const void* buffer, U32 length, U32* count);
U32 __Dos32SetFilePtr(U32 handle, std::int32_t distance, U32 from, U32* position);
U32 __Dos32QueryFileInfo(U32 handle, U32 level, os::FileStatus* status, U32 size);
U32 __Dos32SetFileInfo(U32 handle, U32 level, const os::FileStatus* status, U32 size);
U32 __Dos32SearchPath(U32 flags, const char* path, const char* file, char* found, U32 size);

[[noreturn]] void __Dos32Exit(U32 wholeProcess, U32 result);
U32 __Dos32GetDateTime(os::DateTime* now);
U32 __Dos32SetPriority(U32 scope, U32 priorityClass, std::int32_t delta, U32 thread);
U32 __Dos32ScanEnv(const char* variable, const char** value);
U32 __Dos32QueryDBCSEnv(U32 size, const CountryCode* country, Byte* ranges);
U32 __Dos32Beep(U32 hertz, U32 milliseconds);
U32 __Dos32Sleep(U32 milliseconds);
}

}  // namespace kova::gate
