// One pseudo-terminal of the presentation interface, whose events can be awaited with a time limit.
// Whatever fails throws. One thread at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kova/epi.h"
#include "platform/far/far.h"

namespace kova::test {

class Connection {
 public:
  struct Event {
    std::uint16_t kind;
    std::string data;
  };

  // Either name may be empty.
  Connection(const std::string& id, const std::string& model);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  [[nodiscard]] const std::string& id() const { return id_; }
  [[nodiscard]] const EpiTermDetails& details() const { return details_; }

  // False when the monitor has started a transaction of its own first.
  [[nodiscard]] bool start(std::string_view input);
  void reply(std::string_view input);
  void beginDelete();

  // Nothing when none is there, or none has come before patience ran out.
  std::optional<Event> pollEvent();
  std::optional<Event> awaitEvent();

 private:
  // Keeps the interface initialised while there is a connection.
  struct InterfaceUse {
    InterfaceUse();
    InterfaceUse(const InterfaceUse&) = delete;
    InterfaceUse& operator=(const InterfaceUse&) = delete;
    ~InterfaceUse();
  };

  InterfaceUse use_;
  std::int16_t index_ = EPI_ANY_TERMINAL;
  std::string id_;
  EpiTermDetails details_{};
  std::vector<Byte> buffer_;
  Loan bufferLoan_;
};

}  // namespace kova::test
