// DEFMENU, the transaction CEDA: the menu that leads to the table programs and to the settings screen.

#include "maps/defmenu.h"

#include "platform/base/text.h"
#include "resdef/command/assistance.h"
#include "resdef/table/commarea.h"

namespace kova::defmenu {
namespace {

using command::Task;
using table::TblCommarea;

constexpr Name<4> kTransaction = "CEDA";

constexpr MessageId kBadChoice = "QRN4390E";
constexpr MessageId kNotAvailable = "QRN4391E";
constexpr MessageId kEnded = "QRN4392I";

// In the order of the menu, from 1.
constexpr Name<8> kPrograms[] = {"TRANEDIT", "PROGEDIT", "FILEEDIT", "TERMEDIT",
                                 "CONNEDIT", "QUEUEDIT", "CONVEDIT", "SETUPSCR"};

// The menu's own COMMAREA, while it is on the screen.
struct MenuState {
  MessageId lastMsgId;
};

void showMenu(Task& task, MessageId message = {}) {
  maps::DefinitionMenu map{};
  if (!message.empty()) map.message.set(command::linkMessage(task, message).reply.line());
  task.sendMap(map, {.freeKeyboard = true});
  task.returnTo(kTransaction, MenuState{message});
}

void choose(Task& task, std::string_view choice) {
  const std::uint64_t number = parseUnsigned(choice).value_or(0);
  if (number < 1 || number > std::size(kPrograms)) return showMenu(task, kBadChoice);

  const TblCommarea handOver{.verb = table::kFromMenu, .tranId = "", .mapName = ""};
  if (task.transfer(kPrograms[number - 1], handOver, Condition::pgmIdErr) != Condition::normal) {
    showMenu(task, kNotAvailable);
  }
}

void runTurn(Task& task) {
  // Any other COMMAREA is that of a table program that hands back, or of a stranger.
  if (task.commarea().size() != sizeof(MenuState)) return showMenu(task);

  const MessageId lastMessage = task.commareaAs<MenuState>().lastMsgId;
  maps::DefinitionMenu map{};
  task.receiveMap(map);
  switch (task.aid()) {
    case Aid::enter: return choose(task, map.choice.text());
    case Aid::pf1:
      command::linkHelp(task, lastMessage.empty() ? map.kMap : command::helpItemOf(lastMessage));
      return showMenu(task);
    case Aid::pf3:
    case Aid::pf12: task.sendText(command::linkMessage(task, kEnded).reply.line()); return;
    default: return showMenu(task);
  }
}

}  // namespace

extern "C" std::int32_t DEFMENU(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, runTurn);
}

}  // namespace kova::defmenu
