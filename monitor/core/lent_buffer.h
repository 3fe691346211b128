// Memory of the monitor's that a program may reach by far address, as after a command with SET.
#pragma once

#include <vector>

#include "platform/far/far.h"

namespace kova::monitor {

class LentBuffer {
 public:
  // Ends the loan of the former contents. The address is null when the data is too long to lend.
  Far<> assign(ConstBytes data) {
    loan_ = {};
    bytes_.reserve(1);  // an empty buffer needs an address too
    bytes_.assign(data.begin(), data.end());
    loan_ = Loan(ConstBytes(bytes_));
    return address();
  }

  [[nodiscard]] Far<> address() const { return loan_.address(); }
  [[nodiscard]] Bytes bytes() { return bytes_; }

 private:
  std::vector<Byte> bytes_;
  Loan loan_;
};

}  // namespace kova::monitor
