#include "client/extapi16/tables/transfer.h"

#include "platform/base/text.h"

namespace kova::tables {

using resdefs::Group;

bool hasWildcards(Group group) { return group.view().find_first_of("?*") != std::string_view::npos; }

GroupPattern::GroupPattern(Group asWritten) : asWritten_(asWritten) {
  copyPadded(bytesOf(mask_), asBytes(upTo(asWritten.view(), '*')), 0);
  std::ranges::replace(mask_.chars, '?', '\0');
}

bool GroupPattern::matches(Group group) const {
  return std::ranges::equal(mask_.chars, group.chars, [](char a, char b) { return a == b || a == '\0' || b == '\0'; });
}

bool GroupPattern::matches(const ResDefKey& key) const {
  return key.kind != resdefs::Kind::signOn && key.kind != resdefs::Kind::conversion && matches(key.group);
}

Transfer::Transfer(const QrnTransfer& request, QrnResultClass packageClass)
    : options(request), groups(nameIn(request.group)), packageName(pathAt(request.packageFile, packageClass)) {
  const char mode = options.mode;
  require(mode == QRN_MODE_MERGE || mode == QRN_MODE_REPLACE || mode == QRN_MODE_DELETE, {QRN_CLASS_MODE});
  require(!copies() || !packageName.empty(), {packageClass, QRN_DETAIL_NOT_OPENED});

  const Group group = nameIn(options.group);
  const std::size_t star = group.view().find('*');
  require(star == std::string_view::npos || star + 1 == trimmedRight(group.view()).size(),
          {QRN_CLASS_GROUP, QRN_DETAIL_TEXT_AFTER_STAR});
  require(!hasWildcards(group) || (options.withConversion == 0 && options.withSignOn == 0),
          {QRN_CLASS_GROUP, QRN_DETAIL_NAME_NEEDED});
  require(options.mustBeZero == 0, {QRN_CLASS_RESERVED_BYTE});
}

void logDefinition(Log& log, MessageId id, const package::PackageRecord& record) {
  const resdefs::KindInfo& kind = *record.definitionKind();
  log.write(id, kind.tableName.view(), record.name(), kind.hasGroup ? record.key.resource.group.text() : "N/A");
}

}  // namespace kova::tables
