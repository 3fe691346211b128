#include "platform/appc/verbs.h"

#include <memory>
#include <mutex>

#include "platform/appc/error_log.h"
#include "platform/appc/wire.h"
#include "platform/process/per_process.h"

namespace kova::appc {
namespace {

struct Outcome {
  Outcome(Primary code = Primary::ok, Secondary why = Secondary::none) : primary(code), secondary(why) {}

  Primary primary;
  Secondary secondary;
};

// A transaction program of this process. It has one conversation, whose id is its own number.
struct Program {
  net::Channel channel;
  bool conversing = false;
  bool mayOnlySend = false;
  std::optional<net::Frame> unread;  // the rest of a record that did not fit
};

class Programs {
 public:
  TpId start(std::shared_ptr<Program> program) {
    const std::scoped_lock lock(mutex_);
    byNumber_[++last_] = std::move(program);
    return std::bit_cast<TpId>(std::uint64_t{last_});
  }

  static std::uint32_t numberOf(const TpId& id) { return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(id)); }

  std::shared_ptr<Program> find(std::uint32_t number) {
    const std::scoped_lock lock(mutex_);
    const auto found = byNumber_.find(number);
    return found == byNumber_.end() ? nullptr : found->second;
  }

  bool end(const TpId& id) {
    const std::scoped_lock lock(mutex_);
    return byNumber_.erase(numberOf(id)) != 0;
  }

  // Under the lock, since another thread may be cancelling.
  void connect(Program& program, net::Socket socket) {
    const std::scoped_lock lock(mutex_);
    program = {net::Channel(std::move(socket)), true, true};
  }

  void cancel(std::uint32_t number) {
    const std::scoped_lock lock(mutex_);
    if (const auto found = byNumber_.find(number); found != byNumber_.end()) found->second->channel.socket().shutDown();
  }

 private:
  std::mutex mutex_;
  std::map<std::uint32_t, std::shared_ptr<Program>> byNumber_;
  std::uint32_t last_ = 0;
};

Programs& programs() { return os::perProcess<Programs>(); }

Outcome startProgram(TpStarted& verb) {
  const Configuration configuration = Configuration::load();
  if (configuration.lu.empty()) return Primary::subsystemNotLoaded;
  if (!verb.localLuAlias.empty() && verb.localLuAlias.upperCased() != configuration.lu) return Primary::parameterCheck;
  verb.tpId = programs().start(std::make_shared<Program>());
  return {};
}

Outcome allocate(Allocate& verb) {
  const std::uint32_t number = Programs::numberOf(verb.verb.tpId);
  const std::shared_ptr<Program> program = programs().find(number);
  const Configuration configuration = Configuration::load();
  const auto partner = configuration.partners.find(verb.partnerLu.upperCased());
  if (!program || partner == configuration.partners.end()) return Primary::parameterCheck;
  if (program->conversing) return Primary::stateCheck;
  net::Socket socket = net::connectTo(partner->second);
  if (!socket) return {Primary::allocationError, Secondary::retryPossible};

  programs().connect(*program, std::move(socket));
  Attach attach{verb.tpName, configuration.lu, partner->first, verb.modeName, verb.syncLevel};
  if (verb.security == Allocate::kProgramSecurity)
    std::tie(attach.userId, attach.password) = std::tie(verb.userId, verb.password);
  verb.verb.conversationId = number;
  program->channel.send(kindOf(Message::attach), bytesOf(attach));
  return {};
}

Outcome receiveAllocate(ReceiveAllocate& verb) {
  std::optional<Incoming> incoming = claimConversation(verb.tpName);
  if (!incoming) return Primary::stateCheck;
  const Attach& attach = incoming->attach;
  verb.tpId = programs().start(std::make_shared<Program>(Program{net::Channel(std::move(incoming->socket)), true}));
  verb.conversationId = Programs::numberOf(verb.tpId);
  verb.syncLevel = attach.syncLevel;
  verb.userId = attach.userId;
  verb.localLu = attach.toLu;
  verb.partnerLu = attach.fromLu;
  verb.modeName = attach.modeName;
  return {};
}

std::optional<ConstBytes> bytesAt(Far<> address, std::size_t length) {
  return length == 0 ? Bytes() : address.resolve(length);
}

// A record waits for the turn or the end that follows it, so a partner that has gone shows only then.
Outcome sendData(Program& program, SendData& verb) {
  const std::optional<ConstBytes> record = bytesAt(verb.record, verb.length);
  if (!record) return Primary::parameterCheck;
  if (!program.mayOnlySend) return Primary::stateCheck;
  program.channel.flush();
  program.channel.queue(kindOf(Message::record), *record);
  verb.requestToSend = 0;
  return {};
}

Outcome sendError(Program& program, SendError& verb) {
  const std::optional<ConstBytes> logData = bytesAt(verb.logData, verb.logLength);
  if (!logData) return Primary::parameterCheck;
  if (!program.mayOnlySend) return Primary::stateCheck;
  verb.requestToSend = 0;
  program.conversing = program.channel.send(kindOf(Message::error), *logData);
  return program.conversing ? Primary::ok : Primary::failureNoRetry;
}

Outcome deallocate(Program& program, const Deallocate& verb) {
  const std::optional<ConstBytes> logData = bytesAt(verb.logData, verb.logLength);
  const bool abend = verb.type == Deallocate::Type::abend;
  if (!logData) return Primary::parameterCheck;
  if (!abend && !program.mayOnlySend) return Primary::stateCheck;
  program.channel.send(kindOf(abend ? Message::abend : Message::deallocate), *logData);
  program.conversing = false;
  return {};
}

Outcome endedBy(const std::optional<net::Frame>& frame, std::uint32_t conversationId) {
  if (!frame) return Primary::failureNoRetry;
  switch (Message{frame->kind}) {
    case Message::deallocate: return Primary::deallocateNormal;
    case Message::abend: logError(conversationId, frame->data); return Primary::deallocateAbend;
    case Message::rejection: {
      const auto* const why = recordIn<Be<Secondary>>(ConstBytes(frame->data));
      return {Primary::allocationError, why != nullptr ? why->value() : Secondary::none};
    }
    default: return Primary::failureNoRetry;
  }
}

Outcome receive(Program& program, ReceiveAndWait& verb) {
  const std::optional<Bytes> area = verb.maxLength == 0 ? Bytes() : verb.area.resolve(verb.maxLength);
  if (!area) return Primary::parameterCheck;
  verb.status = PartnerStatus::none;
  verb.what = Received::nothing;
  verb.length = 0;
  if (std::exchange(program.mayOnlySend, false)) program.channel.send(kindOf(Message::turn));

  std::optional<net::Frame> frame =
      program.unread ? std::exchange(program.unread, std::nullopt) : program.channel.receive();
  const Message message = frame ? Message{frame->kind} : Message::abend;
  if (message == Message::turn) {
    program.mayOnlySend = true;
    verb.status = PartnerStatus::send;
  } else if (message == Message::record) {
    verb.length = static_cast<std::uint16_t>(copyBytes(*area, frame->data));
    frame->data.erase(frame->data.begin(), frame->data.begin() + verb.length);
    verb.what = frame->data.empty() ? Received::wholeRecord : Received::partOfRecord;
    if (!frame->data.empty()) program.unread = std::move(frame);
  } else if (message == Message::error) {
    logError(verb.verb.conversationId, frame->data);
    return Primary::programErrorNoTruncation;
  } else {
    program.conversing = false;
    return endedBy(frame, verb.verb.conversationId);
  }
  return {};
}

Outcome display(const Display& verb) {
  const Configuration configuration = Configuration::load();
  if (configuration.lu.empty()) return Primary::subsystemNotLoaded;

  std::string entries;
  std::uint16_t count = 0;
  const auto add = [&](const auto& entry) {
    entries += asText(bytesOf(entry));
    ++count;
  };
  const auto inEbcdic = [](Name<8> lu) { return Name<8>(nameToEbcdic(lu.view())); };
  if (verb.wantsLocalLus != 0) {
    add(LocalLuEntry{sizeof(LocalLuEntry), inEbcdic(configuration.lu), inEbcdic(configuration.lu)});
  } else if (verb.wantsPartnerLus != 0) {
    for (const auto& [lu, address] : configuration.partners) {
      const Name<17> qualified(std::string("KOVANET.").append(lu.view()));
      add(PartnerLuEntry{sizeof(PartnerLuEntry), Name<17>(nameToEbcdic(qualified.view())), {}, inEbcdic(lu)});
    }
  }

  const DisplaySection section{static_cast<std::uint32_t>(sizeof section + entries.size()), count};
  const std::optional<Bytes> area = verb.area.resolve(verb.areaLength);
  if (!area || area->size() < section.length) return Primary::parameterCheck;
  copyBytes(area->subspan(copyBytes(*area, bytesOf(section))), asBytes(entries));
  return {};
}

template <class Verb>
Verb& as(VerbHeader& header) {
  return *reinterpret_cast<Verb*>(&header);
}

template <class Verb>
Outcome onConversation(VerbHeader& header, Outcome (*action)(Program&, Verb&)) {
  const ConversationVerb& ids = as<ConversationVerb>(header);
  const std::shared_ptr<Program> program = programs().find(Programs::numberOf(ids.tpId));
  if (!program || !program->conversing || ids.conversationId != Programs::numberOf(ids.tpId))
    return Primary::parameterCheck;
  return action(*program, as<Verb>(header));
}

Outcome perform(VerbHeader& verb) {
  switch (verb.operation) {
    case Operation::tpStarted: return startProgram(as<TpStarted>(verb));
    case Operation::tpEnded: return programs().end(as<TpEnded>(verb).tpId) ? Primary::ok : Primary::parameterCheck;
    case Operation::allocate: return allocate(as<Allocate>(verb));
    case Operation::receiveAllocate: return receiveAllocate(as<ReceiveAllocate>(verb));
    case Operation::sendData: return onConversation(verb, sendData);
    case Operation::sendError: return onConversation(verb, sendError);
    case Operation::receiveAndWait: return onConversation(verb, receive);
    case Operation::deallocate: return onConversation(verb, deallocate);
    case Operation::display: return display(as<Display>(verb));
    case Operation::confirmed: return Primary::stateCheck;  // no partner can ask for a confirmation
    default: return Primary::invalidVerb;
  }
}

}  // namespace

void APPC(VerbHeader* verb) {
  const Outcome outcome = perform(*verb);
  verb->primary = outcome.primary;
  verb->secondary = outcome.secondary;
}

void APPC_C(VerbHeader* verb) { APPC(verb); }

void APPC_CANCEL(std::uint32_t conversationId) { programs().cancel(conversationId); }

}  // namespace kova::appc
