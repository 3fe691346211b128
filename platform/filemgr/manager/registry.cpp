/*
 * Keeps the process's clients, open files and shared stores in maps under one mutex, and gives out
 * ids for them. A call without an explicit client gets one bound to its thread, made at first use
 * and ended when the thread ends. Stores are remembered weakly, so one lasts only as long as
 * something else uses it.
 */
#include "platform/filemgr/manager/registry.h"

#include <pthread.h>

#include <utility>

#include "platform/filemgr/manager/refusal.h"

namespace kova::filemgr {
namespace {

// Counts on from `last`, past 0 and the ids still in use when it wraps.
template <class Map>
std::uint32_t nextId(std::uint32_t& last, const Map& inUse) {
  // After 0xFFFFFFFF the counter wraps to 0, which is skipped, and goes on from 1 to the first id
  // not in use.
  do {
    ++last;
  } while (last == 0 || inUse.contains(last));
  return last;
}

struct ThreadClient {
  Registry* registry = nullptr;
  ClientId id = 0;

  ~ThreadClient() {
    // In a forked child the pointer still names the parent's registry, so the parent's client is
    // not ended there.
    if (std::exchange(registry, nullptr) == &Registry::ofThisProcess()) Registry::ofThisProcess().endClient(id);
  }
};

thread_local ThreadClient threadClient;

}  // namespace

// No registry is ever destroyed: threads may still call while the process ends, and a child must not touch
// its parent's connections.
Registry& Registry::ofThisProcess() {
  static Registry* current = [] {
    ::pthread_atfork(nullptr, nullptr, [] {
      // Runs in the child after a fork, where a mutex copied from the parent might be locked for
      // ever.
      auto own = std::make_unique<Registry>();
      own->inherited_ = current;
      current = own.release();
    });
    return std::make_unique<Registry>().release();
  }();
  return *current;
}

ClientId Registry::newClient() {
  const std::lock_guard lock(mutex_);
  const ClientId client = nextId(lastClient_, parties_);
  parties_[client] = std::make_shared<Party>(holds_);
  return client;
}

std::shared_ptr<Party> Registry::party(ClientId client) {
  if (client == kCallingThread) {
    // Also true after a fork, which gives the child's thread a client of its own. newClient locks
    // mutex_ itself, so this comes before the lock below.
    if (threadClient.registry != this) threadClient.id = newClient();
    threadClient.registry = this;
    client = threadClient.id;
  }
  const std::lock_guard lock(mutex_);
  const auto found = parties_.find(client);
  require(found != parties_.end(), FileStatus::badClient);
  return found->second;
}

void Registry::endClient(ClientId client) {
  // Undoes the open transaction and ends the holds before the client is forgotten, and outside
  // mutex_.
  party(client)->abort();
  const std::lock_guard lock(mutex_);
  parties_.erase(client);
}

std::shared_ptr<Store> Registry::store(const std::string& path) {
  const FileId id = identify(path);
  {
    const std::lock_guard lock(mutex_);
    std::erase_if(stores_, [](const auto& known) { return known.second.expired(); });
    // The same file under another name gets a store of its own, since a Store works by its path.
    if (auto known = stores_[id].lock(); known && known->path() == path) return known;
  }
  // Opening may have to wait for a commit, which must not hold up the other files.
  auto store = std::make_shared<Store>(path, id);
  const std::lock_guard lock(mutex_);
  // Two threads may both have opened the file; both stores work, and the later one is remembered.
  stores_[id] = store;
  return store;
}

Handle Registry::open(std::shared_ptr<Store> store, OpenMode mode, std::weak_ptr<Party> opener) {
  const std::lock_guard lock(mutex_);
  const Handle handle = nextId(lastHandle_, openings_);
  openings_[handle] = {std::make_shared<Cursor>(handle, std::move(store), mode), std::move(opener)};
  return handle;
}

std::shared_ptr<Cursor> Registry::cursor(Handle handle) {
  const std::lock_guard lock(mutex_);
  const auto found = openings_.find(handle);
  require(found != openings_.end(), FileStatus::notOpen);
  return found->second.cursor;
}

void Registry::close(Handle handle) {
  const std::lock_guard lock(mutex_);
  require(openings_.erase(handle) != 0, FileStatus::notOpen);
}

void Registry::closeFilesOf(const std::shared_ptr<Party>& opener) {
  const std::lock_guard lock(mutex_);
  // Files whose opener is already gone do not match, and stay open.
  std::erase_if(openings_, [&](const auto& opening) { return opening.second.opener.lock() == opener; });
}

}  // namespace kova::filemgr
