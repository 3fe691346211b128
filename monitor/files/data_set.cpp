/*
 * Opens a keyed file under one definition and translates between its stored records and those that
 * programs see. Construction only works out the path, key number and lengths. open then takes the
 * layout from the file itself and fills key_ and keyLength_, so keyLength and keyIn depend on its
 * success. Cursors share the opened file.
 */
#include "monitor/files/data_set.h"

#include "monitor/core/definitions.h"
#include "platform/files/paths.h"
#include "platform/process/process.h"

namespace kova::monitor {
namespace {

using filemgr::FileStatus;
using resdefs::FileDefinition;
using resdefs::Organisation;

// The modules that open these files themselves go by the same variables.
struct MovableFile {
  Name<8> name;
  std::string_view directoryVariable;
};
constexpr MovableFile kMovableFiles[] = {{"QRNMSFSC", "BMSMAP"}, {"QRNMGFMG", "KOVATEXT"}};

// The definitions' own file comes first, then a directory from the environment, and last the
// defined path, which also serves a movable file whose variable is not set.
std::string pathOf(const FileDefinition& file) {
  const Name<8> name(file.key.name);
  if (name == resdefs::kDataSetName) return definitionsPath();
  for (const MovableFile& movable : kMovableFiles) {
    const auto directory = movable.name == name ? os::environmentValue(movable.directoryVariable) : std::nullopt;
    if (directory) return os::hostPath(*directory + '/' + std::string(name.text()) + ".BTR");
  }
  return os::definedPath(file.path.text());
}

}  // namespace

std::size_t prefixLength(Organisation organisation) {
  switch (organisation) {
    case Organisation::entrySequenced: return FileDefinition::kEntrySequencedPrefix;
    case Organisation::relativeRecord: return FileDefinition::kRelativeRecordPrefix;
    default: return 0;
  }
}

std::size_t maxRecordLengthOf(const FileDefinition& definition) {
  const std::size_t prefix = prefixLength(definition.organisation);
  // The prefix takes part in the maximum so that the unsigned subtraction cannot wrap. Lengths of
  // 80 and 60 with a prefix of 4 give 76; two lengths of 0 give 0, and admitsLength then refuses
  // every record.
  return std::max<std::size_t>({definition.maxRecordLength, definition.spec.recordLength, prefix}) - prefix;
}

// An alternate index supplies its name, open mode and key number, but the path, organisation and
// lengths are the base's. Other definitions use key 0, which isAlternate relies on.
DataSet::DataSet(const FileDefinition& definition, const FileDefinition& base)
    : name_(definition.key.name),
      path_(pathOf(base)),
      organisation_(base.organisation),
      readOnly_(definition.openMode == resdefs::OpenMode::readOnly),
      keyNumber_(definition.organisation == Organisation::alternateIndex ? definition.baseKeyNumber.value() : 0),
      maxRecordLength_(maxRecordLengthOf(base)),
      definedLayout_{base.spec, base.segments} {}

FileStatus DataSet::open() {
  const auto mode = readOnly_ ? filemgr::OpenMode::readOnly : filemgr::OpenMode::normal;
  FileStatus status = file_.open(path_, mode);
  if (status == FileStatus::fileNotFound && !readOnly_) {
    status = filemgr::KeyedFile::create(path_, definedLayout_);
    // fileExists means that the file has appeared since the first attempt, so it is opened like
    // one just created.
    if (status == FileStatus::ok || status == FileStatus::fileExists) status = file_.open(path_, mode);
  }
  // A file keeps the keys that it was created with, whatever has become of its definition.
  filemgr::Layout layout{};
  if (status == FileStatus::ok) status = file_.getLayout(layout);
  if (status == FileStatus::ok && !findKey(layout)) status = FileStatus::badLayout;
  return status;
}

bool DataSet::findKey(const filemgr::Layout& layout) {
  int number = 0;
  // A key is a run of segments that ends at the first without kContinued. If only the first of
  // three has the flag, the first two form key 0 and the third is key 1.
  for (const filemgr::KeySegment& segment : layout.segments) {
    if (number == keyNumber_) {
      key_.push_back(segment);
      keyLength_ += segment.length;
    }
    if ((segment.flags & filemgr::KeySegment::kContinued) == 0) ++number;
  }
  return keyNumber_ < layout.file.keyCount;
}

FileStatus DataSet::empty() const {
  const filemgr::Client client;
  client.interrupt();
  filemgr::KeyedFile cursor(client.id());
  filemgr::Transaction transaction(client.id());
  FileStatus status = cursor.openAgain(file_);
  while (status == FileStatus::ok) {
    status = cursor.readFirst({}).status;
    // The read gets an empty buffer, so truncated is the sign that a record was found.
    if (status == FileStatus::truncated) status = cursor.erase();
  }
  // Only reaching the end commits; on another status the transaction is dropped uncommitted, as in
  // TaskFiles::rollBack.
  return status == FileStatus::endOfFile ? transaction.commit() : status;
}

FileStatus DataSet::openCursor(filemgr::KeyedFile& cursor) const {
  cursor.useKey(keyNumber_);
  return cursor.openAgain(file_);
}

RecordId DataSet::recordId() const {
  // Tested first, because an alternate index goes by key even over an entry-sequenced base.
  if (isAlternate() || organisation_ == Organisation::keySequenced) return RecordId::key;
  return isEntrySequenced() ? RecordId::byteAddress : RecordId::recordNumber;
}

std::vector<Byte> DataSet::stored(ConstBytes record, std::uint32_t recordNumber) const {
  std::vector<Byte> bytes(prefixLength(organisation_));
  if (organisation_ == Organisation::relativeRecord) *recordIn<Le32>(Bytes(bytes)) = recordNumber;
  bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

std::string DataSet::keyIn(ConstBytes stored) const {
  std::string key;
  // Positions count from 1 in the stored record, prefix included: position 5 with length 3 takes
  // the bytes at offsets 4 to 6.
  for (const filemgr::KeySegment& segment : key_) key += asText(slice(stored, segment.position - 1U, segment.length));
  return key;
}

}  // namespace kova::monitor
