// An installed KOVA, used as its guides for writers of clients and programs say: a program and a client built
// against the installed headers alone, and a monitor from the installed tree that runs one for the other.
#include <gmock/gmock.h>

#include <filesystem>

#include "tests/support/child.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr std::chrono::minutes kBuildPatience{3};

// Runs a shell command line as a user would type it, and gives its output when it fails.
std::string shell(const std::string& line, const std::string& packages) {
  Child child = Child::spawn({"sh", "-c", line}, {.environment = {"PKG_CONFIG_PATH=" + packages}});
  const int code = child.wait(kBuildPatience);
  return code == 0 ? std::string()
                   : line + "\nexit code " + std::to_string(code) + "\n" + child.errors() + child.output();
}

TEST(Installed, BuildsAProgramAndAClientThatMeetInTheInstalledMonitor) {
  if (!std::string_view(KOVA_SANITIZERS).empty()) GTEST_SKIP() << "an installed tree is built without the sanitizers";
  const std::string prefix = workPath("prefix");
  const std::string packages = prefix + "/lib/pkgconfig";
  const std::string examples = std::string(KOVA_SOURCE_DIRECTORY) + "/examples/";

  ASSERT_EQ(shell("cmake --install " + buildPath("") + " --prefix " + prefix + " >/dev/null", packages), "");
  // The monitor is to find the program that is built here, along KOVAWRK, and not the one installed with it.
  ASSERT_TRUE(fs::remove(prefix + "/lib/kova/programs/UPPER.DLL"));
  ASSERT_EQ(shell("c++ -shared -fPIC -o " + workPath("UPPER.DLL") + " " + examples +
                      "upper/upper.cpp $(pkg-config --cflags --libs kova-program)",
                  packages),
            "");
  ASSERT_EQ(shell("cc -o " + workPath("client") + " " + examples + "call/call.c $(pkg-config --cflags --libs kova)",
                  packages),
            "");

  const std::string kova = prefix + "/bin/kova";
  ASSERT_EQ(Child::spawn({kova, "init"}).wait(), 0);
  Child monitor = Child::spawn({kova, "start"});
  ASSERT_TRUE(monitor.waitForOutput("ready")) << monitor.output() << monitor.errors();

  Child client = Child::spawn({workPath("client"), "UPPER", "hello, world"});
  EXPECT_EQ(client.wait(), 0) << client.errors();
  EXPECT_EQ(client.output(), "HELLO, WORLD\n");

  EXPECT_EQ(Child::spawn({kova, "stop"}).wait(), 0);
  EXPECT_EQ(monitor.wait(), 0);
  EXPECT_THAT(monitor.output(), HasSubstr("has stopped"));
}

}  // namespace
}  // namespace kova::test
