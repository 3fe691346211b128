// What the handlers of shipped requests share: the task, the partner, and the way a request becomes a
// command. One per mirror task, used only on its thread.
#pragma once

#include <optional>
#include <vector>

#include "common/terminal_entry.h"
#include "common/trace.h"
#include "intersys/shipwire/ship_help.h"
#include "intersys/shipwire/ship_message.h"
#include "resdef/command/task.h"

namespace kova::ship {

// Thrown for a request that cannot be served or answered. The conversation then ends abnormally.
struct Unservable {};

inline void require(bool condition) {
  if (!condition) throw Unservable{};
}

// A two-byte number of a request.
inline Be16 halfword(ConstBytes bytes) {
  require(bytes.size() == sizeof(Be16));
  return *recordIn<Be16>(bytes);
}

// Tells in trace entry 28M09 which command ended abnormally.
enum class Point : std::uint32_t {
  unlock = 10,
  endBrowse = 20,
  rewrite = 30,
  write = 40,
  deleteRecord = 50,
  startBrowse = 60,
  browse = 70,
  read = 80,
  start = 90,
  cancel = 100,
  link = 110,
  deleteQueue = 120,
  writeQueue = 130,
  readQueue = 140,
  dump = 150,
};

// What follows a reply.
enum class Sequel {
  nextRequest,
  nextRequestUnanswered,  // a START whose partner wants no response
  end,
  failedStart,  // such a START failed, and an abend is the only way to say so
};

struct Answer {
  std::vector<Byte> reply;
  Sequel sequel = Sequel::nextRequest;
};

// A command in the making. Its options count from 1; its other fields go straight into the block.
class ShippedCommand {
 public:
  ShippedCommand() { options_[kNoHandlePosition] = 'N'; }

  void option(std::size_t position, char letter) { options_[position - 1] = letter; }
  [[nodiscard]] char optionAt(std::size_t position) const { return options_[position - 1]; }

  // An option whose value is lent in the slot of the same number.
  void operand(std::size_t position, char letter, ConstBytes bytes) {
    option(position, letter);
    operands_.at(position - 1) = bytes;
  }

  void time(Packed<4> value) { operands_[2] = std::bit_cast<Far<>>(value); }

 private:
  friend class Mirror;

  Descriptor options_ = Descriptor::blank();
  std::array<command::Task::Operand, kOperandSlots> operands_;
};

class Mirror {
 public:
  Mirror(command::Task& ownTask, const ConnectionEntry& connection);

  command::Task& task;
  WJXEIBLK& block;
  const ConnectionEntry& partner;
  const Tracer trace;

  // False when the task converts data and lacks the anchor block for it.
  [[nodiscard]] bool isReady() const { return !converts_ || anchor_ != 0; }

  // Text between the partner's character set and this system's, in place.
  void fromPartner(Bytes text) const;
  void toPartner(Bytes text) const;

  // A name of a request, which must fit.
  template <std::size_t N>
  [[nodiscard]] Name<N> name(ConstBytes text) const {
    require(text.size() <= N);
    Name<N> translated(asText(text));
    fromPartner(bytesOf(translated).first(text.size()));
    return translated;
  }

  // Has SHIPHELP convert in place, under the transaction that converts; false when it could not.
  [[nodiscard]] bool convert(DataKind kind, Name<8> resource, Direction direction, Bytes data, Bytes key = {});

  // Issues the command, which must not end abnormally, and gives its response.
  Condition run(Command code, const ShippedCommand& command, Point point);

  // Fetches and traces the code of an abend.
  Name<4> noteAbend(Point point);

 private:
  bool converts_;
  std::uint32_t anchor_ = 0;
};

// The handlers of the function groups.
Answer serveFile(Mirror& mirror, const ShipRequest& request);
Answer serveInterval(Mirror& mirror, const ShipRequest& request);
Answer serveQueue(Mirror& mirror, const ShipRequest& request);
Answer serveLink(Mirror& mirror, const ShipRequest& request);

inline constexpr Name<4> kPlainMirror = "CPMI";
inline constexpr Name<4> kConvertingMirror = "CVMI";

// In the block while a distributed LINK is part of the partner's unit of work, and once it is not.
inline constexpr Name<2> kLinkInUnitOfWork = "D ";
inline constexpr Name<2> kLinkSynchronised = "DS";

// The status that a reply gives for a response.
template <class Status>
struct StatusRow {
  Condition response;
  Status status;
};

template <class Status, std::size_t N>
Status statusOf(Condition response, const StatusRow<Status> (&rows)[N], Status otherwise) {
  const auto* row = std::find_if(rows, rows + N, [&](const auto& candidate) { return candidate.response == response; });
  return row == rows + N ? otherwise : row->status;
}

inline std::vector<Byte> copyOf(ConstBytes bytes) { return {bytes.begin(), bytes.end()}; }

// What a command with SET has pointed at.
inline std::vector<Byte> copyOf(Far<> address, std::size_t length) {
  const std::optional<Bytes> bytes = length == 0 ? Bytes() : address.resolve(length);
  require(bytes.has_value());
  return copyOf(*bytes);
}

}  // namespace kova::ship
