// The manager's two entries: they check the caller's blocks and buffers, and pick the operation.
#include <filesystem>

#include "platform/base/text.h"
#include "platform/filemgr/manager/refusal.h"
#include "platform/filemgr/manager/registry.h"
#include "platform/files/paths.h"

namespace kova::filemgr {
namespace {

// Relies on the operations from getEqual to getLast being numbered without a gap for anything
// else; getByNumber stands apart.
constexpr bool isGet(Operation operation) {
  return (operation >= Operation::getEqual && operation <= Operation::getLast) || operation == Operation::getByNumber;
}

// Serves a single call: run() picks the method by the operation, the methods read their input from
// the caller's blocks and write the answers back there. A refusal leaves as an exception for
// serve() to turn into a status, so reaching the end of run() means ok. Only get() returns
// statuses of its own.
class Request {
 public:
  Request(FileCtlBlock& block, PositionBlock* position) : block_(block), position_(position) {}

  FileStatus run() {
    const Operation operation = block_.operation;
    // A read with a hold is coded as the plain read plus kWithHold, so taking that off lets one
    // get() serve both.
    const auto withoutHold = static_cast<Operation>(static_cast<int>(operation) - kWithHold);
    if (isGet(operation)) return get(operation, false);
    if (isGet(withoutHold)) return get(withoutHold, true);
    switch (operation) {
      case Operation::create: create(); break;
      case Operation::open: open(); break;
      case Operation::openAgain: openAgain(); break;
      case Operation::close: close(); break;
      case Operation::beginTransaction: party()->begin(); break;
      case Operation::endTransaction: partyInTransaction()->commit(); break;
      case Operation::abortTransaction: partyInTransaction()->abort(); break;
      case Operation::reset: reset(); break;
      case Operation::newClient: block_.client = registry_.newClient(); break;
      case Operation::interrupt: party()->interrupt(); break;
      case Operation::release: party()->releaseRead(position().handle); break;
      case Operation::getLayout: give(cursor()->store()->layout()); break;
      case Operation::holdKey: holdKey(); break;
      case Operation::insert:
      case Operation::update:
      case Operation::erase:
      case Operation::getNumber: useCurrentRecord(operation); break;
      default: return FileStatus::badOperation;
    }
    return FileStatus::ok;
  }

 private:
  void create() {
    // `keyNumber` carries the mode here, not a key. Any value but `replace` keeps an existing
    // file.
    const bool replace = block_.keyNumber == static_cast<int>(CreateMode::replace);
    Store::create(path(), dataAs<Layout>(), replace ? CreateMode::replace : CreateMode::keepExisting);
  }

  void open() {
    // Only the low byte counts as the mode: 254 and -2 both read as -2.
    const bool readOnly = static_cast<std::int8_t>(block_.keyNumber) == static_cast<int>(OpenMode::readOnly);
    // Taken before the file is opened: without a position block the call is refused here, rather
    // than after an opening whose handle could not be returned.
    Le32& handle = position().handle;
    handle = registry_.open(registry_.store(path()), readOnly ? OpenMode::readOnly : OpenMode::normal, party());
  }

  void openAgain() {
    // The other position block arrives in the data buffer. The new opening shares its store and
    // mode but starts with a position of its own.
    const auto other = registry_.cursor(dataAs<PositionBlock>().handle);
    Le32& handle = position().handle;
    handle = registry_.open(other->store(), other->mode(), party());
  }

  void close() {
    // The caller's block is cleared first, so it no longer names the opening even if the registry
    // refuses; the saved handle serves the two steps after.
    const Handle handle = std::exchange(position().handle, 0);
    registry_.close(handle);
    party()->releaseRead(handle);
  }

  void reset() {
    registry_.closeFilesOf(party());
    // The calling thread's own party is only aborted, while a client made by newClient is ended.
    block_.client == kCallingThread ? party()->abort() : registry_.endClient(block_.client);
  }

  // Key number and buffers are checked before the seek, so a bad one is refused without moving the
  // position. The lock lasts until the record is copied out, because record() is a view of the
  // cursor's own bytes.
  FileStatus get(Operation seek, bool withHold) {
    const auto file = cursor();
    const std::lock_guard lock(file->mutex);
    const std::size_t key = keyNumber(*file);
    const Bytes value = keyBuffer(*file);
    const Bytes buffer = data();
    if (seek == Operation::getByNumber) {
      // The wanted number comes in the same buffer that the record later overwrites.
      if (!file->getByNumber(*party(), dataAs<Le32>(), key, withHold)) return FileStatus::badRecordNumber;
    } else if (!file->get(*party(), seek, key, asText(value), withHold)) {
      // Any other seek that finds nothing has run off the end of the index in its direction.
      return seek == Operation::getEqual ? FileStatus::keyNotFound : FileStatus::endOfFile;
    }
    // The key found goes back to the caller, also after a read by number.
    copyBytes(value, asBytes(file->store()->keys()[key].valueOf(file->record())));
    block_.dataLength = static_cast<std::uint16_t>(copyBytes(buffer, file->record()));
    // Truncation still moves the position: with a buffer of 80 and a record of 100, the caller
    // gets 80 bytes and `truncated`, and getNext goes on to the following record.
    return buffer.size() < file->record().size() ? FileStatus::truncated : FileStatus::ok;
  }

  void useCurrentRecord(Operation operation) {
    const auto file = cursor();
    const std::lock_guard lock(file->mutex);
    switch (operation) {
      // An insert needs no current record, but it moves the cursor and so takes the same lock.
      case Operation::insert: return file->insert(*party(), keyNumber(*file), data());
      case Operation::update: return file->update(*party(), data());
      case Operation::erase: return file->erase(*party());
      default: return give(Le32(file->number()));
    }
  }

  void holdKey() {
    const auto file = cursor();
    // The hold is named as in Cursor::claimKeys, by file, key and value. That method takes none
    // where equal keys are admitted, so there the callers must ask for it themselves.
    partyInTransaction()->keep(keyHold(file->store()->id(), keyNumber(*file), asText(keyBuffer(*file))));
  }

  std::shared_ptr<Party> party() { return registry_.party(block_.client); }

  std::shared_ptr<Party> partyInTransaction() {
    auto client = party();
    require(client->inTransaction(), FileStatus::noTransaction);
    return client;
  }

  // Checked only when an operation needs it, so beginning or ending a transaction works without a
  // position block.
  PositionBlock& position() {
    require(position_ != nullptr, FileStatus::badPositionBlock);
    return *position_;
  }

  // The shared pointer keeps the opening alive for this call, even if another thread closes it
  // meanwhile.
  std::shared_ptr<Cursor> cursor() { return registry_.cursor(position().handle); }

  // Absolute, so that it names the same file at the commit.
  [[nodiscard]] std::string path() const {
    const std::string_view name = trimmed(upTo(asText(block_.key.reach()), '\0'));
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(os::hostPath(name), error);
    require(!name.empty() && !error, FileStatus::badFileName);
    return path;
  }

  [[nodiscard]] std::size_t keyNumber(const Cursor& file) const {
    // Cursor indexes the keys without a check of its own, so this is the guard: with two keys, 0
    // and 1 pass, -1 and 2 do not.
    require(block_.keyNumber >= 0 && block_.keyNumber < std::ssize(file.store()->keys()), FileStatus::badKeyNumber);
    return static_cast<std::size_t>(block_.keyNumber);
  }

  [[nodiscard]] Bytes keyBuffer(const Cursor& file) const {
    // The full key length must be there, even for a shorter value, since a read also writes the
    // found key back.
    const auto buffer = block_.key.resolve(file.store()->keys()[keyNumber(file)].length());
    require(buffer.has_value(), FileStatus::badKeyBuffer);
    return *buffer;
  }

  [[nodiscard]] Bytes data() const {
    // With length 0 the data pointer is not looked at, so it may be left unset.
    if (block_.dataLength == 0) return {};
    const auto buffer = block_.data.resolve(block_.dataLength);
    require(buffer.has_value(), FileStatus::badDataBuffer);
    return *buffer;
  }

  // Refers to the caller's buffer itself, not a copy, which is how give() delivers its answer.
  template <Record T>
  [[nodiscard]] T& dataAs() const {
    T* record = recordIn<T>(data());
    require(record != nullptr, FileStatus::badDataBuffer);
    return *record;
  }

  template <Record T>
  void give(const T& answer) {
    dataAs<T>() = answer;
    block_.dataLength = sizeof(T);
  }

  // Fetched while serve() is inside its `try`, so a refusal at that point still becomes a status.
  Registry& registry_ = Registry::ofThisProcess();
  FileCtlBlock& block_;
  PositionBlock* position_;
};

// No exception gets past this function: refusals and lack of memory become statuses, and anything
// else ends the process, because of `noexcept`.
FileStatus serve(FileCtlBlock* block, PositionBlock* position) noexcept {
  if (block == nullptr) return FileStatus::badOperation;
  try {
    return Request(*block, position).run();
  } catch (const Refusal& refusal) {
    return refusal.status;
  } catch (const std::bad_alloc&) {
    return FileStatus::outOfMemory;
  }
}

}  // namespace
}  // namespace kova::filemgr

std::uint32_t _KOVA_FILE_MANAGER(kova::filemgr::FileCtlBlock* block) {
  // The block must be tested before its position is read; serve() then answers a null block with
  // `badOperation`.
  return _KOVA_FILE_MANAGER2(block, block != nullptr ? block->position.get() : nullptr);
}

std::uint16_t _KOVA_FILE_MANAGER2(kova::filemgr::FileCtlBlock* block, kova::filemgr::PositionBlock* position) {
  return static_cast<std::uint16_t>(kova::filemgr::serve(block, position));
}
