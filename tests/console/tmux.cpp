/*
 * Drives a private tmux server through short-lived tmux clients: control() runs one client to its
 * end and returns its output, and the other methods are built on it. run() types a small shell
 * script into the pane, and shows() captures the pane again and again until the text appears or
 * the wait runs out.
 */
#include "tests/console/tmux.h"

#include <gtest/gtest.h>

#include "tests/support/machine.h"

namespace kova::test {

Tmux::Tmux(const std::string& name, int columns, int rows)
    : socket_(workPath(name + ".socket")),
      server_(Child::spawn({"tmux", "-u", "-D", "-f", "/dev/null", "-S", socket_},
                           {.environment = {"TMUX", "LINES", "COLUMNS", "LC_ALL=C.UTF-8", "PS1=shell> "}})) {
  const auto started = [&] {
    // Repeated until a session is reported, as the server may not have opened its socket yet. With
    // -N the client does not start a server of its own.
    return !control({"-N", "new-session", "-dP", "-x", std::to_string(columns), "-y", std::to_string(rows), "sh", "-i"})
                .empty();
  };
  EXPECT_TRUE(waitUntil(started));
  shows("shell>");
}

std::string Tmux::control(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), {"tmux", "-u", "-S", socket_});
  Child client = Child::spawn(arguments, {.environment = {"TMUX"}});
  client.wait();
  return client.output();
}

void Tmux::press(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  control(arguments);
}

void Tmux::run(const std::string& command) {
  // The inner shell writes down its process id and then becomes the program through exec, so the
  // id stays right for programId().
  writeFile(socket_ + ".sh",
            "before=$(stty -g)\n"
            "sh -c 'echo $$ >\"$0.pid\"; exec \"$@\"' \"$0\" " +
                command +
                "\n"
                "echo \"status $? $([ \"$(stty -g)\" = \"$before\" ] && echo restored)\"\n");
  press({"printf '\\033[H\\033[2J'; sh " + socket_ + ".sh", "Enter"});
  // The typed line itself contains "2J". Once that is gone the screen has been cleared, and
  // shows() cannot find text of an earlier run.
  EXPECT_TRUE(waitUntil([this] { return screen().find("2J") == std::string::npos; }));
}

void Tmux::resize(int columns, int rows) {
  control({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

int Tmux::programId() const { return std::stoi(readFile(socket_ + ".sh.pid")); }

std::string Tmux::screen() const { return control({"capture-pane", "-pJ"}); }

bool Tmux::shows(const std::string& text) const {
  const bool shown = waitUntil([&] { return screen().find(text) != std::string::npos; });
  EXPECT_TRUE(shown) << "'" << text << "' is not on this screen:\n" << screen();
  return shown;
}

}  // namespace kova::test
