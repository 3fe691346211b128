// A change of group takes two commands. However its task ends, one of the two definitions is left.
#include <csignal>

#include "monitor/core/command_entry.h"
#include "monitor/core/task.h"
#include "tests/resdef/operator.h"
#include "tests/support/hosted/hosted_monitor.h"

namespace kova::test {
namespace {

using Mishap = std::function<void(monitor::Task&)>;

// Strikes as soon as the task has carried out a certain command.
class Saboteur : public monitor::Watcher {
 public:
  Saboteur(monitor::Task& task, Command after, Mishap mishap)
      : task_(task), after_(after), mishap_(std::move(mishap)) {}

  // The order matters: the handler carries the command out first, then the mishap strikes, and
  // only then is the task answered. The task is thus hit with the command done and its response
  // not yet given.
  monitor::Response run(const monitor::Request& request) override {
    const monitor::Response response = runHandler(task_, request);
    if (request.command() == after_) mishap_(task_);
    answer(task_, request, response);
    return response;
  }

  void taskEnds() override {}

 private:
  monitor::Task& task_;
  Command after_;
  Mishap mishap_;
};

// Returns the id of the message that the operator gets.
std::string moveProgram(Operator& person) {
  person.open(Action::update, "MOVED");
  return person.enter({{"Group", "NEW"}});
}

void moveProgramInVain(Command after, const Mishap& mishap) {
  HostedMonitor monitor;
  // Set before the operator starts, so that the tasks it brings about are watched. The lambda
  // copies the command and the mishap, and each task offered owns a Saboteur that refers back to
  // it.
  monitor.core().offerToWatch = [=](monitor::Task& task) {
    task.watcher = std::make_unique<Saboteur>(task, after, mishap);
  };
  Operator person(Choice::programs);
  // QRN4741I reports a completed move, as the last test shows, so an interrupted one must end with
  // something else.
  EXPECT_NE(moveProgram(person), "QRN4741I");
}

class Interruption : public testing::TestWithParam<Command> {
 protected:
  Interruption() { define("group OLD\nprogram MOVED"); }

  // The key starts with the kind letter O and the name. Three characters are enough to tell OLD
  // from NEW. As storedRecord throws unless it finds exactly one record, two definitions left
  // over, or none, fail the test as well.
  static std::string storedGroup() { return storedRecord("OMOVED").substr(offsetof(ResDefKey, group), 3); }
};

TEST_P(Interruption, AnAbendLeavesTheOldDefinition) {
  moveProgramInVain(GetParam(), [](monitor::Task& task) { task.abend({"TEST"}); });
  EXPECT_EQ(storedGroup(), "OLD");
}

TEST_P(Interruption, APurgeLeavesTheOldDefinition) {
  moveProgramInVain(GetParam(), [](monitor::Task& task) { task.cancel(); });
  EXPECT_EQ(storedGroup(), "OLD");
}

TEST_P(Interruption, AKilledMonitorLeavesTheOldDefinitionAndNoHold) {
  // The hosted monitor runs inside this child, so the signal ends the child alone and the test
  // goes on to look at the file.
  Child victim = Child::fork([] {
    moveProgramInVain(GetParam(), [](monitor::Task&) { std::raise(SIGKILL); });
    return 0;
  });
  ASSERT_EQ(victim.wait(), 128 + SIGKILL);
  EXPECT_EQ(storedGroup(), "OLD");

  // A hold that outlived the killed monitor would stop this second move.
  MonitorProcess monitor;
  Operator person(Choice::programs);
  EXPECT_EQ(moveProgram(person), "QRN4741I");
  EXPECT_EQ(storedGroup(), "NEW");
}

// Each test runs once for either command of the move, so the mishap comes after the first and
// after the second.
INSTANTIATE_TEST_SUITE_P(After, Interruption, testing::Values(Command::write, Command::deleteRecord),
                         [](const auto& info) { return info.param == Command::write ? "Write" : "Delete"; });

}  // namespace
}  // namespace kova::test
