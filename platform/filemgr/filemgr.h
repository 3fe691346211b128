// The record file manager's two entries, and the blocks and codes they take. keyed_file.h is the typed way in.
//
// A call is made for a client: the calling thread, or one that `newClient` gave out and that one thread at a
// time uses. A client has at most one transaction. Its changes stay its own until it ends the transaction, when
// all of them, in every file, are made at once; outside a transaction each change is made as it is asked for.
// A hold keeps other clients, of any process, from holding or changing that record, but never from reading it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/far/far.h"

namespace kova::filemgr {

inline constexpr std::size_t kMaxRecordLength = 32767;
inline constexpr std::size_t kMaxKeyLength = 512;
inline constexpr std::size_t kMaxSegments = 24;

enum class Operation : std::uint16_t {
  open = 0,  // key: the path, ended by a zero byte; key number: the OpenMode
  close = 1,
  insert = 2,
  update = 3,  // the current record: the one last read, inserted or updated
  erase = 4,
  getEqual = 5,  // each get leaves the record's key in the key buffer
  getNext = 6,
  getPrevious = 7,
  getGreater = 8,
  getGreaterOrEqual = 9,
  getLess = 10,
  getLessOrEqual = 11,
  getFirst = 12,
  getLast = 13,
  create = 14,     // key: the path; data: a Layout; key number: the CreateMode
  getLayout = 15,  // data: receives the Layout
  beginTransaction = 19,
  endTransaction = 20,
  abortTransaction = 21,
  getNumber = 22,    // data: receives the current record's number, 4 bytes
  getByNumber = 23,  // data: the number, then the record
  reset = 25,        // aborts, lets go of every hold and closes the client's files
  release = 27,      // lets go of the record that was read with a hold
  openAgain = 40,    // data: the position block of an open file, to get another position in it
  holdKey = 41,      // holds a key value, whether or not a record has it, until the transaction ends
  newClient = 42,    // sets `client`, which lasts until its reset
  interrupt = 43,    // from any thread: the client waits for no hold from now on
};

// Added to the code of a get: hold the record, waiting for it if need be. An open file has one such hold; it
// lasts until the next, the record's change, a release, the close or the end of the transaction. A record
// changed inside a transaction stays held to its end.
inline constexpr std::uint16_t kWithHold = 100;

enum class OpenMode : std::int16_t { normal = 0, readOnly = -2 };
enum class CreateMode : std::int16_t { replace = 0, keepExisting = -1 };

enum class FileStatus : std::uint16_t {
  ok = 0,
  badOperation = 1,
  ioError = 2,  // a damaged file too
  notOpen = 3,
  keyNotFound = 4,
  duplicateKey = 5,
  badKeyNumber = 6,
  differentKeyNumber = 7,
  noPosition = 8,
  endOfFile = 9,
  keyNotModifiable = 10,
  badFileName = 11,
  fileNotFound = 12,
  diskFull = 18,
  badKeyBuffer = 21,
  truncated = 22,  // the record was read, as far as the buffer goes
  badPositionBlock = 23,
  badLayout = 27,
  badRecordLength = 28,
  notKeyedFile = 30,
  transactionActive = 37,
  noTransaction = 39,
  tooManyFiles = 40,  // changed in one transaction
  badRecordNumber = 43,
  readOnly = 46,
  fileExists = 59,
  badDataBuffer = 62,
  badClient = 63,
  deadlock = 78,
  conflict = 80,  // another client changed the record after it was read without a hold
  tooManyHolds = 81,
  interrupted = 84,
  fileBusy = 85,
  permissionDenied = 94,
  outOfMemory = 101,
  unavailable = 9999,
};

using ClientId = std::uint32_t;
inline constexpr ClientId kCallingThread = 0;

// Stands for one open file and a position in it. All zeros: not open.
struct PositionBlock {
  Le32 handle;
  Reserved<124> reserved;
};
static_assert(sizeof(PositionBlock) == 128);

struct FileCtlBlock {
  Far<> data;
  Le16 dataLength;              // in: of the buffer or record; out: of what was read
  Far<PositionBlock> position;  // for _KOVA_FILE_MANAGER only
  Le32 client;
  Le<Operation> operation;
  Far<> key;
  LeInt16 keyNumber;
};
static_assert(sizeof(FileCtlBlock) == 22 && offsetof(FileCtlBlock, operation) == 14);

struct FileSpec {
  static constexpr std::uint16_t kVariableLength = 1;

  Le16 recordLength;  // the least, when lengths vary
  Le16 pageSize;      // kept, but of no effect
  Le16 keyCount;
  Reserved<4> reserved1;
  Le16 flags;
  Reserved<4> reserved2;
};

struct KeySegment {
  static constexpr std::uint16_t kDuplicates = 1;  // equal keys are kept in the order of insertion
  static constexpr std::uint16_t kModifiable = 2;
  static constexpr std::uint16_t kBinary = 4;      // an unsigned number, low byte first
  static constexpr std::uint16_t kNullable = 8;    // a key of nothing but null values is left out of the index
  static constexpr std::uint16_t kContinued = 16;  // the next segment belongs to the same key

  Le16 position;  // counted from 1
  Le16 length;
  Le16 flags;
  Reserved<5> reserved1;
  Byte nullValue;
  Reserved<4> reserved2;
};

// What a file is created from; a file definition holds it byte for byte.
struct Layout {
  FileSpec file;
  std::array<KeySegment, kMaxSegments> segments;
};
static_assert(sizeof(FileSpec) == 16 && sizeof(KeySegment) == 16 && sizeof(Layout) == 400);

}  // namespace kova::filemgr

extern "C" {
// Both return a FileStatus.
std::uint32_t _KOVA_FILE_MANAGER(kova::filemgr::FileCtlBlock* block);
std::uint16_t _KOVA_FILE_MANAGER2(kova::filemgr::FileCtlBlock* block, kova::filemgr::PositionBlock* position);
}
