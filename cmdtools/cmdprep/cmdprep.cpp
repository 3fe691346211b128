#include "cmdtools/cmdprep/cmdprep.h"

namespace kova::gate {

extern "C" std::int32_t _QRNCharToBitFlags(const char* text, std::uint32_t length, std::uint16_t command,
                                           CommandFlags* flags) {
  *flags = {};
  if (!serves(commandOf(command)) || length < Descriptor::size()) return 1;

  using enum CommandFlags::Object;
  using enum CommandFlags::Conditions;
  flags->object = text[kObjectPosition] == 'N' ? netName : terminal;
  flags->conditions = text[kNoHandlePosition] == 'N' ? returned : raised;
  if (text[kBrowsePosition] != ' ') flags->browse = CommandFlags::Browse{text[kBrowsePosition]};
  return 0;
}

}  // namespace kova::gate
