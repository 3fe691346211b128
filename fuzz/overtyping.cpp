// Any text typed over a value of the diagnostic display.
#include <vector>

#include "cmdtools/overtype/overtype.h"
#include "fuzz/input.h"

void kova::fuzz::run(Input input) {
  using namespace watch;
  using enum syntax::ValueForm;
  constexpr ValueFormat kFormats[] = {{characters, 8}, {characters, 100}, {binary, 5},  {binary, 10},
                                      {packed, 7},     {packed, 15},      {address, 4}, {cvda, 0}};

  // The first byte picks the format, modulo the eight entries: 10 gives index 2, which is {binary,
  // 5}.
  ValueFormat format = kFormats[input.next() % std::size(kFormats)];
  format.hexadecimal = input.next() % 2 != 0;
  const std::vector<Byte> before(format.size(), input.next());
  const std::string_view text = asText(input.rest());

  std::vector<Byte> value = before;
  // A text that is not accepted must leave the value exactly as it was.
  expect(overtypeOption(text, "FROM", format, value) == Verdict::accepted || value == before);
  // Without this reset, a change accepted above would make the next check fail on a refusal.
  value = before;
  expect(overtypeField(text, format, value) == Verdict::accepted || value == before);
  std::ignore = valueText(value, format) + fieldText(value, format);
  overtypeStorageCharacters(text, before, value);
  overtypeStorageDigits(text, before, value);
  parseAddress(text);
  parseDisplayNumber(text);
}
