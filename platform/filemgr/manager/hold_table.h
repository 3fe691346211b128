// Who holds which record, among all processes of one Unix user, whatever machine they belong to. Any thread;
// one HoldTable in a process.
//
// The table is a file under /dev/shm that exists while anybody holds anything. Its mutex, and the sign that an
// owner is alive, are locks on bytes of that file, which the kernel takes from a process however it ends. Every
// change is complete with one store, so a process may die anywhere.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <span>
#include <string>

namespace kova::filemgr {

// A hash of the file and of the record number or key value; never 0.
using HoldKey = std::uint64_t;

class HoldTable {
 public:
  using Owner = std::uint32_t;

  Owner join();

  // The owner must hold nothing.
  void leave(Owner owner);

  bool tryHold(Owner owner, HoldKey key);

  // Waits for the holder, and for those who came earlier. Refuses when that would close a circle of waiters, and once
  // `interrupted` is set.
  void hold(Owner owner, HoldKey key, const std::atomic<bool>& interrupted);

  void release(Owner owner, std::span<const HoldKey> keys);

 private:
  struct Slot;
  struct OwnerState;
  struct Shared;
  class Lock;

  void attach();
  void detach();

  [[nodiscard]] std::span<Slot> window(unsigned level, HoldKey key) const;
  [[nodiscard]] bool inUse(const Slot& slot) const;
  [[nodiscard]] Slot* slotOf(HoldKey key) const;
  Slot* liveSlotOf(HoldKey key);
  void enter(Owner owner, HoldKey key);
  void handOn(Slot& slot, HoldKey key);
  bool waitsFor(Owner waiter, Owner owner);

  std::mutex mutex_;
  std::string path_;
  int descriptor_ = -1;
  Shared* shared_ = nullptr;
  std::set<Owner> ownOwners_;  // a process cannot see its own locks
};

}  // namespace kova::filemgr
