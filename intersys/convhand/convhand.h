// CONVHAND: the APPC side of a task's conversation with a partner system. The monitor loads it by name.
// One call at a time for each request block.
#pragma once

#include "common/conversation.h"
#include "platform/appc/verbs.h"

namespace kova {

struct QrnTaskArea;

enum class ConvResult : std::uint32_t {
  done = 0,
  failed = 1,
  notAttached = 10,
  transferFailed = 13,
  recordTooLong = 16,
  securityRefused = 24,
  partnerError = 28,
  retryAllocation = 29,
};

// A verb that the caller has built itself.
struct AppcPassThrough {
  static constexpr Name<4> kMark = "APPC";

  Name<4> mark;
  appc::Vcb vcb;
  Name<97> rest;
};

using ConversationHandler = ConvResult(ConvRequest* request, QrnTaskArea* taskArea, AppcPassThrough* passThrough);

}  // namespace kova
