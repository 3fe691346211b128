/*
 * Keeps keyed files as SQLite databases, with one row per record and one indexed column per key.
 * Store::create builds a new file, a Store reads committed records, and a Commit writes the
 * changes to one or more files in a single transaction. Reads share the store's prepared
 * statements and so take its mutex, while a Commit works over a connection of its own. Record
 * numbers are proposed in memory first and reach the file only with a commit.
 */
#include "platform/filemgr/manager/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/filemgr/manager/refusal.h"

namespace kova::filemgr {
namespace {

constexpr std::int64_t kApplicationId = 0x4B4F5641;  // "KOVA"

// Small caches keep memory flat however large a file or a transaction is; the kernel has the pages anyway.
constexpr std::string_view kCacheSize = "cache_size = -512";

std::string columnOf(std::size_t key) { return "key" + std::to_string(key); }

// Does without a journal, since a draft that fails is deleted whole. AUTOINCREMENT makes SQLite
// remember the highest number ever used, so a deleted record's number does not return. Commit::put
// relies on the column order: number, keys, data.
void writeEmptyFile(const std::string& path, const Layout& layout) {
  std::string columns;
  std::string indexes;
  for (std::size_t key = 0; key < layout.file.keyCount; ++key) {
    const std::string column = columnOf(key);
    columns += column + " BLOB, ";
    indexes += "CREATE INDEX by_" + column + " ON records(" + column + ");";
  }
  Database database(path);
  database.execute(
      "PRAGMA journal_mode = OFF; BEGIN; PRAGMA application_id = " + std::to_string(kApplicationId) +
      "; CREATE TABLE layout(bytes BLOB); CREATE TABLE records(number INTEGER PRIMARY KEY AUTOINCREMENT, " + columns +
      "data BLOB);" + indexes);
  Statement insert = database.prepare("INSERT INTO layout VALUES(?)");
  Statement::Run(insert).bind(bytesOf(layout)).step();
  database.execute("COMMIT");
}

Layout layoutIn(Database& database) {
  // Asked first, so that a database of another kind is refused before its missing layout table is
  // queried.
  require(database.queryNumber("PRAGMA application_id") == kApplicationId, FileStatus::notKeyedFile);
  Statement select = database.prepare("SELECT bytes FROM layout");
  Statement::Run run(select);
  require(run.step() && run.bytes(0).size() == sizeof(Layout), FileStatus::notKeyedFile);
  return *recordIn<Layout>(run.bytes(0));
}

// The mask remembers a run of hidden entries. If all from 10 to 50 were hidden, a search from 20
// may go on from 50, provided that key, direction and database version are the same.
bool canLeap(const Mask& mask, std::size_t key, const Range& range, unsigned version) {
  const Range& run = mask.run;
  return !run.to.empty() && mask.runKey == key && mask.runVersion == version && run.direction == range.direction &&
         !range.precedes(range.from, run.from) && range.precedes(range.from, run.to);
}

}  // namespace

FileId identify(const std::string& path) {
  struct stat status {};
  // Follows symbolic links, so different names of one file give the same id.
  requireSuccess(::stat(path.c_str(), &status) == 0);
  require(S_ISREG(status.st_mode), FileStatus::notKeyedFile);
  return {status.st_dev, status.st_ino};
}

// The file is made under another name, so that nobody meets half of it.
void Store::create(const std::string& path, const Layout& layout, CreateMode mode) {
  // Called only for its refusal of a bad layout, before anything is written.
  keysOf(layout);
  // An early answer only; RENAME_NOREPLACE settles it if the name is taken in the meantime.
  require(mode == CreateMode::replace || ::access(path.c_str(), F_OK) != 0, FileStatus::fileExists);
  // The thread's id keeps apart the drafts of those who create the same file at once.
  const std::string draft = path + ".new" + std::to_string(::gettid());
  const int descriptor = ::open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  requireSuccess(descriptor >= 0);
  ::close(descriptor);
  try {
    writeEmptyFile(draft, layout);
    // A journal that a killed writer left belongs to the file that was here before.
    ::unlink((path + std::string(os::kJournalSuffix)).c_str());
    const unsigned flags = mode == CreateMode::replace ? 0 : RENAME_NOREPLACE;
    requireSuccess(::renameat2(AT_FDCWD, draft.c_str(), AT_FDCWD, path.c_str(), flags) == 0);
  } catch (...) {
    ::unlink(draft.c_str());
    throw;
  }
}

Store::Store(std::string path, FileId id)
    : path_(std::move(path)),
      id_(id),
      database_(path_),
      layout_(layoutIn(database_)),
      keys_(keysOf(layout_)),
      fetch_(database_.prepare("SELECT data FROM records WHERE number = ?")),
      highest_(database_.prepare("SELECT seq FROM sqlite_sequence")) {
  database_.execute("PRAGMA " + std::string(kCacheSize));
  for (std::size_t key = 0; key < keys_.size(); ++key) {
    const std::string column = columnOf(key);
    const std::string select = "SELECT " + column + ", data FROM records WHERE " + column;
    // Both statements take `from` first and `to` second. The strict comparisons leave out both
    // ends, and also null keys, which are stored as NULL.
    upward_.push_back(database_.prepare(select + " > ? AND " + column + " < ? ORDER BY 1"));
    downward_.push_back(database_.prepare(select + " < ? AND " + column + " > ? ORDER BY 1 DESC"));
  }
  // Called for its effect on proposed_, so that new numbers follow those in the file.
  highestCommitted();
}

// Returns the first entry in the range that the mask does not hide. On the way it records the
// hidden entries it passed as a run, for later searches to leap over.
std::optional<Row> Store::find(std::size_t key, Range range, Mask* mask) {
  const std::lock_guard lock(mutex_);
  Statement& search = (range.direction == Direction::up ? upward_ : downward_)[key];
  std::optional<Statement::Run> run;
  const auto restart = [&] { run.emplace(search).bind(asBytes(range.from)).bind(asBytes(range.to)); };
  Entry runStart = range.from;
  restart();
  while (run->step()) {
    Entry entry(asText(run->bytes(0)));
    // An entry of another length, or one not beyond the start, means a damaged file.
    require(entry.size() == range.from.size() && range.precedes(range.from, entry), FileStatus::ioError);
    if (mask == nullptr || !mask->hides(numberIn(entry))) return Row{std::move(entry), checked(run->bytes(1))};
    if (canLeap(*mask, key, range, database_.version())) {
      // Keeps the run's old start, so that further hidden entries lengthen the run instead of
      // beginning another.
      runStart = mask->run.from;
      // canLeap now fails until the run grows, so the search cannot leap to the same place again.
      range.from = mask->run.to;
      restart();
    } else {
      mask->run = {range.direction, runStart, std::move(entry)};
      mask->runKey = key;
      mask->runVersion = database_.version();
    }
  }
  return std::nullopt;
}

std::optional<RecordData> Store::fetch(RecordNumber number) {
  const std::lock_guard lock(mutex_);
  Statement::Run run(fetch_);
  if (!run.bind(number).step()) return std::nullopt;
  return checked(run.bytes(0));
}

RecordNumber Store::highestCommitted() {
  const std::lock_guard lock(mutex_);
  Statement::Run run(highest_);
  // There is no row until the first record is inserted, hence 0.
  const RecordNumber highest = run.step() ? static_cast<RecordNumber>(run.number(0)) : 0;
  // Never lowered, or numbers proposed but not yet committed would be given out twice.
  proposed_ = std::max(proposed_, highest);
  return highest;
}

RecordNumber Store::proposeNumber() {
  const std::lock_guard lock(mutex_);
  // The last number given is 0xFFFFFFFE; the one above it serves as an end of ranges.
  require(proposed_ < kHighestNumber - 1, FileStatus::diskFull);
  return ++proposed_;
}

RecordData Store::checked(ConstBytes record) const {
  require(admitsLength(layout_, record.size()), FileStatus::ioError);
  return {record.begin(), record.end()};
}

// Needs at least one store. The first file is the main database and the others are attached to it,
// so one BEGIN and one COMMIT cover them all.
Commit::Commit(std::vector<const Store*> stores) : stores_(std::move(stores)), database_(stores_.front()->path()) {
  for (std::size_t file = 0; file < stores_.size(); ++file) {
    const Store& store = *stores_[file];
    // The changes were worked out against the file that was opened, not one that has taken its name since.
    require(identify(store.path()) == store.id(), FileStatus::ioError);
    const std::string name = file == 0 ? "main" : "file" + std::to_string(file);
    if (file != 0) {
      Statement attach = database_.prepare("ATTACH ? AS " + name);
      Statement::Run(attach).bindText(store.path()).step();
    }
    database_.execute("PRAGMA " + name + "." + std::string(kCacheSize));
    // For the number and the data; each key adds one.
    std::string parameters = "?, ?";
    for (std::size_t key = 0; key < store.keys().size(); ++key) parameters += ", ?";
    put_.push_back(database_.prepare("REPLACE INTO " + name + ".records VALUES(" + parameters + ")"));
    remove_.push_back(database_.prepare("DELETE FROM " + name + ".records WHERE number = ?"));
  }
  // Takes the write locks now, so a rival writer is met before the first change and not halfway
  // through.
  database_.execute("BEGIN IMMEDIATE");
}

void Commit::put(std::size_t file, RecordNumber number, ConstBytes record) {
  // Gathered before binding, so the bytes stay alive until the statement has run.
  std::vector<std::optional<Entry>> entries;
  for (const Key& key : stores_[file]->keys()) entries.push_back(key.entryOf(record, number));
  Statement::Run run(put_[file]);
  run.bind(number);
  // A null key leaves its column NULL, and the record is then not found by that key.
  for (const auto& entry : entries) entry ? run.bind(asBytes(*entry)) : run.bindNull();
  run.bind(record).step();
}

void Commit::remove(std::size_t file, RecordNumber number) { Statement::Run(remove_[file]).bind(number).step(); }

void Commit::finish() { database_.execute("COMMIT"); }

}  // namespace kova::filemgr
