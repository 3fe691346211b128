/*
 * Sets up a work directory, writes resource definitions into its keyed file and runs the monitor
 * as a child process. The define functions end in store(), which initialises the directory first
 * and replaces earlier records of the same name. Failures of these steps are thrown as exceptions,
 * so a test stops at the step that failed.
 */
#include "tests/support/monitor/monitor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include "common/resdefs/system_definitions.h"
#include "common/sign_on_cipher.h"
#include "data/compiler/definitions.h"
#include "platform/filemgr/keyed_file.h"
#include "platform/files/file.h"
#include "tests/support/machine.h"

namespace kova::test {
namespace {

std::string definitionsPath() { return workPath("DATA/RESDEFS.BTR"); }

void check(filemgr::FileStatus status) {
  if (status != filemgr::FileStatus::ok) throw std::runtime_error(std::string(filemgr::describe(status)));
}

// Starts at the lowest key with this kind and name and reads on until either differs. A terminal
// record replaces only those of its own variant, so a connection leaves other variants with the
// same name in place.
void eraseNamesakes(filemgr::KeyedFile& file, const ResDefRecord& record) {
  ResDefRecord old{.key = {record.key.kind, record.key.name}};
  // A copy, because each read overwrites `old`, its key included.
  const ResDefKey first = old.key;
  for (auto found = file.read(filemgr::Seek::greaterOrEqual, bytesOf(first), bytesOf(old));
       found && old.key.kind == first.kind && old.key.name == first.name; found = file.readNext(bytesOf(old))) {
    if (first.kind != resdefs::Kind::terminal || old.variant == record.variant) check(file.erase());
  }
}

void store(const std::vector<ResDefRecord>& records) {
  initWorkDirectory();
  filemgr::KeyedFile file;
  check(file.open(definitionsPath()));
  filemgr::Transaction transaction;
  for (const ResDefRecord& record : records) {
    // Conversion records are added beside those of the same name, not in their place.
    if (record.key.kind != resdefs::Kind::conversion) eraseNamesakes(file, record);
    check(file.insert(record.stored()));
  }
  check(transaction.commit());
}

}  // namespace

Child spawnKova(std::vector<std::string> arguments, ChildOptions options) {
  arguments.insert(arguments.begin(), buildPath("bin/kova"));
  // Settings are applied in order, so a KOVAWRK among the caller's own overrides this one.
  options.environment.insert(options.environment.begin(),
                             "KOVAWRK=" + workDirectory() + ";" + buildPath("test-programs"));
  return Child::spawn(arguments, options);
}

void initWorkDirectory(const std::vector<std::string>& options) {
  // With definitions already there, `options` has no effect; the first call decides.
  if (os::fileExists(definitionsPath())) return;
  std::vector<std::string> arguments{"init"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  Child init = spawnKova(arguments);
  if (init.wait() != 0) throw std::runtime_error("kova init failed: " + init.errors());
}

void define(std::string_view definitions) {
  std::vector<ResDefRecord> records;
  // The leading line puts the definitions in group TEST, so callers need not name one.
  const std::string source = "group TEST\n" + std::string(definitions) + '\n';
  for (const data::Definition& definition : data::parseDefinitions(data::splitSource("define()", source))) {
    records.push_back(definition.record);
  }
  store(records);
}

void define(const ResDefRecord& record) { store({record}); }

void defineUser(std::string_view user, std::string_view password, bool mayRunUtilities) {
  define(resdefs::recordOf(resdefs::SignOnEntry{.key = resdefs::makeKey(resdefs::Kind::signOn, user),
                                                .password = encipherPassword(Name<8>(password)).value(),
                                                .description = "",
                                                .utilityRight = mayRunUtilities ? 'Y' : 'N',
                                                .operatorId = Name<3>(user),
                                                .level = resdefs::Level::current}));
}

MonitorProcess::MonitorProcess(const ChildOptions& options) {
  initWorkDirectory();
  process_ = spawnKova({"start"}, options);
  // The message carries the log because the destructor, which would print it, does not run when a
  // constructor throws.
  if (!waitForLog("ready\n")) throw std::runtime_error("the monitor did not start: " + log() + process_.errors());
}

MonitorProcess::~MonitorProcess() {
  // Prints only if the test has failed so far or an exception is unwinding the stack.
  if (!testing::Test::HasFailure() && std::uncaught_exceptions() == 0) return;
  std::printf("The monitor's log:\n%s%s", log().c_str(), process_.errors().c_str());
}

int MonitorProcess::stop() {
  // Gives the program's own exit code if it handles SIGTERM, 143 (128 + 15) if the signal ended
  // it, or -1 if it is still running when patience runs out.
  process_.signal(SIGTERM);
  return process_.wait();
}

}  // namespace kova::test
