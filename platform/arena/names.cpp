#include "platform/arena/names.h"

#include <mutex>
#include <optional>

#include "platform/base/text.h"

namespace kova::arena {
namespace {

// A name in the one form that the table holds.
class Key {
 public:
  explicit Key(std::string_view name) : length_(std::min(name.size(), text_.size())) {
    std::transform(name.begin(), name.begin() + length_, text_.begin(),
                   [](char c) { return c == '/' ? '\\' : upperCase(c); });
    hash_ = static_cast<std::uint32_t>(std::hash<std::string_view>{}(text()));
  }

  [[nodiscard]] std::string_view text() const { return {text_.data(), length_}; }
  [[nodiscard]] std::uint32_t hash() const { return hash_; }

 private:
  std::array<char, kMaxNameLength> text_;
  std::size_t length_;
  std::uint32_t hash_;
};

// The handle of the object that the entry names, if it still does.
std::optional<RawHandle> objectNamedBy(std::size_t entry) {
  const Object& object = joined().objects[joined().names.entries[entry].object];
  const RawHandle handle = handleOf(object);
  if (tagOf(handle).kind() == Kind::none || object.name.load() != entry + 1) return std::nullopt;
  return handle;
}

std::optional<RawHandle> lookUp(const Key& key) {
  const NameTable& table = joined().names;
  const std::size_t used = table.used.load();
  for (std::size_t i = 0; i < used; ++i) {
    const NameTable::Entry& entry = table.entries[i];
    if (table.hashes[i] != key.hash() || std::string_view(entry.text.data(), entry.length) != key.text()) continue;
    if (const auto handle = objectNamedBy(i)) return handle;
  }
  return std::nullopt;
}

Result<RawHandle> enter(const Key& key, Blueprint blueprint) {
  NameTable& table = joined().names;
  std::size_t i = 0;
  while (i < table.used.load() && joined().objects[table.entries[i].object].name.load() == i + 1) ++i;
  if (i == kMaxNames) return Status::notEnoughMemory;
  if (i == table.used.load()) ++table.used;

  NameTable::Entry& entry = table.entries[i];
  table.hashes[i] = key.hash();
  entry.length = static_cast<std::uint8_t>(key.text().copy(entry.text.data(), entry.text.size()));
  blueprint.name = static_cast<std::uint16_t>(i + 1);
  const Result<RawHandle> handle = createObject(blueprint);
  if (handle) entry.object = static_cast<std::uint16_t>(indexOf(*handle));
  return handle;
}

// The object may end between being found and being opened; it is then missing.
Result<RawHandle> reference(const NameSpace& space, const Key& key, Kind kind) {
  const std::optional<RawHandle> handle = lookUp(key);
  if (handle && tagOf(*handle).kind() != kind) return Status::invalidHandle;
  if (!handle || openObject(*handle, kind) != Status::ok) return space.missing;
  return *handle;
}

template <class Action>
Result<RawHandle> withTable(const NameSpace& space, std::string_view name, Action action) {
  const Key key(name);
  if (name.size() > kMaxNameLength || name.size() <= space.prefix.size() || !key.text().starts_with(space.prefix)) {
    return space.malformed;
  }
  if (const Status status = join(); status != Status::ok) return status;
  reapEnded();
  const std::scoped_lock lock(joined().names.lock);
  return action(key);
}

}  // namespace

Result<RawHandle> createNamed(const NameSpace& space, std::string_view name, Blueprint blueprint) {
  return withTable(space, name, [&](const Key& key) { return lookUp(key) ? space.taken : enter(key, blueprint); });
}

Result<RawHandle> openOrCreateNamed(const NameSpace& space, std::string_view name, Blueprint blueprint) {
  return withTable(space, name, [&](const Key& key) {
    const Result<RawHandle> opened = reference(space, key, blueprint.kind);
    return opened.status() == space.missing ? enter(key, blueprint) : opened;
  });
}

Result<RawHandle> openNamed(const NameSpace& space, std::string_view name, Kind kind) {
  return withTable(space, name, [&](const Key& key) { return reference(space, key, kind); });
}

Result<RawHandle> findNamed(const NameSpace& space, std::string_view name) {
  return withTable(space, name, [&](const Key& key) {
    const std::optional<RawHandle> handle = lookUp(key);
    return handle ? Result<RawHandle>(*handle) : space.missing;
  });
}

}  // namespace kova::arena
