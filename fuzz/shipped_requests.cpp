// Any bytes as the requests of one conversation, which a mirror task serves against the files, queues and
// programs of a real monitor. What the parser understands must also encode to those bytes again.
//
// The first byte chooses the link and how the partner ends; each request follows with its length (Le16).
#include <vector>

#include "common/conversation.h"
#include "common/service_request.h"
#include "common/task_area.h"
#include "common/terminal_entry.h"
#include "fuzz/input.h"
#include "fuzz/support/system.h"
#include "intersys/shipwire/ship_message.h"
#include "platform/ipc/memory.h"

namespace kova::fuzz {
namespace {

constexpr std::uint16_t kBufferCapacity = 4000;

// The partner, as the link's protocol entry and the monitor's services show it to the mirror. The mirror
// runs on one task at a time, while run() waits.
struct Line {
  std::vector<std::vector<Byte>> requests;
  std::size_t next = 0;
  bool endsWithLast = false;
  bool vanishes = false;
  Far<> session = nullptr;
} line;

std::uint16_t exchange(ProtocolRequest* buffer, QrnTaskArea*, ProtocolRequest*) {
  expect(buffer->dataLength <= buffer->dataArea().size());
  const bool goesOn = buffer->action == ConversationAction::exchange || buffer->action == ConversationAction::receive;
  if (goesOn && line.next < line.requests.size()) {
    buffer->dataLength = static_cast<std::uint32_t>(copyBytes(buffer->dataArea(), line.requests[line.next++]));
    if (line.endsWithLast && line.next == line.requests.size()) buffer->state = ConversationState::reset;
    return 0;
  }
  buffer->dataLength = 0;
  buffer->state = ConversationState::reset;
  return goesOn && line.vanishes;
}

void service(QrnTaskArea*, SvcRequest* request) {
  request->answer = line.session;
  request->state = SvcRequest::kSessionReady;
  request->result = SvcResult::done;
}

}  // namespace

void run(Input input) {
  static HostedSystem& system = HostedSystem::once("file FILEA keyLength=2 recordLength=10\ntdqueue T type=local");
  const Byte options = input.next();
  line = {.endsWithLast = (options & 1) != 0, .vanishes = (options & 2) != 0};
  while (!input.empty()) {
    const ConstBytes request = input.counted();
    if (const auto parsed = ship::parse(request)) expect(asText(request).ends_with(asText(ship::encode(*parsed))));
    line.requests.emplace_back(request.begin(), request.end());
  }

  system.run("CPMI", [&](monitor::Task& task) {
    std::vector<Byte> memory(sizeof(ProtocolRequest) + kBufferCapacity);
    *recordIn<ProtocolRequest>(Bytes(memory)) = {.size = static_cast<std::uint16_t>(memory.size()),
                                                 .state = ConversationState::receive};
    const ConnectionEntry connection{.sysId = "PEER",
                                     .linkType = (options & 4) != 0 ? LinkType::appc : LinkType::netbios};
    const Loan buffer(memory), entry(bytesOf(connection)), protocol(exchange), services(service);
    const MirrorSession session{.connection = entry.address<ConnectionEntry>(),
                                .buffer = buffer.address<ProtocolRequest>()};
    const Loan sessionLoan(bytesOf(session));
    line.session = sessionLoan.address();
    task.area().lanProtocol = task.area().appcProtocol = protocol.entry<ProtocolEntry>();
    task.area().serviceEntry = services.entry<ServiceEntry>();
    if (!task.runProgram("SHIPSERV", {})) task.commit();
  });
}

}  // namespace kova::fuzz
