// The record of the resource-definition file: its key, its kinds and what all kinds have in common.
// Each kind has a view, a struct that lays out the whole record, key included. Plain values; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/base/fields.h"

namespace kova::resdefs {

inline constexpr Name<8> kDataSetName = "RESDEFS";
inline constexpr char kFilePath[] = R"(DATA\RESDEFS.BTR)";

// Every kind but the conversion table has the shorter length. Readers always offer the longer.
inline constexpr std::size_t kDefinitionLength = 592;
inline constexpr std::size_t kMaxRecordLength = 1557;

enum class Kind : char {
  database = 'B',
  conversion = 'C',
  destination = 'D',  // a transient-data queue
  file = 'F',
  keyboard = 'K',
  program = 'O',
  transaction = 'P',
  temporaryQueue = 'Q',
  signOn = 'S',
  terminal = 'T',  // or a connection
  skeleton = 'X',
  system = 'Z',
  remoteTerminal = '~',  // kept by the monitor; no table of its own
};

// A terminal and a connection may have one key; this tells them apart.
enum class Variant : char { terminal = 'T', connection = 'S' };

// The release that wrote a record. Any other value stands for an older one.
enum class Level : std::uint16_t {
  early = 0x0C12,
  previous = 0x1C12,
  current = 0x0C20,
  currentTerminal = 0x1C20,  // as terminal maintenance writes it
};

enum class YesNo : char { yes = 'Y', no = 'N' };

using Group = Name<8>;
using Description = Name<30>;

// Blank-filled. The file admits equal keys.
struct ResDefKey {
  Kind kind;
  Name<12> name;
  Group group;  // blank for a sign-on entry; the end of the name for a conversion table

  friend constexpr bool operator==(const ResDefKey&, const ResDefKey&) = default;
};

static_assert(Record<ResDefKey> && sizeof(ResDefKey) == 21);

// The name of each group's one system definition.
inline constexpr std::string_view kSystemName = "SET";

struct KindInfo {
  Kind kind;
  Name<3> tableName;
  std::size_t nameLength;
  bool hasGroup;
  char packageLetter;
  std::size_t recordLength;
};

// These return null when there is no such kind.
const KindInfo* findKind(Kind kind);
const KindInfo* findKindByPackageLetter(char packageLetter);

// Takes as much of the name as the kind has, and the group where it has one.
ResDefKey makeKey(Kind kind, std::string_view name, Group group = "");

template <class T>
concept View = Record<T> &&(sizeof(T) == kDefinitionLength || sizeof(T) == kMaxRecordLength);

// A buffer for a record of any kind.
struct ResDefRecord {
  ResDefKey key;
  Reserved<490> fieldsBefore;
  Variant variant;  // only for kind `terminal`
  Reserved<1045> fieldsAfter;

  template <View T>
  T& as() {
    return *recordIn<T>(bytesOf(*this));
  }

  template <View T>
  [[nodiscard]] const T& as() const {
    return *recordIn<T>(bytesOf(*this));
  }

  // Whether T is this record's view.
  template <View T>
  [[nodiscard]] bool is() const {
    if constexpr (requires { T::kVariant; }) {
      if (variant != T::kVariant) return false;
    }
    return key.kind == T::kKind;
  }

  // The bytes that the file holds: as many as the kind has.
  [[nodiscard]] ConstBytes stored() const {
    return bytesOf(*this).first(key.kind == Kind::conversion ? kMaxRecordLength : kDefinitionLength);
  }
};

static_assert(Record<ResDefRecord> && sizeof(ResDefRecord) == kMaxRecordLength);
static_assert(offsetof(ResDefRecord, variant) == 511);

// The definition in a full-length buffer whose other bytes are zero.
template <View T>
ResDefRecord recordOf(const T& definition) {
  ResDefRecord record{};
  copyBytes(bytesOf(record), bytesOf(definition));
  return record;
}

}  // namespace kova::resdefs

namespace kova {
using resdefs::ResDefKey;
using resdefs::ResDefRecord;
}  // namespace kova
