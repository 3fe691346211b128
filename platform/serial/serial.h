// Serial ports, on termios. A port is a handle that __Dos32Open gave for COM1 to COM8. A pseudo-terminal
// serves too: it has a carrier for as long as its far end is open. One thread at a time for each port.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/fields.h"
#include "platform/base/status.h"

namespace kova::os {

inline constexpr std::uint32_t kSerialCategory = 1;

enum class SerialFunction : std::uint32_t {
  setSpeed = 0x41,         // parameter: 32 bits, in bits per second
  setLineControl = 0x42,   // parameter: LineControl
  setControlBlock = 0x53,  // parameter: DeviceControlBlock
  getModemInput = 0x67,    // data: one byte of signals
};

inline constexpr Byte kCarrierDetect = 0x80;

struct LineControl {
  enum class Parity : Byte { none = 0, odd = 1, even = 2 };
  enum class StopBits : Byte { one = 0, two = 2 };

  Byte dataBits;
  Parity parity;
  StopBits stopBits;
};

struct DeviceControlBlock {
  static constexpr Byte kCtsHandshake = 0x08;  // of `handshake`
  static constexpr Byte kTransmitXon = 0x01;   // this and the next, of `flow`
  static constexpr Byte kReceiveXon = 0x02;

  Le16 writeTimeout;  // both in hundredths of a second
  Le16 readTimeout;
  Byte handshake;
  Byte flow;
  Byte timeoutMode;
  Byte errorReplacement;
  Byte breakReplacement;
  Byte xon;
  Byte xoff;
};

static_assert(sizeof(LineControl) == 3 && sizeof(DeviceControlBlock) == 11);

extern "C" {

// Returns a Status as a number. Whatever is set, the port is left raw. The two lengths may be null.
std::uint32_t __Dos32DevIOCtl(std::uint32_t port, std::uint32_t category, std::uint32_t function,
                              const void* parameters, std::uint32_t parameterSize, std::uint32_t* parameterLength,
                              void* data, std::uint32_t dataSize, std::uint32_t* dataLength);

// Opens a port and sets it to `speed`, 8 data bits, no parity and one stop bit. A failure leaves the handle 0.
Status kova_port_open(const char* name, std::uint32_t speed, Le32* port);

// These go on until all bytes have been moved, or none has for the block's time-out, which is real time. A short
// read is no failure, a short write is; so is a line that has been hung up.
Status kova_port_read(std::uint32_t port, const DeviceControlBlock* block, Byte* bytes, std::size_t size,
                      std::size_t* count);
Status kova_port_write(std::uint32_t port, const DeviceControlBlock* block, const Byte* bytes, std::size_t size);
}

}  // namespace kova::os
