// TBLINIT prepares a terminal that has just been installed: it loads the keyboard that the terminal's
// definition names, from a group that KOVARGRP lists, and starts the system's initial transaction there.
#include <vector>

#include "common/global_area.h"
#include "common/log_element.h"
#include "common/resdefs/terminal_definitions.h"
#include "common/service_request.h"
#include "common/startup_results.h"
#include "common/trace.h"
#include "platform/base/text.h"
#include "platform/process/process.h"
#include "resdef/command/assistance.h"
#include "resdef/command/browse.h"

namespace kova {
namespace {

using command::kAnyCondition;
using command::Task;
using namespace resdefs;

constexpr std::size_t kMaxGroups = 128;
constexpr std::int16_t kTooManyKeys = 77;
constexpr Name<4> kDefaultTerminal = "DFLT";
constexpr std::string_view kSeverities = "IWES";

struct GroupList {
  std::vector<Group> names;  // none: every group
  bool endsWithName = true;

  [[nodiscard]] bool admits(Group group) const { return names.empty() || std::ranges::count(names, group) != 0; }
};

// "a, b" gives A and B, and empty items are skipped, so "A,,B" gives the same. "A," still gives A
// but clears endsWithName, as does an empty value, whose empty list admits every group.
GroupList parseGroups(std::string_view value) {
  GroupList list;
  std::string name;
  for (const char c : value) {
    // Blanks are dropped and do not separate names, so "A B" becomes the one name AB.
    if (c != ',' && c != ' ') name += upperCase(c);
    if (c != ',' || name.empty()) continue;
    list.names.emplace_back(std::exchange(name, {}));
  }
  list.endsWithName = !name.empty();
  if (list.endsWithName) list.names.emplace_back(name);
  // Names past the first 128 are dropped without a message. The minimum keeps resize from ever
  // adding blank names.
  list.names.resize(std::min(list.names.size(), kMaxGroups));
  return list;
}

class Initialiser {
 public:
  explicit Initialiser(Task& task)
      : task_(task),
        trace_(task.globalArea().startupTracing == StartupTracing::on ? Tracer(task.taskArea()) : Tracer()) {}

  void run() {
    traced("16S91", "16X91", task_.block().eibCALen, [this] { loadKeyboard(); });
    traced("16S93", "16X93", kBlankTraceWord, [this] { startInitialTransaction(); });

    // The rank becomes a digit. With nothing worse than an information message it is '0', and
    // after QRN1784W it is '1'. This has to follow both steps, since either can raise worst_.
    StartupResults results{static_cast<StartupResults::Severity>('0' + worst_)};
    if (keyboard_) copyBytes(results.keyboard, bytesOf(*keyboard_));
    copyPadded(task_.commarea(), bytesOf(results));
  }

 private:
  // The step is a callable of its own, so an early return inside it still reaches the exit trace
  // point.
  void traced(TraceId entry, TraceId exit, TraceWord data, const auto& step) {
    trace_.point(trace_class::kInnerEntry, entry, data, kBlankTraceWord);
    step();
    trace_.point(trace_class::kInnerExit, exit, kBlankTraceWord, kBlankTraceWord);
  }

  void loadKeyboard() {
    if (task_.terminalId().empty()) return;
    const TerminalEntry* const entry = locateTerminal(task_.taskArea(), task_.terminalId());
    if (entry == nullptr) return log("QRN1786W");
    const std::optional<TerminalDefinition> definition = definitionFor(*entry);
    if (!definition) return log("QRN1785W");
    // A definition that names no keyboard is a normal case and is left without a message.
    if (definition->keyboard.empty()) return;

    findKeyboard(definition->keyboard, listedGroups());
    if (!keyboard_) return log("QRN1784W", definition->keyboard.view());
    // At most 76 keys are accepted. A refused keyboard stays in keyboard_, so run still copies it
    // into the results, as it does when the installation fails.
    if (static_cast<std::int16_t>(keyboard_->keys.count) >= kTooManyKeys) {
      return log("QRN1783W", definition->keyboard.view(), keyboard_->key.group.view());
    }
    Condition response{};
    traced("16S97", "16X97", kBlankTraceWord,
           [&] { response = task_.issueInternal(Command::installGroup, {bytesOf(keyboard_->keys)}); });
    if (response != Condition::normal) log("QRN1751W");
  }

  // The terminal's own definition, in the group its entry names, comes first. Only a modelled
  // terminal falls back on DFLT, which is read from the group in DFLT's own entry.
  std::optional<TerminalDefinition> definitionFor(const TerminalEntry& entry) {
    if (auto own = readDefinition(task_.terminalId(), entry.group)) return own;
    if (entry.kind != EntryKind::terminal || entry.origin != TerminalOrigin::modelled) return std::nullopt;
    const TerminalEntry* const standIn = locateTerminal(task_.taskArea(), kDefaultTerminal);
    return standIn == nullptr ? std::nullopt : readDefinition(kDefaultTerminal, standIn->group);
  }

  // A connection may have the same key.
  std::optional<TerminalDefinition> readDefinition(Name<4> terminal, Group group) {
    const ResDefKey key = makeKey(Kind::terminal, terminal.view(), group);
    command::Browse browse(task_, kDataSetName, key, kAnyCondition);
    // The key comparison ends the search, because the browse would otherwise run on into other
    // definitions. Records with the same key but another type are passed over.
    for (ResDefRecord record{}; browse.next(record) && browse.key() == key;) {
      if (record.is<TerminalDefinition>()) return record.as<TerminalDefinition>();
    }
    return std::nullopt;
  }

  GroupList listedGroups() {
    const std::optional<std::string> value = os::environmentValue("KOVARGRP");
    // An unset variable gives a default list, which admits every group and logs nothing. A
    // variable that is set but empty admits every group too, but brings QRN1787S.
    GroupList list = value ? parseGroups(*value) : GroupList();
    if (!list.endsWithName) log("QRN1787S");
    return list;
  }

  // The last one in key order wins.
  void findKeyboard(Name<8> name, const GroupList& groups) {
    // The key has no group, so the browse starts ahead of all groups holding this name. Each
    // admitted record replaces the one before: with records in A, B and C, both "A,C" and "C,A"
    // select C.
    command::Browse browse(task_, kDataSetName, makeKey(Kind::keyboard, name.view()), kAnyCondition);
    for (KeyboardDefinition record{};;) {
      trace_.point(trace_class::kInnerEntry, "16S98", kBlankTraceWord, kBlankTraceWord);
      // The browse does not stop at the end of the name by itself, so kind and name are checked on
      // each record. The attempt that ends the search leaves its entry trace point without an exit
      // point.
      if (!browse.next(record) || record.key.kind != Kind::keyboard || Name<8>(record.key.name) != name) return;
      if (groups.admits(record.key.group)) keyboard_ = record;
      trace_.pointWith(trace_class::kInnerExit, "16S99", bytesOf(record.key.group));
    }
  }

  void startInitialTransaction() {
    const Name<4> transaction = task_.globalArea().initialTransaction;
    const Name<4> terminal = task_.terminalId();
    if (transaction.empty()) return;
    const TerminalEntry* const entry = locateTerminal(task_.taskArea(), terminal);
    // A terminal whose entry does not ask for the initial transaction is skipped silently. The
    // null test must stay first.
    if (entry == nullptr || entry->initialTransaction != InitialTransaction::wanted) return;

    const Condition response = task_.start(transaction, {.terminal = terminal}, kAnyCondition);
    if (response == Condition::normal) return log("QRN1771I", transaction.view(), terminal.view());
    log("QRN1772E", transaction.view(), terminal.view(), std::to_string(static_cast<unsigned>(response)));
  }

  // Writes one line to the log and keeps the worst severity so far for run. If the message text
  // cannot be obtained, the line is the identifier followed by the inserts, so the details are not
  // lost.
  void log(MessageId id, std::string_view insert1 = {}, std::string_view insert2 = {}, std::string_view insert3 = {}) {
    traced("16S95", "16X95", kBlankTraceWord, [&] {
      const MessageRequest message = command::linkMessage(task_, id, insert1, insert2, insert3);
      std::string line(message.succeeded() ? message.reply.line() : id.view());
      if (!message.succeeded()) {
        for (const MessageInsert& insert : message.inserts) line.append(" ").append(insert.view());
      }
      const bool logged = writeLogLine(task_.taskArea(), line) == Status::ok;
      // A line that could not be written counts as S whatever its own letter, so even a lost
      // QRN1771I raises the result to 3. The maximum means that later, milder messages never lower
      // it.
      worst_ = std::max(worst_, kSeverities.find(logged ? id.chars.back() : 'S'));
    });
  }

  Task& task_;
  const Tracer trace_;
  std::size_t worst_ = 0;
  // Set by findKeyboard and stays empty if no admitted group has the keyboard. loadKeyboard
  // installs from it and run reports it.
  std::optional<KeyboardDefinition> keyboard_;
};

}  // namespace

extern "C" std::int32_t TBLINIT(WJXEIBLK* block, void* commarea) {
  return command::runProgram(block, commarea, [](Task& task) { Initialiser(task).run(); });
}

}  // namespace kova
