#include "platform/netbios/netbios.h"

#include "platform/base/text.h"
#include "platform/netbios/adapter.h"
#include "platform/process/process.h"

namespace kova::netbios {
namespace {

// What a LAN does only now and then, made to happen for a test: a session that fails just before a command is
// issued on it, which the command is the first to hear of. KOVA_NETBIOS_FAULTS lists each command and the code
// that it is then refused with, in hexadecimal, "96:0A,97:08" for instance. Each is used once, by the first
// command of its kind on an adapter that has had a session. Nothing is listed unless a test sets it.
class Faults {
 public:
  Faults() {
    const std::string listed = os::environmentValue("KOVA_NETBIOS_FAULTS").value_or("");
    for (std::string_view rest = listed; !rest.empty();) {
      const std::string_view entry = upTo(rest, ',');
      rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
      const std::string_view commandDigits = upTo(entry, ':');
      const std::string_view codeDigits = entry.substr(std::min(entry.size(), commandDigits.size() + 1));
      const std::optional<std::uint64_t> command = parseUnsigned(commandDigits, 16);
      const std::optional<std::uint64_t> code = parseUnsigned(codeDigits, 16);
      if (command && code && *command <= 0xFF && *code <= 0xFF)
        faults_.push_back({Command{static_cast<Byte>(*command)}, Code{static_cast<Byte>(*code)}});
    }
  }

  // Takes the fault listed first for the command, if there is one.
  std::optional<Code> take(Command command) {
    const auto found = std::ranges::find(faults_, command, &Fault::command);
    if (found == faults_.end()) return std::nullopt;
    const Code code = found->code;
    faults_.erase(found);
    return code;
  }

 private:
  struct Fault {
    Command command;
    Code code;
  };

  std::vector<Fault> faults_;
};

class Adapters {
 public:
  Code run(Ncb& ncb) {
    if (ncb.adapter >= kAdapterCount) return Code::noSuchAdapter;
    const std::scoped_lock lock(mutex_);
    std::shared_ptr<Adapter>& adapter = adapters_[ncb.adapter];
    if (ncb.command == Command::reset) return reset(adapter, ncb);
    if (!adapter) return Code::notReset;
    if (const std::optional<Code> fault = adapter->hasHadSession() ? faults_.take(ncb.command) : std::nullopt)
      return adapter->endUnder(ncb, *fault);
    return adapter->run(ncb);
  }

 private:
  static Code reset(std::shared_ptr<Adapter>& adapter, Ncb& ncb) {
    if (adapter) std::exchange(adapter, nullptr)->close();
    if (ncb.lsn == kFreeResources) return Code::ok;
    Configuration configuration = Configuration::load(ncb.adapter);
    if (!configuration.exists()) return Code::noSuchAdapter;

    const Resources wanted = overlaid<Resources>(ncb.callName);
    const Resources granted = overlaid<Resources>(ncb.name) = {std::min(wanted.sessions, kMostResources.sessions),
                                                               std::min(wanted.commands, kMostResources.commands),
                                                               std::min(wanted.names, kMostResources.names)};
    const auto fresh = std::make_shared<Adapter>(std::move(configuration), granted);
    if (!fresh->open()) return Code::systemError;
    adapter = fresh;
    return std::ranges::equal(bytesOf(granted), bytesOf(wanted)) ? Code::ok : Code::resourcesShort;
  }

  std::mutex mutex_;
  std::array<std::shared_ptr<Adapter>, kAdapterCount> adapters_;
  Faults faults_;
};

}  // namespace

Code NETBIOS(Ncb* ncb) {
  static Adapters adapters;

  // A command that has been taken and does not wait may have ended already, and its block be in other hands.
  const bool waits = ncb->command < Command::call;
  const Code code = adapters.run(*ncb);
  if (waits || code != Code::ok) ncb->returnCode = ncb->finalCode = code;
  return code;
}

}  // namespace kova::netbios
