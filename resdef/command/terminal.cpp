// SEND and RECEIVE, with and without maps.
#include "resdef/command/descriptors.h"
#include "resdef/command/task.h"

namespace kova::command {
namespace {

// SEND takes its data in the second slot, hence the F in the second column; the queue writes have
// both the data and the F in first place.
constexpr Descriptor kSend = " F    L         ";
constexpr Descriptor kSendText = "TF    L         ";
constexpr Descriptor kSendControl = "         C      ";
constexpr Descriptor kSendMap = " F M  L  M      ";
constexpr Descriptor kSendMapOnly = " M M     M      ";
constexpr Descriptor kCursor = "  C             ";
constexpr Descriptor kAlarm = "    A           ";
constexpr Descriptor kErase = "     E          ";
constexpr Descriptor kControlCharacter = "         1      ";
constexpr Descriptor kFreeKeyboard = "          F     ";
constexpr Descriptor kDataOnly = "            D   ";
constexpr Descriptor kReceive = "I L             ";
constexpr Descriptor kReceiveBuffer = "I L  B          ";
constexpr Descriptor kReceiveMap = "I  M     M      ";

// Puts the cursor into the block ahead of the command; a HANDLE sent in between by prepare()
// leaves that field alone. Without a cursor the field keeps its old value and its column stays
// blank. The columns added here are blank in all the SEND descriptors above.
Descriptor showing(WJXEIBLK& block, Descriptor options, const Show& show) {
  if (show.cursor) block.cursor = *show.cursor;
  addOption(options, show.cursor.has_value(), kCursor);
  addOption(options, show.alarm, kAlarm);
  addOption(options, show.erase, kErase);
  addOption(options, show.freeKeyboard, kFreeKeyboard);
  addOption(options, show.dataOnly, kDataOnly);
  return options;
}

}  // namespace

Condition Task::send(In stream, bool erase, std::optional<char> control, Accept accept) {
  Descriptor options = showing(block_, kSend, {.erase = erase});
  addOption(options, control.has_value(), kControlCharacter);
  Name<8> name = Name<8>::blank();
  // The control character travels as the first character of the name field, since this SEND has no
  // map to name. Without one the field is blank and the column for it is not set.
  name[0] = control.value_or(' ');
  return issueWithData(name, Command::send, options, stream, {{}, stream}, accept);
}

Condition Task::sendText(In text, Show show, Accept accept) {
  return issueWithData(Name<8>::blank(), Command::send, showing(block_, kSendText, show), text, {{}, text}, accept);
}

Condition Task::sendControl(Show show, Accept accept) {
  return issueFor(Name<8>::blank(), Command::send, showing(block_, kSendControl, show), {}, accept);
}

Condition Task::sendMap(Name<8> mapset, Name<8> map, In data, Show show, Accept accept) {
  block_.mapset = mapset;
  return issueWithData(map, Command::send, showing(block_, kSendMap, show), data, {{}, data}, accept);
}

Condition Task::sendMapOnly(Name<8> mapset, Name<8> map, Show show, Accept accept) {
  block_.mapset = mapset;
  // No data goes out, so the descriptor has no length column and the block's length is not set.
  return issueFor(map, Command::send, showing(block_, kSendMapOnly, show), {}, accept);
}

Delivery Task::receive(Out into, Accept accept) { return receiveInto(kReceive, into, accept); }

Delivery Task::receiveBuffer(Out into, Accept accept) { return receiveInto(kReceiveBuffer, into, accept); }

// Works like readInto(), except that RECEIVE has no name and takes the length in the third slot,
// not the second. The length goes in as the room in `into` and comes back as what was received.
Delivery Task::receiveInto(Descriptor options, Out into, const Accept& accept) {
  prepare(accept);
  Be16 length = lengthOperand(into);
  const Condition condition = issue(Command::receive, options, {into, {}, bytesOf(length)}, accept);
  return delivery(condition, length);
}

Condition Task::receiveMap(Name<8> mapset, Name<8> map, Out into, Accept accept) {
  block_.mapset = mapset;
  // No length is passed or returned for a map, so the result is a plain Condition and not a
  // Delivery.
  return issueFor(map, Command::receive, kReceiveMap, {into}, accept);
}

}  // namespace kova::command
