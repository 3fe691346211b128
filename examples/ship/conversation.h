// A program's conversation with the mirror of another system, over whichever link its connection names.
// Used on the task's thread. One that is still open when the task ends is ended abnormally.
#pragma once

#include <string>
#include <vector>

#include "common/conversation.h"
#include "common/terminal_entry.h"
#include "resdef/command/task.h"

namespace kova::example {

class Conversation {
 public:
  // Nothing is sent yet. The user is needed where the partner's connection verifies.
  Conversation(command::Task& task, Name<4> sysId, std::string_view user = "", std::string_view password = "");

  [[nodiscard]] bool isDefined() const { return connection_ != nullptr; }

  // A name in the character set that the partner expects. Only while the connection is defined, as is exchange().
  [[nodiscard]] std::vector<Byte> spelt(std::string_view name) const;

  // The answer, which lasts until the next exchange; nothing when the conversation has failed.
  std::optional<ConstBytes> exchange(ConstBytes request);

  // Commits what the mirror has done, and ends the conversation.
  bool commit();

  // The link's result for the last exchange.
  [[nodiscard]] std::uint16_t result() const { return result_; }

  // Why the partner refused or ended the conversation, in its own words, when it sent them with the last result.
  [[nodiscard]] const std::string& partnersText() const { return partnersText_; }

 private:
  ProtocolRequest& buffer() { return *recordIn<ProtocolRequest>(Bytes(memory_)); }

  command::Task& task_;
  const ConnectionEntry* connection_ = nullptr;
  std::vector<Byte> memory_;
  std::uint16_t result_ = 0;
  std::string partnersText_;
};

}  // namespace kova::example
