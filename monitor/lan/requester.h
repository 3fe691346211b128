// Puts requests on the LAN link's queue, one at a time, and waits for their answers. One thread.
#pragma once

#include <functional>
#include <stop_token>

#include "intersys/lanlink/lanlink.h"
#include "platform/ipc/queue.h"

namespace kova::monitor {

class LanRequester {
 public:
  LanRequester();

  // The answer stays as it is until the next request. A link that is not running answers callFailed.
  const lanlink::NbqRequest& ask(const lanlink::NbqRequest& request);

  // The same in two halves.
  void begin(const lanlink::NbqRequest& request);
  const lanlink::NbqRequest& finish();

  // The link keeps a request until it can answer. When the wait is cancelled, `hasten` is called until it has.
  const lanlink::NbqRequest& finish(const std::stop_token& cancellation, const std::function<void()>& hasten);

 private:
  os::QueueHandle queue_;
  lanlink::NbqRequest block_{};
  std::array<Byte, lanlink::kWorkBufferSize> work_{};
  Loan blockLoan_{bytesOf(block_)};
  Loan workLoan_{work_};
  os::Event answered_;
  os::Event cancelled_;
};

}  // namespace kova::monitor
