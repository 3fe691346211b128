/*
 * Wraps the driver calls for one serial port and turns their failures into traces, log lines and a
 * result in the bound request. bind() has to come first, as the other calls use its request and
 * record. A failure goes through markUnusable() or reportFailure(), which take the port out of use
 * until markReady(). reported_ remembers that the log has been told, and checkCarrier() sets it
 * when it finds the terminal gone, so its callers do not report the same loss twice.
 */
#include "terminal/serterm/port.h"

#include "common/log_element.h"
#include "common/task_area.h"
#include "intersys/qrnmgsof/qrnmgsof.h"
#include "platform/base/text.h"
#include "platform/files/module.h"
#include "platform/gate/os32gate.h"

namespace kova::serterm {
namespace {

constexpr MessageId kRequestFailed = "QRN3601E";
constexpr MessageId kReadFailed = "QRN3602E";
constexpr MessageId kNoAnswer = "QRN3603E";

constexpr std::size_t kMessageLength = 48;
constexpr TraceClass kFailureClass = 2;

// Four characters, with blanks for leading zeros.
std::string insertOf(Status code) {
  std::string digits = decimalDigits(codeOf(code), 4);
  // The last digit is always kept: 0031 becomes two blanks and 31, and 0000 becomes three blanks
  // and 0.
  const std::size_t zeros = std::min<std::size_t>(digits.find_first_not_of('0'), 3);
  return digits.replace(0, zeros, zeros, ' ');
}

std::optional<MessageRecord> lookUp(MessageRequest message) {
  os::Module module;
  if (module.load(message_file::kServiceName) != Status::ok) return std::nullopt;
  auto* const service = module.entry<message_file::Service>(message_file::kServiceName);
  MessageRequest open = messageRequest(message_file::kOpen);
  MessageRequest close = messageRequest(message_file::kClose);
  if (service != nullptr) service(&open);
  // This also covers a module without the entry, as long as a request that was never sent does not
  // count as succeeded.
  if (!open.succeeded()) return std::nullopt;
  service(&message);
  // An opened service is closed even if the message was not found. The module has to stay loaded
  // up to here.
  service(&close);
  return message.succeeded() ? std::optional(message.reply) : std::nullopt;
}

}  // namespace

void Port::bind(TermReq& request, ScrnDesc& record, const Tracer& trace) {
  request_ = &request;
  record_ = &record;
  trace_ = trace;
}

void Port::markReady() {
  ready_ = true;
  // The next failure is a new one and will be logged again.
  reported_ = false;
}

void Port::markUnusable() {
  ready_ = false;
  request_->io.command = TerminalCommand::failed;
}

void Port::reportFailure(Status code) {
  // Every failure is traced, but only the first since markReady() is logged.
  if (code == Status::ok) {
    trace_.point(kFailureClass, "36S05", Name<4>::blank(), configuredSpeed());
    if (!reported_) log(kNoAnswer);
  } else {
    trace_.point(kFailureClass, "36S06", code, configuredSpeed());
    if (!reported_) log(kRequestFailed, insertOf(code));
  }
  reported_ = true;
  markUnusable();
}

void Port::log(MessageId id, std::string_view insert) const {
  const QrnTaskArea* taskArea = request_->taskArea.get();
  if (taskArea == nullptr) return;
  const std::optional<MessageRecord> message = lookUp(messageRequest(id, insert));
  // If the message file cannot be used, the line is just the message number and the insert.
  const std::string line = message ? std::string(message->line()) : std::string(id.view()) + ' ' + std::string(insert);
  writeLogLine(*taskArea, line.substr(0, kMessageLength));
}

bool Port::checkCarrier() {
  // Stays 0 when the driver call fails, so that case also returns false. It marks the port
  // unusable without reporting, which leaves the report to the caller.
  Byte signals = 0;
  if (control(os::SerialFunction::getModemInput, {}, bytesOf(signals)) != Status::ok) {
    markUnusable();
  } else if ((signals & os::kCarrierDetect) == 0) {
    reportFailure(Status::ok);
  }
  return (signals & os::kCarrierDetect) != 0;
}

bool Port::reopen() {
  gate::__Dos32Close(record_->portHandle);
  const std::string name(record_->portName.text());
  // The driver does not carry the settings over to a newly opened port, so the control block has
  // to follow the open.
  return os::kova_port_open(name.c_str(), configuredSpeed(), &record_->portHandle) == Status::ok &&
         applyControlBlock() == Status::ok;
}

Status Port::setSpeed(std::uint32_t speed) const { return control(os::SerialFunction::setSpeed, bytesOf(Le32(speed))); }

Status Port::applyControlBlock() const { return control(os::SerialFunction::setControlBlock, bytesOf(block_)); }

Status Port::control(os::SerialFunction function, ConstBytes parameters, Bytes data) const {
  return Status{os::__Dos32DevIOCtl(record_->portHandle, os::kSerialCategory, static_cast<std::uint32_t>(function),
                                    parameters.data(), static_cast<std::uint32_t>(parameters.size()), nullptr,
                                    data.data(), static_cast<std::uint32_t>(data.size()), nullptr)};
}

// Here and in a read, a line that fails because the terminal has gone is reported as just that.
bool Port::write(std::string_view bytes) {
  const Status status = os::kova_port_write(record_->portHandle, &block_, asBytes(bytes).data(), bytes.size());
  if (status == Status::ok) return true;
  // With the carrier there, the write itself failed. Without it, reported_ is already set and
  // nothing is added. Either way a failed write leaves the port not ready.
  if (checkCarrier() || !reported_) reportFailure(status);
  return false;
}

std::string Port::read(std::size_t count) const {
  std::vector<Byte> bytes(count);
  if (os::kova_port_read(record_->portHandle, &block_, bytes.data(), bytes.size(), &count) != Status::ok) return {};
  // The driver has put the number of bytes it read into count, in place of the limit.
  return std::string(asText(std::span(bytes).first(count)));
}

Result<Byte> Port::readKeyByte() {
  Byte byte = 0;
  std::size_t count = 0;
  const Status status = os::kova_port_read(record_->portHandle, &block_, &byte, 1, &count);
  // A read that succeeds without a byte is a time-out.
  if (status == Status::ok) return count != 0 ? Result<Byte>(byte) : Status::timeout;
  if (checkCarrier() || !reported_) {
    log(kReadFailed, insertOf(status));
    // Must come after checkCarrier(), which may have put the plain failed result into the request.
    request_->io.command = TerminalCommand::portReadFailed;
  }
  return status;
}

}  // namespace kova::serterm
