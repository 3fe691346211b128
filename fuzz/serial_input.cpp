// Any bytes from a serial display, in both ways of sending keys.
#include "fuzz/input.h"
#include "terminal/serterm/key_decoders.h"

void kova::fuzz::run(Input input) {
  const bool tableLoaded = input.next() % 2 != 0;
  serterm::CharacterDecoder characters;
  serterm::ScanCodeDecoder scanCodes;
  model::Indicators indicators{};
  for (const Byte byte : input.rest()) {
    byte == 0 ? characters.takeSilence() : characters.take(byte, indicators);
    scanCodes.take(byte, tableLoaded, indicators);
  }
}
