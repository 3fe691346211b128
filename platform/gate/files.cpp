#include <map>
#include <mutex>

#include "platform/files/paths.h"
#include "platform/gate/os32gate.h"
#include "platform/process/per_process.h"
#include "platform/process/process.h"

namespace kova::gate {
namespace {

constexpr U32 kStandardLevel = 1;
constexpr U32 kPathIsVariable = 2;

struct OpenFiles {
  std::mutex mutex;
  std::map<U32, os::File> byHandle;
  U32 lastHandle = 2;  // 0 to 2 are the standard streams
};

template <class Action>
U32 withFile(U32 handle, Action action) {
  const os::File* file = openFile(handle);
  return codeOf(file == nullptr ? Status::invalidHandle : action(*file));
}

Status checkStatusBuffer(U32 level, const os::FileStatus* status, U32 size) {
  if (level != kStandardLevel) return Status::invalidLevel;
  return status == nullptr || size < sizeof(os::FileStatus) ? Status::bufferOverflow : Status::ok;
}

}  // namespace

const os::File* openFile(U32 handle) {
  auto& files = os::perProcess<OpenFiles>();
  const std::scoped_lock lock(files.mutex);
  const auto found = files.byHandle.find(handle);
  return found == files.byHandle.end() ? nullptr : &found->second;
}

U32 __Dos32Open(const char* name, U32* handle, U32* action, U32 /*size*/, U32 /*attributes*/, U32 openFlags,
                U32 openMode, void* /*extendedAttributes*/) {
  const os::OpenMode mode{static_cast<os::Access>(openMode & 0x7), static_cast<os::IfPresent>(openFlags & 0xF),
                          static_cast<os::IfAbsent>(openFlags >> 4 & 0xF)};
  if (mode.access > os::Access::readWrite) return codeOf(Status::invalidAccess);
  if (name == nullptr || handle == nullptr || action == nullptr || mode.ifPresent > os::IfPresent::replace ||
      mode.ifAbsent > os::IfAbsent::create) {
    return kInvalidParameter;
  }
  os::File file;
  if (const Status status = file.open(name, mode); status != Status::ok) return codeOf(status);
  *action = static_cast<U32>(file.action());

  auto& files = os::perProcess<OpenFiles>();
  const std::scoped_lock lock(files.mutex);
  *handle = ++files.lastHandle;
  files.byHandle[*handle] = std::move(file);
  return 0;
}

U32 __Dos32Close(U32 handle) {
  auto& files = os::perProcess<OpenFiles>();
  const std::scoped_lock lock(files.mutex);
  auto taken = files.byHandle.extract(handle);
  return codeOf(taken ? taken.mapped().close() : Status::invalidHandle);
}

U32 __Dos32Read(U32 handle, void* buffer, U32 length, U32* count) {
  if (buffer == nullptr || count == nullptr) return kInvalidParameter;
  std::size_t got = 0;
  const U32 code = withFile(handle, [&](const os::File& file) {
    return file.read({static_cast<Byte*>(buffer), length}, got);
  });
  *count = static_cast<U32>(got);
  return code;
}

U32 __Dos32Write(U32 handle, const void* buffer, U32 length, U32* count) {
  if (buffer == nullptr || count == nullptr) return kInvalidParameter;
  const U32 code = withFile(handle, [&](const os::File& file) {
    return file.write({static_cast<const Byte*>(buffer), length});
  });
  *count = code == 0 ? length : 0;
  return code;
}

U32 __Dos32SetFilePtr(U32 handle, std::int32_t distance, U32 from, U32* position) {
  if (position == nullptr || from > static_cast<U32>(os::SeekFrom::end)) return kInvalidParameter;
  std::uint64_t reached = 0;
  const U32 code = withFile(
      handle, [&](const os::File& file) { return file.seek(distance, static_cast<os::SeekFrom>(from), reached); });
  *position = static_cast<U32>(reached);
  return code;
}

U32 __Dos32QueryFileInfo(U32 handle, U32 level, os::FileStatus* status, U32 size) {
  if (const Status bad = checkStatusBuffer(level, status, size); bad != Status::ok) return codeOf(bad);
  return withFile(handle, [&](const os::File& file) { return file.queryStatus(*status); });
}

U32 __Dos32SetFileInfo(U32 handle, U32 level, const os::FileStatus* status, U32 size) {
  if (const Status bad = checkStatusBuffer(level, status, size); bad != Status::ok) return codeOf(bad);
  return withFile(handle, [&](const os::File& file) { return file.setStatus(*status); });
}

U32 __Dos32SearchPath(U32 flags, const char* path, const char* file, char* found, U32 size) {
  if (path == nullptr || file == nullptr || found == nullptr) return kInvalidParameter;
  const std::optional<std::string> directories = (flags & kPathIsVariable) != 0 ? os::environmentValue(path) : path;
  if (!directories) return codeOf(Status::variableNotFound);
  const std::optional<std::string> full = os::searchPath(*directories, file);
  if (!full) return codeOf(Status::fileNotFound);
  if (full->size() >= size) return codeOf(Status::bufferOverflow);
  found[full->copy(found, size)] = '\0';
  return 0;
}

}  // namespace kova::gate
