/*
 * Builds package records for definitions, modules, data files and screens, and turns definition
 * records back into ResDefRecords. The builders start from a record of blanks. The patterns for
 * pieces carry the number 000, from which PackageKey::next leads to 001 and onwards, and stored
 * gives the part of a finished record that is to be written.
 */
#include "common/package/record.h"

#include "platform/base/text.h"

namespace kova::package {
namespace {

constexpr std::uint64_t kLastPiece = 999;

PackageRecord blankRecord(const PackageKey& key) {
  auto record = filledWith<PackageRecord>(' ');
  record.key = key;
  // Left as two blanks, the length would read as 8224.
  record.dataLength = 0;
  return record;
}

PackageKey startOf(const ResourceKey& owner, PackageKind kind) {
  return {{owner.group, kind, owner.name}, PackageKey::kDefinition};
}

}  // namespace

std::optional<PackageKey> PackageKey::next() const {
  // A seq that is no number is treated like 999 and has no successor; "009" is followed by "010".
  const std::uint64_t number = parseUnsigned(seq.view()).value_or(kLastPiece);
  if (number == kLastPiece) return std::nullopt;
  return PackageKey{resource, Name<3>(decimalDigits(number + 1, seq.size()))};
}

const resdefs::KindInfo* PackageRecord::definitionKind() const {
  return resdefs::findKindByPackageLetter(static_cast<char>(kind()));
}

// Of a terminal and a connection with one name, the second has the number 001.
bool PackageRecord::isDefinition() const {
  // The pieces of a module bear the same letter as their program, so there the number has to
  // decide.
  return definitionKind() != nullptr && (kind() != PackageKind::program || key.seq == PackageKey::kDefinition);
}

// The name may end in zero bytes, with which modulePiece pads it, or in blanks; it is cut at
// whichever comes first.
std::string_view PackageRecord::fileName() const { return upTo(upTo(member.view(), '\0'), ' '); }

ConstBytes PackageRecord::stored() const {
  // A definition is written at no less than the fixed length, even if dataLength is smaller. A
  // data file's piece with 100 bytes of content takes 46 + 60 + 100 = 206.
  const std::size_t least = isDefinition() ? resdefs::kDefinitionLength : 0;
  return slice(bytesOf(*this), 0, kHeaderLength + std::max(least, payloadOffset() + dataLength));
}

PackageRecord packDefinition(const ResDefRecord& definition, Group group, Counted counted) {
  const resdefs::KindInfo& kind = *resdefs::findKind(definition.key.kind);
  const Name<20> name(asText(bytesOf(definition.key).subspan(offsetof(ResDefKey, name), kind.nameLength)));
  PackageRecord record =
      blankRecord({{group, static_cast<PackageKind>(kind.packageLetter), name}, PackageKey::kDefinition});
  // The key stays behind, because unpackDefinition rebuilds it from the record's kind, name and
  // group.
  const std::size_t carried = copyBytes(record.data, definition.stored().subspan(sizeof(ResDefKey)));
  record.dataLength = static_cast<std::uint16_t>(counted == Counted::withKey ? kind.recordLength : carried);
  return record;
}

ResDefRecord unpackDefinition(const PackageRecord& record, std::size_t length) {
  // The record must be of a definition's kind: for other letters definitionKind gives null.
  const resdefs::KindInfo& kind = *record.definitionKind();
  ResDefRecord definition{resdefs::makeKey(kind.kind, record.key.resource.name.view(), record.group())};
  copyBytes(bytesOf(definition).first(kind.recordLength).subspan(sizeof(ResDefKey)),
            slice(slice(bytesOf(record), 0, length), PackageRecord::kHeaderLength));
  return definition;
}

PackageRecord modulePiece(const ResourceKey& program, std::string_view fileName) {
  PackageRecord piece = blankRecord(startOf(program, PackageKind::program));
  copyPadded(bytesOf(piece.member), asBytes(fileName), 0);
  return piece;
}

PackageRecord dataFilePiece(const ResourceKey& file, const DataPath& path) {
  PackageRecord piece = blankRecord(startOf(file, PackageKind::fileData));
  // dataLength stays 0, as the path does not count; content goes behind it, at payloadOffset().
  copyBytes(piece.data, bytesOf(path));
  return piece;
}

PackageKey screensOf(const ResourceKey& mapset) { return startOf(mapset, PackageKind::screen); }

PackageRecord screenPiece(const PackageKey& key, Name<8> memberName, ConstBytes screen) {
  PackageRecord piece = blankRecord(key);
  // The count of bytes copied goes into dataLength and again into the member's screenLength.
  piece.dataLength = static_cast<std::uint16_t>(copyBytes(piece.data, screen));
  copyBytes(bytesOf(piece.member), bytesOf(ScreenMember{memberName, piece.dataLength, {}}));
  return piece;
}

}  // namespace kova::package
