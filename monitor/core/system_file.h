// One of the keyed files in DATA that the monitor reads for itself. Only committed records are seen.
// Any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/filemgr/keyed_file.h"

namespace kova::monitor {

class SystemFile {
 public:
  // The file is opened at the first read that finds it.
  explicit SystemFile(Name<8> name) : name_(name) {}

  // The part of `buffer` that the record fills; nothing for any failure.
  std::optional<Bytes> read(ConstBytes key, Bytes buffer);

 private:
  Name<8> name_;
  std::mutex mutex_;
  filemgr::Client client_;
  filemgr::KeyedFile file_{client_.id()};
};

}  // namespace kova::monitor
