// Temporary storage and transient data.
#include "resdef/command/descriptors.h"
#include "resdef/command/task.h"

namespace kova::command {
namespace {

constexpr Descriptor kWriteItem = "F1    T  Q      ";
constexpr Descriptor kRewriteItem = "F1I  1T  Q      ";
constexpr Descriptor kReadItem = "ILI   TI Q      ";
constexpr Descriptor kItemCount = "   N            ";
constexpr Descriptor kDeleteQueue = "      T  Q      ";
// Temporary storage and transient data share the commands writeQueue and readQueue. The seventh
// column tells them apart: T for the first, 1 for the second.
constexpr Descriptor kWriteTransient = "F1    1  Q      ";
constexpr Descriptor kReadTransient = "IL    1  Q      ";

}  // namespace

Condition Task::writeItem(Name<8> queue, In data, Accept accept) {
  return issueWithData(queue, Command::writeQueue, kWriteItem, data, {data}, accept);
}

Condition Task::rewriteItem(Name<8> queue, std::uint16_t item, In data, Accept accept) {
  // The item number travels as the third operand, whereas readItem puts it in the block's count. A
  // local is enough, because the monitor needs it only until the call returns.
  Be16 number = item;
  return issueWithData(queue, Command::writeQueue, kRewriteItem, data, {data, {}, bytesOf(number)}, accept);
}

Delivery Task::readItem(Name<8> queue, std::uint16_t item, Out into, Accept accept, Be16* itemCount) {
  // HANDLE puts a count of its own in the block, so it has to be done before the item number goes
  // in. issueFor prepares again, finds these conditions already marked and sends nothing.
  prepare(accept);
  block_.count = item;
  Descriptor options = kReadItem;
  addOption(options, itemCount != nullptr, kItemCount);
  return readInto(queue, Command::readQueue, options, into, itemCount != nullptr ? bytesOf(*itemCount) : Bytes(),
                  accept);
}

Condition Task::deleteQueue(Name<8> queue, Accept accept) {
  return issueFor(queue, Command::deleteQueue, kDeleteQueue, {}, accept);
}

Condition Task::writeTransient(Name<4> queue, In data, Accept accept) {
  return issueWithData(Name<8>(queue), Command::writeQueue, kWriteTransient, data, {data}, accept);
}

Delivery Task::readTransient(Name<4> queue, Out into, Accept accept) {
  return readInto(Name<8>(queue), Command::readQueue, kReadTransient, into, {}, accept);
}

}  // namespace kova::command
