#include "platform/appc/error_log.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files/file.h"
#include "platform/files/paths.h"
#include "platform/process/clock.h"

namespace kova::appc {
namespace {

// Partners decide how much is logged, so the file begins anew at this size.
constexpr std::uint32_t kLargestLog = 1 << 20;
constexpr std::size_t kLongestLogData = 4096;

}  // namespace

void logError(std::uint32_t conversationId, ConstBytes logData) {
  if (logData.empty()) return;
  logData = slice(logData, 0, kLongestLogData);
  const std::string path = os::hostPath(kErrorLogPath);
  ::mkdir(path.substr(0, path.rfind('/')).c_str(), S_IRWXU);
  os::File file;
  if (file.open(path, {os::Access::readWrite, os::IfPresent::open, os::IfAbsent::create}) != Status::ok) return;
  const int descriptor = file.descriptor();
  ::flock(descriptor, LOCK_EX);

  ErrorLogHeader header{};
  if (::pread(descriptor, &header, sizeof header, 0) != sizeof header || header.newestPosition > kLargestLog)
    header = {};
  const os::DateTime now = os::dateTime();
  const ErrorLogEntry entry{.mark = ErrorLogEntry::kMark,
                            .process = os::currentProcess(),
                            .previousLength = header.newestLength,
                            .dataLength = static_cast<std::uint16_t>(logData.size()),
                            .date = {now.day, now.month, now.year},
                            .conversationId = conversationId,
                            .component = ErrorLogEntry::kComponent};
  const std::string bytes = std::string(asText(bytesOf(entry))).append(asText(logData));
  header = {std::max(header.newestPosition + header.newestLength, kFirstErrorPosition),
            static_cast<std::uint16_t>(bytes.size())};

  // The header points at the entry only once that is whole.
  if (::pwrite(descriptor, bytes.data(), bytes.size(), header.newestPosition) == std::ssize(bytes)) {
    [[maybe_unused]] const ssize_t written = ::pwrite(descriptor, &header, sizeof header, 0);
  }
}

}  // namespace kova::appc
