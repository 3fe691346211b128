/*
 * Stores queues either in memory or in one keyed file and gives both the same interface.
 * QueueStore::open() picks the kind. A queue in memory holds the store's lock as long as it is
 * open, while one in the file works through the task's own client and finds its range of serial
 * numbers on opening. Items are numbered from 1 in both.
 */
#include "monitor/queues/queue_store.h"

#include "monitor/files/data_commands.h"
#include "monitor/files/file_control.h"
#include "platform/files/paths.h"

namespace kova::monitor {
namespace {

using filemgr::FileStatus;
using filemgr::Seek;

constexpr std::string_view kQueueFile = "DATA/QRNQUEUE.BTR";

// A program that writes without end gets NOSPACE before the monitor runs out of memory.
constexpr std::size_t kMemoryLimit = 256 << 20;
// The flat 64 bytes make small items count as well, so a flood of empty ones still reaches the
// limit. An item of 100 bytes costs 164.
constexpr std::size_t costOf(ConstBytes item) { return item.size() + 64; }

// The items of a queue have consecutive serial numbers.
struct ItemKey {
  QueueName queue;
  // High byte first, so that comparing keys byte by byte gives numeric order: 255 sorts before
  // 256.
  Be32 serial;
};

}  // namespace

ConstBytes itemIn(const Request& request) {
  refuseUnless(request.length() != 0 && request.length() <= kMaxItemLength, Condition::lengErr);
  return request.bytes(Slot::p0, request.length());
}

// Owns the lock on the store's memory from opening to destruction, so one such queue is open at a
// time, whatever its name. A thread that has one open must not open another.
class QueueStore::InMemory : public Queue {
 public:
  InMemory(QueueStore& store, QueueName name, std::unique_lock<std::mutex> lock)
      : lock_(std::move(lock)), store_(store), entry_(store.memory_.try_emplace(name).first), items_(entry_->second) {}

  // Opening creates the entry even for a mere read, so one that is still empty is taken out again.
  // The lock is held until after this body.
  ~InMemory() override {
    if (items_.empty()) store_.memory_.erase(entry_);
  }

  [[nodiscard]] std::size_t count() const override { return items_.size(); }
  Item item(std::size_t number) override { return items_[number - 1]; }

  void append(ConstBytes item) override {
    charge(item);
    items_.emplace_back(item.begin(), item.end());
  }

  void replace(std::size_t number, ConstBytes item) override {
    // The new item is charged before the old one is credited, so a refusal leaves the old item and
    // the total unchanged.
    charge(item);
    store_.memoryUsed_ -= costOf(std::exchange(items_[number - 1], Item(item.begin(), item.end())));
  }

  void removeFirst() override {
    store_.memoryUsed_ -= costOf(items_.front());
    items_.pop_front();
  }

 private:
  void charge(ConstBytes item) {
    // The limit of 256 MiB is for all queues in memory together.
    refuseUnless(store_.memoryUsed_ + costOf(item) <= kMemoryLimit, Condition::noSpace);
    store_.memoryUsed_ += costOf(item);
  }

  std::unique_lock<std::mutex> lock_;
  QueueStore& store_;
  std::map<QueueName, std::deque<Item>>::iterator entry_;
  std::deque<Item>& items_;
};

// The serials from first_ up to, but not including, end_ belong to the queue. With items 5, 6 and
// 7, first_ is 5, end_ is 8 and count() is 3. Item 2 has serial 5 + 2 - 1 = 6, and the next append
// writes serial 8.
class QueueStore::InFile : public Queue {
 public:
  InFile(QueueStore& store, Task& task, QueueName name, Intent intent)
      : task_(task), name_(name), file_(task.state<TaskFiles>(task, store.files_).client()) {
    checkStatus(file_.openAgain(store.file(task)));
    // No item has serial number 0, so that key stands for the whole queue.
    if (intent == Intent::change) checkStatus(file_.holdKey(bytesOf(ItemKey{name, 0})));
    // Comes after the key is held, so the range is read under that hold when the queue is to be
    // changed. If nothing is found, both ends stay at 1 and the first append gets serial 1.
    if (const auto first = serialAt(Seek::greater, 0)) {
      first_ = *first;
      end_ = serialAt(Seek::less, UINT32_MAX).value_or(first_ - 1) + 1;
    }
  }

  [[nodiscard]] std::size_t count() const override { return end_ - first_; }

  Item item(std::size_t number) override {
    Item buffer(filemgr::kMaxRecordLength);
    const filemgr::Found found = file_.read(bytesOf(keyOf(number)), buffer);
    refuseUnless(!found.missing(), Condition::itemErr);
    checkStatus(found.status);
    return {found.record.begin() + sizeof(ItemKey), found.record.end()};
  }

  void append(ConstBytes item) override {
    checkStatus(file_.insert(recordOf(count() + 1, item)));
    ++end_;
  }

  void replace(std::size_t number, ConstBytes replacement) override {
    // update() takes no key and works on the record read last, so this read selects it. It also
    // raises itemErr for a number that does not exist.
    item(number);
    checkStatus(file_.update(recordOf(number, replacement)));
  }

  void removeFirst() override {
    item(1);
    checkStatus(file_.erase());
    // The other items keep their serials. Only the start moves, so what was item 2 becomes item 1.
    ++first_;
  }

 private:
  void checkStatus(FileStatus status) const { check(task_, status, kQueueFile); }

  [[nodiscard]] ItemKey keyOf(std::size_t number) const {
    return {name_, static_cast<std::uint32_t>(first_ + number - 1)};
  }

  [[nodiscard]] Item recordOf(std::size_t number, ConstBytes item) const {
    Item record(sizeof(ItemKey) + item.size());
    *recordIn<ItemKey>(Bytes(record)) = keyOf(number);
    copyBytes(Bytes(record).subspan(sizeof(ItemKey)), item);
    return record;
  }

  std::optional<std::uint32_t> serialAt(Seek seek, std::uint32_t from) {
    ItemKey key{name_, from};
    // The buffer has room for just the key, so a truncated record is expected and accepted below.
    const filemgr::Found found = file_.read(seek, bytesOf(key), bytesOf(key));
    if (found.missing()) return std::nullopt;
    if (found.status != FileStatus::truncated) checkStatus(found.status);
    // The seek can land on an item of a neighbouring queue, which means that this one has nothing
    // in that direction.
    return key.queue == name_ ? std::optional(key.serial.value()) : std::nullopt;
  }

  Task& task_;
  QueueName name_;
  filemgr::KeyedFile file_;
  std::uint32_t first_ = 1;
  std::uint32_t end_ = 1;
};

std::unique_ptr<Queue> QueueStore::open(Task& task, QueueName name, bool recoverable, Intent intent) {
  std::unique_lock lock(memoryMutex_);
  // A name that already exists in memory stays there even if it is now called recoverable. The
  // lock moves into the queue, so nothing can change between this test and its use.
  if (!recoverable || memory_.contains(name)) return std::make_unique<InMemory>(*this, name, std::move(lock));
  // Released so that work on the file does not hold up the queues in memory.
  lock.unlock();
  return std::make_unique<InFile>(*this, task, name, intent);
}

// Creates and opens the file on first use. The lock keeps two tasks from doing so at once, and a
// file left from an earlier run is simply opened.
const filemgr::KeyedFile& QueueStore::file(Task& task) {
  const std::lock_guard lock(fileMutex_);
  if (!file_.isOpen()) {
    const std::string path = os::workDirectory() + '/' + std::string(kQueueFile);
    const FileStatus created = filemgr::KeyedFile::create(
        path, filemgr::leadingKeyLayout(sizeof(ItemKey), sizeof(ItemKey), filemgr::Lengths::variable));
    check(task, created == FileStatus::ok || created == FileStatus::fileExists ? file_.open(path) : created, path);
  }
  return file_;
}

}  // namespace kova::monitor
