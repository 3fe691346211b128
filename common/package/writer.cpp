/*
 * Stores definitions and the pieces of a file through the put(), read() and erase() of a derived
 * class, choosing the key under which each record goes.
 */
#include "common/package/writer.h"

namespace kova::package {
namespace {

resdefs::Variant variantOf(const PackageRecord& record) { return unpackDefinition(record, sizeof record).variant; }

}  // namespace

bool PackageWriter::putDefinition(PackageRecord& record) {
  if (record.kind() == PackageKind::terminal) {
    const resdefs::Variant variant = variantOf(record);
    const PackageKey second{record.key.resource, PackageKey::kFirstPiece};
    // A terminal and a connection can share a resource; the later of the two goes under
    // kFirstPiece. The second test finds a variant that was already moved there, so that it is
    // replaced and not stored twice.
    if (variantAt(record.key).value_or(variant) != variant || variantAt(second) == variant) record.key = second;
  }
  return put(record);
}

std::optional<resdefs::Variant> PackageWriter::variantAt(const PackageKey& key) {
  PackageRecord present{};
  return read(key, present) ? std::optional(variantOf(present)) : std::nullopt;
}

Status PackageWriter::putFile(const os::File& file, PackageRecord piece) {
  const Status status = putPieces(file, piece);
  if (status != Status::ok) erase(piece.key.resource);
  return status;
}

Status PackageWriter::putPieces(const os::File& file, PackageRecord& piece) {
  while (true) {
    std::size_t count = 0;
    const Status status = file.read(Bytes(piece.data).subspan(piece.payloadOffset()), count);
    if (status != Status::ok || count == 0) return status;
    // Taken only once there is data, so a file that ends exactly with the last possible piece
    // still succeeds.
    const std::optional<PackageKey> key = piece.key.next();
    if (!key) return Status::bufferOverflow;
    piece.key = *key;
    piece.dataLength = static_cast<std::uint16_t>(count);
    if (!put(piece)) return Status::notReady;
  }
}

}  // namespace kova::package
