#include "monitor/lan/requester.h"

#include "common/system_names.h"

namespace kova::monitor {

using lanlink::NbqRequest;

LanRequester::LanRequester()
    : queue_(*os::Queue::open(kLanRequestQueueName)),
      answered_(*os::Event::create()),
      cancelled_(*os::Event::create()) {}

const NbqRequest& LanRequester::ask(const NbqRequest& request, const std::stop_token& cancellation,
                                    const std::function<void()>& hasten) {
  // The same as the link's own steps, so that a busy partner cannot hold the monitor's requests up.
  constexpr std::uint8_t kPriority = 2;
  constexpr os::Milliseconds kHastenAgainAfter{200};

  block_ = request;
  block_.eventSem = answered_;
  block_.workBuffer = workLoan_.address();
  answered_.reset();
  if (!answered_ ||
      queue_.write({.length = sizeof(Far<>), .data = blockLoan_.address(), .priority = kPriority}) != Status::ok) {
    block_.result = lanlink::NbqResult::callFailed;
    return block_;
  }
  if (hasten) {
    const std::stop_callback onCancel(cancellation, [this] { cancelled_.post(); });
    const os::EventHandle events[] = {answered_, cancelled_};
    if (*os::waitAny(events) != 0) {
      do {
        hasten();
      } while (answered_.wait(kHastenAgainAfter) == Status::timeout);
    }
  }
  answered_.wait();
  return block_;
}

}  // namespace kova::monitor
