#include "monitor/diagnostics/task_watch.h"

#include "cmdtools/syntax/verbs.h"
#include "cmdtools/watcharea/condition_classes.h"
#include "monitor/core/command_entry.h"
#include "monitor/diagnostics/display_task.h"
#include "monitor/diagnostics/task_areas.h"

namespace kova::monitor {
namespace {

using namespace watch;

constexpr Option kByProtocol{12, 'X'};
constexpr Option kDefaultHandler{6, 'X'};
constexpr Option kCancelExits{0, 'C'};

class TaskWatch : public Watcher {
 public:
  TaskWatch(Task& task, std::shared_ptr<Watching> watching)
      : task_(task),
        block_(task.block()),
        watching_(std::move(watching)),
        area_(watching_->area()),
        areas_(task, area_) {}

  Response run(const Request& request) override {
    const Command command = request.command();
    const bool closesLink = command == Command::link && request.has(kByProtocol);
    if (std::exchange(linkCallFailed_, false) && closesLink) return conclude(request, {});
    if (command == Command::programStart || command == Command::programStartC) return startProgram(request);

    const bool isShown = syntax::findVerb(command) != nullptr && (!task_.abendCode() || command == Command::abend);
    if (!isShown) return conclude(request, runHandler(task_, request));

    // The link call stands for a LINK that is about to run, and the closing LINK for one that has.
    area_.skipCommand = Switch::off;
    if (!closesLink) stopAt(Event::beforeCommand);
    const bool skipped = area_.skipCommand == Switch::on;
    const Request altered(block_);
    const Response response = conclude(altered, skipped ? skip(altered) : execute(altered));
    linkCallFailed_ = command == Command::linkCall && (skipped || !response.normal());
    if (task_.abendCode() || tookAbendExit_ || (command == Command::linkCall && !linkCallFailed_)) return response;

    const bool endsProgram = command == Command::returnControl || command == Command::xctl;
    stopAt(endsProgram && response.normal() && !skipped ? Event::programEnd : Event::afterCommand);
    return raiseChosen(altered);
  }

  void taskEnds() override {
    const bool abended = task_.abendCode().has_value();
    block_.function = plainCode(abended ? Command::abend : Command::returnControl);
    block_.options = Descriptor::blank();
    if (abended && !abendShown_) stopAt(Event::abend);
    if (abended && area_.stops.abnormalEnd == Switch::on) area_.suppression = Switch::off;
    stopAt(Event::taskEnd);
    if (!watching_->isWanted()) {
      watching_->end();
    } else if (!watching_->watchesItself()) {
      watching_->startCarrier({.operation = Operation::taskEnded});
    }
  }

 private:
  // ABEND CANCEL cancels the task too, but that is its own doing, and the operator is to see it.
  [[nodiscard]] std::stop_token interruption() const {
    return cancelledItself_ ? std::stop_token() : task_.cancellation();
  }
  [[nodiscard]] bool isOn() const { return watching_->isWanted() && !interruption().stop_requested(); }

  Response startProgram(const Request& request) {
    const Response response = conclude(request, runHandler(task_, request));
    block_.name = task_.levels().top().program->name;
    if (response.normal()) stopAt(Event::programStart);
    return response;
  }

  Response execute(const Request& request) {
    const bool wasCancelled = task_.isCancelled();
    const Response response = runHandler(task_, request);
    if (!wasCancelled && request.command() == Command::abend && request.has(kCancelExits)) cancelledItself_ = true;
    if (isOn()) areas_.commandEnded(request, response.normal());
    return response;
  }

  Response skip(const Request& request) {
    if (request.command() == Command::linkCall) block_.p0 = kNothingToCall;
    return task_.abendCode() ? Condition::error : Condition::normal;
  }

  // An abend is shown before an exit can take it.
  Response conclude(const Request& request, const Response& response) {
    const bool abends = task_.abendCode().has_value();
    if (abends && (!abendShown_ || request.command() == Command::abend)) stopAt(Event::abend);
    answer(task_, request, response);
    abendShown_ = task_.abendCode().has_value();
    tookAbendExit_ = abends && !abendShown_;
    return response;
  }

  // The program goes on as if the monitor had raised what the operator chose. That holds even when the watching
  // has ended meanwhile, since the block then has a class where the program expects one of its labels.
  Response raiseChosen(const Request& request) {
    if (task_.abendCode()) return conclude(request, Condition::error);
    if (const auto chosen = conditionAt({block_.label, area_.conditionPosition})) {
      block_.label = labelFor(task_, request, *chosen);
    }
    return {block_.eibResp, block_.eibResp2};
  }

  void stopAt(Event event) {
    area_.conditionPosition = 0;
    if (!isOn()) return;
    describe(event);
    const bool survived = runDisplay(task_, *watching_, interruption());
    if (area_.endSession == Switch::on || (!survived && !interruption().stop_requested())) watching_->end();

    if (area_.conditionPosition == 0 || area_.abendCode.isAll(0) || task_.levels().depth() == 0) return;
    task_.recoverFromAbend();
    task_.abend({area_.abendCode, "the operator asked for it in CEDF"});
  }

  void describe(Event event) {
    const Request request(block_);
    const bool atAbendCommand = request.command() == Command::abend;
    area_.event = event;
    area_.cause = atAbendCommand ? EventCause::abendCommand : EventCause::other;
    area_.abendCode = event == Event::abend ? *task_.abendCode() : Name<4>{};
    areas_.describeTask(watching_->screen(task_.facility<Dialogue>()->format())->image().orders);
    if (area_.isAtCommand()) areas_.describeCommand();

    // A program's way out of an abend, or out of a condition that it does not handle, is no news.
    if (!atAbendCommand) return;
    area_.presence[syntax::keyword_number::kQuietAbend - 1] = abendShown_ || request.has(kDefaultHandler);
    area_.presence[syntax::keyword_number::kQuietEnd - 1] = abendShown_;
  }

  Task& task_;
  WJXEIBLK& block_;
  std::shared_ptr<Watching> watching_;
  CmdTextCommarea& area_;
  TaskAreas areas_;
  bool abendShown_ = false;
  bool tookAbendExit_ = false;
  bool cancelledItself_ = false;
  bool linkCallFailed_ = false;  // the closing LINK would otherwise run the program after all
};

}  // namespace

std::unique_ptr<Watcher> watchTask(Task& task, std::shared_ptr<Watching> watching) {
  return std::make_unique<TaskWatch>(task, std::move(watching));
}

}  // namespace kova::monitor
