/*
 * Gives owners exclusive holds on 64-bit keys, across processes, by way of a hash table in a
 * shared file mapping. Each public operation works under a Lock, which keeps threads apart with
 * mutex_ and processes apart with a file lock; it also maps the file at first use and lets it go
 * when this process has no owner left. A caller joins to get an owner number, takes and releases
 * holds under it, then leaves. A waiter sleeps outside the Lock on the holder's counter, while a
 * release hands the key straight to the next in line.
 */
#include "platform/filemgr/manager/hold_table.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <utility>

#include "platform/filemgr/manager/refusal.h"

namespace kova::filemgr {
namespace {

constexpr std::uint32_t kMaxOwners = 1024;

// A key may lie in one window of each level. A level is four times the one before and is opened only when a
// window is full in all of those, so the memory touched is in proportion to the holds.
constexpr std::size_t kWindow = 16;
constexpr unsigned kLevels = 7;
constexpr std::size_t slotsIn(unsigned level) { return std::size_t{1024} << (2 * level); }
// The sum of the levels before this one: slotsBelow(2) = (16384 - 1024) / 3 = 5120, which is 1024
// + 4096.
constexpr std::size_t slotsBelow(unsigned level) { return (slotsIn(level) - slotsIn(0)) / 3; }

// The bytes of the file that are locked.
constexpr off_t kMutexByte = 0;
constexpr off_t kPresenceByte = 1;
constexpr off_t kFirstOwnerByte = 2;

// Nobody announces that a holder has died, so a waiter looks this often.
constexpr timespec kLookAgain{0, 100'000'000};

flock byteLock(int type, off_t byte) {
  return {.l_type = static_cast<short>(type), .l_whence = SEEK_SET, .l_start = byte, .l_len = 1};
}

bool lockByte(int descriptor, int command, int type, off_t byte) {
  flock lock = byteLock(type, byte);
  return TEMP_FAILURE_RETRY(::fcntl(descriptor, command, &lock)) == 0;
}

// Asks with a write lock, so that a shared lock counts as well. An error counts as locked, so an
// owner is not taken for dead on a failed call.
bool lockedByAnother(int descriptor, off_t byte) {
  flock lock = byteLock(F_WRLCK, byte);
  return ::fcntl(descriptor, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

// Returns with the table's mutex taken.
int openTable(const std::string& path) {
  for (;;) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    requireSuccess(descriptor >= 0);
    struct stat status {};
    const bool own = ::fstat(descriptor, &status) == 0 && status.st_uid == ::geteuid();
    const bool locked = own && lockByte(descriptor, F_SETLKW, F_WRLCK, kMutexByte);
    // The last user removes the file, perhaps since it was opened here.
    if (locked && ::fstat(descriptor, &status) == 0 && status.st_nlink != 0) return descriptor;
    ::close(descriptor);
    // Only a file that was locked but is already unlinked gets another round; one of another user,
    // or one that cannot be locked, is refused.
    require(locked, FileStatus::permissionDenied);
  }
}

}  // namespace

struct HoldTable::Slot {
  // Stored last when a slot is filled. A key other than 0 counts only while the slot's generation
  // equals its owner's.
  std::atomic<HoldKey> key;  // 0: free
  Owner owner;
  std::uint32_t generation;
};

struct HoldTable::OwnerState {
  std::uint32_t generation;  // moving it on frees every slot of the owner
  // The word that waiters sleep on. Each release moves it, so a waiter with an older value does
  // not fall asleep.
  std::atomic<std::uint32_t> releases;
  // Tells release that the search for a next owner and the wake-up call are needed.
  bool awaited;
  HoldKey wanted;
  std::uint64_t ticket;  // its place in the line for that key
};

// All zeros is an empty table.
struct HoldTable::Shared {
  // How many levels the file has room for; slots beyond them must not be touched.
  unsigned levels;
  std::uint64_t lastTicket;
  std::array<OwnerState, kMaxOwners> owners;
  std::array<Slot, slotsBelow(kLevels)> slots;
};

class HoldTable::Lock {
 public:
  explicit Lock(HoldTable& table) : table_(table), local_(table.mutex_) {
    if (table_.shared_ == nullptr) {
      table_.attach();
    } else {
      requireSuccess(lockByte(table_.descriptor_, F_SETLKW, F_WRLCK, kMutexByte));
    }
  }
  // Runs before local_ is given back, so no other thread meets a half-detached table. It also runs
  // when join finds no free number.
  ~Lock() {
    if (table_.ownOwners_.empty()) {
      table_.detach();
    } else {
      lockByte(table_.descriptor_, F_SETLK, F_UNLCK, kMutexByte);
    }
  }

 private:
  HoldTable& table_;
  std::lock_guard<std::mutex> local_;
};

HoldTable::Owner HoldTable::join() {
  const Lock lock(*this);
  for (Owner owner = 0; owner < kMaxOwners; ++owner) {
    // The kernel would grant this process a byte it has already locked, so its own owners are
    // passed over first.
    if (ownOwners_.contains(owner) || !lockByte(descriptor_, F_SETLK, F_WRLCK, kFirstOwnerByte + owner)) continue;
    OwnerState& state = shared_->owners[owner];
    // Voids whatever slots a dead bearer of this number left behind.
    ++state.generation;
    state.wanted = 0;
    ownOwners_.insert(owner);
    return owner;
  }
  throw Refusal{FileStatus::tooManyHolds};
}

void HoldTable::leave(Owner owner) {
  const Lock lock(*this);
  lockByte(descriptor_, F_SETLK, F_UNLCK, kFirstOwnerByte + owner);
  ownOwners_.erase(owner);
}

bool HoldTable::tryHold(Owner owner, HoldKey key) {
  const Lock lock(*this);
  if (liveSlotOf(key) != nullptr) return false;
  enter(owner, key);
  return true;
}

void HoldTable::hold(Owner owner, HoldKey key, const std::atomic<bool>& interrupted) {
  for (bool first = true;; first = false) {
    std::atomic<std::uint32_t>* releases = nullptr;
    std::uint32_t seen = 0;
    {
      const Lock lock(*this);
      // Out of the line while looking: if a refusal follows, nobody can hand the key to an owner
      // that has given up.
      shared_->owners[owner].wanted = 0;
      const Slot* slot = liveSlotOf(key);
      if (slot == nullptr) return enter(owner, key);
      // Handed over during the sleep, or held all along. Tested before the interruption, so a hold
      // already received is not lost from sight.
      if (slot->owner == owner) return;
      // Taken in the first round only, so waking up does not cost the waiter its place.
      if (first) shared_->owners[owner].ticket = ++shared_->lastTicket;
      require(!interrupted, FileStatus::interrupted);
      // Say A holds 1, and B holds 2 and wants 1. When A asks for 2, the walk goes from B to key 1
      // to A, and A is refused.
      require(!waitsFor(slot->owner, owner), FileStatus::deadlock);
      shared_->owners[owner].wanted = key;
      OwnerState& holder = shared_->owners[slot->owner];
      holder.awaited = true;
      releases = &holder.releases;
      // Read under the lock: a release that comes before the sleep changes the counter, and the
      // wait returns at once.
      seen = *releases;
    }
    ::syscall(SYS_futex, releases, FUTEX_WAIT, seen, &kLookAgain);
  }
}

// The keys must be the owner's own, since the slot's owner is not compared. Keys that are not in
// the table are passed over.
void HoldTable::release(Owner owner, std::span<const HoldKey> keys) {
  const Lock lock(*this);
  OwnerState& state = shared_->owners[owner];
  for (const HoldKey key : keys) {
    Slot* const slot = slotOf(key);
    if (slot == nullptr) continue;
    // Freed before handOn rewrites the other fields, so a death in between leaves a free slot, not
    // a mixed one.
    slot->key = 0;
    if (state.awaited) handOn(*slot, key);
  }
  ++state.releases;
  if (std::exchange(state.awaited, false)) ::syscall(SYS_futex, &state.releases, FUTEX_WAKE, INT_MAX);
}

// To whoever has waited longest, or a record in steady demand could be taken from under one waiter for ever.
void HoldTable::handOn(Slot& slot, HoldKey key) {
  OwnerState* next = nullptr;
  for (OwnerState& waiter : shared_->owners) {
    if (waiter.wanted == key && (next == nullptr || waiter.ticket < next->ticket)) next = &waiter;
  }
  if (next == nullptr) return;
  next->wanted = 0;
  // Others in line may have marked only the old holder; without this, a quick release by the new
  // one would pass them by.
  next->awaited = true;
  slot.owner = static_cast<Owner>(next - shared_->owners.data());
  slot.generation = next->generation;
  slot.key = key;
}

void HoldTable::attach() {
  path_ = "/dev/shm/kova.holds." + std::to_string(::geteuid());
  descriptor_ = openTable(path_);
  // Whatever is in a table that nobody uses was left by the dead.
  const bool clean = lockedByAnother(descriptor_, kPresenceByte) || ::ftruncate(descriptor_, 0) == 0;
  void* memory = MAP_FAILED;
  if (clean && lockByte(descriptor_, F_SETLK, F_RDLCK, kPresenceByte) &&
      ::posix_fallocate(descriptor_, 0, offsetof(Shared, slots)) == 0) {
    // Maps all levels at once, though a new file reaches only to the first slot. Touching a page
    // past its end would raise SIGBUS, so enter lengthens the file before it counts a level.
    memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor_, 0);
  }
  if (memory == MAP_FAILED) ::close(descriptor_);
  require(memory != MAP_FAILED, FileStatus::tooManyHolds);
  shared_ = static_cast<Shared*>(memory);
}

void HoldTable::detach() {
  // The mutex byte is still locked here. Whoever waits for it in openTable then finds the file
  // without a name and opens a new one.
  if (!lockedByAnother(descriptor_, kPresenceByte)) ::unlink(path_.c_str());
  ::munmap(std::exchange(shared_, nullptr), sizeof(Shared));
  ::close(descriptor_);
}

std::span<HoldTable::Slot> HoldTable::window(unsigned level, HoldKey key) const {
  // Level 0 has 1024 / 16 = 64 windows, so key 130 falls in window 130 % 64 = 2, which starts at
  // slot 32.
  const std::size_t first = key % (slotsIn(level) / kWindow) * kWindow;
  return std::span(shared_->slots).subspan(slotsBelow(level) + first, kWindow);
}

bool HoldTable::inUse(const Slot& slot) const {
  return slot.key != 0 && slot.generation == shared_->owners[slot.owner].generation;
}

HoldTable::Slot* HoldTable::slotOf(HoldKey key) const {
  // A free slot does not end the search, since the key may have gone to a later level while this
  // window was full.
  for (unsigned level = 0; level < shared_->levels; ++level) {
    for (Slot& slot : window(level, key)) {
      if (slot.key == key && inUse(slot)) return &slot;
    }
  }
  return nullptr;
}

// Frees the holds of a holder that turns out to be dead.
HoldTable::Slot* HoldTable::liveSlotOf(HoldKey key) {
  Slot* slot = slotOf(key);
  if (slot == nullptr || ownOwners_.contains(slot->owner) ||
      lockedByAnother(descriptor_, kFirstOwnerByte + slot->owner)) {
    return slot;
  }
  // One step frees all the dead owner's slots, without a search for them.
  ++shared_->owners[slot->owner].generation;
  return nullptr;
}

void HoldTable::enter(Owner owner, HoldKey key) {
  for (unsigned level = 0; level < kLevels; ++level) {
    if (level == shared_->levels) {
      const auto size = static_cast<off_t>(offsetof(Shared, slots) + slotsBelow(level + 1) * sizeof(Slot));
      // If there is no room, levels stays as it was and the table remains usable.
      require(::posix_fallocate(descriptor_, 0, size) == 0, FileStatus::tooManyHolds);
      ++shared_->levels;
    }
    for (Slot& slot : window(level, key)) {
      if (inUse(slot)) continue;
      // The slot may still carry an outdated key, which would seem held again once owner and
      // generation are new.
      slot.key = 0;
      slot.owner = owner;
      slot.generation = shared_->owners[owner].generation;
      slot.key = key;
      return;
    }
  }
  throw Refusal{FileStatus::tooManyHolds};
}

bool HoldTable::waitsFor(Owner waiter, Owner owner) {
  // The bound ends the walk should it run into a circle that does not pass through `owner`.
  for (std::uint32_t steps = 0; steps < kMaxOwners; ++steps) {
    const HoldKey wanted = shared_->owners[waiter].wanted;
    const Slot* slot = wanted == 0 ? nullptr : liveSlotOf(wanted);
    if (slot == nullptr) return false;
    if (slot->owner == owner) return true;
    waiter = slot->owner;
  }
  return false;
}

}  // namespace kova::filemgr
