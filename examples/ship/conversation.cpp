/*
 * Holds a conversation with a partner system through one buffer, which begins with the request
 * block. The constructor looks up the connection and fills the block; each exchange puts a request
 * into it, calls the protocol entry for the link and returns the answer from the same block.
 * Callers test isDefined() first, because spelt and exchange dereference connection_.
 */
#include "examples/ship/conversation.h"

#include "common/service_request.h"
#include "common/task_area.h"
#include "platform/base/text.h"
#include "terminal/stream/codes.h"

namespace kova::example {
namespace {

constexpr std::uint16_t kBufferSize = 32767;

// The screen orders that come before a partner's error text.
constexpr std::size_t kTextPlacement = 10;

std::vector<Byte> inEbcdic(std::string_view text) {
  std::vector<Byte> bytes(text.begin(), text.end());
  stream::toEbcdic(bytes);
  return bytes;
}

// Both NetBIOS link types share one entry, and a type without a case of its own goes to TCP.
ProtocolEntry& protocolFor(const ConnectionEntry& connection, const QrnTaskArea& area) {
  switch (connection.linkType) {
    case LinkType::netbios:
    case LinkType::netbiosNative: return *area.lanProtocol.get();
    case LinkType::appc: return *area.appcProtocol.get();
    default: return *area.tcpProtocol.get();
  }
}

}  // namespace

Conversation::Conversation(command::Task& task, Name<4> sysId, std::string_view user, std::string_view password)
    : task_(task), memory_(kBufferSize) {
  SvcRequest locate = serviceRequest(svc::kLocateSystem, sysId);
  // Leaving here keeps connection_ null, which isDefined() reports.
  if (callService(task.taskArea(), locate) != SvcResult::done) return;
  // This must be set before `field` is used, since spelt reads the link type from it.
  connection_ = locate.answer.as<ConnectionEntry>().get();

  // Padding comes before the conversion so that the blanks are converted too: in EBCDIC a blank is
  // 0x40, not 0x20.
  const auto field = [this](std::string_view text) { return Name<10>(asText(spelt(padded(text, Name<10>::size())))); };
  buffer() = {.size = kBufferSize,
              .connection = locate.answer.as<ConnectionEntry>(),
              .state = ConversationState::reset,
              .flag = ProtocolRequest::kStarted,
              .tpName = "SHIPDEMO",
              .userId = field(user),
              .password = field(password),
              .partnerTpName = Name<4>(field("CPMI"))};
}

std::vector<Byte> Conversation::spelt(std::string_view name) const {
  return connection_->linkType == LinkType::netbiosNative ? std::vector<Byte>(name.begin(), name.end())
                                                          : inEbcdic(name);
}

std::optional<ConstBytes> Conversation::exchange(ConstBytes request) {
  ProtocolRequest& block = buffer();
  block.dataLength = static_cast<std::uint32_t>(copyBytes(block.dataArea(), request));
  block.action = ConversationAction::exchange;
  result_ = protocolFor(*connection_, task_.taskArea())(&block, &task_.taskArea(), &block);
  // Cleared on each exchange, so that an old text is never shown with a new result. It is filled
  // again only if more than kTextPlacement bytes came with the error.
  partnersText_.clear();
  if (result_ == 0) return block.data();
  if (block.action == ConversationAction::errorTextFound && block.data().size() > kTextPlacement)
    partnersText_ = trimmed(asText(block.data().subspan(kTextPlacement)));
  return std::nullopt;
}

bool Conversation::commit() {
  // Both words are padded to ten characters and are EBCDIC on every link, unlike names, which go
  // through spelt. A failed exchange counts as not committed.
  const std::optional<ConstBytes> answer = exchange(inEbcdic("SYNC-EB   "));
  return answer && std::ranges::equal(*answer, inEbcdic("COMMITTED "));
}

}  // namespace kova::example
