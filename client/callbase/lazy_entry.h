// An entry of a module that is loaded when it is first needed, and then stays. Any thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string_view>

#include "platform/base/status.h"

namespace kova {

namespace os {
class Module;
}

Result<os::Module*> loadAndKeep(std::string_view name);
Result<void*> loadEntry(std::string_view module, std::string_view entry);

template <class Signature>
class LazyEntry {
 public:
  constexpr LazyEntry(std::string_view module, std::string_view name) : module_(module), name_(name) {}

  // After a failure the next call tries again.
  Result<Signature*> get() {
    if (Signature* known = entry_) return known;
    const std::scoped_lock lock(loading_);
    if (entry_ == nullptr) {
      const Result<void*> loaded = loadEntry(module_, name_);
      if (!loaded) return loaded.status();
      entry_ = reinterpret_cast<Signature*>(*loaded);
    }
    return entry_.load();
  }

 private:
  std::string_view module_;
  std::string_view name_;
  std::mutex loading_;
  std::atomic<Signature*> entry_ = nullptr;
};

}  // namespace kova
