// Messages between the processes of a machine, and the registry of its monitor systems.
// One thread of a process receives; all else is for any thread.
#pragma once

#include <cstdint>

#include "common/call_messages.h"

namespace kova {

enum RelayCode : std::int16_t {
  RELAY_RC_OK = 0,
  RELAY_RC_QUEUE_EXISTS = 1,
  RELAY_RC_NO_QUEUE = 2,
  RELAY_RC_TIMEOUT = 3,
  RELAY_RC_FAILED = 4,
  RELAY_RC_BAD_WAIT = 5,
  RELAY_RC_BAD_HEADER = 6,
  RELAY_RC_NOT_ACCESSIBLE = 7,
  RELAY_RC_NO_REGISTRY = 8,
  RELAY_RC_NOT_FOUND = 9,
};

// Any greater wait is in seconds.
inline constexpr std::int16_t kRelayWaitForever = 0;
inline constexpr std::int16_t kRelayNoWait = -1;

// By address, the receiver must be able to reach the message, which must stay until it has been read.
// A message to the sender's own process always goes by address.
enum class Transfer : std::uint16_t { byAddress = 0, asCopy = 1 };

extern "C" {

RelayCode RELAY_STARTTRANSPORT();
RelayCode RELAY_STOPTRANSPORT();

RelayCode Relay_PutMsg(os::ProcessId target, void* message, std::uint32_t size, Transfer transfer);

// `sender` and `transfer` may be null. RELAY_RC_FAILED means that the transport is not running.
RelayCode Relay_GetMsg(os::ProcessId* sender, void** message, std::uint32_t* size, Transfer* transfer,
                       std::int16_t wait);

// For a message that came as a copy.
void Relay_FreeMsg(void* message);

// Makes every sender to this process wait until the calling thread stops the transport.
void Relay_QuiesceQueue();

// Names have at most 8 characters and ids 4; a shorter one ends in a zero byte.
RelayCode Relay_RegisterSystem(const char* name, const char* id);
void Relay_DeregisterSystem();
void Relay_ExitProc();

// RELAY_RC_NO_REGISTRY when no system is registered, or none at that position.
RelayCode Relay_GetKovaSysName(std::uint16_t position, Name<8>* name, Name<4>* id);
RelayCode Relay_GetKovaSysId(std::uint16_t position, Name<4>* id);
RelayCode Relay_GetKovaProcessId(const char* name, Name<4>* id, os::ProcessId* process);
RelayCode Relay_GetKovaSessionId(const char* id, os::ProcessId* process);
}

template <Record Message>
RelayCode relayMessage(os::ProcessId target, Message& message, Transfer transfer = Transfer::byAddress) {
  return Relay_PutMsg(target, &message, sizeof message, transfer);
}

// Takes the next message of this process, and frees it again if it is a copy.
class ReceivedMessage {
 public:
  explicit ReceivedMessage(std::int16_t wait) : code_(Relay_GetMsg(&sender_, &data_, &size_, &transfer_, wait)) {}
  ReceivedMessage(const ReceivedMessage&) = delete;
  ReceivedMessage& operator=(const ReceivedMessage&) = delete;
  ~ReceivedMessage() {
    if (transfer_ == Transfer::asCopy) Relay_FreeMsg(data_);
  }

  [[nodiscard]] RelayCode code() const { return code_; }
  [[nodiscard]] os::ProcessId sender() const { return sender_; }
  [[nodiscard]] Bytes bytes() const { return {static_cast<Byte*>(data_), size_}; }

  // `none` when nothing came.
  [[nodiscard]] MessageKind kind() const {
    const auto* header = recordIn<RelayHeader>(bytes());
    return header != nullptr ? header->kind.value() : MessageKind::none;
  }

 private:
  os::ProcessId sender_ = os::kNoProcess;
  void* data_ = nullptr;
  std::uint32_t size_ = 0;
  Transfer transfer_ = Transfer::byAddress;
  RelayCode code_;
};

}  // namespace kova
