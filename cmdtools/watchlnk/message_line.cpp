#include "cmdtools/watchlnk/message_line.h"

#include "platform/base/text.h"
#include "resdef/command/assistance.h"
#include "terminal/stream/builder.h"

namespace kova::watch {
namespace {

constexpr std::size_t kWidth = 78;
constexpr Byte kFeaturePresent = 0xFF;

Colour colourOf(MessageId id) {
  const char severity = id.chars.back();
  return severity == 'I' ? Colour::white : severity == 'W' ? Colour::yellow : Colour::red;
}

}  // namespace

MessageLine::MessageLine(command::Task& task)
    : task_(task),
      colour_(task.assign<Byte>(AssignItem::color) == kFeaturePresent),
      columns_(task.assign<Be16>(AssignItem::scrnWd)),
      rows_(task.assign<Be16>(AssignItem::scrnHt)) {}

// The rest of the screen becomes one input field, ready for the next transaction code.
void MessageLine::show(MessageId id, std::string_view insert) {
  constexpr Name<8> kNoInsert{};
  const MessageRequest message = command::linkMessage(task_, id, insert, kNoInsert.view(), kNoInsert.view());

  constexpr auto kAttribute = static_cast<Byte>(Attribute::fixedBright);
  stream::Builder line(columns_);
  line.at(rows_, 1);
  if (colour_) {
    line.raw(std::array<Byte, 6>{stream::order::kStartFieldExtended, 2, stream::pair::kColour,
                                 static_cast<Byte>(colourOf(id)), stream::pair::kFieldAttribute, kAttribute});
  } else {
    line.raw(std::array{stream::order::kStartField, kAttribute});
  }
  line.text(padded(message.succeeded() ? message.reply.line() : id.view(), kWidth)).field(0);
  task_.send(line.bytes());
}

}  // namespace kova::watch
