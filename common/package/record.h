// The records of a resource package: a keyed file that carries definitions, with their maps, modules and
// data files, from one system to another. Plain values; any thread.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/resdefs/record.h"
#include "common/screen_record.h"

namespace kova::package {

using resdefs::Group;

// The letters that need a treatment of their own. resdefs::KindInfo has those of all definitions.
enum class PackageKind : char {
  program = 'A',    // the definition, then the pieces of its module
  looseFile = 'B',  // the pieces of a module without a definition; only ever read
  screen = 'C',
  signOn = 'F',
  terminal = 'G',  // or a connection
  system = 'H',
  fileData = 'M',
  conversion = 'N',
};

// What a definition and its pieces have in common.
struct ResourceKey {
  Group group;
  PackageKind kind;
  Name<20> name;

  friend constexpr bool operator==(const ResourceKey&, const ResourceKey&) = default;
};

struct PackageKey {
  static constexpr Name<3> kDefinition = "000";
  static constexpr Name<3> kFirstPiece = "001";

  ResourceKey resource;
  Name<3> seq;

  // The key of the next piece; there is none after 999.
  [[nodiscard]] std::optional<PackageKey> next() const;

  friend constexpr bool operator==(const PackageKey&, const PackageKey&) = default;
};

// What stands in a screen record's `member`.
struct ScreenMember {
  Name<8> name;  // the mapset's or the map's, as the writer has it; no reader looks
  Le16 screenLength;
  Reserved<2> reserved;
};

// Begins the data of every piece of a data file, and does not count in its length.
using DataPath = Name<60>;

struct PackageRecord {
  static constexpr std::size_t kHeaderLength = 46;

  PackageKey key;
  Name<12> member;  // in the pieces of a module: its file's name
  Le16 dataLength;
  std::array<Byte, 18000> data;

  [[nodiscard]] PackageKind kind() const { return key.resource.kind; }
  [[nodiscard]] Group group() const { return key.resource.group; }
  [[nodiscard]] std::string_view name() const { return key.resource.name.text(); }

  // Null for a letter that stands for no definition.
  [[nodiscard]] const resdefs::KindInfo* definitionKind() const;
  [[nodiscard]] bool isDefinition() const;
  [[nodiscard]] bool isFirstPiece() const { return key.seq == PackageKey::kFirstPiece; }

  [[nodiscard]] std::string_view fileName() const;
  [[nodiscard]] const DataPath& dataPath() const { return *recordIn<DataPath>(ConstBytes(data)); }
  [[nodiscard]] const ScreenMember& screenMember() const { return *recordIn<ScreenMember>(bytesOf(member)); }
  [[nodiscard]] Name<8> mapName() const { return recordIn<ScreenKey>(ConstBytes(data))->map; }

  // Where in `data` the bytes begin that `dataLength` counts.
  [[nodiscard]] std::size_t payloadOffset() const { return kind() == PackageKind::fileData ? DataPath::size() : 0; }

  // The bytes to write.
  [[nodiscard]] ConstBytes stored() const;
};

static_assert(sizeof(ResourceKey) == 29 && sizeof(PackageKey) == 32 && sizeof(ScreenMember) == 12);
static_assert(Record<PackageRecord> && sizeof(PackageRecord) == 18046);
static_assert(offsetof(PackageRecord, data) == PackageRecord::kHeaderLength);

// Whether a definition's `dataLength` counts the key, which does not travel in `data`. The two exporters differ.
enum class Counted : bool { withoutKey, withKey };

// `definition` is of a kind that has a table.
PackageRecord packDefinition(const ResDefRecord& definition, Group group, Counted counted);

// Sized by its kind, whatever `dataLength` says. What a record of `length` bytes lacks is zero.
ResDefRecord unpackDefinition(const PackageRecord& record, std::size_t length);

// The pattern of a file's pieces, yet without number and content.
PackageRecord modulePiece(const ResourceKey& program, std::string_view fileName);
PackageRecord dataFilePiece(const ResourceKey& file, const DataPath& path);

// The key before a mapset's first screen record, and one such record.
PackageKey screensOf(const ResourceKey& mapset);
PackageRecord screenPiece(const PackageKey& key, Name<8> memberName, ConstBytes screen);

}  // namespace kova::package
