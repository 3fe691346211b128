// Keyed files and transactions, typed, over the record file manager's entries (link `keyedfile`).
// One thread at a time uses a KeyedFile or a Client. filemgr.h has the rules of transactions and holds.
#pragma once

#include <string_view>

#include "platform/filemgr/filemgr.h"

namespace kova::filemgr {

enum class Lengths : std::uint8_t { fixed, variable };
enum class EqualKeys : std::uint8_t { refused, admitted };

// Records that begin with their only key. With variable lengths, `recordLength` is the least.
Layout leadingKeyLayout(std::size_t keyLength, std::size_t recordLength, Lengths lengths,
                        EqualKeys equalKeys = EqualKeys::refused);

// What a status means, in words for a log or an error message.
std::string_view describe(FileStatus status);

// A party to transactions and holds that is not tied to a thread. Its end undoes what it has not committed.
class Client {
 public:
  Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client();

  [[nodiscard]] ClientId id() const { return id_; }

  // Any thread: makes the wait for a hold, now or later, end with `interrupted`.
  void interrupt() const;

 private:
  ClientId id_;
};

// Begins when it is made; undone at its end unless it was committed.
class Transaction {
 public:
  explicit Transaction(ClientId client = kCallingThread);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  // A commit that fails has changed nothing.
  [[nodiscard]] FileStatus commit();

 private:
  ClientId client_;
  FileStatus begun_;
};

enum class Seek : std::uint8_t { equal = 5, next, previous, greater, greaterOrEqual, less, lessOrEqual, first, last };
enum class Hold : bool { no, yes };

struct Found {
  FileStatus status;
  Bytes record;  // the part of the caller's buffer that was filled

  explicit operator bool() const { return status == FileStatus::ok; }

  // There is no such record, as opposed to a failure.
  [[nodiscard]] bool missing() const { return status == FileStatus::keyNotFound || status == FileStatus::endOfFile; }
};

// An open file with one position in it.
class KeyedFile {
 public:
  explicit KeyedFile(ClientId client = kCallingThread) : client_(client) {}
  KeyedFile(const KeyedFile&) = delete;
  KeyedFile& operator=(const KeyedFile&) = delete;
  ~KeyedFile() { close(); }

  [[nodiscard]] static FileStatus create(std::string_view path, const Layout& layout,
                                         CreateMode mode = CreateMode::keepExisting);

  [[nodiscard]] FileStatus open(std::string_view path, OpenMode mode = OpenMode::normal);

  // Opens the file that `other` has open, in its mode, without going to the disk.
  [[nodiscard]] FileStatus openAgain(const KeyedFile& other);

  FileStatus close();
  [[nodiscard]] bool isOpen() const { return position_.handle != 0; }

  [[nodiscard]] FileStatus getLayout(Layout& layout);

  // Chooses the key that the calls below go by; at first it is key 0.
  void useKey(int number) { keyNumber_ = static_cast<std::int16_t>(number); }

  // A `key` that is too short counts as filled with zero bytes.
  [[nodiscard]] Found read(Seek seek, ConstBytes key, Bytes buffer, Hold hold = Hold::no);
  [[nodiscard]] Found read(ConstBytes key, Bytes buffer, Hold hold = Hold::no) {
    return read(Seek::equal, key, buffer, hold);
  }
  [[nodiscard]] Found readFirst(Bytes buffer, Hold hold = Hold::no) { return read(Seek::first, {}, buffer, hold); }
  [[nodiscard]] Found readNext(Bytes buffer, Hold hold = Hold::no) { return read(Seek::next, {}, buffer, hold); }

  // The key of the record last read, followed by zero bytes.
  [[nodiscard]] ConstBytes key() const { return key_; }

  // Records are numbered upward from 1 as they are inserted, and keep their numbers. 0: no current record.
  [[nodiscard]] std::uint32_t number();
  [[nodiscard]] Found readByNumber(std::uint32_t number, Bytes buffer, Hold hold = Hold::no);

  [[nodiscard]] FileStatus insert(ConstBytes record);

  // These work on the record last read, inserted or updated.
  [[nodiscard]] FileStatus update(ConstBytes record);
  [[nodiscard]] FileStatus erase();

  void release();

  // Makes "look for this key, then insert it" safe among clients that all do so, where equal keys are admitted.
  [[nodiscard]] FileStatus holdKey(ConstBytes key);

 private:
  Found get(Operation operation, Bytes buffer, Hold hold);
  FileStatus call(Operation operation, ConstBytes data = {});

  ClientId client_;
  std::int16_t keyNumber_ = 0;
  PositionBlock position_{};
  std::array<Byte, kMaxKeyLength> key_{};
};

}  // namespace kova::filemgr
