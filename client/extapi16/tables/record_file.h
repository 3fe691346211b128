// A keyed file as the table utilities use it: whatever goes wrong is logged, and thrown as a Failure of
// the file's class. The calling thread only.
#pragma once

#include <optional>
#include <string>

#include "client/extapi16/tables/failure.h"
#include "client/extapi16/tables/log.h"

namespace kova::tables {

// Throws what a status of the record file manager means for a file of that class, unless it is a success.
void requireSuccess(filemgr::FileStatus status, QrnResultClass fileClass);

class RecordFile {
 public:
  // The length that was read; nothing when there is no such record.
  using Read = std::optional<std::size_t>;

  RecordFile(filemgr::ClientId client, Log& log, QrnResultClass fileClass)
      : file_(client), log_(log), class_(fileClass) {}

  void open(std::string path, filemgr::OpenMode mode);

  // Empty until the file is opened.
  [[nodiscard]] const std::string& path() const { return path_; }

  Read get(ConstBytes key, Bytes buffer, filemgr::Hold hold = filemgr::Hold::no);
  Read getFrom(ConstBytes key, Bytes buffer, filemgr::Hold hold = filemgr::Hold::no);
  Read getNext(Bytes buffer, filemgr::Hold hold = filemgr::Hold::no);

  // Calls `visit` with each record whose key begins with `prefix`. It may erase that record.
  void forEach(ConstBytes prefix, Bytes buffer, const std::function<void(Bytes record)>& visit);

  // Keeps others from adding a record with this key until the transaction ends.
  void holdKey(ConstBytes key) { requireSuccess(file_.holdKey(key), class_); }

  void insert(ConstBytes record);
  void update(ConstBytes record);

  // The log has already told of success by now, so a commit that fails must be logged too.
  void requireCommitted(filemgr::FileStatus status) { check(status, "QRN1485E", "QRN1478E"); }
  void erase() { requireSuccess(file_.erase(), class_); }

 private:
  Read checked(const filemgr::Found& found, MessageId onFailure);
  void check(filemgr::FileStatus status, MessageId onFailure, MessageId onFullDisk);

  filemgr::KeyedFile file_;
  Log& log_;
  QrnResultClass class_;
  std::string path_;
};

}  // namespace kova::tables
