// The command line of the `kova` program.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "monitor/kova/subcommands.h"

namespace kova::monitor {
namespace {

// Builds the command line with CLI11 and parses it; the chosen subcommand does its work in a
// callback, from within the parse. The callbacks refer to option values that live in run or in the
// app, so both must outlast the parse. Failures of the work itself arrive as exceptions, which
// main turns into one line on standard error and a failing exit code.
constexpr char kEnvironmentHelp[] =
    "Environment:\n"
    "  KOVAWRK       the work directory; more directories of programs may follow, separated by ';'\n"
    "  KOVA_MACHINE  names the machine, on which one monitor runs; by default there is one for each user";

void addInit(CLI::App& app, InitOptions& options) {
  CLI::App& init = *app.add_subcommand("init", "Fill a new work directory");
  init.add_option("--name", options.sysName, "The system's name, up to 8 characters")->type_name("SYSNAME");
  init.add_option("--id", options.sysId, "The system's id, up to 4 characters")->type_name("SYSID");
  CLI::Option* const user =
      init.add_option("--user", options.user, "Add a user who may run the table utilities")->type_name("NAME");
  // The two options need each other, so the parse refuses "init --user ANNA" alone and "init
  // --password-stdin" alone.
  user->needs(
      init.add_flag("--password-stdin")->description("Read that user's password from standard input")->needs(user));
  init.callback([&options] { initWorkDirectory(options); });
}

void addStop(CLI::App& app) {
  CLI::App& stop = *app.add_subcommand("stop", "Shut the monitor down, and wait until it has stopped");
  const CLI::Option* const immediate =
      stop.add_flag("--immediate")->description("Cancel running tasks and undo their changes");
  // The app owns the option, so the captured pointer holds until run returns. The count is read
  // when the callback runs, since it is still 0 while the command line is being set up.
  stop.callback([immediate] { stopMonitor(immediate->count() != 0); });
}

void addTerminal(CLI::App& app, TerminalOptions& options) {
  CLI::App& terminal = *app.add_subcommand("terminal", "Show a terminal of the running monitor; Ctrl-C leaves it");
  terminal.add_option("--id", options.termId, "A defined terminal; by default the first free one of T001 to T004")
      ->type_name("TERMID");
  CLI::Option* const window =
      terminal.add_flag("--window", options.window, "Show it in a window; by default W001 to W004");
  terminal.add_flag("--serial", options.serial, "Show it on a serial display; by default S001, on COM1")
      ->excludes(window);
  terminal.callback([&options] { runTerminal(options); });
}

void addPackage(CLI::App& app, std::string& path) {
  CLI::App& package = *app.add_subcommand("package", "Create an empty resource package, for an export to fill");
  package.add_option("FILE", path, "The package's file, which does not exist yet")->required();
  package.callback([&path] { createPackage(path); });
}

int run(int argc, char** argv) {
  CLI::App app("KOVA, a transaction monitor", "kova");
  app.set_version_flag("--version", "KOVA " KOVA_VERSION);
  app.footer(kEnvironmentHelp);
  app.require_subcommand(1);

  // The parse fills this and the callback reads it by reference, so it has to be a local of run
  // and not of addInit.
  InitOptions initOptions;
  addInit(app, initOptions);
  app.add_subcommand("start", "Run the monitor in the foreground; Ctrl-C shuts it down")->callback(runMonitor);
  addStop(app);
  TerminalOptions terminalOptions;
  addTerminal(app, terminalOptions);
  std::string packagePath;
  addPackage(app, packagePath);

  // On a parse error, and for --help and --version, the macro returns from run with CLI11's own
  // exit code. Other exceptions, such as a std::runtime_error from a callback, pass through to
  // main.
  CLI11_PARSE(app, argc, argv);
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace kova::monitor

int main(int argc, char** argv) {
  try {
    return kova::monitor::run(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "kova: %s\n", failure.what());
    return EXIT_FAILURE;
  }
}
