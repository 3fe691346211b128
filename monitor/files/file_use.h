// One task's dealings with one file: the record it holds, its browses, and whether it has changed anything.
// The task's own thread only. Conditions are thrown as Refused, but for NOTFND and ENDFILE from a search.
#pragma once

#include <map>
#include <memory>

#include "monitor/files/installed_files.h"

namespace kova::monitor {

// Which record a command asks for.
struct Search {
  std::string key;           // the start of it, when generic
  std::uint32_t number = 0;  // the record number or byte address, for a file that goes by those
  bool generic = false;
  bool orNext = false;
};

struct FileRecord {
  ConstBytes data;  // good until the task's next file command
  std::string key;
  std::uint32_t number;  // as in Search
  bool equalKeyFollows;  // on an alternate index
};

class FileUse {
 public:
  // `buffer` takes the longest record.
  FileUse(Task& task, InstalledFiles& files, Name<8> name, filemgr::ClientId client, Bytes buffer);
  FileUse(const FileUse&) = delete;
  FileUse& operator=(const FileUse&) = delete;
  ~FileUse();

  [[nodiscard]] const DataSet& dataSet() const { return *dataSet_; }
  [[nodiscard]] bool hasChanges() const { return changed_; }
  [[nodiscard]] bool isIdle() const { return !changed_ && !held_ && browses_.empty(); }

  std::optional<FileRecord> read(const Search& search);

  // Gives up the record held before. Among equal keys, it takes the one that a browse has just read.
  std::optional<FileRecord> readForUpdate(const Search& search);

  // Returns the byte address of an entry-sequenced record.
  std::uint32_t write(const Search& id, ConstBytes record);

  void rewrite(ConstBytes record);
  void eraseHeld();
  void unlock() { held_.reset(); }

  // Returns how many records that was.
  std::size_t erase(const Search& search);

  // False when no record is there. A key of all 0xFF bytes is the end of the file.
  bool startBrowse(std::uint16_t id, const Search& search);
  bool resetBrowse(std::uint16_t id, const Search& search);
  std::optional<FileRecord> step(std::uint16_t id, filemgr::Seek direction);
  void endBrowse(std::uint16_t id);

 private:
  using Cursor = std::unique_ptr<filemgr::KeyedFile>;

  struct Browse {
    Cursor cursor;
    std::uint32_t place = 0;             // the file manager's number of the record that it stands on; 0: the end
    std::optional<filemgr::Seek> going;  // none before the first read
  };

  Cursor newCursor();
  std::optional<ConstBytes> checked(const filemgr::Found& found);
  std::optional<ConstBytes> locate(filemgr::KeyedFile& cursor, const Search& search, filemgr::Hold hold);
  std::optional<ConstBytes> locateKey(filemgr::KeyedFile& cursor, const Search& search, filemgr::Hold hold);
  std::optional<ConstBytes> hold(filemgr::KeyedFile& cursor, const Search& search);
  FileRecord recordAt(filemgr::KeyedFile& cursor, ConstBytes stored);
  bool equalKeyFollows(std::uint32_t place, const std::string& key);
  void refuseEqualDefinition(filemgr::KeyedFile& cursor, ConstBytes record);
  void noteChange(filemgr::FileStatus status);
  std::optional<Browse> browseFrom(const Search& search);
  Browse& browse(std::uint16_t id);

  Task& task_;
  InstalledFiles& files_;
  std::shared_ptr<const DataSet> dataSet_;
  filemgr::ClientId client_;
  Bytes buffer_;
  Cursor held_;
  std::uint32_t heldNumber_ = 0;
  std::map<std::uint16_t, Browse> browses_;
  bool changed_ = false;
};

}  // namespace kova::monitor
