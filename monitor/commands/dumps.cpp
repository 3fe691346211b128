// DUMP: adds a task's storage to DUMP.LOG in the work directory.
#include <fmt/core.h>

#include "common/display/display.h"
#include "monitor/commands/families.h"
#include "monitor/core/log.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"

namespace kova::monitor {
namespace {

// Builds a readable listing of storage and appends it to the dump file. The handler gathers the
// whole text in memory, first the data named by the command, then the task's own areas unless just
// the data was asked for, and writes it in one call. A refused length therefore leaves the file
// untouched, and the log names the file only after the write has succeeded.
constexpr Option kFrom{0, 'F'};
constexpr Option kOnlyFrom{0, 'O'};  // with its length where FLENGTH goes
constexpr Option kFullLength{6, 'F'};

constexpr std::size_t kBytesPerLine = 16;

// The hexadecimal column is padded to 32 characters, two for each of 16 bytes, so that the
// readable column also lines up on a short last line. 20 bytes give lines at 0000 and 0010; no
// bytes give the title alone.
std::string listing(std::string_view title, ConstBytes bytes) {
  std::string text = fmt::format("{}, {} bytes\n", title, bytes.size());
  for (std::size_t offset = 0; offset < bytes.size(); offset += kBytesPerLine) {
    const ConstBytes line = slice(bytes, offset, kBytesPerLine);
    text += fmt::format("  {:04X}  {:{}}  {}\n", offset, hexText(line), 2 * kBytesPerLine, printable(asText(line)));
  }
  return text;
}

std::string taskListing(Task& task) {
  // A copy, so that blanking the password keeps it out of the file without changing the task's
  // block.
  WJXEIBLK block = task.block();
  block.password = Name<8>::blank();
  const LinkLevel& level = task.levels().top();
  return listing("Command interface block", bytesOf(block).first(kCommandFieldsSize)) +
         listing("COMMAREA", level.commarea) + listing("Working storage", level.workingStorage.reach());
}

Response dump(Task& task, const Request& request) {
  const std::string heading =
      fmt::format("Dump {} of transaction {} (task {}) in program {}", printable(request.block().firstId().text()),
                  printable(task.tranId().text()), task.number(), task.levels().top().program->name.text());
  std::string text = fmt::format("{} {}\n", timeStamp(), heading);
  if (request.has(kFrom) || request.has(kOnlyFrom)) {
    const bool isFullword = request.has(kOnlyFrom) || request.has(kFullLength);
    const std::int32_t length = isFullword ? request.block().fullword.value() : request.length();
    // The fullword is signed, so a negative length has to be refused before it is used as a size.
    if (length < 0) return Condition::lengErr;
    text += listing("Data", request.bytes(Slot::p0, length));
  }
  if (!request.has(kOnlyFrom)) text += taskListing(task);

  const std::string path = os::workDirectory() + "/DUMP.LOG";
  os::File file;
  if (file.open(path, os::kForAppending) != Status::ok || file.write(asBytes(text + '\n')) != Status::ok) {
    return Condition::ioErr;
  }
  logLine(fmt::format("{} is in {}", heading, path));
  return {};
}

}  // namespace

void serveDumps(Monitor& monitor) { monitor.commands().serve(Command::dump, dump); }

}  // namespace kova::monitor
