/*
 * Converts the bytes of a value to the text on the display, and numbers back to bytes for the
 * overtyping functions. valueText chooses the notation by the format, and the hexadecimal flag
 * outranks the form. Reading and storing must agree on the byte order, so binaryValue and
 * storeBinary both take it from the caller. Packed numbers of any length pass through one
 * eight-byte type.
 */
#include "cmdtools/overtype/value_text.h"

#include "cmdtools/syntax/cvdas.h"
#include "common/display/display.h"
#include "platform/base/text.h"

namespace kova::watch {
namespace {

using syntax::ValueForm;
using LongestPacked = Packed<8>;

constexpr std::size_t kMostShown = 80;

// A packed number has its sign in the last half byte, so a short one is set against the right end
// with zeros before it. The bytes 12 3C are read as 123.
std::int64_t packedValue(ConstBytes bytes) {
  LongestPacked number{};
  copyBytes(bytesOf(number).last(std::min(bytes.size(), sizeof number)), bytes);
  return number.value();
}

}  // namespace

std::size_t ValueFormat::size() const {
  switch (form) {
    case ValueForm::characters: return length;
    // Two digits to a byte and half a byte for the sign: 5 digits take 3 bytes, and 15 take 8.
    case ValueForm::packed: return std::min(length / 2 + 1, sizeof(LongestPacked));
    case ValueForm::binary: return length <= 3 ? 1 : length <= 5 ? 2 : length <= 10 ? 4 : 8;
    default: return sizeof(Le32);
  }
}

std::int64_t binaryValue(ConstBytes bytes, std::endian order) {
  std::int64_t number = 0;
  for (std::size_t index = 0; index < std::min(bytes.size(), sizeof number); ++index) {
    const Byte next = bytes[order == std::endian::big ? index : bytes.size() - 1 - index];
    // Only the highest byte carries the sign. FF FE in big-endian order gives -1, then -1 * 256 +
    // 254 = -2.
    number = index == 0 ? static_cast<std::int8_t>(next) : number * 256 + next;
  }
  return number;
}

// The lowest byte is stored first and the shift keeps the sign, so -2 in four little-endian bytes
// becomes FE FF FF FF. Higher bytes that do not fit are dropped silently, so the caller checks the
// range first.
void storeBinary(Bytes bytes, std::endian order, std::int64_t number) {
  for (std::size_t index = 0; index < bytes.size(); ++index, number >>= 8) {
    bytes[order == std::endian::little ? index : bytes.size() - 1 - index] = static_cast<Byte>(number);
  }
}

void storePacked(Bytes bytes, std::int64_t number) {
  const LongestPacked packed(number);
  copyBytes(bytes, bytesOf(packed).last(std::min(bytes.size(), sizeof packed)));
}

std::string hexLiteral(ConstBytes bytes) { return "X'" + hexText(bytes) + '\''; }

std::string addressText(Far<> address) {
  return hexDigits(address.selector(), 4) + ':' + hexDigits(address.offset(), 4);
}

std::string valueText(ConstBytes value, const ValueFormat& format) {
  const ConstBytes shown = slice(value, 0, kMostShown);
  if (format.hexadecimal) return hexLiteral(shown);
  switch (format.form) {
    case ValueForm::characters: return '\'' + displayText(shown) + '\'';
    case ValueForm::binary: return std::to_string(binaryValue(value, format.order));
    case ValueForm::packed: return std::to_string(packedValue(value));
    case ValueForm::address:
      // An address is read as little-endian whatever order the format names.
      return "X'" + addressText(Far<>(static_cast<std::uint32_t>(binaryValue(value, std::endian::little)))) + '\'';
    case ValueForm::cvda: break;
  }
  const syntax::CvdaRow* const row = syntax::findCvda(static_cast<Cvda>(binaryValue(value, format.order)));
  // A number without a name in the table gives an empty text.
  return row == nullptr ? std::string() : std::string(row->name.text());
}

std::string fieldText(ConstBytes value, const ValueFormat& format) {
  if (!format.hexadecimal || format.form != ValueForm::binary) return valueText(value, format);
  // The bytes 02 01 of a little-endian halfword appear as X'0102', the form that storeHexNumber
  // reads back.
  return "X'" + hexDigits(static_cast<std::uint64_t>(binaryValue(value, format.order)), 2 * value.size()) + '\'';
}

}  // namespace kova::watch
