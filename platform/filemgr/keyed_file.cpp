/*
 * Wraps the record file manager's block call in typed classes. Every operation ends in make(),
 * which fills a FileCtlBlock from a Call and returns the status with the block. KeyedFile goes
 * there mostly through call() and get(), which add its client, position, key buffer and key
 * number. Client and Transaction tie a client's reset and a transaction's abort to the end of an
 * object.
 */
#include "platform/filemgr/keyed_file.h"

#include <string>

namespace kova::filemgr {
namespace {

struct Call {
  Operation operation;
  ClientId client = kCallingThread;
  ConstBytes data;
  ConstBytes key;
  std::int16_t keyNumber = 0;
};

// The loans of make() have ended when this arrives, so the block's data and key addresses name
// nothing any more. Its dataLength and client are still good.
struct Answer {
  FileStatus status;
  FileCtlBlock block;
};

Answer make(const Call& call, PositionBlock* position = nullptr) {
  // dataLength has 16 bits: 65536 would be stored as 0, so at most 65535 bytes are passed.
  const ConstBytes data = slice(call.data, 0, kMaxSegmentSize - 1);
  const Loan dataLoan(data);
  // Both loans must last until the manager returns. Though a Call holds constant bytes, a get
  // writes the record and its key through these addresses, so the memory behind them has to be
  // writable for such operations. An empty span with null data is passed as address 0.
  const Loan keyLoan(call.key);
  FileCtlBlock block{};
  block.operation = call.operation;
  block.client = call.client;
  block.data = dataLoan.address();
  block.dataLength = static_cast<std::uint16_t>(data.size());
  block.key = keyLoan.address();
  block.keyNumber = call.keyNumber;
  const FileStatus status{_KOVA_FILE_MANAGER2(&block, position)};
  return {status, block};
}

// Takes a std::string because a string_view need not end in a zero byte. The result points into
// `text`, which is why callers keep the name in a local variable during the call.
ConstBytes withTerminator(const std::string& text) { return asBytes({text.c_str(), text.size() + 1}); }

}  // namespace

// Describes a file with one key that fills the first keyLength bytes of each record. The key is a
// single segment, as its flags lack kContinued; the other segments stay zero.
Layout leadingKeyLayout(std::size_t keyLength, std::size_t recordLength, Lengths lengths, EqualKeys equalKeys) {
  Layout layout{};
  layout.file.recordLength = static_cast<std::uint16_t>(recordLength);
  layout.file.pageSize = 4096;
  layout.file.keyCount = 1;
  if (lengths == Lengths::variable) layout.file.flags = FileSpec::kVariableLength;
  KeySegment& key = layout.segments.front();
  key.position = 1;
  key.length = static_cast<std::uint16_t>(keyLength);
  if (equalKeys == EqualKeys::admitted) key.flags = KeySegment::kDuplicates;
  return layout;
}

std::string_view describe(FileStatus status) {
  switch (status) {
    case FileStatus::ok: return "done";
    case FileStatus::ioError: return "the file is damaged or the disk failed";
    case FileStatus::notOpen: return "the file is not open";
    case FileStatus::keyNotFound: return "no record has that key";
    case FileStatus::duplicateKey: return "a record already has that key";
    case FileStatus::endOfFile: return "there are no more records";
    case FileStatus::keyNotModifiable: return "that key may not change";
    case FileStatus::badFileName: return "the file name is not valid";
    case FileStatus::fileNotFound: return "the file or its directory does not exist";
    case FileStatus::diskFull: return "the disk is full";
    case FileStatus::truncated: return "the record is longer than the buffer";
    case FileStatus::badLayout: return "the record length or the keys are not valid";
    case FileStatus::badRecordLength: return "the file takes no record of that length";
    case FileStatus::notKeyedFile: return "it is not a keyed file";
    case FileStatus::tooManyFiles: return "the transaction changes too many files";
    case FileStatus::readOnly: return "the file is open for reading only";
    case FileStatus::fileExists: return "the file already exists";
    case FileStatus::deadlock: return "two holders of records wait for each other";
    case FileStatus::conflict: return "someone else has changed the record";
    case FileStatus::tooManyHolds: return "no more records can be held";
    case FileStatus::interrupted: return "the wait for a record was interrupted";
    case FileStatus::fileBusy: return "another program keeps the file locked";
    case FileStatus::permissionDenied: return "permission is denied";
    case FileStatus::outOfMemory: return "there is not enough memory";
    // Takes in the codes that point to a wrong call, such as badPositionBlock, and any number that
    // is no FileStatus.
    default: return "the record file manager refused the call";
  }
}

Client::Client() : id_(make({Operation::newClient}).block.client) {}
// The reset also closes the files opened for this client, so its KeyedFile objects are of no use
// afterwards.
Client::~Client() { make({Operation::reset, id_}); }
void Client::interrupt() const { make({Operation::interrupt, id_}); }

Transaction::Transaction(ClientId client)
    : client_(client), begun_(make({Operation::beginTransaction, client}).status) {}

Transaction::~Transaction() {
  // A begin that failed may mean that the client already has a transaction, and aborting here
  // would undo that one.
  if (begun_ == FileStatus::ok) make({Operation::abortTransaction, client_});
}

FileStatus Transaction::commit() {
  if (begun_ != FileStatus::ok) return begun_;
  // Set before the call, so that the destructor does not abort whatever the manager answers, and a
  // second commit returns noTransaction.
  begun_ = FileStatus::noTransaction;
  return make({Operation::endTransaction, client_}).status;
}

FileStatus KeyedFile::create(std::string_view path, const Layout& layout, CreateMode mode) {
  const std::string name(path);
  return make({Operation::create, kCallingThread, bytesOf(layout), withTerminator(name),
               static_cast<std::int16_t>(mode)})
      .status;
}

FileStatus KeyedFile::open(std::string_view path, OpenMode mode) {
  close();
  const std::string name(path);
  // Goes to make() directly, since the key is the path and the key number the mode, not key_ and
  // keyNumber_.
  return make({Operation::open, client_, {}, withTerminator(name), static_cast<std::int16_t>(mode)}, &position_).status;
}

FileStatus KeyedFile::openAgain(const KeyedFile& other) {
  close();
  return call(Operation::openAgain, bytesOf(other.position_));
}

FileStatus KeyedFile::close() { return isOpen() ? call(Operation::close) : FileStatus::notOpen; }

// The manager fills `layout` through these bytes, although call() takes them as constant.
FileStatus KeyedFile::getLayout(Layout& layout) { return call(Operation::getLayout, bytesOf(layout)); }

Found KeyedFile::read(Seek seek, ConstBytes key, Bytes buffer, Hold hold) {
  // All of key_ is rewritten, with zeros behind a shorter key, so that nothing of the last
  // record's key is left in the search.
  copyPadded(key_, key, 0);
  // The values of Seek have to equal the get codes of Operation.
  return get(static_cast<Operation>(seek), buffer, hold);
}

// The status is dropped, so the result stays 0 when the manager writes no number.
std::uint32_t KeyedFile::number() {
  Le32 number = 0;
  call(Operation::getNumber, bytesOf(number));
  return number;
}

Found KeyedFile::readByNumber(std::uint32_t number, Bytes buffer, Hold hold) {
  // The buffer's first 4 bytes carry the number in, and the record then overwrites them. A buffer
  // too small for the number is refused without a call.
  Le32* wanted = recordIn<Le32>(buffer);
  if (wanted == nullptr) return {FileStatus::badDataBuffer};
  *wanted = number;
  return get(Operation::getByNumber, buffer, hold);
}

FileStatus KeyedFile::insert(ConstBytes record) { return call(Operation::insert, record); }
FileStatus KeyedFile::update(ConstBytes record) { return call(Operation::update, record); }
FileStatus KeyedFile::erase() { return call(Operation::erase); }
void KeyedFile::release() { call(Operation::release); }

FileStatus KeyedFile::holdKey(ConstBytes key) {
  copyPadded(key_, key, 0);
  return call(Operation::holdKey);
}

Found KeyedFile::get(Operation operation, Bytes buffer, Hold hold) {
  // getEqual with a hold is 5 + 100 = 105.
  if (hold == Hold::yes) operation = static_cast<Operation>(static_cast<int>(operation) + kWithHold);
  const auto [status, block] = make({operation, client_, buffer, key_, keyNumber_}, &position_);
  // A truncated record counts as read: the caller gets the part that fitted, dataLength bytes of
  // its own buffer. After any other failure the span is empty.
  const bool filled = status == FileStatus::ok || status == FileStatus::truncated;
  return {status, filled ? buffer.first(block.dataLength) : Bytes{}};
}

FileStatus KeyedFile::call(Operation operation, ConstBytes data) {
  return make({operation, client_, data, key_, keyNumber_}, &position_).status;
}

}  // namespace kova::filemgr
