// The serial port of a terminal: its settings, its carrier, and what the log is told when it fails.
// One thread at a time.
#pragma once

#include <optional>
#include <string>

#include "common/command_block.h"
#include "common/message_request.h"
#include "common/scrn_desc.h"
#include "common/trace.h"
#include "platform/serial/serial.h"

namespace kova::serterm {

class Port {
 public:
  // Everything below works on this request. Whatever fails leaves its result there, and the port not ready.
  void bind(TermReq& request, ScrnDesc& record, const Tracer& trace);

  [[nodiscard]] bool isReady() const { return ready_; }
  void markReady();
  void markUnusable();

  // `code` is ok when the terminal is simply not there. A failure that goes on is logged once.
  void reportFailure(Status code);
  void log(MessageId id, std::string_view insert = {}) const;

  [[nodiscard]] bool checkCarrier();
  [[nodiscard]] bool reopen();

  [[nodiscard]] std::uint32_t configuredSpeed() const { return record_->lineSpeed; }
  Status setSpeed(std::uint32_t speed) const;
  [[nodiscard]] os::DeviceControlBlock& controlBlock() { return block_; }
  Status applyControlBlock() const;

  bool write(std::string_view bytes);
  // At most `count` bytes; fewer when the line falls silent, none when the read fails.
  [[nodiscard]] std::string read(std::size_t count) const;
  // Waits one time-out for a byte of the operator's. A failure, unlike the time-out, is reported.
  Result<Byte> readKeyByte();

  // The values of the control block's flow byte: RTS on, with and without XON/XOFF.
  static constexpr Byte kXonFlow = 0x43;
  static constexpr Byte kNoFlow = 0x40;

 private:
  // DTR on, CTS and DSR handshaking, DSR sensitivity.
  static constexpr Byte kHandshake = 0x59;

  Status control(os::SerialFunction function, ConstBytes parameters, Bytes data = {}) const;

  TermReq* request_ = nullptr;
  ScrnDesc* record_ = nullptr;
  Tracer trace_;
  os::DeviceControlBlock block_{.writeTimeout = 400, .handshake = kHandshake, .flow = kXonFlow, .timeoutMode = 2};
  bool ready_ = false;
  bool reported_ = false;
};

}  // namespace kova::serterm
