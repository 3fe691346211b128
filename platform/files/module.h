// Loading a module by its ".DLL" name, and finding its entries. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/status.h"

namespace kova::os {

// Where a module is. A name with a directory is a path. Any other ("UPPER.DLL", "callrout") is looked for
// along KOVAWRK and then in the installed tree, as programs/<NAME>.DLL and as lib/lib<name>.so.
std::optional<std::string> findModule(std::string_view name);

// Keeps a module in the process for as long as it lives.
class Module {
 public:
  Module() = default;
  Module(Module&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Module& operator=(Module&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~Module();

  [[nodiscard]] Status load(std::string_view name);
  explicit operator bool() const { return handle_ != nullptr; }

  // Why the last load failed, in words for a log.
  [[nodiscard]] const std::string& problem() const { return problem_; }

  // The exported entry of that name, or null.
  template <class Signature>
  [[nodiscard]] Signature* entry(std::string_view name) const {
    return reinterpret_cast<Signature*>(address(name));
  }
  [[nodiscard]] void* address(std::string_view name) const;

 private:
  void* handle_ = nullptr;
  std::string problem_;
};

}  // namespace kova::os
