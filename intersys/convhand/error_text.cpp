// Finding a partner's error text in the communications subsystem's log.
#include <optional>
#include <vector>

#include "intersys/convhand/conversation.h"
#include "platform/appc/error_log.h"
#include "platform/files/file.h"
#include "platform/process/clock.h"
#include "terminal/stream/codes.h"

namespace kova::convhand {
namespace {

using namespace appc;

// Each attempt is preceded by a wait, so a search that finds nothing takes 4 times 500 ms, two
// seconds in all.
constexpr int kAttempts = 4;
constexpr os::Milliseconds kTimeToWrite{500};
// Also guarantees that the four bytes of a VariableHeader can be read from the data.
constexpr std::size_t kShortestLogData = 44;

// They put the text on the last row of a screen.
constexpr std::array<Byte, 10> kOrders = {0x11, 0x29, 0x22, 0x1D, 0x20, 0x11, 0x5D, 0x21, 0x1D, 0x38};

struct VariableHeader {
  Be16 length;
  Be16 id;
};

// A short read counts as a failure, so callers never work on a partly filled record.
bool readAt(const os::File& file, std::uint32_t position, Bytes bytes) {
  std::uint64_t reached = 0;
  std::size_t count = 0;
  return file.seek(position, os::SeekFrom::start, reached) == Status::ok && file.read(bytes, count) == Status::ok &&
         count == bytes.size();
}

// What the first subfield of `rest` holds; `rest` then begins after it.
std::optional<ConstBytes> takeSubfield(ConstBytes& rest) {
  const Be16* const length = recordIn<Be16>(rest);
  // The length includes its own two bytes: a 6 yields four bytes of content and moves `rest` on by
  // 6. Less than 2 would make the subspan invalid, and more than `rest` holds would reach beyond
  // the entry.
  if (length == nullptr || *length < sizeof(Be16) || *length > rest.size()) return std::nullopt;
  const ConstBytes content = rest.first(*length).subspan(sizeof(Be16));
  rest = rest.subspan(*length);
  return content;
}

std::optional<ConstBytes> textOf(const ErrorLogEntry& entry, ConstBytes data) {
  data = slice(data, 0, entry.dataLength);
  if (entry.component != ErrorLogEntry::kComponent || data.size() < kShortestLogData) return std::nullopt;
  if (recordIn<VariableHeader>(data)->id != kErrorLogVariable) return std::nullopt;
  data = data.subspan(sizeof(VariableHeader));
  // The first call only skips a subfield by moving `data` on; the second returns the one that
  // holds the text. An entry with a single subfield therefore gives nothing.
  return takeSubfield(data) ? takeSubfield(data) : std::nullopt;
}

std::optional<ErrorLogHeader> headerOf(const os::File& file) {
  ErrorLogHeader header{};
  return readAt(file, 0, bytesOf(header)) ? std::optional(header) : std::nullopt;
}

struct LoggedText {
  std::uint32_t position;  // of its entry
  std::vector<Byte> text;
};

// The newest of today's texts for the conversation that lies beyond the mark.
std::optional<LoggedText> newestTextAfter(std::uint32_t mark, std::uint32_t conversationId) {
  const os::DateTime now = os::dateTime();
  os::File file;
  if (file.open(kErrorLogPath) != Status::ok) return std::nullopt;
  const std::optional<ErrorLogHeader> header = headerOf(file);
  if (!header) return std::nullopt;
  // A log that has begun anew since holds only newer entries.
  if (header->newestPosition < mark) mark = 0;

  std::uint32_t position = header->newestPosition;
  // Walks backwards, since an entry tells the length of the one before it: from an entry at 5000
  // whose previousLength is 300, the next read takes 300 bytes at 4700. The entry at the mark
  // itself is not looked at.
  for (std::vector<Byte> bytes(header->newestLength);
       position > mark && position >= kFirstErrorPosition && readAt(file, position, bytes);) {
    const ErrorLogEntry* const entry = recordIn<ErrorLogEntry>(ConstBytes(bytes));
    if (entry == nullptr || entry->mark != ErrorLogEntry::kMark) break;
    if (entry->date.day != now.day || entry->date.month != now.month || entry->date.year != now.year) break;
    const auto text =
        goesWith(*entry, conversationId) ? textOf(*entry, ConstBytes(bytes).subspan(sizeof *entry)) : std::nullopt;
    if (text) return LoggedText{position, std::vector(text->begin(), text->end())};
    // A length of 0 would read the same entry for ever, and one above the position would wrap the
    // unsigned subtraction.
    if (entry->previousLength == 0 || entry->previousLength > position) break;
    position -= entry->previousLength;
    bytes.resize(entry->previousLength);
  }
  return std::nullopt;
}

}  // namespace

void markErrorLog(ConvRequest& block) {
  os::File file;
  const std::optional<ErrorLogHeader> header = file.open(kErrorLogPath) == Status::ok ? headerOf(file) : std::nullopt;
  // A log that cannot be read gives the mark 0, which puts every later entry beyond it.
  block.logPosition = header ? header->newestPosition.value() : 0;
}

void lookUpErrorText(ConvRequest& block) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // The wait comes before the first look too, to give the subsystem time to write its entry. If
    // no attempt succeeds, the block keeps its data, length and action.
    os::sleep(kTimeToWrite);
    std::optional<LoggedText> found = newestTextAfter(block.logPosition, block.conversationId);
    if (!found) continue;
    block.logPosition = found->position;  // an entry answers one failure
    // Converted before it is joined to the orders, whose bytes must reach the screen unchanged.
    stream::toAscii(found->text);
    const std::size_t orders = copyBytes(block.dataArea(), kOrders);
    block.dataLength = static_cast<std::uint32_t>(orders + copyBytes(block.dataArea().subspan(orders), found->text));
    block.action = ConversationAction::errorTextFound;
    return;
  }
}

}  // namespace kova::convhand
