// Finds programs by name. A plug-in, once loaded, stays until the monitor ends. Any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>

#include "common/command_block.h"

namespace kova::monitor {

class Monitor;
class Task;

struct Program {
  Name<8> name;
  std::function<void(Task&, Bytes commarea)> run;
};

class Programs {
 public:
  explicit Programs(Monitor& monitor);
  ~Programs();

  // A program of the monitor's own, which needs no definition. Before the monitor starts.
  void addBuiltIn(Name<8> name, std::function<void(Task&, Bytes commarea)> run);

  // Null unless the program is built in, or is defined as local and can be loaded.
  const Program* find(Name<8> name);

 private:
  struct Loaded;

  const Program* load(Name<8> name);

  Monitor& monitor_;
  std::map<Name<8>, Program> builtIn_;
  std::shared_mutex mutex_;
  std::map<Name<8>, std::unique_ptr<Loaded>> loaded_;
};

}  // namespace kova::monitor
