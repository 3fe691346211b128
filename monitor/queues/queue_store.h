// Where the items of temporary-storage and transient-data queues are kept. Any thread.
//
// An ordinary queue is in memory, changes at once and ends with the monitor. A recoverable one is in a keyed
// file: it changes with its task's unit of work, which has it to itself from the first change, and it outlasts
// the monitor.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/filemgr/keyed_file.h"

namespace kova::monitor {

class FileControl;
class Request;
class Task;

struct QueueName {
  enum class Family : char { temporary = 'Q', transient = 'D' };

  Family family;
  Name<8> name;

  friend auto operator<=>(const QueueName&, const QueueName&) = default;
};

using Item = std::vector<Byte>;
inline constexpr std::size_t kMaxItemLength = 32767;

// What a WRITEQ gives. Refuses an empty item and one that is too long.
ConstBytes itemIn(const Request& request);

// One queue, for the length of one command. Items count from 1, and an empty queue does not exist.
// Conditions are thrown as Refused.
class Queue {
 public:
  virtual ~Queue() = default;

  [[nodiscard]] virtual std::size_t count() const = 0;
  virtual Item item(std::size_t number) = 0;
  virtual void append(ConstBytes item) = 0;
  virtual void replace(std::size_t number, ConstBytes item) = 0;
  virtual void removeFirst() = 0;

  void clear() {
    while (count() != 0) removeFirst();
  }
};

enum class Intent : bool { read, change };

class QueueStore {
 public:
  explicit QueueStore(FileControl& files) : files_(files) {}

  // A queue that is in memory stays there, whatever `recoverable` says.
  std::unique_ptr<Queue> open(Task& task, QueueName name, bool recoverable, Intent intent);

 private:
  class InMemory;
  class InFile;

  const filemgr::KeyedFile& file(Task& task);

  FileControl& files_;
  std::mutex memoryMutex_;
  std::map<QueueName, std::deque<Item>> memory_;
  std::size_t memoryUsed_ = 0;
  std::mutex fileMutex_;
  filemgr::KeyedFile file_;
};

}  // namespace kova::monitor
