#include "client/extapi16/tables/call.h"

#include "common/resdefs/system_definitions.h"
#include "common/sign_on_cipher.h"
#include "platform/base/text.h"

namespace kova::tables {

std::string textAt(std::uint32_t address, const Failure& ifBad) {
  const Bytes bytes = far::reach(address);
  require(address == 0 || bytes.data() != nullptr, ifBad);
  return std::string(upTo(asText(bytes), '\0'));
}

std::string pathAt(std::uint32_t address, QrnResultClass fileClass) {
  return std::string(trimmed(textAt(address, {fileClass, QRN_DETAIL_NOT_OPENED})));
}

Call::Call(const QrnTableCaller& caller)
    : caller_(caller), places(pathAt(caller.workDirectory, QRN_CLASS_DEFINITIONS)) {}

void Call::openLog(std::string_view entryName, bool append) {
  const std::string path = pathAt(caller_.logFile, QRN_CLASS_LOG);
  if (!path.empty()) log.open(path, append, places.messages(), entryName);
}

void Call::QrnCheckSignon() {
  const Name<8> user = nameIn(caller_.userId);
  const auto refusal = [&](MessageId id, std::string_view insert, QrnResultDetail detail) {
    log.write(id, insert);
    return Failure{QRN_CLASS_SIGN_ON, detail};
  };
  resdefs::SignOnEntry entry{};
  if (!definitions.get(bytesOf(resdefs::makeKey(entry.kKind, user.view())), bytesOf(entry))) {
    throw refusal("QRN1473E", user.text(), QRN_DETAIL_UNKNOWN_USER);
  }
  const std::optional<CipherBlock> password = encipherPassword(nameIn(caller_.password));
  if (!password) throw refusal("QRN1472E", kSignOnKeyVariable, QRN_DETAIL_WRONG_PASSWORD);
  if (*password != entry.password) throw refusal("QRN1473E", user.text(), QRN_DETAIL_WRONG_PASSWORD);
  require(entry.mayRunUtilities(), {QRN_CLASS_SIGN_ON, QRN_DETAIL_NOT_ALLOWED});
}

bool Call::holdDefinition(const ResDefKey& key, resdefs::Variant variant, ResDefRecord& into) {
  if (!definitions.get(bytesOf(key), bytesOf(into), filemgr::Hold::yes)) return false;
  while (key.kind == resdefs::Kind::terminal && into.variant != variant) {
    if (!definitions.getNext(bytesOf(into), filemgr::Hold::yes) || into.key != key) return false;
  }
  return true;
}

void Call::transact(RecordFile& changed, const std::function<void()>& work) {
  filemgr::Transaction transaction(client_.id());
  work();
  changed.requireCommitted(transaction.commit());
}

}  // namespace kova::tables
