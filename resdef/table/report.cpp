/*
 * Gathers the faults of one turn, each marked by the address of its value, while they compete for
 * one message and one cursor field; once a fault is noted, passed() stays false.
 */
#include "resdef/table/report.h"

namespace kova::table {

bool Report::require(bool rule, Value field, MessageId id, Video video) {
  if (!rule) fail(field, id, video);
  return rule;
}

void Report::fail(Value field, const MessageRequest& message, Video video) {
  // A fault that does not win the message is still marked below, so the operator sees every faulty
  // field at once.
  if (!message_ || winner_ == Winner::last) {
    message_ = message;
    pointAt(field);
  }
  mark(field, video);
}

void Report::overrule(Value field, MessageId id, Video video) {
  message_.reset();
  fail(field, id, video);
}

void Report::faultRow(char& mark, MessageId id) {
  // Only the first faulty row clears the message; later rows compete with it under winner_ as
  // usual.
  if (!rowFailed_) message_.reset();
  rowFailed_ = true;
  fail(mark, id, Video::plain);
}

void Report::refuse(MessageId id) {
  say(id);
  failed_ = true;
}

void Report::mark(Value field, Video video) {
  if (video == Video::usual) video = usualVideo_;
  const bool reverse = video == Video::reverse || (video == Video::reverseIfEmpty && isEmpty(field));
  marks_.push_back({field.data(),
                    {Attribute::inputBrightModified, Colour::red, reverse ? Highlight::reverse : Highlight::standard}});
  failed_ = true;
}

bool Report::isMarked(command::In field) const {
  return std::ranges::find(marks_, field.data(), &Mark::field) != marks_.end();
}

}  // namespace kova::table
