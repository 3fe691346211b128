// INQUIRE by name, and its START, NEXT and END, for a kind of resource that has definitions.
// The task's own thread only.
#pragma once

#include <algorithm>

#include "monitor/core/definitions.h"
#include "monitor/core/monitor.h"
#include "monitor/core/task.h"

namespace kova::monitor {

template <resdefs::View Definition>
struct InquiryBrowse : TaskState {
  std::optional<Name<8>> last;  // none: not started
};

// `name` is the field of the block that names the resource; NEXT fills it in. `describe(name)` gives the answers.
template <resdefs::View Definition>
Response inquireOrBrowse(Task& task, const Request& request, Name<8>& name, const auto& describe) {
  constexpr Option kStart{12, 'S'};
  constexpr Option kNext{12, 'N'};
  constexpr Option kEnd{12, 'E'};
  if (request.has(kStart) || request.has(kNext) || request.has(kEnd)) {
    std::optional<Name<8>>& last = task.state<InquiryBrowse<Definition>>().last;
    if (last.has_value() == request.has(kStart)) return Condition::illogic;
    if (!request.has(kNext)) {
      last = request.has(kStart) ? std::optional(Name<8>{}) : std::nullopt;
      return {};
    }
    const auto all = task.monitor().definitions().all<Definition>();
    const auto next = std::ranges::find_if(all, [&](const Definition& one) { return Name<8>(one.key.name) > *last; });
    if (next == all.end()) return Condition::end;
    last = name = Name<8>(next->key.name);
  }
  describe(name);
  return {};
}

}  // namespace kova::monitor
