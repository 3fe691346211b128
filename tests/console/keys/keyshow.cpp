// The transactions that the console's tests run. KEYS reports every key and what was typed, until BYE is;
// LATE has NOTE started at T001; HANG keeps the keyboard locked.
#include <string>

#include "resdef/command/task.h"
#include "terminal/stream/builder.h"

namespace kova::command {
namespace {

std::string receive(Task& task) {
  std::string input(200, '\0');
  input.resize(task.receive(Bytes(reinterpret_cast<Byte*>(input.data()), input.size())).length);
  return input;
}

std::string nameOf(Aid aid) {
  return pfNumber(aid) != 0 ? "PF" + std::to_string(pfNumber(aid)) : std::string(1, static_cast<char>(aid));
}

void showKeys(Task& task) {
  std::string report = "started with <" + receive(task) + ">";
  std::string keys;
  for (std::string typed; typed != "BYE";) {
    stream::Builder screen;
    screen.field(0).cursor().at(1, 20).field(stream::attribute::kAutoskip).at(3, 1).text(report).at(5, 1).text(keys);
    task.send(screen.bytes());
    typed = receive(task);
    typed.erase(0, 3);
    report = "typed <" + typed + "> at " + std::to_string(task.cursor());
    keys += nameOf(task.aid()) + " ";
  }
  task.send(asBytes("Goodbye"));
}

void run(Task& task) {
  if (task.transactionId() == "KEYS") return showKeys(task);
  if (task.transactionId() == "NOTE") {
    task.send(asBytes("A note has come"));
  } else if (task.transactionId() == "LATE") {
    task.start("NOTE", {.terminal = "T001"});
  } else {
    // The monitor holds a write back until the next one.
    task.send(asBytes("Hanging"));
    task.send(asBytes("Done"));
    task.delay(Packed<4>(1000));
  }
}

}  // namespace

extern "C" std::int32_t KEYSHOW(WJXEIBLK* block, void* commarea) { return runProgram(block, commarea, run); }

}  // namespace kova::command
