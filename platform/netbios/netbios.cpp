#include "platform/netbios/netbios.h"

#include "platform/netbios/adapter.h"

namespace kova::netbios {
namespace {

class Adapters {
 public:
  Code run(Ncb& ncb) {
    if (ncb.adapter >= kAdapterCount) return Code::noSuchAdapter;
    const std::scoped_lock lock(mutex_);
    std::shared_ptr<Adapter>& adapter = adapters_[ncb.adapter];
    if (ncb.command == Command::reset) return reset(adapter, ncb);
    return adapter ? adapter->run(ncb) : Code::notReset;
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
