/*
 * Turns one call with a variable number of arguments into one or more commands issued on the
 * caller's block. The entry point checks the request and collects the argument addresses;
 * GatedCommand then issues the first five together and each further one in a call of its own. The
 * block is set up anew before each call, and its response decides whether the next one is made.
 */
#include "cmdtools/cmdgate/cmdgate.h"

#include <cstdarg>

#include "resdef/command/stub.h"

namespace kova::gate {
namespace {

constexpr std::size_t kFurtherItemPosition = 7;

// The option letters of the arguments that have a slot of their own.
constexpr Name<kOperandSlots> kSlotLetters = "TNSAA";

std::size_t sizeOf(Argument argument, CommandFlags::Object object) {
  using enum Argument;
  switch (argument) {
    // The name of the other kind: a command about a net name gets four bytes here, any other
    // eight.
    case otherName: return object == CommandFlags::Object::netName ? sizeof(Name<4>) : sizeof(Name<8>);
    case altScreenHeight:
    case altScreenWidth:
    case characterSet:
    case codePage:
    case screenHeight:
    case screenWidth:
    case model:
    case userAreaLength: return sizeof(Be16);
    default: return sizeof(Be32);
  }
}

// One call of the gateway: an ordinary command for the first five arguments, and one more for each further one.
class GatedCommand {
 public:
  GatedCommand(WJXEIBLK& block, const CommandFlags& flags) : block_(block), flags_(flags), function_(block.function) {}

  // `index` counts from 0 and Argument from 1. A null pointer or the block's own address means
  // that the argument was left out, and its loan stays empty.
  void setArgument(std::size_t index, void* value) {
    if (value == nullptr || value == &block_) return;
    const std::size_t size = sizeOf(static_cast<Argument>(index + 1), flags_.object);
    arguments_[index] = Loan(ConstBytes(static_cast<Byte*>(value), size));
  }

  std::int32_t run() {
    // Issued even when no argument was given. The result is that of the last call made.
    std::int32_t result = issueFirstFive();
    for (std::size_t index = kOperandSlots; index < kMostArguments && succeeded(); ++index) {
      if (arguments_[index]) result = issueFurther(index);
    }
    return result;
  }

 private:
  [[nodiscard]] bool succeeded() const { return block_.eibResp == Condition::normal && block_.label == 0; }

  void begin() {
    const bool byNetName = flags_.object == CommandFlags::Object::netName;
    // Written back from the copy taken at the start, and the options are blanked, so nothing
    // carries over from the call before.
    block_.function = function_;
    block_.options = Descriptor::blank();
    block_.options[kObjectPosition] = byNetName ? 'N' : 'T';
    if (flags_.conditions == CommandFlags::Conditions::returned) block_.options[kNoHandlePosition] = 'N';
  }

  std::int32_t issueFirstFive() {
    begin();
    // Set for the first call only, so that further items do not repeat the browse request.
    if (flags_.browse != CommandFlags::Browse::none) block_.options[kBrowsePosition] = static_cast<char>(flags_.browse);
    for (std::size_t index = 0; index < kOperandSlots; ++index) {
      // Written for omitted arguments too, so that no slot keeps an earlier address; only the
      // option letter depends on the argument being there.
      block_.slot(index) = arguments_[index].address();
      if (arguments_[index]) block_.options[index] = kSlotLetters[index];
    }
    return _COBTMCS(1, &block_);
  }

  std::int32_t issueFurther(std::size_t index) {
    begin();
    block_.options[kFurtherItemPosition] = 'X';
    // Tells which argument is meant, counted from 1: index 5 is sent as 6.
    block_.setBigEndianCount(static_cast<std::uint16_t>(index + 1));
    return _COBTMCS(2, &block_, arguments_[index].address().raw());
  }

  WJXEIBLK& block_;
  CommandFlags flags_;
  std::uint16_t function_;
  std::array<Loan, kMostArguments> arguments_;
};

}  // namespace

extern "C" std::int32_t _qrnsrv(ResultArea* /*result*/, WJXEIBLK* block, WorkArea* /*work*/,
                                const PreparedBlock* prepared, ...) {
  // Checked before any argument is read, since the count bounds both the loop below and the array
  // of loans.
  if (!serves(commandOf(block->function)) || prepared->argumentCount > kMostArguments) {
    block->eibResp = Condition::invReq;
    block->eibResp2 = 0;
    return 0;
  }

  GatedCommand gated(*block, prepared->flags);
  std::va_list arguments;
  va_start(arguments, prepared);
  for (std::size_t index = 0; index < prepared->argumentCount; ++index) {
    // The caller must pass as many pointers as the count says, with null for those left out.
    gated.setArgument(index, va_arg(arguments, void*));
  }
  va_end(arguments);
  return gated.run();
}

}  // namespace kova::gate
