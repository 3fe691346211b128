// The transaction PROB does at its terminal whatever a test cannot get from the supplied transactions.
//
//   PROB SEND n            n screens
//   PROB ECHO              a prompt, then the reply
//   PROB BUFFER            a screen, then how long the buffer was that it read back
//   PROB LATER             has the monitor start PROB here, which says so and waits for a key
//   PROB FILL queue n len  n items that begin "ITEM n" and end in '$'
//   PROB EDF               links to CEBR as the diagnostic display does
//   PROB ASK netname       the id and the height of that terminal, through the command gateway

#include <sstream>

#include "cmdtools/cmdgate/cmdgate.h"
#include "platform/base/text.h"
#include "resdef/command/task.h"

namespace kova {
namespace {

using command::Task;

std::string receiveText(Task& task) {
  Name<200> input{};
  return std::string(input.view().substr(0, task.receive(input).length));
}

void fill(Task& task, std::istream& words) {
  std::string queue;
  unsigned count = 0;
  std::size_t length = 0;
  words >> queue >> count >> length;
  for (unsigned number = 1; number <= count; ++number) {
    task.writeItem(Name<8>(queue), padded("ITEM " + std::to_string(number) + '\1', length - 1) + '$');
  }
}

void ask(Task& task, std::istream& words) {
  std::string netName;
  words >> netName;
  const gate::PreparedBlock prepared{
      static_cast<std::uint32_t>(gate::Argument::altScreenHeight),
      {.object = gate::CommandFlags::Object::netName, .conditions = gate::CommandFlags::Conditions::returned}};
  Name<4> id = "none";
  Be16 height{};
  WJXEIBLK* const block = &task.block();
  block->name = Name<8>(netName);
  block->function = plainCode(Command::inquireTerminal);
  gate::_qrnsrv(nullptr, block, nullptr, &prepared, block, &id, block, block, block, &height);
  task.send(std::string(id.view()) + " HAS " + std::to_string(height) + " ROWS");
}

void probe(Task& task) {
  if (task.assign<Name<2>>(AssignItem::startCode) != "TD") {
    task.send("STARTED BY THE MONITOR");
    receiveText(task);
    return;
  }
  std::istringstream words(receiveText(task));
  std::string verb;
  words >> verb >> verb;
  if (unsigned count = 0; verb == "SEND" && words >> count) {
    for (unsigned number = 1; number <= count; ++number) task.send("SCREEN " + std::to_string(number));
  } else if (verb == "ECHO") {
    task.send("SAY SOMETHING");
    task.send("YOU SAID " + receiveText(task));
  } else if (verb == "BUFFER") {
    std::array<Byte, 4000> buffer{};
    task.send("ON THE SCREEN");
    task.send("READ " + std::to_string(task.receiveBuffer(buffer).length));
  } else if (verb == "LATER") {
    task.start(task.transactionId(), {.terminal = task.terminalId()});
  } else if (verb == "FILL") {
    fill(task, words);
  } else if (verb == "ASK") {
    ask(task, words);
  } else if (verb == "EDF") {
    Name<3566> area = "         T777";
    task.link("QVIEWER", area);
    task.send("BACK IN THE CALLER");
  } else if (verb == "HELP") {
    Name<8> area = "CEBRXXXX";
    task.link("HELPVIEW", bytesOf(area).first(4));
  }
}

}  // namespace

extern "C" std::int32_t SCRPROBE(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, probe);
}

}  // namespace kova
