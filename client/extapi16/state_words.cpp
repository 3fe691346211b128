// The state words: one named block that every process holds from the moment it loads this module until it
// ends, so that the exported pointer to them never changes and never needs a call.
#include <atomic>
#include <cstddef>
#include <utility>

#include "common/system_names.h"
#include "kova/state.h"
#include "platform/ipc/memory.h"

const QrnStateWords* _QrnTraceState = nullptr;

namespace kova::extapi16 {
namespace {

// QrnStateWords, placed so that its overlapping 32 bits can be stored at once.
struct SharedWords {
  std::uint16_t padding;
  std::atomic<std::uint16_t> traceState;
  std::atomic<std::uint32_t> monitor;  // process id in the low half, state in the high
};

static_assert(sizeof(SharedWords) - offsetof(SharedWords, traceState) == sizeof(QrnStateWords));
static_assert(std::endian::native == std::endian::little);

constexpr unsigned kStateShift = 16;

// A process that cannot reach the machine gets words of its own, which say that no monitor runs.
constinit SharedWords unshared{};

std::atomic<SharedWords*> attachedWords;

// The child of a fork inherits the pointer, but no hold on the block.
std::atomic<os::ProcessId> attachedProcess;

void publish(const SharedWords& words) {
  std::atomic_ref<const QrnStateWords*>{_QrnTraceState}.store(
      reinterpret_cast<const QrnStateWords*>(&words.traceState));
}

// Threads that race here each take a reference to the same block, which does no harm.
SharedWords* attach(os::ProcessId process) {
  Result<os::SharedBlock> block = os::SharedBlock::openOrCreate(kStateWordsName, sizeof(SharedWords));
  if (!block || block->bytes().size() < sizeof(SharedWords)) return nullptr;
  auto* words = reinterpret_cast<SharedWords*>(block->bytes().data());
  block->release();

  attachedWords = words;
  attachedProcess = process;
  publish(*words);
  return words;
}

SharedWords& sharedWords() {
  const os::ProcessId process = os::currentProcess();
  SharedWords* words = attachedProcess == process ? attachedWords.load() : attach(process);
  return words == nullptr ? unshared : *words;
}

// Before any client can read the pointer. It moves only in a process that reaches the machine at a later
// call: the child of a fork, which holds no block of its own until then, or one that could not at first.
[[maybe_unused]] const bool kPublishedAtLoad = [] {
  if (const SharedWords& words = sharedWords(); &words == &unshared) publish(unshared);
  return true;
}();

}  // namespace
}  // namespace kova::extapi16

using kova::extapi16::kStateShift;
using kova::extapi16::sharedWords;

int16_t _QrnPutTraceState(uint16_t state) {
  sharedWords().traceState = static_cast<kova::Byte>(state);
  return 0;
}

uint16_t _QrnGetTraceState() { return sharedWords().traceState; }

int16_t _QrnPutKovaPid(uint32_t processId) {
  sharedWords().monitor = processId;
  return 0;
}

uint32_t _QrnGetKovaPid() { return sharedWords().monitor; }

int16_t _QrnPutKovaState(uint16_t state) {
  std::atomic<uint32_t>& monitor = sharedWords().monitor;
  uint32_t before = monitor;
  while (!monitor.compare_exchange_weak(before, uint32_t{state} << kStateShift | static_cast<uint16_t>(before))) {
  }
  return 0;
}

uint16_t _QrnGetKovaState(uint32_t* cookie) {
  const uint32_t now = sharedWords().monitor;
  const uint32_t before = cookie == nullptr ? 0 : std::exchange(*cookie, now);
  return static_cast<uint16_t>(before == now || before == 0 ? now >> kStateShift : uint32_t{QRN_STATE_CHANGED});
}
