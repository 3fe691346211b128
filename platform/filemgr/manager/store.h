// The committed records of one keyed file, which is one SQLite database. Any thread.
//
// The database uses a rollback journal, not a write-ahead log: the file alone then holds everything that was
// committed, so it can be copied, and one commit can span several files.
#pragma once

#include <compare>
#include <functional>
#include <mutex>

#include "platform/filemgr/manager/database.h"
#include "platform/filemgr/manager/keys.h"
#include "platform/files/use_mark.h"

namespace kova::filemgr {

// Tells files apart, whatever they are called.
struct FileId {
  std::uint64_t device;
  std::uint64_t inode;

  friend auto operator<=>(const FileId&, const FileId&) = default;
};

FileId identify(const std::string& path);

using RecordData = std::vector<Byte>;

struct Row {
  Entry entry;
  RecordData data;
};

// The committed records that a transaction has replaced or erased, and so must not see.
struct Mask {
  std::function<bool(RecordNumber)> hides;

  // The last run of hidden entries that a search walked, and the file's version then. Leaping over it
  // spares "find the first and erase it, until none is left" from taking quadratic time.
  Range run{};
  std::size_t runKey = 0;
  unsigned runVersion = 0;
};

class Store {
 public:
  static void create(const std::string& path, const Layout& layout, CreateMode mode);

  Store(std::string path, FileId id);

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] FileId id() const { return id_; }
  [[nodiscard]] const Layout& layout() const { return layout_; }
  [[nodiscard]] const std::vector<Key>& keys() const { return keys_; }

  // The first record in `range` of that key's index.
  std::optional<Row> find(std::size_t key, Range range, Mask* mask);
  std::optional<RecordData> fetch(RecordNumber number);

  // The highest number that any record has had.
  RecordNumber highestCommitted();

  // A number above all that this process has proposed or seen committed.
  RecordNumber proposeNumber();

 private:
  [[nodiscard]] RecordData checked(ConstBytes record) const;

  const std::string path_;
  const FileId id_;
  const os::UseMark mark_{path_};
  std::mutex mutex_;
  Database database_;
  const Layout layout_;
  const std::vector<Key> keys_;
  Statement fetch_;
  Statement highest_;
  std::vector<Statement> upward_;  // one for each key
  std::vector<Statement> downward_;
  RecordNumber proposed_ = 0;
};

// Changes to several files, made all at once or not at all.
class Commit {
 public:
  static constexpr std::size_t kMaxFiles = 11;  // SQLite attaches ten databases to the first

  // Every commit must name its files in the order of their ids, in which it locks them.
  explicit Commit(std::vector<const Store*> stores);

  // `file` is an index into the stores.
  void put(std::size_t file, RecordNumber number, ConstBytes record);
  void remove(std::size_t file, RecordNumber number);
  void finish();

 private:
  std::vector<const Store*> stores_;
  Database database_;
  std::vector<Statement> put_;
  std::vector<Statement> remove_;
};

}  // namespace kova::filemgr
