#include "monitor/core/sign_on.h"

#include "common/sign_on_cipher.h"
#include "monitor/core/definitions.h"

namespace kova::monitor {
namespace {

// Nothing for a text that would have to be cut: its first eight characters alone must not do.
std::optional<Name<8>> asName(std::string_view text) {
  if (text.find_first_not_of(std::string_view(" \0", 2), Name<8>::size()) != text.npos) return std::nullopt;
  return Name<8>(text);
}

}  // namespace

Condition checkSignOn(Definitions& definitions, std::string_view userId, std::string_view password, User& user) {
  const auto id = asName(userId);
  const auto entry = id ? definitions.find<resdefs::SignOnEntry>(id->text()) : std::nullopt;
  if (!entry) return Condition::userIdErr;
  const auto given = asName(password);
  if (!given || !passwordMatches(entry->password, *given)) return Condition::notAuth;
  user = {Name<8>(id->text()), entry->operatorId, entry->operatorClasses.bytes, entry->securityKeys.bytes};
  return Condition::normal;
}

}  // namespace kova::monitor
