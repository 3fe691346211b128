#include "platform/serial/serial.h"

// The kernel's own terminal interface, since the C library's knows no speed such as 3600.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/gate/os32gate.h"

namespace kova::os {
namespace {

constexpr int kMillisecondsPerHundredth = 10;

int descriptorOf(std::uint32_t port) {
  const File* file = gate::openFile(port);
  return file != nullptr ? file->descriptor() : -1;
}

// The events that came; none at the time-out.
short await(int line, short events, unsigned hundredths) {
  pollfd watched{.fd = line, .events = events};
  TEMP_FAILURE_RETRY(::poll(&watched, 1, static_cast<int>(hundredths) * kMillisecondsPerHundredth));
  return watched.revents;
}

void setFlag(tcflag_t& flags, tcflag_t flag, bool on) { flags = on ? flags | flag : flags & ~flag; }

// The carrier is the caller's to watch, so its loss must not hang the port up.
void makeRaw(termios2& settings) {
  settings.c_iflag &= IXON | IXOFF;
  settings.c_oflag = settings.c_lflag = 0;
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
}

bool apply(termios2& settings, Le32 speed) {
  settings.c_cflag = (settings.c_cflag & ~(CBAUD | CIBAUD)) | BOTHER;
  settings.c_ispeed = settings.c_ospeed = speed;
  return speed != 0;
}

bool apply(termios2& settings, const LineControl& control) {
  constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  if (control.dataBits < 5 || control.dataBits > 8 || control.parity > LineControl::Parity::even) return false;
  settings.c_cflag = (settings.c_cflag & ~CSIZE) | kSizes[control.dataBits - 5];
  setFlag(settings.c_cflag, PARENB, control.parity != LineControl::Parity::none);
  setFlag(settings.c_cflag, PARODD, control.parity == LineControl::Parity::odd);
  setFlag(settings.c_cflag, CSTOPB, control.stopBits != LineControl::StopBits::one);
  return true;
}

bool apply(termios2& settings, const DeviceControlBlock& block) {
  setFlag(settings.c_cflag, CRTSCTS, (block.handshake & block.kCtsHandshake) != 0);
  setFlag(settings.c_iflag, IXON, (block.flow & block.kTransmitXon) != 0);
  setFlag(settings.c_iflag, IXOFF, (block.flow & block.kReceiveXon) != 0);
  settings.c_cc[VSTART] = block.xon;
  settings.c_cc[VSTOP] = block.xoff;
  return true;
}

template <Record Parameter>
Status set(int line, ConstBytes parameters) {
  termios2 settings{};
  if (::ioctl(line, TCGETS2, &settings) != 0) return errno == ENOTTY ? Status::invalidFunction : Status::notReady;
  makeRaw(settings);
  const Parameter* parameter = recordIn<Parameter>(parameters);
  if (parameter == nullptr || !apply(settings, *parameter)) return Status::invalidParameter;
  return ::ioctl(line, TCSETS2, &settings) == 0 ? Status::ok : Status::generalFailure;
}

// An XOFF that came earlier is forgotten: its sender may have been switched off since, or meant it as a letter.
Status setControlBlock(int line, ConstBytes parameters) {
  const Status status = set<DeviceControlBlock>(line, parameters);
  // Only a flow that was suspended from this side can be resumed from it.
  if (status == Status::ok && ::ioctl(line, TCXONC, TCOOFF) == 0) ::ioctl(line, TCXONC, TCOON);
  return status;
}

Status getModemInput(int line, Bytes signals) {
  if (signals.empty()) return Status::invalidParameter;
  int lines = 0;
  const bool hungUp = (await(line, 0, 0) & POLLHUP) != 0;
  if (!hungUp && ::ioctl(line, TIOCMGET, &lines) != 0) {
    if (errno != ENOTTY && errno != EINVAL) return Status::generalFailure;
    lines = TIOCM_CAR;
  }
  signals[0] = (lines & TIOCM_CAR) != 0 ? kCarrierDetect : 0;
  return Status::ok;
}

Status control(int line, SerialFunction function, ConstBytes parameters, Bytes data) {
  if (line < 0) return Status::invalidHandle;
  switch (function) {
    case SerialFunction::setSpeed: return set<Le32>(line, parameters);
    case SerialFunction::setLineControl: return set<LineControl>(line, parameters);
    case SerialFunction::setControlBlock: return setControlBlock(line, parameters);
    case SerialFunction::getModemInput: return getModemInput(line, data);
    default: return Status::invalidFunction;
  }
}

}  // namespace

std::uint32_t __Dos32DevIOCtl(std::uint32_t port, std::uint32_t category, std::uint32_t function,
                              const void* parameters, std::uint32_t parameterSize, std::uint32_t* parameterLength,
                              void* data, std::uint32_t dataSize, std::uint32_t* dataLength) {
  if (category != kSerialCategory) return codeOf(Status::invalidFunction);
  const Status status = control(descriptorOf(port), SerialFunction{function},
                                {static_cast<const Byte*>(parameters), parameters != nullptr ? parameterSize : 0},
                                {static_cast<Byte*>(data), data != nullptr ? dataSize : 0});
  const bool answered = status == Status::ok && SerialFunction{function} == SerialFunction::getModemInput;
  if (parameterLength != nullptr) *parameterLength = 0;
  if (dataLength != nullptr) *dataLength = answered ? 1 : 0;
  return codeOf(status);
}

Status kova_port_open(const char* name, std::uint32_t speed, Le32* port) {
  constexpr std::uint32_t kOpenExisting = 0x01;
  constexpr std::uint32_t kExclusiveReadWrite = 0x2092;
  constexpr LineControl kUsualLine{8, LineControl::Parity::none, LineControl::StopBits::one};
  std::uint32_t handle = 0;
  std::uint32_t action = 0;
  Status status{gate::__Dos32Open(name, &handle, &action, 0, 0, kOpenExisting, kExclusiveReadWrite, nullptr)};
  if (status == Status::ok) status = set<Le32>(descriptorOf(handle), bytesOf(Le32(speed)));
  if (status == Status::ok) status = set<LineControl>(descriptorOf(handle), bytesOf(kUsualLine));
  if (status != Status::ok) gate::__Dos32Close(std::exchange(handle, 0));
  *port = handle;
  return status;
}

Status kova_port_read(std::uint32_t port, const DeviceControlBlock* block, Byte* bytes, std::size_t size,
                      std::size_t* count) {
  const int line = descriptorOf(port);
  *count = 0;
  if (line < 0) return Status::invalidHandle;
  while (*count < size && await(line, POLLIN, block->readTimeout) != 0) {
    const ssize_t got = TEMP_FAILURE_RETRY(::read(line, bytes + *count, size - *count));
    if (got > 0) {
      *count += static_cast<std::size_t>(got);
    } else if (got == 0 || errno != EAGAIN) {
      return Status::readFault;
    }
  }
  return Status::ok;
}

Status kova_port_write(std::uint32_t port, const DeviceControlBlock* block, const Byte* bytes, std::size_t size) {
  const int line = descriptorOf(port);
  // A blocking write would wait for ever for a terminal that has stopped the flow.
  if (line < 0 || ::fcntl(line, F_SETFL, O_NONBLOCK) != 0) return Status::invalidHandle;
  for (ConstBytes rest(bytes, size); !rest.empty();) {
    const ssize_t put = TEMP_FAILURE_RETRY(::write(line, rest.data(), rest.size()));
    if (put > 0) {
      rest = rest.subspan(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno != EAGAIN) return Status::writeFault;
    // A slow line may take longer than the time-out to make room, and yet be moving.
    int queuedBefore = 0;
    int queuedAfter = 0;
    ::ioctl(line, TIOCOUTQ, &queuedBefore);
    if (await(line, POLLOUT, block->writeTimeout) != 0) continue;
    ::ioctl(line, TIOCOUTQ, &queuedAfter);
    if (queuedAfter >= queuedBefore) return Status::writeFault;
  }
  return Status::ok;
}

}  // namespace kova::os
