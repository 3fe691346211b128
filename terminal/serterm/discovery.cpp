/*
 * Searches for the speed at which the terminal answers, checks the settings it reports, and works
 * out which kind of terminal it is. Each step sends a query and expects its echo with the answer
 * behind it, and a failed write stops all further queries of that run. What is learnt goes into
 * the profile and the port's control block, which takes effect only when it is applied. The port
 * is marked ready only if the settings are acceptable and the model step succeeds.
 */
#include "terminal/serterm/discovery.h"

#include "platform/process/clock.h"

namespace kova::serterm {
namespace {

constexpr MessageId kWrongLineSetting = "QRN3604E";
constexpr MessageId kUsesParity = "QRN3605E";
constexpr MessageId kConflictingSettings = "QRN3606W";
constexpr MessageId kFirstOptionOff = "QRN3607W";
constexpr MessageId kSecondOptionOff = "QRN3608W";
constexpr MessageId kXonFlowOn = "QRN3609W";
constexpr MessageId kXonFlowOff = "QRN3610W";
constexpr MessageId kOtherSpeed = "QRN3611W";
constexpr MessageId kFoundScanCodes = "QRN3613I";
constexpr MessageId kFoundColour = "QRN3614I";
constexpr MessageId kNoSetUp = "QRN3615I";
constexpr MessageId kFoundMonochrome = "QRN3616I";
constexpr MessageId kUnknownModel = "QRN3617I";

constexpr std::string_view kStatusQuery = "\033$7";
constexpr std::string_view kModelQuery = "\033 7";
constexpr std::string_view kSetUpQuery = "\033!7";
constexpr std::string_view kWriteSetUp = "\033!9";
// Covers the three-byte echo and the longest answer asked for, the four status bytes. A read that
// returns all nine suggests that more is waiting.
constexpr std::size_t kLongestReply = 9;

// A line that never falls silent must not hold the search for ever.
constexpr unsigned kMaxDiscardedReads = 1000;
constexpr os::Milliseconds kPauseAfterRefusedSpeed{10'000};

// In hundredths of a second. Where keys are escape sequences, the Esc key is known by the silence after it.
constexpr std::uint16_t kLongTimeout = 100;
// A tenth of a second, against a full second for the long one.
constexpr std::uint16_t kShortTimeout = 10;

// Of the first set-up byte.
constexpr char kColourMode = 0x0C;

struct Speed {
  std::uint32_t bitsPerSecond;
  unsigned code;  // by which the terminal names it
};

// Must stay in falling order, since the search takes the first speed that matches. With 4800
// configured it skips the first two entries and starts at 4800.
constexpr Speed kSpeeds[] = {{19200, 15}, {9600, 14}, {4800, 12}, {3600, 11}, {2400, 10}, {1800, 9},
                             {1200, 8},   {600, 7},   {300, 6},   {150, 4},   {110, 2}};

// Indexed by three bits, so all eight entries are needed. The empty name means no parity and is
// the only one accepted.
constexpr std::string_view kParityNames[] = {"", "SPACE", "MARK", "ODD", "EVEN", "UNKNOWN", "UNKNOWN", "UNKNOWN"};

// Two bits are ignored, 0x80 and 0x10, so 0x40, 0x50, 0xC0 and 0xD0 all match.
constexpr bool isCharacterModel(char model) { return (model & 0x6F) == 0x40; }

}  // namespace

// Laid directly over the bytes of the answer, so the order and size of the fields must match what
// the terminal sends.
struct Discovery::StatusReply {
  Byte speed;
  Byte line;
  Byte flow;
  Byte options;

  [[nodiscard]] unsigned speedCode() const { return speed & 0x0F; }
  [[nodiscard]] bool lineIsRight() const { return (line & 0x08) != 0; }
  [[nodiscard]] std::string_view parity() const { return kParityNames[line & 0x07]; }
  // The bit is inverted: clear means that XON is in use.
  [[nodiscard]] bool usesXon() const { return (flow & 0x08) == 0; }
  [[nodiscard]] bool settingsConflict() const { return (line & 0x10) != 0 && (flow & 0x03) != 0x02; }
  [[nodiscard]] bool hasFirstOption() const { return (options & 0x10) != 0; }
  [[nodiscard]] bool hasSecondOption() const { return (options & 0x08) != 0; }
};

Discovery::Discovery(Port& port) : port_(port) { adopt(TerminalKind::scanCodes); }

void Discovery::run(const std::function<bool()>& isAbandoned) {
  writeFailed_ = false;
  // An earlier run may have left the short timeout behind, so the search sets the long one and
  // applies it before it reads.
  port_.controlBlock().readTimeout = kLongTimeout;
  port_.applyControlBlock();
  if (!port_.checkCarrier()) {
    // Without a carrier the port is reopened only if it has been used since it was last opened.
    // When reopening fails the flag stays set, so the next run tries again.
    if (usedSinceOpen_) usedSinceOpen_ = !port_.reopen();
    return;
  }
  usedSinceOpen_ = true;

  const std::optional<StatusReply> reply = searchSpeed(isAbandoned);
  if (!reply) return port_.markUnusable();
  const bool accepted = acceptSettings(*reply);
  // The model is asked for even when the settings were refused, so that it is still logged and the
  // profile is up to date.
  if (identifyModel() && accepted) {
    port_.markReady();
  } else {
    port_.markUnusable();
  }
}

std::optional<Discovery::StatusReply> Discovery::searchSpeed(const std::function<bool()>& isAbandoned) {
  for (const Speed& speed : kSpeeds) {
    if (speed.bitsPerSecond > port_.configuredSpeed()) continue;
    // Asked once for each speed. A write that failed at the previous speed also ends the search
    // here.
    if (writeFailed_ || isAbandoned()) return std::nullopt;
    if (const Status status = port_.setSpeed(speed.bitsPerSecond); status != Status::ok) {
      port_.reportFailure(status);
      os::sleep(kPauseAfterRefusedSpeed);
      return std::nullopt;
    }
    // Input left over from before would be taken for the answer. Full reads are thrown away until
    // a short one shows that the line has gone quiet.
    for (unsigned reads = 0; reads < kMaxDiscardedReads && port_.read(kLongestReply).size() == kLongestReply;) ++reads;

    const std::optional<std::string> answer = ask(kStatusQuery, sizeof(StatusReply));
    // Points into `answer`, which must therefore live until the reply has been copied out by the
    // return below.
    const StatusReply* reply = answer ? recordIn<StatusReply>(asBytes(*answer)) : nullptr;
    // An answer alone is not enough: the terminal must also name the speed that was tried, so 9600
    // counts only with code 14.
    if (reply == nullptr || reply->speedCode() != speed.code) continue;
    if (speed.bitsPerSecond != port_.configuredSpeed()) port_.log(kOtherSpeed, std::to_string(speed.bitsPerSecond));
    return *reply;
  }
  // No speed matched, so the port goes back from the last one tried to the configured one.
  port_.reportFailure(port_.setSpeed(port_.configuredSpeed()));
  return std::nullopt;
}

bool Discovery::acceptSettings(const StatusReply& reply) {
  if (!reply.lineIsRight()) port_.log(kWrongLineSetting);
  if (!reply.parity().empty()) port_.log(kUsesParity, reply.parity());
  // Called before the result is put together, so that an earlier fault does not keep the flow
  // control from being set. In this way all faults are logged in one run.
  const bool flowMatches = matchFlowControl(reply);
  if (reply.settingsConflict()) port_.log(kConflictingSettings);
  if (!reply.hasFirstOption()) port_.log(kFirstOptionOff);
  if (!reply.hasSecondOption()) port_.log(kSecondOptionOff);
  // The two options only cause warnings and do not count here. A line byte of 0x08 passes, while
  // 0x0B is refused for its parity, ODD.
  return reply.lineIsRight() && reply.parity().empty() && flowMatches && !reply.settingsConflict();
}

bool Discovery::matchFlowControl(const StatusReply& reply) {
  const Byte wanted = reply.usesXon() ? Port::kXonFlow : Port::kNoFlow;
  // Stores the wanted value and compares the old one in a single step; if they are equal, nothing
  // has to be applied or logged.
  if (std::exchange(port_.controlBlock().flow, wanted) == wanted) return true;
  if (!applyControlBlock()) return false;
  port_.log(reply.usesXon() ? kXonFlowOn : kXonFlowOff);
  return true;
}

bool Discovery::identifyModel() {
  const std::optional<std::string> model = ask(kModelQuery, 1);
  // A terminal that does not answer is treated as one with scan codes and can still become ready,
  // unless a write failed.
  MessageId found = model ? kFoundScanCodes : kUnknownModel;
  if (model && isCharacterModel(model->front())) {
    adopt(tryColour() ? TerminalKind::colour : TerminalKind::monochrome);
    found = profile_.kind == TerminalKind::colour ? kFoundColour : kFoundMonochrome;
  } else {
    adopt(TerminalKind::scanCodes);
  }
  // adopt() has only changed the control block in memory, so it is applied here, before the model
  // is logged.
  if (writeFailed_ || !applyControlBlock()) return false;
  port_.log(found);
  return true;
}

// False when the terminal does not keep the colour mode that it is given.
bool Discovery::tryColour() {
  profile_.setUpSequence.clear();
  std::optional<std::string> setUp = ask(kSetUpQuery, 2);
  if (setUp) {
    // Sets the colour bits and keeps the rest, so 0x41 becomes 0x4D. In the second byte the low
    // half is replaced: 0x35 becomes 0x3A.
    const auto first = static_cast<char>((*setUp)[0] | kColourMode);
    const auto second = static_cast<char>(((*setUp)[1] & ~0x0F) | 0x0A);
    profile_.setUpSequence = std::string(kWriteSetUp) + first + second;
    writeFailed_ = !port_.write(profile_.setUpSequence);
    // Asked again because only the answer shows whether the terminal kept the mode.
    setUp = ask(kSetUpQuery, 2);
  }
  if (!setUp) port_.log(kNoSetUp);
  // No answer counts as colour. If a failed write was the reason, identifyModel() still reports
  // failure.
  return !setUp || (setUp->front() & kColourMode) == kColourMode;
}

// Among scan codes the usual XON and XOFF are keys, so two codes that no key has stand in for them. Those two
// are the letters e and g, so every display that sends characters keeps the usual ones.
void Discovery::adopt(TerminalKind kind) {
  profile_.kind = kind;
  const bool scanCodes = kind == TerminalKind::scanCodes;
  os::DeviceControlBlock& block = port_.controlBlock();
  block.readTimeout = scanCodes ? kLongTimeout : kShortTimeout;
  block.xon = scanCodes ? 0x65 : 0x11;
  block.xoff = scanCodes ? 0x67 : 0x13;
}

bool Discovery::applyControlBlock() {
  const Status status = port_.applyControlBlock();
  if (status != Status::ok) port_.reportFailure(status);
  return status == Status::ok;
}

std::optional<std::string> Discovery::ask(std::string_view query, std::size_t least) {
  // Once a write has failed, nothing more is written until run() clears the flag.
  writeFailed_ = writeFailed_ || !port_.write(query);
  if (writeFailed_) return std::nullopt;
  const std::string reply = port_.read(kLongestReply);
  // Without the echo in front, the bytes do not belong to this query. A status answer needs at
  // least 3 + 4 = 7 bytes.
  if (!reply.starts_with(query) || reply.size() < query.size() + least) return std::nullopt;
  return reply.substr(query.size());
}

}  // namespace kova::serterm
