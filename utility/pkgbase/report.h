// The report of an export or an import. Every line goes to the transient-data queue CAEX; warnings also go
// to the terminal's temporary-storage queue, where CEBR finds them. Used only on the task's own thread.
#pragma once

#include "common/message_request.h"
#include "common/package/record.h"
#include "platform/base/status.h"
#include "resdef/command/task.h"

namespace kova::package {

inline constexpr Name<4> kReportQueue = "CAEX";

using PackageReportLine = MessageRecord;

// Without a text for the message, the line is its id and its inserts.
PackageReportLine reportLine(command::Task& task, MessageRequest message);

// What the reports call a record's kind, resource and group.
std::string reportedKind(const PackageRecord& record);
std::string_view reportedName(const PackageRecord& record);
std::string_view reportedGroup(const PackageRecord& record);

MessageRequest aboutRecord(MessageId id, const PackageRecord& record);
MessageRequest aboutPath(MessageId id, std::string_view path);

// A return code as an insert.
std::string insertOf(Status status);

class Report {
 public:
  // `queueFailed` is the warning that CAEX does not take lines.
  Report(command::Task& task, MessageId queueFailed);

  void inform(const MessageRequest& message);
  void warn(const MessageRequest& message);

  [[nodiscard]] Name<8> warningQueue() const { return warningQueue_; }
  [[nodiscard]] bool hasWarned() const { return warned_; }

 private:
  void writeTransient(const PackageReportLine& line);

  command::Task& task_;
  MessageId queueFailed_;
  Name<8> warningQueue_;
  bool warned_ = false;
  bool transientStopped_ = false;
};

}  // namespace kova::package
