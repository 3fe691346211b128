// A call with its own communication area, and a monitor that knows program SCRIPT (script/script.h).
#pragma once

#include <gmock/gmock.h>

#include <optional>

#include "client/callrout/callrout.h"
#include "client/relay16/relay16.h"
#include "platform/ipc/semaphore.h"
#include "tests/calls/script/script.h"
#include "tests/support/monitor/monitor.h"

namespace kova::test {

using Carrier = CallCode (*)(EciParmBlock*);
inline CallCode throughRelay(EciParmBlock* block) { return THEREALENTRYPOINT(block); }

struct Request : EciParmBlock {
  explicit Request(std::uint16_t type, std::string text = "", Name<8> program = "SCRIPT")
      : EciParmBlock{{.callType = type, .programName = program}}, area(std::move(text)) {
    if (area.empty()) return;
    loan = Loan(asBytes(area));
    commarea = loan.address();
    commareaLength = static_cast<std::int16_t>(area.size());
  }
  Request(const Request&) = delete;

  Request& in(ExtendMode mode, std::int32_t token = 0) {
    extendMode = mode;
    uowToken = token;
    return *this;
  }
  CallCode send(Carrier carrier = KOVA_ExternalCall32) { return carrier(this); }

  std::string area;
  Loan loan;
};

inline std::string statusText(XcStatusBlock status) { return std::string(asText(bytesOf(status))); }

class CallFixture : public testing::Test {
 protected:
  CallFixture() {
    define("program SCRIPT\ntransaction SCRI program=SCRIPT\nfile FILEA keyLength=1 recordLength=1");
    monitor.emplace();
  }

  // Writing waits for whoever holds the record, so this also waits for the end of that unit of work.
  static bool wasCommitted(char key) { return call("SCRIPT", std::string{key, 'A'}).abendCode == "AEIN"; }

  [[nodiscard]] bool scriptHasEntered() const { return entered.wait(kPatience) == Status::ok; }

  std::optional<MonitorProcess> monitor;
  os::Event entered = *os::Event::create(kEnteredName);
  os::Event gate = *os::Event::create(kGateName);
};

}  // namespace kova::test
