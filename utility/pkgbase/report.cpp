#include "utility/pkgbase/report.h"

#include "common/resdefs/conversion_entries.h"
#include "common/resdefs/terminal_definitions.h"
#include "platform/base/text.h"

namespace kova::package {
namespace {

constexpr std::string_view kNotApplicable = "(na)";
constexpr std::size_t kCodeDigits = 9;

resdefs::ConversionKey conversionKeyOf(const PackageRecord& record) {
  return unpackDefinition(record, sizeof record).as<resdefs::ConversionHeader>().key;
}

bool isConnection(const PackageRecord& record) {
  const LinkType type = unpackDefinition(record, sizeof record).as<resdefs::ConnectionDefinition>().linkType;
  return type == LinkType::appc || type == LinkType::netbios;
}

std::string pairOf(std::string_view whole, std::string_view part) {
  return std::string(upTo(whole, ' ')) + " - " + std::string(part);
}

std::string resourceInsert(const PackageRecord& record) {
  switch (record.kind()) {
    case PackageKind::screen: return pairOf(record.name(), record.mapName().text());
    case PackageKind::system: return std::string(record.group().text());
    case PackageKind::conversion: {
      const resdefs::ConversionKey key = conversionKeyOf(record);
      return pairOf(key.resourceName.view(), key.entry.view());
    }
    default: return std::string(reportedName(record));
  }
}

}  // namespace

PackageReportLine reportLine(command::Task& task, MessageRequest message) {
  const PackageReportLine bare{message.msgId, Name<72>(asText(bytesOf(message.inserts)))};
  task.fetchMessage(message);
  return message.succeeded() ? message.reply : bare;
}

std::string reportedKind(const PackageRecord& record) {
  switch (record.kind()) {
    case PackageKind::looseFile: return "Program";
    case PackageKind::screen: return "Mapset";
    case PackageKind::fileData: return "Data file";
    case PackageKind::terminal: return isConnection(record) ? "TCS" : "TCT";
    case PackageKind::conversion: return "CVT-" + std::string(conversionKeyOf(record).resourceType.view());
    default: break;
  }
  const resdefs::KindInfo* kind = record.definitionKind();
  if (kind == nullptr) return "Other";
  return kind->kind == resdefs::Kind::database ? "PCB" : std::string(kind->tableName.view());
}

std::string_view reportedName(const PackageRecord& record) { return record.name().substr(0, sizeof ResDefKey::name); }

std::string_view reportedGroup(const PackageRecord& record) {
  const Group& group = record.key.resource.group;
  return group.empty() ? kNotApplicable : group.text();
}

MessageRequest aboutRecord(MessageId id, const PackageRecord& record) {
  return messageRequest(id, reportedKind(record), resourceInsert(record),
                        record.kind() == PackageKind::system ? kNotApplicable : reportedGroup(record));
}

MessageRequest aboutPath(MessageId id, std::string_view path) {
  MessageRequest message = messageRequest(id);
  copyBytes(bytesOf(message.inserts), asBytes(upTo(path, '\0')));
  return message;
}

std::string insertOf(Status status) { return decimalDigits(codeOf(status), kCodeDigits); }

// A task without a terminal has zeros for its id, and nobody could type those.
Report::Report(command::Task& task, MessageId queueFailed)
    : task_(task), queueFailed_(queueFailed), warningQueue_("CEBR" + std::string(task.terminalId().text())) {}

void Report::inform(const MessageRequest& message) {
  if (!transientStopped_) writeTransient(reportLine(task_, message));
}

void Report::warn(const MessageRequest& message) {
  const PackageReportLine line = reportLine(task_, message);
  if (task_.writeItem(warningQueue_, line, command::kAnyCondition) == Condition::normal) warned_ = true;
  if (!transientStopped_) writeTransient(line);
}

void Report::writeTransient(const PackageReportLine& line) {
  const Condition response = task_.writeTransient(kReportQueue, line, command::kAnyCondition);
  if (response == Condition::normal) return;
  transientStopped_ = true;
  warn(messageRequest(queueFailed_, decimalDigits(static_cast<std::uint64_t>(response), kCodeDigits)));
}

}  // namespace kova::package
