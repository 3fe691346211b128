// The operating system's return codes, which callers see and records hold, and a value that comes
// with one. Any thread.
#pragma once

#include <cstdint>
#include <utility>

namespace kova {

enum class Status : std::uint32_t {
  ok = 0,
  invalidFunction = 1,
  fileNotFound = 2,  // also: no shared memory of that name
  pathNotFound = 3,
  tooManyOpenFiles = 4,
  accessDenied = 5,
  invalidHandle = 6,
  notEnoughMemory = 8,
  badEnvironment = 10,
  badFormat = 11,
  invalidAccess = 12,
  invalidData = 13,
  invalidDrive = 15,
  notReady = 21,
  writeFault = 29,
  readFault = 30,
  generalFailure = 31,
  sharingViolation = 32,
  lockViolation = 33,
  fileExists = 80,
  invalidParameter = 87,
  tooManyProcesses = 89,
  tooManySemaphoreRequests = 103,
  brokenPipe = 109,
  openFailed = 110,
  bufferOverflow = 111,
  diskFull = 112,
  semaphoreTimeout = 121,  // the 16-bit semaphores' time-out
  invalidName = 123,
  invalidLevel = 124,
  moduleNotFound = 126,
  procedureNotFound = 127,
  negativeSeek = 131,
  tooManyThreads = 164,
  alreadyExists = 183,  // shared memory or a 16-bit semaphore of that name
  semaphoreNotFound = 187,
  badExecutable = 193,
  variableNotFound = 203,
  nameTooLong = 206,
  duplicateName = 285,
  notOwner = 288,
  tooManyPosts = 298,
  alreadyPosted = 299,
  alreadyReset = 300,
  invalidProcess = 303,  // also: the process that a wait depended on has ended
  invalidPriorityDelta = 304,
  invalidPriorityClass = 307,
  invalidScope = 308,
  invalidThread = 309,
  invalidTimer = 326,
  queueNotOwned = 330,
  queueDuplicate = 332,
  queueInvalidName = 335,
  queueInvalidPriority = 336,
  queueInvalidHandle = 337,
  queueEmpty = 342,
  queueNotFound = 343,
  queueFull = 346,
  codePageNotFound = 398,
  invalidAddress = 487,
  timeout = 640,
};

constexpr std::uint32_t codeOf(Status status) { return static_cast<std::uint32_t>(status); }

// A value, or the reason why there is none; the value is then T's empty one.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Status failure) : status_(failure) {}

  [[nodiscard]] Status status() const { return status_; }
  explicit operator bool() const { return status_ == Status::ok; }

  T& operator*() & { return value_; }
  const T& operator*() const& { return value_; }
  T operator*() && { return std::move(value_); }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

  // Moves the value into `target` if there is one.
  Status moveTo(T& target) {
    if (status_ == Status::ok) target = std::move(value_);
    return status_;
  }

 private:
  Status status_ = Status::ok;
  T value_{};
};

}  // namespace kova
