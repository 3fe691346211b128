// Objects that have names. A name goes with its object. Any thread.
#pragma once

#include <string_view>

#include "platform/arena/objects.h"

namespace kova::arena {

// One family of names, and the codes with which it refuses.
struct NameSpace {
  std::string_view prefix;
  Status malformed;
  Status missing;
  Status taken;
};

inline constexpr NameSpace kBlockNames{"\\SHAREMEM\\", Status::invalidName, Status::fileNotFound,
                                       Status::alreadyExists};
inline constexpr NameSpace kSemaphoreNames{"\\SEM32\\", Status::invalidName, Status::semaphoreNotFound,
                                           Status::duplicateName};
inline constexpr NameSpace kSemaphore16Names{"\\SEM\\", Status::invalidName, Status::semaphoreNotFound,
                                             Status::alreadyExists};
inline constexpr NameSpace kQueueNames{"\\QUEUES\\", Status::queueInvalidName, Status::queueNotFound,
                                       Status::queueDuplicate};

// Each adds a reference, but for findNamed. An object of another kind gives invalidHandle.
Result<RawHandle> createNamed(const NameSpace& space, std::string_view name, Blueprint blueprint);
Result<RawHandle> openOrCreateNamed(const NameSpace& space, std::string_view name, Blueprint blueprint);
Result<RawHandle> openNamed(const NameSpace& space, std::string_view name, Kind kind);
Result<RawHandle> findNamed(const NameSpace& space, std::string_view name);

}  // namespace kova::arena
