/*
 * Keeps the connections by system id, from two sources: the definitions, and entries installed
 * while the monitor runs. Lookups and installs first bring the table in line with the definitions,
 * all under one lock. A place is marked gone rather than erased, since lookups hand out addresses
 * of the entries in it.
 */
#include "monitor/links/connections.h"

#include "common/resdefs/terminal_definitions.h"
#include "monitor/core/definitions.h"

namespace kova::monitor {
namespace {

// A peer chooses its own system id, and every id keeps its place.
constexpr std::size_t kMostPlaces = 2048;

ConnectionEntry entryFor(const resdefs::ConnectionDefinition& definition) {
  const bool appc = definition.linkType == LinkType::appc;
  // Outside APPC the local name serves as the adapter number: "1" in front gives adapter 1,
  // anything else adapter 0. The buffer size is capped before it is narrowed, so 70000 becomes
  // 65535 and not 4464.
  return {.sysId = Name<4>(definition.key.name),
          .netName = appc ? Name<8>{} : definition.partnerName,
          .kind = EntryKind::connection,
          .linkType = definition.linkType,
          .service = ServiceState::inService,
          .acquisition = AcquireState::released,
          .pendingState = ' ',
          .priority = definition.priority,
          .modeName = definition.modeName,
          .partnerName = definition.partnerName,
          .localLuAlias = appc ? definition.localName : Name<8>::blank(),
          .bufferSize = static_cast<std::uint16_t>(std::min<std::uint32_t>(definition.bufferSize, 0xFFFF)),
          .sessionCount = definition.sessionCount,
          .adapter = !appc && definition.localName[0] == '1',
          .security = definition.security};
}

}  // namespace

Far<ConnectionEntry> Connections::bySystemId(Name<4> sysId) {
  return find([&](const ConnectionEntry& entry) { return entry.sysId == sysId; });
}

Far<ConnectionEntry> Connections::bySystemName(Name<8> name) {
  return find([&](const ConnectionEntry& entry) { return entry.netName == name; });
}

// Only the entry's name is put in capitals, so the caller must pass the LU name in capitals
// already.
Far<ConnectionEntry> Connections::byPartnerLu(Name<8> lu) {
  return find([&](const ConnectionEntry& entry) {
    return entry.linkType == LinkType::appc && entry.partnerName.upperCased() == lu;
  });
}

Far<ConnectionEntry> Connections::find(const std::function<bool(const ConnectionEntry&)>& matches) {
  // The lock covers the search, not the caller's later use of the entry whose address is returned.
  const std::scoped_lock lock(mutex_);
  followDefinitions();
  for (const auto& [sysId, place] : places_) {
    if (place.origin != Origin::gone && matches(place.entry)) return place.loan.address<ConnectionEntry>();
  }
  return nullptr;
}

void Connections::followDefinitions() {
  // Each defined place is taken for gone until the loop below finds its definition again;
  // installed ones are left alone.
  for (auto& [sysId, place] : places_) {
    if (place.origin == Origin::defined) place.origin = Origin::gone;
  }
  for (const auto& definition : definitions_.all<resdefs::ConnectionDefinition>()) {
    Place& place = places_[Name<4>(definition.key.name)];
    // An installed entry takes precedence over a definition with the same id until it is removed.
    if (place.origin == Origin::installed) continue;
    place.origin = Origin::defined;
    // An unchanged definition leaves the entry alone, so state that changed since, such as the
    // service state, is not set back to its start.
    if (place.definition == asText(bytesOf(definition))) continue;
    place.definition = asText(bytesOf(definition));
    place.entry = entryFor(definition);
  }
}

SvcResult Connections::install(const ConnectionEntry& entry) {
  const std::scoped_lock lock(mutex_);
  followDefinitions();
  // Places that are gone count too, but an id that already has a place is not held up by the
  // limit.
  if (places_.size() >= kMostPlaces && !places_.contains(entry.sysId)) return SvcResult::refused;
  Place& place = places_[entry.sysId];
  // A live entry is not overwritten: the same net name again is done, a different one is refused.
  if (place.origin != Origin::gone) return place.entry.netName == entry.netName ? SvcResult::done : SvcResult::refused;
  place.entry = entry;
  place.origin = Origin::installed;
  // Forgets the old definition's bytes, so that a definition which later takes this place back
  // rebuilds the entry.
  place.definition.clear();
  return SvcResult::done;
}

SvcResult Connections::remove(Name<4> sysId) {
  const std::scoped_lock lock(mutex_);
  const auto found = places_.find(sysId);
  if (found == places_.end() || found->second.origin == Origin::gone) return SvcResult::notFound;
  // A defined connection stays, although the result is done as well; only an installed one goes.
  if (found->second.origin == Origin::installed) found->second.origin = Origin::gone;
  return SvcResult::done;
}

}  // namespace kova::monitor
