// Any frames from an APPC partner, taken by the conversation handler over the real APPC interface: records in
// one part or two, turns, errors with log data (and the error text found from them), ends and rejections.
//
// The input begins with the capacity of the task's buffer (Le16) and the record that it sends. Then come the
// partner's frames, each a kind and its data (counted); an options byte among them instead says what the task
// asks of the handler next. The partner hangs up after its last frame.
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "common/task_area.h"
#include "common/terminal_entry.h"
#include "fuzz/input.h"
#include "fuzz/support/system.h"
#include "intersys/convhand/convhand.h"
#include "platform/appc/wire.h"
#include "platform/ipc/memory.h"
#include "platform/process/clock.h"

extern "C" kova::ConvResult CONVHAND(kova::ConvRequest* request, kova::QrnTaskArea* taskArea,
                                     kova::AppcPassThrough* verb);

namespace kova::fuzz {
namespace {

constexpr Byte kNextStep = 0xFF;  // in place of a frame's kind
constexpr int kMostSteps = 8;
constexpr ConversationAction kActions[] = {
    ConversationAction::exchange, ConversationAction::receive,   ConversationAction::send, ConversationAction::sendLast,
    ConversationAction::abort,    ConversationAction::sendError, ConversationAction::blank};

struct Frame {
  Byte kind;
  std::vector<Byte> data;
};

// Says its frames to whoever allocates a conversation, and hears the rest until the handler has done.
class Partner {
 public:
  Partner() {
    const std::string& directory = scratchSystem();
    std::ofstream(directory + "/kova.toml")
        << "[appc]\nlu = 'HERE'\n[appc.partners]\nTHERE = '" << net::portOf(listener_) << "'\n";
    // The handler looks for a partner's error text for a while; the clock's hurry keeps that short.
    os::setClockSpeed(1000);
  }

  void begin(std::vector<Frame> frames) {
    done_ = false;
    thread_ = std::thread([this, frames = std::move(frames)] { converse(frames); });
  }

  void end() {
    done_ = true;
    thread_.join();
  }

 private:
  void converse(const std::vector<Frame>& frames) {
    pollfd knocking{listener_.descriptor(), POLLIN};
    while (!done_ && ::poll(&knocking, 1, 10) == 0) {
    }
    if (done_) return;
    net::Channel channel(net::acceptFrom(listener_));
    for (const Frame& frame : frames) channel.queue(frame.kind, frame.data);
    channel.flush();
    ::shutdown(channel.socket().descriptor(), SHUT_WR);
    while (channel.receive()) {
    }
  }

  net::Socket listener_ = net::listenOn("0");
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

}  // namespace

void run(Input input) {
  static Partner partner;
  static QrnTaskArea taskArea{};

  const std::size_t capacity = input.next<Le16>() % 0x9000;
  const ConstBytes record = input.counted();
  std::vector<Frame> frames;
  std::vector<Byte> steps;
  while (!input.empty() && steps.size() < kMostSteps) {
    const Byte kind = input.next();
    if (kind == kNextStep) {
      steps.push_back(input.next());
    } else {
      const ConstBytes data = input.counted();
      frames.push_back({kind, {data.begin(), data.end()}});
    }
  }

  std::vector<Byte> memory(sizeof(ConvRequest) + capacity);
  ConvRequest& block = *recordIn<ConvRequest>(Bytes(memory));
  block = {.size = static_cast<std::uint16_t>(std::min<std::size_t>(memory.size(), 0xFFFF)),
           .state = ConversationState::reset,
           .action = ConversationAction::exchange,
           .tpName = "CPMI",
           .partnerTpName = "CPMI"};
  block.dataLength = static_cast<std::uint32_t>(copyBytes(block.dataArea(), record));
  const ConnectionEntry connection{
      .sysId = "PEER", .linkType = LinkType::appc, .modeName = "MODE", .partnerName = "THERE", .localLuAlias = "HERE"};
  const Loan connectionLoan(bytesOf(connection));
  block.connection = connectionLoan.address<ConnectionEntry>();

  partner.begin(std::move(frames));
  CONVHAND(&block, &taskArea, nullptr);
  for (const Byte step : steps) {
    if (block.state == ConversationState::reset) break;
    block.action = kActions[step % std::size(kActions)];
    const std::uint32_t asked = block.dataLength = step >> 4;
    CONVHAND(&block, &taskArea, nullptr);
    expect(block.dataLength <= block.dataArea().size() || block.dataLength == asked);
  }
  if (block.state != ConversationState::reset) {
    block.action = ConversationAction::abort;
    CONVHAND(&block, &taskArea, nullptr);
  }
  partner.end();
}

}  // namespace kova::fuzz
