#include "monitor/diagnostics/display_task.h"

#include <fmt/core.h>

#include "monitor/core/log.h"
#include "platform/ipc/memory.h"

namespace kova::monitor {
namespace {

using watch::EdfEventRecord;
using watch::Operation;

constexpr Name<8> kDisplayProgram = "CMDWATCH";

// A terminal that goes while no task runs there wakes nobody.
constexpr os::Milliseconds kLookAtWatcherEvery{250};

// A dialogue that leaves the terminal to whoever has it.
class DisplayDialogue : public Dialogue {
 public:
  DisplayDialogue(Terminal& terminal, std::shared_ptr<Link> link)
      : Dialogue(terminal, std::move(link), terminal.status().definition, std::nullopt) {}

  void attach(Task& task) override { bind(task); }
  void detach(Task& /*task*/) override {}
};

// At the watched terminal itself: covers the watched task's screen, which its own dialogue brings back.
class CoveringDialogue : public DisplayDialogue {
 public:
  CoveringDialogue(Dialogue& watched, ScreenCopy& screen)
      : DisplayDialogue(watched.terminal(), watched.link()), screen_(screen) {}

 private:
  bool transmit(const Write& write) override {
    screen_.covered = true;
    return Dialogue::transmit(write);
  }

  ScreenCopy& screen_;
};

// At another terminal: each write and each read is a CED1 task there.
class CarriedDialogue : public DisplayDialogue {
 public:
  explicit CarriedDialogue(Watching& watching)
      : DisplayDialogue(watching.watcher(), nullptr), watching_(watching), shown_(format()) {}

  void detach(Task& /*task*/) override { terminal().reserveForStarts(false); }

 private:
  struct Carried {
    EdfEventRecord record;
    std::string data;
  };

  // CED1 always erases, so it is given the whole screen.
  bool transmit(const Write& write) override {
    shown_.apply(write);
    const bool isUserScreen = watching_.area().kind == watch::DisplayKind::user;
    const Operation operation = isUserScreen ? Operation::sendUserScreen : Operation::send;
    return carry({.control = write.control, .operation = operation}, shown_.image().orders).has_value();
  }

  std::optional<Input> fetch(TerminalCommand /*command*/) override {
    const auto answer = carry({.operation = Operation::receive}, std::string(kMaxStreamSize, ' '));
    if (!answer || answer->record.control == 0) return std::nullopt;
    const Input input{Aid{answer->record.control}, answer->record.cursor, answer->data};
    shown_.apply(input);
    return input;
  }

  std::optional<Carried> carry(EdfEventRecord record, std::string_view data) {
    Result<os::SharedBlock> block = os::SharedBlock::allocate(sizeof record + data.size());
    const Result<os::Event> done = os::Event::create();
    if (!block || !done || !watching_.isWanted()) return std::nullopt;
    record.block = block->address();
    record.data = record.block.plus(sizeof record);
    record.length = static_cast<std::uint16_t>(data.size());
    record.done = done->handle();
    EdfEventRecord& head = *block->as<EdfEventRecord>() = record;
    const Bytes body = block->bytes().subspan(sizeof record);
    copyBytes(body, asBytes(data));

    terminal().reserveForStarts(true);
    watching_.startCarrier(record);
    if (awaitCarrier(*done)) return Carried{head, std::string(asText(slice(body, 0, head.length)))};

    // A carrier that begins after this finds no block, and one that has begun must not wait for a key.
    block->free();
    watching_.cancelCarriers();
    if (terminal().status().transaction == watch::kCarrierTransaction) terminal().purgeTask();
    return std::nullopt;
  }

  bool awaitCarrier(os::EventHandle done) {
    const auto idle = task().idle();
    const std::stop_callback interrupt(task().cancellation(), [done] { done.post(); });
    Status status = Status::timeout;
    while (status == Status::timeout && watching_.isWanted()) status = done.wait(kLookAtWatcherEvery);
    return status == Status::ok && !task().isCancelled();
  }

  Watching& watching_;
  ScreenCopy shown_;
};

std::shared_ptr<Dialogue> dialogueFor(Dialogue& watched, Watching& watching) {
  if (!watching.watchesItself()) return std::make_shared<CarriedDialogue>(watching);
  return std::make_shared<CoveringDialogue>(watched, *watching.screen(watched.format()));
}

// Without a watching terminal the display cannot go on, but the watched task can.
bool tellOfLostWatcher(const Task& watched, Watching& watching, const std::stop_token& interruption,
                       const Abend& cause) {
  if (cause.code != kAbendTerminalLost || watching.watchesItself() || interruption.stop_requested()) return false;
  logLine(fmt::format("The watch of task {} ({} at terminal {}) ended because terminal {} is gone; the task runs on",
                      watched.number(), watched.tranId().text(), watched.termId().text(),
                      watching.watcher().status().termId().text()));
  return true;
}

}  // namespace

bool runDisplay(Task& watched, Watching& watching, const std::stop_token& interruption) {
  const std::shared_ptr<Dialogue> dialogue = dialogueFor(*watched.facility<Dialogue>(), watching);
  const auto body = [&](Task& task) {
    // A last write is the task's own screen. Left on another terminal, a key would start what is typed on it.
    if (!task.runProgram(kDisplayProgram, bytesOf(watching.area())) && watching.watchesItself()) dialogue->flush();
  };
  const auto tellOfAbend = [&](const Abend& cause) {
    return tellOfLostWatcher(watched, watching, interruption, cause);
  };
  // Runs inside the watched task, on its thread, and so keeps apart from what that thread keeps for it.
  TaskStorage storage;
  Task display(watched.monitor(), watched.number(),
               {.tranId = watch::kSwitchTransaction,
                .facility = dialogue,
                .body = body,
                .user = watched.user,
                .tellOfAbend = tellOfAbend},
               storage);
  const std::stop_callback cancelToo(interruption, [&display] { display.cancel(); });
  display.run();
  return !display.abendCode();
}

bool isDisplayTask(const Task& task) { return task.facility<DisplayDialogue>() != nullptr; }

}  // namespace kova::monitor
