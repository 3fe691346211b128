// A real monitor process on the test's machine and work directory (link test_monitor). Failures throw.
//
//   define("program ORDERS\ntransaction ORDS program=ORDERS");
//   MonitorProcess monitor;
//   EXPECT_EQ(call("UPPER", "abc").commarea, "ABC");
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/resdefs/record.h"
#include "tests/support/child.h"

namespace kova::test {

// Starts the `kova` program. Its KOVAWRK also reaches the plug-ins that are built under tests/.
Child spawnKova(std::vector<std::string> arguments, ChildOptions options = {});

// `kova init`, unless the work directory is filled. All that follows does this by itself.
void initWorkDirectory(const std::vector<std::string>& options = {});

// Adds definitions written as in data/definitions, to group TEST unless they name one. Each replaces those
// of its kind and name in every group. A running monitor sees a new one at once.
void define(std::string_view definitions);
void define(const ResDefRecord& record);
void defineUser(std::string_view user, std::string_view password, bool mayRunUtilities = true);

class MonitorProcess {
 public:
  // `kova start`; returns when the monitor is ready. It is killed when this goes.
  explicit MonitorProcess(const ChildOptions& options = {});

  // Shows the log of a test that has failed.
  ~MonitorProcess();

  [[nodiscard]] std::string log() const { return process_.output(); }
  [[nodiscard]] bool waitForLog(std::string_view text) { return process_.waitForOutput(text); }

  // A normal shutdown; gives the exit code.
  int stop();
  void kill() { process_.kill(); }

  [[nodiscard]] Child& process() { return process_; }

 private:
  Child process_;
};

struct CallResult {
  int code;
  std::string abendCode;  // empty when there is none
  std::string commarea;
};

// One synchronous external call, as its own unit of work, under the mirror transaction unless another is named.
// Any thread.
CallResult call(std::string_view program, std::string_view commarea = {}, std::string_view tranId = {});

}  // namespace kova::test
