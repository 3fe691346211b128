// The checks of a terminal's two detail pages.
#include "platform/gate/os32gate.h"
#include "resdef/termedit/terminals.h"

namespace kova::termedit {
namespace {

using namespace table;
using resdefs::TerminalDefinition;

constexpr MessageId kConnectionHasKey = "QRN4527E";
constexpr MessageId kSpeedNotNumeric = "QRN4531E";
constexpr MessageId kBadType = "QRN4570E";
constexpr MessageId kBadIsModel = "QRN4572E";
constexpr MessageId kBadPrinterClose = "QRN4575E";
constexpr MessageId kBadUpperCase = "QRN4576E";
constexpr MessageId kBadHighlight = "QRN4577E";
constexpr MessageId kBadColour = "QRN4578E";
constexpr MessageId kBadInitialTransaction = "QRN4585E";
constexpr MessageId kNotSerial = "QRN4586E";
constexpr MessageId kBadPort = "QRN4587E";
constexpr MessageId kBadSpeed = "QRN4588E";
constexpr MessageId kNoSpeed = "QRN4589E";
constexpr MessageId kUserAreaTooLong = "QRN4697E";
constexpr MessageId kShiftMarkersUnsuited = "QRN4699E";
constexpr MessageId kBadShiftMarkers = "QRN4700E";
constexpr MessageId kCodePageUnsuited = "QRN4701E";
constexpr MessageId kCodePageUnknown = "QRN4702W";
constexpr MessageId kNoName = "QRN4767E";
constexpr MessageId kTooLarge = "QRN4773E";
constexpr MessageId kTooSmall = "QRN4774E";
constexpr MessageId kBadGroup = "QRN4775E";
constexpr MessageId kNotNumeric = "QRN4780E";
constexpr MessageId kBadPrinter = "QRN4857E";
constexpr MessageId kBadName = "QRN4858E";
constexpr MessageId kBadAcceptsStarts = "QRN4869E";
constexpr MessageId kCloseWithoutPrinter = "QRN4875E";
constexpr MessageId kBadAutoConnect = "QRN4890E";
constexpr MessageId kCannotAutoConnect = "QRN4891E";
constexpr MessageId kMustAutoConnect = "QRN4892E";

constexpr unsigned kMostRows = 43;
constexpr unsigned kMostColumns = 132;
constexpr unsigned kHighestCodeNumber = 65534;
constexpr unsigned kLongestUserArea = 255;

constexpr unsigned kLineSpeeds[] = {110, 150, 300, 600, 1200, 1800, 2400, 3600, 4800, 9600, 19200};

constexpr unsigned kSingleByteCodePages[] = {437, 850, 860, 863, 865};
constexpr unsigned kDoubleByteCodePages[] = {932, 934, 936, 938, 942, 944, 946, 948, 949, 950, 1381};
constexpr unsigned kShiftingCodePages[] = {932, 942};

// Of the code pages that are not listed, these may well be single-byte ones.
constexpr unsigned kLastLikelySingleByte = 929;
constexpr unsigned kLatinDesktopCodePage = 1004;

constexpr std::initializer_list<TerminalType> kDoubleByteTypes = {TerminalType::doubleByteVideo,
                                                                  TerminalType::doubleBytePrinter};

bool isOneOf(unsigned number, std::span<const unsigned> numbers) { return std::ranges::count(numbers, number) > 0; }

// "LPT3", "COM1".
bool isPort(const Name<4>& name, std::string_view stem, char lastDigit) {
  return name.view().starts_with(stem) && name.chars.back() >= '1' && name.chars.back() <= lastDigit;
}

bool systemKnowsAsDoubleByte(unsigned codePage) {
  const gate::CountryCode country{0, codePage};
  std::array<Byte, 2> firstRange{};
  return __Dos32QueryDBCSEnv(firstRange.size(), &country, firstRange.data()) == 0 &&
         firstRange != decltype(firstRange){};
}

}  // namespace

ResDefRecord Terminals::check() {
  state.checksFailed = Flag::on;
  checkFirstPage();
  if (!report.passed()) {
    state.mapName = kFirstPage;
    return {};
  }
  checkSecondPage();
  if (!report.passed()) {
    state.mapName = kSecondPage;
    return {};
  }
  state.checksFailed = Flag::off;
  withdrawWarning();
  return build();
}

void Terminals::checkFirstPage() {
  checkKey();
  report.require(!hasEmbeddedBlank(values_.netName), values_.netName, kEmbeddedBlank);
  report.require(types_.has(values_.type), values_.type, kBadType, Video::reverseIfEmpty);
  checkYesNo(values_.isModel, kBadIsModel);
  checkPrinter();
  checkYesNo(values_.initialTransaction, kBadInitialTransaction);
  Name<4>& transaction = values_.permanentTransaction;
  report.require(transaction.empty() || isNameInAnyCase(transaction), transaction, kBadName, Video::reverse);
}

void Terminals::checkKey() {
  const bool named = report.require(!values_.name.empty(), values_.name, kNoName, Video::reverse);
  if (named) report.require(isNameInAnyCase(values_.name), values_.name, kBadName, Video::reverse);
  const bool groupPassed = checkGroup(rules.messages.groupMissing, kBadGroup, Video::reverse);
  if (const Found owner = named && groupPassed ? otherOwnerOfKey() : std::nullopt) {
    report.overrule(values_.group, isEntry(*owner) ? rules.messages.keyTaken : kConnectionHasKey);
  }
}

void Terminals::checkPrinter() {
  Name<4>& printer = values_.printer;
  char& closing = values_.printerClose;
  if (printer.empty()) {
    report.require(isEmpty(closing), closing, kCloseWithoutPrinter);
    return;
  }
  if (printer == "PRN:") printer = "PRN";
  report.require(printer == "PRN" || isPort(printer, "LPT", '9'), printer, kBadPrinter);
  if (isEmpty(closing)) closing = letters.closeAtTaskEnd;
  report.require(closings_.has(closing), closing, kBadPrinterClose);
}

void Terminals::checkSecondPage() {
  checkNumber(values_.rows, kMostRows, Video::reverseIfEmpty);
  checkNumber(values_.columns, kMostColumns, Video::reverseIfEmpty);
  checkYesNo(values_.upperCase, kBadUpperCase);
  if (Name<3>& priority = values_.priority;
      report.require(!priority.isBlank(), priority, kLeftBlank, Video::reverse) &&
      report.require(numberIn(priority, 0, kHighestPriority).has_value(), priority, kBadPriority)) {
    putNumber(priority, valueOf(priority));
  }
  checkNumber(values_.characterSet, kHighestCodeNumber, Video::plain);
  if (checkNumber(values_.codePage, kHighestCodeNumber, Video::plain)) checkCodePage();
  checkSerialLine();

  if (values_.shiftMarkers != letters.yes) {
    if (!isEmpty(values_.shiftMarkers)) checkYesNo(values_.shiftMarkers, kBadShiftMarkers);
  } else if (!isType(kDoubleByteTypes) || !isOneOf(valueOf(values_.codePage), kShiftingCodePages)) {
    report.overrule(values_.shiftMarkers, kShiftMarkersUnsuited);
  }
  checkYesNo(values_.acceptsStarts, kBadAcceptsStarts);
  checkAutoConnect();
  checkYesNo(values_.colour, kBadColour);
  checkYesNo(values_.highlight, kBadHighlight);

  if (Name<3>& length = values_.userAreaLength; report.require(numberIn(length).has_value(), length, kNotNumeric)) {
    putNumber(length, valueOf(length));
    if (report.passed()) report.require(valueOf(length) <= kLongestUserArea, length, kUserAreaTooLong);
  }
}

bool Terminals::checkNumber(Value field, unsigned most, Video outOfRange) {
  const auto number = numberIn(field);
  const bool passed = report.require(number.has_value(), field, kNotNumeric) &&
                      report.require(*number >= 1, field, kTooSmall, outOfRange) &&
                      report.require(*number <= most, field, kTooLarge, outOfRange);
  if (passed) putNumber(field, *number);
  return passed;
}

void Terminals::checkCodePage() {
  Name<5>& field = values_.codePage;
  const unsigned codePage = valueOf(field);
  if (const Found shown = shownRecord()) {
    const auto& stored = shown->as<TerminalDefinition>();
    if (stored.codePage == codePage && isType({stored.type})) return;
  }

  const bool wantsDoubleByte = isType(kDoubleByteTypes);
  if (isOneOf(codePage, kSingleByteCodePages) || isOneOf(codePage, kDoubleByteCodePages)) {
    report.require(isOneOf(codePage, kDoubleByteCodePages) == wantsDoubleByte, field, kCodePageUnsuited);
    return;
  }
  if (systemKnowsAsDoubleByte(codePage)) return;

  const bool plausible = wantsDoubleByte || codePage <= kLastLikelySingleByte || codePage == kLatinDesktopCodePage;
  if (!report.require(plausible, field, kCodePageUnsuited)) return;
  if (state.step == Step::warned && report.passed()) return;

  // Behind an earlier fault's message the warning is not seen, and so does not count.
  if (!report.passed()) {
    withdrawWarning();
  } else {
    state.stepBeforeWarning = state.step;
    state.step = Step::warned;
  }
  report.fail(field, kCodePageUnknown);
}

// The terminal just added stays the one that the screen is about.
void Terminals::withdrawWarning() {
  if (state.step != Step::warned) return;
  state.step = state.stepBeforeWarning == rules.stepAfterAdd ? rules.stepAfterAdd : Step::start;
}

void Terminals::checkSerialLine() {
  Name<4>& port = values_.serialPort;
  Name<5>& speed = values_.lineSpeed;
  if (!isType({TerminalType::ascii})) {
    report.require(port.empty(), port, kNotSerial);
    report.require(speed.empty(), speed, kNotSerial);
    return;
  }
  report.require(isPort(port, "COM", '8'), port, kBadPort, Video::reverseIfEmpty);
  if (report.require(!speed.empty(), speed, kNoSpeed, Video::reverse) &&
      report.require(numberIn(speed).has_value(), speed, kSpeedNotNumeric) &&
      report.require(isOneOf(*numberIn(speed), kLineSpeeds), speed, kBadSpeed)) {
    putNumber(speed, valueOf(speed));
  }
}

void Terminals::checkAutoConnect() {
  using enum TerminalType;
  char& field = values_.autoConnect;
  if (!checkYesNo(field, kBadAutoConnect)) return;
  if (values_.isModel == letters.yes || isType({printer, doubleBytePrinter, sequential})) {
    report.require(field != letters.yes, field, kCannotAutoConnect);
  } else if (values_.sessionKind != TerminalDefinition::kWindowSession && !isEmpty(values_.sessionKind)) {
    report.require(field != letters.no, field, kMustAutoConnect);
  }
}

bool Terminals::checkYesNo(char& field, MessageId fault) {
  return report.require(yesNo.has(field), field, fault, Video::reverseIfEmpty);
}

bool Terminals::isType(std::initializer_list<TerminalType> types) const {
  const auto type = types_.codeOf(values_.type);
  return type && std::ranges::count(types, *type) > 0;
}

}  // namespace kova::termedit
