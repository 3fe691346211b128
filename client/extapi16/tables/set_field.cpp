// Changes one field of one definition, given as text.
#include "client/extapi16/tables/call.h"
#include "common/resdefs/field_descriptors.h"
#include "common/sign_on_cipher.h"
#include "platform/base/text.h"

namespace kova::tables {
namespace {

using resdefs::FieldType;
using resdefs::QrnFieldDesc;

constexpr std::string_view kDescriptorLetters = "DFOPQSTZ%";
constexpr int kPasswordField = 200;
constexpr Failure kBadValue{QRN_CLASS_FIELD, QRN_DETAIL_BAD_VALUE};

std::optional<std::uint32_t> numberInRange(const QrnFieldDesc& field, std::string_view value) {
  value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
  const std::optional<std::uint64_t> number = parseUnsigned(value);
  if (!number || std::cmp_less(*number, field.minimum.value()) || std::cmp_greater(*number, field.maximum.value())) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(*number);
}

// Each of these fills `stored`, which comes as long as the field and all zeros. False when the value does not fit.
bool storeText(const QrnFieldDesc& field, std::string_view value, Bytes stored) {
  if (!value.empty()) copyPadded(stored, asBytes(value));
  return value.size() <= stored.size() && field.admits(value);
}

bool storeNumber(const QrnFieldDesc& field, std::string_view value, Bytes stored) {
  const std::optional<std::uint32_t> number = numberInRange(field, value);
  if (number) copyBytes(stored, bytesOf(Le32(*number)));
  return number.has_value();
}

bool storeBitSet(const QrnFieldDesc& field, std::string_view value, Bytes stored) {
  if (std::ssize(value) != field.maximum + 1 || value.find_first_not_of("01") != std::string_view::npos) return false;
  for (std::size_t member = 0; member < value.size(); ++member) {
    if (value[member] == '1') stored[member / 8] |= static_cast<Byte>(1U << member % 8);
  }
  return true;
}

bool storeDigits(const QrnFieldDesc& field, std::string_view value, Bytes stored) {
  if (value.size() > stored.size() || !numberInRange(field, value)) return false;
  fillBytes(stored, ' ');
  copyBytes(stored.last(value.size()), asBytes(value));
  return true;
}

struct Conversion {
  FieldType type;
  bool (*store)(const QrnFieldDesc&, std::string_view, Bytes);
  MessageId refusal;
};

constexpr Conversion kConversions[] = {
    {FieldType::text, storeText, "QRN1479E"},
    {FieldType::bitSet, storeBitSet, "QRN1480E"},
    {FieldType::number, storeNumber, "QRN1476E"},
    {FieldType::digits, storeDigits, "QRN1476E"},
};

const QrnFieldDesc& fieldOf(const StfRequest& request) {
  require(kDescriptorLetters.find(request.kind) != std::string_view::npos, {QRN_CLASS_KIND});
  const QrnFieldDesc* field = resdefs::findField(request.fieldNumber);
  require(field != nullptr, {QRN_CLASS_FIELD, QRN_DETAIL_UNKNOWN_FIELD});
  require(field->letter == request.kind, {QRN_CLASS_FIELD, QRN_DETAIL_FIELD_OF_OTHER_KIND});
  return *field;
}

std::vector<Byte> storedForm(const QrnFieldDesc& field, std::string_view value, Log& log, std::string_view name) {
  const Conversion& conversion = *std::ranges::find(kConversions, field.type, &Conversion::type);
  std::vector<Byte> stored(field.length);
  if (conversion.store(field, value, stored)) return stored;
  log.write(conversion.refusal, name);
  throw kBadValue;
}

void setField(const StfRequest& request) {
  const QrnFieldDesc& field = fieldOf(request);
  require(request.value != 0, kBadValue);
  const std::string value = textAt(request.value, kBadValue);
  const ResDefKey key = resdefs::makeKey(resdefs::kindOfDescriptorLetter(field.letter), nameIn(request.name).view(),
                                         nameIn(request.group));
  Call call(request.caller);
  call.openLog("QrnSetTableField", request.appendToLog != 0);
  std::vector<Byte> stored = storedForm(field, value, call.log, key.name.text());
  call.definitions.open(call.places.definitions(), filemgr::OpenMode::normal);
  call.QrnCheckSignon();

  // The sign-on check has shown the key to be sound.
  if (field.number == kPasswordField) copyBytes(stored, encipherPassword(Name<8>(value)).value_or(CipherBlock{}));

  call.transact(call.definitions, [&] {
    const bool isConnection = field.letter == resdefs::kConnectionLetter;
    ResDefRecord record{};
    if (!call.holdDefinition(key, isConnection ? resdefs::Variant::connection : resdefs::Variant::terminal, record)) {
      call.log.write("QRN1475E", key.name.text(), nameIn(request.group).text());
      throw Failure{QRN_CLASS_NO_DEFINITION};
    }
    copyBytes(field.in(record), stored);
    call.definitions.update(record.stored());
  });
}

}  // namespace
}  // namespace kova::tables

std::uint16_t _QrnSetTableField(const StfRequest* request) {
  if (request == nullptr) return QRN_CLASS_KIND;
  return kova::tables::resultOf([&] { kova::tables::setField(*request); });
}

std::uint16_t _QRNSTF(const StfRequest* request) { return _QrnSetTableField(request); }
