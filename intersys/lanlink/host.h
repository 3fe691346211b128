// The monitor, as the link reaches it: notices, services, messages and the trace. Any thread.
#pragma once

#include "common/global_area.h"
#include "common/message_request.h"
#include "common/service_request.h"
#include "common/task_area.h"
#include "common/trace.h"
#include "intersys/lanlink/lanlink.h"

namespace kova::lanlink {

class Host {
 public:
  explicit Host(QrnTaskArea& taskArea);

  [[nodiscard]] const QrnGlobalArea& global() const { return global_; }
  [[nodiscard]] const Tracer& trace() const { return trace_; }
  [[nodiscard]] bool usesAdapter(std::uint16_t adapter) const;

  // This system, as it introduces itself.
  [[nodiscard]] LinkData localLink() const;

  // Null when the monitor has no such connection.
  [[nodiscard]] const ConnectionEntry* connection(Name<4> sysId) const;
  [[nodiscard]] SvcResult locate(Name<8> name) const;
  [[nodiscard]] SvcResult install(const LinkData& link, Byte adapter) const;
  void remove(Name<4> sysId) const;

  // False when the monitor does not take it.
  bool notify(NoticeKind kind, Ticket ticket) const;
  void log(MessageId id, Name<8> partner) const;
  void note(const char* code) const;

 private:
  QrnTaskArea& taskArea_;
  Loan taskAreaLoan_;
  const QrnGlobalArea& global_;
  const ControlBlock& control_;
  Tracer trace_;
};

}  // namespace kova::lanlink
