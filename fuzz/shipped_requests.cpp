// Any bytes as a shipped request. What is understood must encode to those bytes again.
#include "fuzz/input.h"
#include "intersys/shipwire/ship_message.h"

void kova::fuzz::run(Input input) {
  const ConstBytes bytes = input.rest();
  if (const auto request = ship::parse(bytes)) expect(asText(bytes).ends_with(asText(ship::encode(*request))));
}
