// An open file as its definition presents it to programs. It does not change once open, so any thread.
//
// A record of a relative-record or entry-sequenced file is stored behind a prefix that holds key 0: the record
// number, or a constant, so that the records stand in the order of insertion. The relative byte address of an
// entry-sequenced record counts the records inserted before it.
#pragma once

#include <string>
#include <vector>

#include "common/resdefs/file_definition.h"
#include "platform/filemgr/keyed_file.h"

namespace kova::monitor {

// What a program names a record by.
enum class RecordId : std::uint8_t { key, recordNumber, byteAddress };

std::size_t prefixLength(resdefs::Organisation organisation);

// Without the prefix.
std::size_t maxRecordLengthOf(const resdefs::FileDefinition& definition);

class DataSet {
 public:
  // `base` is the definition of the data file: an alternate index's base, else the same one.
  DataSet(const resdefs::FileDefinition& definition, const resdefs::FileDefinition& base);

  // Creates a data file that is missing.
  [[nodiscard]] filemgr::FileStatus open();

  // Erases every record, unless one is held.
  [[nodiscard]] filemgr::FileStatus empty() const;

  // Gives `cursor` a position of its own in the file, on this definition's key.
  [[nodiscard]] filemgr::FileStatus openCursor(filemgr::KeyedFile& cursor) const;

  [[nodiscard]] Name<8> name() const { return name_; }
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] RecordId recordId() const;
  [[nodiscard]] std::size_t keyLength() const { return keyLength_; }
  [[nodiscard]] bool isReadOnly() const { return readOnly_; }
  [[nodiscard]] bool isEntrySequenced() const { return organisation_ == resdefs::Organisation::entrySequenced; }
  [[nodiscard]] bool isAlternate() const { return keyNumber_ != 0; }
  [[nodiscard]] bool holdsDefinitions() const { return name_ == resdefs::kDataSetName; }

  [[nodiscard]] std::size_t maxRecordLength() const { return maxRecordLength_; }
  [[nodiscard]] bool admitsLength(std::size_t length) const { return length != 0 && length <= maxRecordLength_; }

  // Between what the file stores and what programs see.
  [[nodiscard]] ConstBytes dataIn(ConstBytes stored) const { return slice(stored, prefixLength(organisation_)); }
  [[nodiscard]] std::vector<Byte> stored(ConstBytes record, std::uint32_t recordNumber) const;
  [[nodiscard]] std::string keyIn(ConstBytes stored) const;

 private:
  [[nodiscard]] bool findKey(const filemgr::Layout& layout);

  Name<8> name_;
  std::string path_;
  resdefs::Organisation organisation_;  // of the data file
  bool readOnly_;
  int keyNumber_;
  std::size_t maxRecordLength_;
  filemgr::Layout definedLayout_;
  filemgr::KeyedFile file_;
  std::vector<filemgr::KeySegment> key_;
  std::size_t keyLength_ = 0;
};

}  // namespace kova::monitor
