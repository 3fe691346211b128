/*
 * Packs a message and its data into one shared block behind a label, hands the block to another
 * process through a queue, and unpacks it there.
 */
#include "common/request_queue.h"

namespace kova {
namespace {

// The message follows, and then the data.
struct Label {
  os::QueueHandle replyTo;
  Le16 messageLength;
  Le16 dataLength;
};

}  // namespace

Status Parcel::send(os::QueueHandle to, os::QueueHandle replyTo, ConstBytes message, ConstBytes data) {
  const std::size_t size = sizeof(Label) + message.size() + data.size();
  const Result<os::SharedBlock> block = os::SharedBlock::allocate(size, os::Sharing::giveable);
  if (!block) return block.status();
  *block->as<Label>() = {replyTo, static_cast<std::uint16_t>(message.size()), static_cast<std::uint16_t>(data.size())};
  copyBytes(slice(block->bytes(), sizeof(Label)), message);
  copyBytes(slice(block->bytes(), sizeof(Label) + message.size()), data);

  // The block has to be given before the element is written, or the receiver could read the
  // element and fail to accept the block.
  if (const Status status = block->giveTo(to.owner()); status != Status::ok) return status;
  return to.write({.length = static_cast<std::uint32_t>(size), .data = block->address()});
}

Result<Parcel> Parcel::accept(const os::QueueElement& element) {
  Parcel parcel;
  const Status status = os::SharedBlock::acceptGift(element.data).moveTo(parcel.block_);
  if (status != Status::ok) return status;
  if (parcel.block_.as<Label>() == nullptr) return Status::invalidData;

  const Label label = *parcel.block_.as<Label>();
  parcel.replyTo_ = label.replyTo;
  parcel.message_ = slice(parcel.block_.bytes(), sizeof label, label.messageLength);
  parcel.data_ = slice(parcel.block_.bytes(), sizeof label + label.messageLength, label.dataLength);
  // slice() cuts a length that runs past the block, and the difference shows here. With 80 bytes
  // after the label and stated lengths of 72 and 20, data_ gets only 8 bytes, and the parcel is
  // refused.
  const bool isWhole = parcel.message_.size() == label.messageLength && parcel.data_.size() == label.dataLength;
  if (!isWhole || parcel.message_.empty()) return Status::invalidData;
  return parcel;
}

}  // namespace kova
