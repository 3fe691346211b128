// The form of a shipped request, which its reply has too: a header with fixed bytes and parameters,
// followed by flagged items or by plain data. A message refers to bytes that its maker keeps. Any thread.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/fields.h"

namespace kova::ship {

enum class Form : Byte {
  plainData = 0x06,
  items = 0x43,
  prefix = 0x85,  // a header that is to be stepped over
};

enum class Group : Byte { files = 0x06, intervals = 0x08, queues = 0x0A, programs = 0x0E, probe = 0x40 };

struct Item {
  Byte flag;
  ConstBytes data;
};

struct ShipMessage {
  static constexpr std::size_t kMaxParameters = 7;

  Form form = Form::plainData;
  Group group{};
  Byte function = 0;
  Byte option = 0;
  ConstBytes fixed;
  std::vector<ConstBytes> parameters;
  std::vector<Item> items;
  ConstBytes data;

  // Counted from 1; empty when there is none.
  [[nodiscard]] ConstBytes parameter(std::size_t number) const {
    return number <= parameters.size() ? parameters[number - 1] : ConstBytes();
  }
};

using ShipRequest = ShipMessage;

// Nothing when a length in it does not add up.
std::optional<ShipMessage> parse(ConstBytes bytes);

std::vector<Byte> encode(const ShipMessage& message);

}  // namespace kova::ship
