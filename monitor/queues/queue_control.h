// The commands on temporary-storage and transient-data queues. Added after FileControl.
#pragma once

#include "monitor/core/monitor.h"
#include "monitor/queues/temporary_storage.h"
#include "monitor/queues/transient_data.h"

namespace kova::monitor {

class QueueControl : public Component {
 public:
  explicit QueueControl(Monitor& monitor);

 private:
  QueueStore store_;
  TemporaryStorage temporary_;
  TransientData transient_;
};

}  // namespace kova::monitor
