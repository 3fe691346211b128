/*
 * Hands the LAN link the address of one request block through a queue, and waits on an event until
 * the answer is in that block. The block and the event are used again for each request, so each
 * begin needs its finish before the next begin.
 */
#include "monitor/lan/requester.h"

#include "common/system_names.h"

namespace kova::monitor {

using lanlink::NbqRequest;

LanRequester::LanRequester()
    : queue_(*os::Queue::open(kLanRequestQueueName)),
      answered_(*os::Event::create()),
      cancelled_(*os::Event::create()) {}

const NbqRequest& LanRequester::ask(const NbqRequest& request) {
  begin(request);
  return finish();
}

void LanRequester::begin(const NbqRequest& request) {
  // The same as the link's own steps, so that a busy partner cannot hold the monitor's requests up.
  constexpr std::uint8_t kPriority = 2;

  block_ = request;
  block_.eventSem = answered_;
  block_.workBuffer = workLoan_.address();
  // Must come before the write: a post left from the previous request would end the wait at once.
  answered_.reset();
  const os::QueueElement element{.length = sizeof(Far<>), .data = blockLoan_.address(), .priority = kPriority};
  if (answered_ && queue_.write(element) == Status::ok) return;
  // A request that could not be queued is answered here, so that finish returns instead of waiting
  // forever.
  block_.result = lanlink::NbqResult::callFailed;
  answered_.post();
}

const NbqRequest& LanRequester::finish() {
  answered_.wait();
  return block_;
}

const NbqRequest& LanRequester::finish(const std::stop_token& cancellation, const std::function<void()>& hasten) {
  constexpr os::Milliseconds kHastenAgainAfter{200};
  const std::stop_callback onCancel(cancellation, [this] { cancelled_.post(); });
  const os::EventHandle events[] = {answered_, cancelled_};
  // Index 0 is the answer and index 1 the cancellation.
  if (*os::waitAny(events) != 0) {
    do {
      hasten();
    } while (answered_.wait(kHastenAgainAfter) == Status::timeout);
  }
  return finish();
}

}  // namespace kova::monitor
