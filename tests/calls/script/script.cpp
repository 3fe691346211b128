/*
 * Turns the characters of the communication area into orders: run hands the rest of the area to
 * obey once for each character, from left to right, so the effects follow in that order. An order
 * that abends or throws ends the walk, and the characters behind it are not reached.
 */
#include "tests/calls/script/script.h"

#include <stdexcept>

#include "platform/base/text.h"
#include "platform/ipc/semaphore.h"
#include "resdef/command/task.h"

namespace kova::test {
namespace {

void enter() { os::Event::open(kEnteredName)->post(); }

void purgeUsersOfFile(command::Task& task) {
  for (const Descriptor options : {Descriptor("C F      F"), Descriptor("OE       F")}) {
    task.block().name = "FILEA";
    task.issue(Command::setFile, options, {{}, {}, {}, {}});
  }
}

void obey(command::Task& task, Bytes rest) {
  const char order = static_cast<char>(rest.front());
  const Name<1> key = Name<1>::filled(order);
  if (isDigit(order)) task.write("FILEA", key, key);
  if (order == 'G' || order == 'D') enter();
  if (order == 'G') os::Event::open(kGateName)->wait();
  if (order == 'D') task.delay(Packed<4>(10000));
  // The loop in run goes on into the characters written here. Being in lower case, their letters
  // match none of the orders, which are capitals.
  if (order == 'U') copyBytes(rest.subspan(1), asBytes(lowerCased(task.assign<Name<8>>(AssignItem::userId).view())));
  if (order == 'P') purgeUsersOfFile(task);
  if (order == 'A') task.abend("OOPS");
  if (order == 'T') throw std::runtime_error("as told");
  if (order == 'B') task.issue(Command::askTime, "A", {Far<>(0x7FF00000)});
}

void run(command::Task& task) {
  if (task.commarea().empty()) enter();
  for (Bytes rest = task.commarea(); !rest.empty(); rest = rest.subspan(1)) obey(task, rest);
}

}  // namespace
}  // namespace kova::test

extern "C" std::int32_t SCRIPT(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea, kova::test::run);
}
