#include "cmdtools/cmdintrp/user_screen.h"

#include <vector>

#include "terminal/stream/builder.h"

namespace kova::interp {
namespace {

constexpr std::size_t kLongestInput = 32766;

}  // namespace

void UserScreen::restore() { task_.send(image_); }

void UserScreen::capture() {
  std::vector<Byte> buffer(kLongestInput);
  const command::Delivery delivery = task_.receiveBuffer(buffer, command::kAnyCondition);
  if (!delivery.ok()) return;
  buffer.resize(delivery.length);
  image_ = stream::Builder().at(task_.cursor() + 1U).cursor().at(1).raw(buffer).string();
}

void UserScreen::show() {
  restore();
  std::vector<Byte> discarded(kLongestInput);
  task_.receive(discarded, command::kAnyCondition);
}

}  // namespace kova::interp
