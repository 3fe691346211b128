#include "client/timereq/timereq.h"

#include "client/timereq/interval_client.h"
#include "platform/base/status.h"

namespace kova {

std::uint32_t _ICE_MANAGER(IceRequest* request) {
  return request != nullptr ? askIntervalControl(*request) : codeOf(Status::invalidParameter);
}

}  // namespace kova
