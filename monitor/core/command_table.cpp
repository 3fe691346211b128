/*
 * Keeps the handlers of each command in the order in which they are asked, and runs the first that
 * applies.
 */
#include "monitor/core/command_table.h"

namespace kova::monitor {

void CommandTable::serve(Command command, Handler handler) { forms_[command].push_back({nullptr, std::move(handler)}); }

void CommandTable::serve(Command command, Test applies, Handler handler) {
  std::vector<Form>& forms = forms_[command];
  // Goes in front, so of several tested forms the one added last is asked first.
  forms.insert(forms.begin(), {std::move(applies), std::move(handler)});
}

Response CommandTable::run(Task& task, const Request& request) const {
  if (const auto found = forms_.find(request.command()); found != forms_.end()) {
    for (const Form& form : found->second) {
      // An empty test marks a general handler.
      if (!form.applies || form.applies(task, request)) return form.handler(task, request);
    }
  }
  return Condition::invReq;
}

}  // namespace kova::monitor
