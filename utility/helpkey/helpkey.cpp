// HELPKEY, the transaction HELP: shows the help item that is named after the transaction code.

#include "resdef/command/assistance.h"
#include "terminal/stream/codes.h"

namespace kova::helpkey {
namespace {

using command::Task;

constexpr MessageId kNoItemNamed = "QRN4101E";

constexpr char kSetAddress = stream::order::kSetBufferAddress;
constexpr std::size_t kSetAddressLength = 3;
constexpr std::size_t kLongestWord = 10;

// Takes the next word off `input`. A blank ends it, and so does the address of another field.
std::string_view takeWord(std::string_view& input) {
  constexpr char kEnds[] = {' ', kSetAddress, '\0'};
  input.remove_prefix(std::min(input.find_first_not_of(' '), input.size()));
  const std::string_view word = input.substr(0, std::min(input.find_first_of(kEnds), kLongestWord));
  input.remove_prefix(word.size());
  return word;
}

// The item may also follow the transaction code without a blank.
Name<8> itemIn(std::string_view input, Name<4> transaction) {
  if (input.starts_with(kSetAddress)) input.remove_prefix(std::min(kSetAddressLength, input.size()));
  std::string_view rest = input;
  if (takeWord(rest) != transaction.text()) rest = input.substr(std::min(transaction.size(), input.size()));
  return Name<8>(takeWord(rest));
}

void showHelp(Task& task) {
  Name<80> input{};
  const std::size_t length = task.receive(input, Condition::lengErr).length;
  const Name<8> item = itemIn(input.view().substr(0, length), task.transactionId());
  if (item.empty()) {
    task.send(command::linkMessage(task, kNoItemNamed).reply);
    return;
  }
  command::linkHelp(task, item);
  task.send(Name<80>::blank());
}

}  // namespace

extern "C" std::int32_t HELPKEY(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, showHelp);
}

}  // namespace kova::helpkey
