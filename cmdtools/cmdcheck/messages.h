// The interpreter's messages, and the list in which they are collected. One thread at a time.
#pragma once

#include <algorithm>
#include <vector>

#include "common/message_request.h"

namespace kova::interp {

namespace msg {
inline constexpr MessageId kSeveralBrowseOptions = "QRN0140E";
inline constexpr MessageId kNotPassedWithStart = "QRN0145W";
inline constexpr MessageId kUnknownOption = "QRN0201E";
inline constexpr MessageId kInvalidValue = "QRN0202E";
inline constexpr MessageId kNeedsVariable = "QRN0203E";
inline constexpr MessageId kUnknownVariable = "QRN0204E";
inline constexpr MessageId kValueNotClosed = "QRN0205W";
inline constexpr MessageId kTakesNoValue = "QRN0206W";
inline constexpr MessageId kUnusableInput = "QRN0210E";
inline constexpr MessageId kHelpUnavailable = "QRN0215E";
inline constexpr MessageId kInvalidLength = "QRN0220E";
inline constexpr MessageId kValueTooLarge = "QRN0221E";
inline constexpr MessageId kNameInUse = "QRN0222E";
inline constexpr MessageId kNameMissing = "QRN0223E";
inline constexpr MessageId kAmbiguousVerb = "QRN0230W";
inline constexpr MessageId kUnknownVerb = "QRN0231E";
inline constexpr MessageId kNothingToHandle = "QRN0232W";
inline constexpr MessageId kValueMissing = "QRN0242E";
inline constexpr MessageId kDiscouraged = "QRN0246W";
inline constexpr MessageId kTooManyVariables = "QRN0248E";
inline constexpr MessageId kSameArgument = "QRN0249E";
inline constexpr MessageId kTooManyOptions = "QRN0250E";
inline constexpr MessageId kUnsupportedName = "QRN0255E";
inline constexpr MessageId kNoOption = "QRN0261E";
inline constexpr MessageId kSamePosition = "QRN0266E";
inline constexpr MessageId kOptionRequired = "QRN0267E";
inline constexpr MessageId kLengthExceedsArea = "QRN0268E";
inline constexpr MessageId kVariableTooShort = "QRN0269E";
inline constexpr MessageId kWrongVariableType = "QRN0272E";
inline constexpr MessageId kUnknownState = "QRN0273E";
inline constexpr MessageId kValueCut = "QRN0274W";
inline constexpr MessageId kNoFullword = "QRN0275E";
inline constexpr MessageId kAmbiguousOption = "QRN0280E";
inline constexpr MessageId kQuoteNotClosed = "QRN0288E";
inline constexpr MessageId kNotPassedOn = "QRN0291W";
inline constexpr MessageId kOptionsMisfit = "QRN0298W";
}  // namespace msg

class MessageList {
 public:
  static constexpr std::size_t kMostKept = 20;

  // An error counts even when there is no room left for it.
  void add(MessageId id, std::string_view insert1 = {}, std::string_view insert2 = {}, std::string_view insert3 = {}) {
    hasError_ |= id.view().ends_with('E');
    if (kept_.size() < kMostKept) kept_.push_back(messageRequest(id, insert1, insert2, insert3));
  }

  [[nodiscard]] const std::vector<MessageRequest>& kept() const { return kept_; }
  [[nodiscard]] bool empty() const { return kept_.empty(); }
  [[nodiscard]] bool hasError() const { return hasError_; }

 private:
  std::vector<MessageRequest> kept_;
  bool hasError_ = false;
};

}  // namespace kova::interp
