// Threads, time and the environment.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/base/double_byte.h"
#include "platform/gate/os32gate.h"
#include "platform/process/thread.h"

namespace kova::gate {

void __Dos32Exit(U32 wholeProcess, U32 result) {
  if (wholeProcess != 0) std::exit(static_cast<int>(result));
  pthread_exit(nullptr);
}

U32 __Dos32GetDateTime(os::DateTime* now) {
  if (now == nullptr) return kInvalidParameter;
  *now = os::dateTime();
  return 0;
}

U32 __Dos32SetPriority(U32 scope, U32 priorityClass, std::int32_t delta, U32 thread) {
  constexpr U32 kOneThread = 2;
  if (scope != kOneThread) return codeOf(Status::invalidScope);
  if (thread != 0 && thread != os::currentThread()) return codeOf(Status::invalidThread);
  if (priorityClass > static_cast<U32>(os::PriorityClass::foreground)) return codeOf(Status::invalidPriorityClass);
  return codeOf(os::setPriority(static_cast<os::PriorityClass>(priorityClass), delta));
}

U32 __Dos32ScanEnv(const char* variable, const char** value) {
  if (variable == nullptr || value == nullptr) return kInvalidParameter;
  *value = std::getenv(variable);
  return codeOf(*value != nullptr ? Status::ok : Status::variableNotFound);
}

// The ranges end with two zero bytes, and are cut to the buffer.
U32 __Dos32QueryDBCSEnv(U32 size, const CountryCode* country, Byte* ranges) {
  if (country == nullptr || ranges == nullptr) return kInvalidParameter;
  const std::span<const os::LeadByteRange> known = os::leadByteRanges(country->codePage);
  copyPadded({ranges, size}, {reinterpret_cast<const Byte*>(known.data()), known.size_bytes()}, 0);
  return 0;
}

// The controlling terminal's bell has one pitch and one length; without a terminal there is silence.
U32 __Dos32Beep(U32 /*hertz*/, U32 /*milliseconds*/) {
  const int terminal = ::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (terminal < 0) return 0;
  const bool rung = ::write(terminal, "\a", 1) == 1;
  ::close(terminal);
  return codeOf(rung ? Status::ok : Status::writeFault);
}

U32 __Dos32Sleep(U32 milliseconds) {
  os::sleep(os::Milliseconds(milliseconds));
  return 0;
}

}  // namespace kova::gate
