// The commands of a transaction program, as typed calls. Each one fills the command interface block,
// goes through _COBTMCS and deals with the label that comes back. Used only on the task's own thread.
//
// A command returns the conditions that its caller lists in `accept`. Any other condition abends the
// task, and the program is unwound to runProgram, so the code after a command can rely on its success.
//
//   extern "C" std::int32_t FORGET(WJXEIBLK* block, void* commarea) {
//     return runProgram(block, commarea, [](Task& task) {
//       if (task.deleteQueue("NOTES", Condition::qIdErr) == Condition::qIdErr) task.sendText("No notes.");
//     });
//   }
#pragma once

#include <bitset>
#include <functional>

#include "common/assign_item.h"
#include "resdef/command/operands.h"

namespace kova {
struct MessageRequest;
struct QrnGlobalArea;
}  // namespace kova

namespace kova::command {

// What a program tells the monitor as it starts.
struct ProgramStart {
  std::uint16_t value = 0;
  Out workingStorage;  // what the diagnostic facility shows, and lets an operator overtype
};

class Task;

// Issues the program start, runs `body`, and issues a plain RETURN unless the program has ended by then.
// Returns what the program's entry returns.
std::int32_t runProgram(WJXEIBLK* block, void* commarea, const std::function<void(Task&)>& body,
                        const ProgramStart& start = {});

class Task {
 public:
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  // --- The task ---

  [[nodiscard]] WJXEIBLK& block() const { return block_; }
  [[nodiscard]] Name<4> transactionId() const { return block_.eibTrnId; }
  [[nodiscard]] Name<4> terminalId() const { return block_.eibTrmId; }
  [[nodiscard]] Aid aid() const { return block_.eibAid; }
  [[nodiscard]] std::uint16_t cursor() const { return block_.eibCPosn; }

  // The COMMAREA that the program was started with, in place; empty without one.
  [[nodiscard]] Bytes commarea() const { return commarea_; }

  // A copy of as much of it as a T holds, filled up with blanks.
  template <Record T>
  [[nodiscard]] T commareaAs() const {
    T record;
    copyPadded(bytesOf(record), commarea_);
    return record;
  }

  // ADDRESS CSA, issued once.
  QrnTaskArea& taskArea();
  QrnGlobalArea& globalArea();

  Condition assign(AssignItem item, Out into, Accept accept = {});

  // T is a Name<N>, Be16 or Byte, as the item requires.
  template <Record T>
  T assign(AssignItem item) {
    T value{};
    assign(item, value);
    return value;
  }

  // --- Programs ---

  // The program runs within this call and works on `commarea` in place.
  Condition link(Name<8> program, Out commarea = {}, Accept accept = {});

  // XCTL and RETURN TRANSID. When they succeed the program has ended, and should return at once.
  Condition transfer(Name<8> program, In commarea = {}, Accept accept = {});
  Condition returnTo(Name<4> transaction, In commarea = {}, Accept accept = {});

  // RETURN, from however deep in the program.
  [[noreturn]] void finish();
  [[noreturn]] void abend(Name<4> code);

  // Runs `work` under HANDLE ABEND; false when an abend cut it short. ASSIGN ABCODE then has the code.
  bool survives(const std::function<void()>& work);

  // --- Files ---

  Delivery read(Name<8> file, In key, Out into, Search search = {}, Accept accept = {});
  Condition write(Name<8> file, In key, In record, Accept accept = {});
  Condition rewrite(Name<8> file, In record, Accept accept = {});
  Condition deleteHeld(Name<8> file, Accept accept = {});
  Condition deleteKey(Name<8> file, In key, Accept accept = {});
  Condition deleteKeysStarting(Name<8> file, In prefix, Accept accept = {});
  Condition unlock(Name<8> file, Accept accept = {});

  // Browse (browse.h) pairs these up. The reads put the key of the record into `key`.
  Condition startBrowse(Name<8> file, In key, Search search = {.orNext = true}, Accept accept = {});
  Delivery readNext(Name<8> file, Out key, Out into, Accept accept = {});
  Delivery readPrevious(Name<8> file, Out key, Out into, Accept accept = {});
  Condition endBrowse(Name<8> file, Accept accept = {});

  Condition syncPoint(Accept accept = {});
  Condition rollBack(Accept accept = {});

  // --- Temporary storage; items count from 1 ---

  Condition writeItem(Name<8> queue, In data, Accept accept = {});
  Condition rewriteItem(Name<8> queue, std::uint16_t item, In data, Accept accept = {});
  Delivery readItem(Name<8> queue, std::uint16_t item, Out into, Accept accept = {}, Be16* itemCount = nullptr);
  Condition deleteQueue(Name<8> queue, Accept accept = {});

  // --- Transient data ---

  Condition writeTransient(Name<4> queue, In data, Accept accept = {});
  Delivery readTransient(Name<4> queue, Out into, Accept accept = {});

  // --- The terminal; after a receive, aid() and cursor() tell the key and where the cursor stood ---

  // `stream` is 3270 orders and text. Without a control character the monitor chooses one.
  Condition send(In stream, bool erase = true, std::optional<char> control = {}, Accept accept = {});
  Condition sendText(In text, Show show = {.freeKeyboard = true}, Accept accept = {});
  Condition sendControl(Show show, Accept accept = {});
  Condition sendMap(Name<8> mapset, Name<8> map, In data, Show show, Accept accept = {});
  Condition sendMapOnly(Name<8> mapset, Name<8> map, Show show, Accept accept = {});
  Delivery receive(Out into, Accept accept = {});
  Delivery receiveBuffer(Out into, Accept accept = {});
  Condition receiveMap(Name<8> mapset, Name<8> map, Out into, Accept accept = Condition::mapFail);

  template <SymbolicMap Map>
  Condition sendMap(const Map& map, Show show = {.cursor = Show::kMarkedField}, Accept accept = {}) {
    return sendMap(Map::kMapset, Map::kMap, map, show, accept);
  }

  template <SymbolicMap Map>
  Condition receiveMap(Map& map, Accept accept = Condition::mapFail) {
    return receiveMap(Map::kMapset, Map::kMap, map, accept);
  }

  // HANDLE AID for these keys and ANYKEY: a receive then comes back whatever condition goes with the key.
  void handleKeys(std::initializer_list<Aid> keys);

  // --- Other tasks ---

  Condition start(Name<4> transaction, const Start& request = {}, Accept accept = {});
  Condition cancel(Name<4> transaction, Name<8> requestId, Accept accept = {});
  Delivery retrieve(Out into, bool wait = false, Accept accept = {});
  Condition delay(Packed<4> interval, Accept accept = {});
  Condition enqueue(In resource, bool wait = true, Accept accept = {});
  Condition dequeue(In resource, Accept accept = {});

  // --- Services ---

  // Brings EIBDATE and EIBTIME up to date.
  void askTime();
  bool transactionIsDefined(Name<4> transaction);
  Condition signOn(Name<8> user, Name<8> password, Accept accept = {});
  Condition signOff(Accept accept = {});

  // SET TERMINAL ACQSTATUS(RELEASED): the terminal ends once no task runs on it.
  Condition releaseTerminal(Name<4> terminal, Accept accept = {});

  // FN_MSGTEXT: the monitor fills in the reply, as a LINK to MSGSHOW would.
  void fetchMessage(MessageRequest& request);

  // FN_MSGTEXT for the monitor's log.
  void logMessage(const MessageRequest& request);

  // --- Any other command: set its fields in block(), then issue it ---

  // What goes into one operand slot: bytes that are lent for the command, a value as it stands, or
  // by default the block's own address as a filler.
  struct Operand {
    Operand() = default;
    Operand(ConstBytes lent) : bytes(lent) {}
    Operand(Bytes lent) : bytes(lent) {}
    Operand(Far<> asItStands) : value(asItStands) {}

    ConstBytes bytes;
    std::optional<Far<>> value;
  };

  // Makes sure that these conditions come back to the program. It may issue a command of its own,
  // so it goes before the block is filled.
  void prepare(const Accept& accept);

  Condition issue(Command command, Descriptor options, std::initializer_list<Operand> operands = {},
                  const Accept& accept = {});

  // An internal function of the monitor, with NOHANDLE.
  Condition issueInternal(Command function, std::initializer_list<Operand> operands);

  // For programs that build commands at run time and look at the label themselves: calls _COBTMCS with
  // the code and descriptor that stand in the block, and leaves the answer there.
  void call(std::span<const Operand> operands = {});

  // The LINK protocol alone, for the name, length and descriptor in the block. False when the monitor
  // answered FN_ENDTASK: the program is then to end(), unless it means to outlive the abend.
  [[nodiscard]] bool runLinked(Far<> commarea);

  // Acts on the label in the block as issue() does.
  Condition dispatch(const Accept& accept = {});

  // Leaves the program without a further command.
  [[noreturn]] void end();

 private:
  friend std::int32_t runProgram(WJXEIBLK*, void*, const std::function<void(Task&)>&, const ProgramStart&);

  Task(WJXEIBLK& block, void* commarea);

  void begin(const ProgramStart& start);
  void callAs(std::uint16_t code, std::initializer_list<Operand> operands = {});
  void handle(Descriptor options, std::span<const HandlePair> pairs);
  [[noreturn]] void leaveAfterAbend();
  Condition endIfNormal(Condition condition);

  Condition issueFor(Name<8> name, Command command, Descriptor options, std::initializer_list<Operand> operands,
                     const Accept& accept);
  Condition issueWithData(Name<8> name, Command command, Descriptor options, In data,
                          std::initializer_list<Operand> operands, const Accept& accept);
  Delivery readInto(Name<8> name, Command command, Descriptor options, Out into, Operand fourth, const Accept& accept);
  Delivery receiveInto(Descriptor options, Out into, const Accept& accept);

  WJXEIBLK& block_;
  Bytes commarea_;
  Name<4> workField_{};
  Loan blockLoan_;
  Loan commareaLoan_;
  Loan storageLoan_;
  Loan workFieldLoan_;
  QrnTaskArea* taskArea_ = nullptr;
  std::bitset<kHandleNumberLimit> handled_;
  std::int32_t returnCode_ = 0;
  bool ended_ = false;
};

}  // namespace kova::command
