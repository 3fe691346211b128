// The definition of a file. Plain values; any thread.
#pragma once

#include <array>

#include "common/resdefs/record.h"
#include "platform/filemgr/filemgr.h"

namespace kova::resdefs {

// Whether a file is open at start-up, and whether it is enabled.
enum class FileState : char {
  openEnabled = 'O',
  openDisabled = 'Z',
  closedEnabled = 'D',
  closedDisabled = 'C',
  closedUnenabled = 'U',
  openUnenabled = 'A',  // shown when found, never written
};

enum class Organisation : char { keySequenced = 'K', entrySequenced = 'E', relativeRecord = 'R', alternateIndex = 'A' };
enum class OpenMode : char { normal = 'N', accelerated = 'A', readOnly = 'R' };

// The numbers in comments are those of the set-field interface.
struct FileDefinition {
  static constexpr Kind kKind = Kind::file;
  static constexpr std::size_t kMaxSegments = 24;

  // What the stored lengths of these organisations include beyond the data.
  static constexpr std::size_t kEntrySequencedPrefix = 5;
  static constexpr std::size_t kRelativeRecordPrefix = 4;

  ResDefKey key;
  FileState state;  // 301
  Organisation organisation;
  OpenMode openMode;  // 302
  Name<60> path;      // 300
  Name<8> baseFile;   // 303; this and the key number are an alternate index's
  Le16 baseKeyNumber;
  Le16 keyPosition;  // of the primary key, counted from 1
  Le16 keyLength;
  Name<4> remoteSystem;    // 304: a connection, or blank
  Le16 maxRecordLength;    // 308
  filemgr::FileSpec spec;  // its record length is 309
  std::array<filemgr::KeySegment, kMaxSegments> segments;
  Description description;  // 306
  Name<8> remoteName;       // 305; needs a remote system
  Le<Level> level;
  YesNo converted;  // 307: its records pass through a conversion table
  Reserved<47> reserved545;
};

static_assert(View<FileDefinition>);
static_assert(offsetof(FileDefinition, spec) == 104);
static_assert(offsetof(FileDefinition, segments) == 120);
static_assert(offsetof(FileDefinition, level) == 542);

}  // namespace kova::resdefs
