#include "intersys/shipwire/ship_message.h"

namespace kova::ship {
namespace {

struct Header {
  Byte length;  // with the fixed bytes and the parameters
  Form form;
  Group group;
  Byte function;
  Byte option;
  Byte fixedLength;
};

struct ItemPrefix {
  Be16 length;  // with this prefix
  Byte flag;
};

// The first `count` bytes, which `rest` then no longer holds.
std::optional<ConstBytes> take(ConstBytes& rest, std::size_t count) {
  if (count > rest.size()) return std::nullopt;
  const ConstBytes taken = rest.first(count);
  rest = rest.subspan(count);
  return taken;
}

std::optional<ConstBytes> takeHeader(ConstBytes& rest) {
  const Header* const header = recordIn<Header>(rest);
  return header == nullptr || header->length < sizeof(Header) ? std::nullopt : take(rest, header->length);
}

bool parseParameters(ConstBytes area, ShipMessage& message) {
  while (!area.empty()) {
    const std::optional<ConstBytes> counted = take(area, std::size_t{1} + area.front());
    if (!counted || message.parameters.size() == ShipMessage::kMaxParameters) return false;
    message.parameters.push_back(counted->subspan(1));
  }
  return true;
}

bool parseItems(ConstBytes rest, ShipMessage& message) {
  while (!rest.empty()) {
    const ItemPrefix* const prefix = recordIn<ItemPrefix>(rest);
    if (prefix == nullptr || prefix->length < sizeof(ItemPrefix)) return false;
    const std::optional<ConstBytes> item = take(rest, prefix->length);
    if (!item) return false;
    message.items.push_back({prefix->flag, item->subspan(sizeof(ItemPrefix))});
  }
  return true;
}

}  // namespace

std::optional<ShipMessage> parse(ConstBytes bytes) {
  std::optional<ConstBytes> area = takeHeader(bytes);
  if (area && recordIn<Header>(*area)->form == Form::prefix) area = takeHeader(bytes);
  if (!area) return std::nullopt;

  const Header header = *recordIn<Header>(*take(*area, sizeof(Header)));
  const std::optional<ConstBytes> fixed = take(*area, header.fixedLength);
  if (!fixed) return std::nullopt;

  ShipMessage message{header.form, header.group, header.function, header.option, *fixed};
  if (!parseParameters(*area, message)) return std::nullopt;
  if (header.form != Form::items) {
    message.data = bytes;
  } else if (!parseItems(bytes, message)) {
    return std::nullopt;
  }
  return message;
}

std::vector<Byte> encode(const ShipMessage& message) {
  std::vector<Byte> bytes(sizeof(Header));
  const auto append = [&bytes](ConstBytes more) { bytes.insert(bytes.end(), more.begin(), more.end()); };

  append(message.fixed);
  for (const ConstBytes parameter : message.parameters) {
    bytes.push_back(static_cast<Byte>(parameter.size()));
    append(parameter);
  }
  const Header header{
      static_cast<Byte>(bytes.size()),        message.form, message.group, message.function, message.option,
      static_cast<Byte>(message.fixed.size())};
  copyBytes(bytes, bytesOf(header));

  for (const Item& item : message.items) {
    append(bytesOf(ItemPrefix{static_cast<std::uint16_t>(sizeof(ItemPrefix) + item.data.size()), item.flag}));
    append(item.data);
  }
  append(message.data);
  return bytes;
}

}  // namespace kova::ship
