// Gives each test a process and a machine of its own.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/machine.h"

namespace kova::test {
namespace {

// Tells a test's process that its parent has made the machine, and will remove it even after a crash.
constexpr const char* kPrepared = "KOVA_TEST_PREPARED";

std::vector<std::string> selectedTests(const testing::UnitTest& tests) {
  std::vector<std::string> names;
  for (int s = 0; s < tests.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *tests.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& test = *suite.GetTestInfo(t);
      if (test.should_run()) names.push_back(std::string(suite.name()) + '.' + test.name());
    }
  }
  return names;
}

[[noreturn]] void becomeTest(const std::string& name, bool brief) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  setenv(kPrepared, "1", 1);
  const std::string program = testing::internal::GetArgvs().front();
  const std::string filter = "--gtest_filter=" + name;
  execl("/proc/self/exe", program.c_str(), filter.c_str(), "--gtest_also_run_disabled_tests", "--gtest_repeat=1",
        brief ? "--gtest_brief=1" : nullptr, nullptr);
  _exit(EXIT_FAILURE);
}

bool passesAlone(const std::string& name, bool brief) {
  const ScratchMachine machine(ScratchMachine::Scope::children);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) becomeTest(name, brief);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  if (WIFSIGNALED(status)) std::printf("%s was ended by signal %d\n", name.c_str(), WTERMSIG(status));
  return status == 0;
}

int runEachAlone(const std::vector<std::string>& names) {
  std::vector<std::string> failed;
  int runs = 0;
  for (int round = 0; round < GTEST_FLAG_GET(repeat); ++round) {
    for (const std::string& name : names) {
      ++runs;
      if (!passesAlone(name, GTEST_FLAG_GET(brief))) failed.push_back(name);
    }
  }
  std::printf("\n%d run, each in a process of its own; %zu failed\n", runs, failed.size());
  for (const std::string& name : failed) std::printf("[  FAILED  ] %s\n", name.c_str());
  return failed.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}

class Isolation : public testing::EmptyTestEventListener {
  void OnTestProgramStart(const testing::UnitTest& tests) override {
    if (std::getenv(kPrepared) == nullptr) std::exit(runEachAlone(selectedTests(tests)));
    workDirectory();  // remembered now, since a test may go on to change the variable
  }
};

}  // namespace
}  // namespace kova::test

// The build names this symbol to the linker, which would otherwise leave the file out.
extern "C" const bool kova_test_isolation = [] {
  testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<kova::test::Isolation>().release());
  return true;
}();
