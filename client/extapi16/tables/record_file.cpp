#include "client/extapi16/tables/record_file.h"

namespace kova::tables {
namespace {

using filemgr::FileStatus;
using filemgr::Hold;
using filemgr::Seek;

// These two are of the manager's interface, though this manager never gives them.
constexpr FileStatus kNotExtended{32};
constexpr FileStatus kWithoutTransactions{36};

QrnResultDetail detailOf(FileStatus status) {
  if (status == kWithoutTransactions) return QRN_DETAIL_NONE;
  if (status == kNotExtended) return QRN_DETAIL_DISK_FULL;
  switch (status) {
    case FileStatus::ok:
    case FileStatus::truncated:
    case FileStatus::noTransaction: return QRN_DETAIL_NONE;
    case FileStatus::ioError:
    case FileStatus::fileNotFound:
    case FileStatus::fileBusy: return QRN_DETAIL_NOT_OPENED;
    case FileStatus::keyNotFound:
    case FileStatus::endOfFile:
    case FileStatus::badFileName: return QRN_DETAIL_NOT_FOUND;
    case FileStatus::diskFull: return QRN_DETAIL_DISK_FULL;
    case FileStatus::permissionDenied: return QRN_DETAIL_PERMISSION_DENIED;
    default: return QRN_DETAIL_FAILED;
  }
}

}  // namespace

void requireSuccess(FileStatus status, QrnResultClass fileClass) {
  require(status != FileStatus::unavailable, {QRN_CLASS_FILE_MANAGER, QRN_DETAIL_UNAVAILABLE});
  require(detailOf(status) == QRN_DETAIL_NONE, {fileClass, detailOf(status)});
}

void RecordFile::open(std::string path, filemgr::OpenMode mode) {
  path_ = std::move(path);
  requireSuccess(file_.open(path_, mode), class_);
}

RecordFile::Read RecordFile::get(ConstBytes key, Bytes buffer, Hold hold) {
  return checked(file_.read(key, buffer, hold), "QRN1474E");
}

RecordFile::Read RecordFile::getFrom(ConstBytes key, Bytes buffer, Hold hold) {
  return checked(file_.read(Seek::greaterOrEqual, key, buffer, hold), "QRN1486E");
}

RecordFile::Read RecordFile::getNext(Bytes buffer, Hold hold) {
  return checked(file_.readNext(buffer, hold), "QRN1484E");
}

void RecordFile::forEach(ConstBytes prefix, Bytes buffer, const std::function<void(Bytes)>& visit) {
  for (Read length = getFrom(prefix, buffer); length && asText(file_.key()).starts_with(asText(prefix));
       length = getNext(buffer)) {
    visit(buffer.first(*length));
  }
}

void RecordFile::insert(ConstBytes record) { check(file_.insert(record), "QRN1487E", "QRN1477E"); }
void RecordFile::update(ConstBytes record) { check(file_.update(record), "QRN1485E", "QRN1478E"); }

RecordFile::Read RecordFile::checked(const filemgr::Found& found, MessageId onFailure) {
  if (found.missing()) return std::nullopt;
  check(found.status, onFailure, onFailure);
  return found.record.size();
}

void RecordFile::check(FileStatus status, MessageId onFailure, MessageId onFullDisk) {
  const QrnResultDetail detail = detailOf(status);
  if (detail != QRN_DETAIL_NONE) log_.write(detail == QRN_DETAIL_DISK_FULL ? onFullDisk : onFailure, path_);
  requireSuccess(status, class_);
}

}  // namespace kova::tables
