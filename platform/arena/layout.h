// The arena: the one file that all the processes of a machine map. It starts as zeros, and holds
// indexes, never pointers. Every change is a series of single stores, in an order that leaves each
// prefix of the series either valid or mendable; docs/platform.md tells how.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/arena/futex.h"
#include "platform/base/bytes.h"
#include "platform/process/process.h"

namespace kova::arena {

using os::ProcessId;

// Changes with the layout, so that programs of two builds do not misread each other.
inline constexpr std::uint64_t kLayoutMark = 0x4B4F5641'00000002;

inline constexpr std::size_t kMaxProcesses = 256;
inline constexpr ProcessId kHighestProcessId = 0x7FFF;
inline constexpr std::size_t kMaxObjects = 0x8000;
inline constexpr std::size_t kMaxNames = 2048;
inline constexpr std::size_t kMaxNameLength = 255;
inline constexpr std::size_t kCacheLine = 64;
inline constexpr std::size_t kPage = 4096;

// A process id names the seat that the process has in every per-process table.
constexpr std::size_t seatOf(ProcessId process) { return process % kMaxProcesses; }

class SeatSet {
 public:
  [[nodiscard]] bool contains(std::size_t seat) const { return (words_[seat / kBits].load() & bit(seat)) != 0; }
  void add(std::size_t seat) { words_[seat / kBits].fetch_or(bit(seat)); }
  void remove(std::size_t seat) { words_[seat / kBits].fetch_and(~bit(seat)); }

  [[nodiscard]] bool empty() const {
    return std::ranges::all_of(words_, [](const auto& word) { return word.load() == 0; });
  }

  template <class Visit>
  void forEach(Visit visit) const {
    for (std::size_t i = 0; i < words_.size(); ++i) {
      for (std::uint64_t rest = words_[i].load(); rest != 0; rest &= rest - 1)
        visit(i * kBits + std::countr_zero(rest));
    }
  }

 private:
  static constexpr std::size_t kBits = 64;
  static constexpr std::uint64_t bit(std::size_t seat) { return std::uint64_t{1} << seat % kBits; }

  std::array<std::atomic<std::uint64_t>, kMaxProcesses / kBits> words_;
};

struct Seat {
  static constexpr std::uint32_t kThreadBits = 0x3FFF'FFFF;

  // A robust futex that holds the Linux id of the process's keeper thread. The kernel clears the id and
  // wakes one sleeper when that thread ends, which it does only with its process.
  Word life;
  std::atomic<ProcessId> process;
  std::atomic<std::int32_t> linuxId;  // of the process, as ps shows it

  [[nodiscard]] bool isAlive() const { return (life.load() & kThreadBits) != 0; }
};

enum class Kind : std::uint8_t { none, block, event, mutex, queue };

// What an object is now: its kind, and how often its place in the table has been used.
// A handle is the tag over the object's index, so that a stale one matches nothing.
class Tag {
 public:
  Tag() = default;
  constexpr explicit Tag(std::uint16_t bits) : bits_(bits) {}

  [[nodiscard]] constexpr std::uint16_t bits() const { return bits_; }
  [[nodiscard]] constexpr Kind kind() const { return static_cast<Kind>(bits_ >> kKindShift); }
  [[nodiscard]] constexpr Tag ended() const { return Tag(bits_ & kGenerationMask); }
  [[nodiscard]] constexpr Tag next(Kind kind) const {
    return Tag(static_cast<std::uint16_t>(static_cast<unsigned>(kind) << kKindShift | ((bits_ + 1) & kGenerationMask)));
  }
  friend constexpr bool operator==(Tag, Tag) = default;

 private:
  static constexpr unsigned kKindShift = 13;
  static constexpr std::uint16_t kGenerationMask = (1U << kKindShift) - 1;

  std::uint16_t bits_;
};

// One word, so that a single compare-and-swap both checks a handle and acts on its object.
struct alignas(std::uint64_t) State {
  Tag tag;
  std::uint16_t count;  // event: posts; mutex: requests of its owner; queue: elements
  std::uint32_t value;  // block: size; event: times it became posted; mutex, queue: owner
};
static_assert(std::atomic<State>::is_always_lock_free);

// A block, semaphore or queue. It lives while it has a holder.
struct alignas(kCacheLine) Object {
  std::atomic<State> state;
  SeatSet holders;
  Lock lock;  // for changing anything here but a semaphore's state
  Bell bell;
  std::atomic<std::uint16_t> chunk;  // from 1; 0 is none
  std::atomic<std::uint16_t> name;   // likewise
  std::uint8_t options;              // block: os::Sharing; queue: os::QueueOrder
};
static_assert(sizeof(Object) == kCacheLine);

// How one process holds one object. It means something only while the process is among the holders.
struct Hold {
  std::uint32_t references : 31;
  std::uint32_t gift : 1;
};

// An entry counts only while its object points back at it, so none ever has to be deleted.
struct NameTable {
  struct Entry {
    std::uint16_t object;
    std::uint8_t length;
    std::array<char, kMaxNameLength> text;
  };

  Lock lock;
  std::atomic<std::uint16_t> used;
  std::array<std::uint32_t, kMaxNames> hashes;
  std::array<Entry, kMaxNames> entries;
};

// The memory of blocks and queues comes in chunks of a few sizes, each from a pool of its own.
struct Pool {
  std::size_t chunkSize;
  std::size_t chunks;
};
inline constexpr std::array<Pool, 5> kPools{{{256, 16384}, {1024, 8192}, {4096, 4096}, {16384, 2048}, {65536, 2048}}};
inline constexpr std::size_t kMaxChunks = 0x8000;
inline constexpr std::size_t kHeapSize = std::size_t{188} << 20;

struct ChunkTable {
  std::array<std::atomic<std::uint16_t>, kPools.size()> backed;  // chunks of each pool that have real memory
  std::array<std::atomic<std::uint16_t>, kMaxChunks> owners;     // the object's index, from 1; 0 is free
};

// From `realOrigin` on, the machine's time has run `speedUp` + 1 times as fast. Zeros are real time.
struct ClockSetting {
  std::atomic<std::int64_t> realOrigin;
  std::atomic<std::int64_t> lead;  // over real time, at the origin
  std::atomic<std::int64_t> speedUp;

  [[nodiscard]] Nanoseconds leadAt(Nanoseconds real) const {
    return Nanoseconds(lead.load() + (real.count() - realOrigin.load()) * speedUp.load());
  }
};

struct Arena {
  std::uint64_t layoutMark;

  SeatSet occupied;
  std::array<Seat, kMaxProcesses> seats;
  ProcessId lastProcess;

  // A new setting is written beside the one in force and then made current.
  Word currentClock;
  std::array<ClockSetting, 4> clocks;

  alignas(kCacheLine) Lock changeLock;  // for reaping, and for setting the clock
  Bell changed;                         // a process came or went, or the clock was set
  std::atomic<std::uint64_t> endCount;
  std::array<std::atomic<std::uint16_t>, 4096> ended;  // a ring of the latest processes reaped

  alignas(kCacheLine) Word nextObject;
  alignas(kCacheLine) NameTable names;
  alignas(kCacheLine) ChunkTable chunks;
  alignas(kPage) std::array<Object, kMaxObjects> objects;

  // The file is sparse from here on: pages are backed before their first use.
  alignas(kPage) std::array<std::array<Hold, kMaxObjects>, kMaxProcesses> holds;
  alignas(kPage) std::array<Byte, kHeapSize> heap;

  [[nodiscard]] bool isAlive(ProcessId process) const {
    const Seat& seat = seats[seatOf(process)];
    return seat.isAlive() && seat.process.load() == process;
  }
};

}  // namespace kova::arena
