#include "monitor/core/programs.h"

#include <fmt/core.h>

#include <mutex>

#include "monitor/core/definitions.h"
#include "monitor/core/log.h"
#include "monitor/core/monitor.h"
#include "monitor/core/task.h"
#include "platform/files/module.h"

namespace kova::monitor {
namespace {

// The entry of a plug-in that has none of its own name.
constexpr std::string_view kGeneralEntry = "_QRNCSTRT";

}  // namespace

struct Programs::Loaded {
  os::Module module;
  Program program;
};

Programs::Programs(Monitor& monitor) : monitor_(monitor) {}
Programs::~Programs() = default;

void Programs::addBuiltIn(Name<8> name, std::function<void(Task&, Bytes)> run) {
  builtIn_[name] = {name, std::move(run)};
}

const Program* Programs::find(Name<8> name) {
  if (const auto found = builtIn_.find(name); found != builtIn_.end()) return &found->second;
  if (!monitor_.definitions().definesLocalProgram(name)) return nullptr;
  {
    const std::shared_lock lock(mutex_);
    if (const auto found = loaded_.find(name); found != loaded_.end()) return &found->second->program;
  }
  return load(name);
}

const Program* Programs::load(Name<8> name) {
  const auto refuse = [&](std::string_view why) {
    logLine(fmt::format("Program {} cannot be loaded: {}", name.text(), why));
    return nullptr;
  };
  if (name.view().find_first_of("/\\:") != std::string_view::npos) return refuse("its name is a path");

  auto loaded = std::make_unique<Loaded>();
  os::Module& module = loaded->module;
  if (module.load(fmt::format("{}.DLL", name.text())) != Status::ok) return refuse(module.problem());
  auto* entry = module.entry<ProgramEntry>(name.text());
  if (entry == nullptr) entry = module.entry<ProgramEntry>(kGeneralEntry);
  if (entry == nullptr) return refuse(fmt::format("it exports neither {} nor {}", name.text(), kGeneralEntry));

  loaded->program = {name, [entry](Task& task, Bytes commarea) {
                       entry(&task.block(), commarea.empty() ? nullptr : commarea.data());
                     }};
  const std::unique_lock lock(mutex_);
  return &loaded_.try_emplace(name, std::move(loaded)).first->second->program;
}

}  // namespace kova::monitor
