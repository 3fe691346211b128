// Which handler serves which command. Filled before the monitor starts; read by every task after that.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "monitor/core/request.h"

namespace kova::monitor {

class Task;

class CommandTable {
 public:
  using Handler = std::function<Response(Task&, const Request&)>;
  using Test = std::function<bool(Task&, const Request&)>;

  void serve(Command command, Handler handler);

  // Serves only the forms that pass `applies`. Such handlers are asked before the general one.
  void serve(Command command, Test applies, Handler handler);

  // INVREQ for a command that nobody serves.
  Response run(Task& task, const Request& request) const;

 private:
  struct Form {
    Test applies;
    Handler handler;
  };

  std::unordered_map<Command, std::vector<Form>> forms_;
};

}  // namespace kova::monitor
