// The checks of a file's detail screen, which build the definition as they go.
#include "resdef/fileedit/files.h"

namespace kova::fileedit {
namespace {

using namespace table;
using filemgr::KeySegment;
using resdefs::FileDefinition;
using resdefs::Organisation;

constexpr MessageId kRemoteNameAlone = "QRN4519E";
constexpr MessageId kOpenButUnenabled = "QRN4539E";
constexpr MessageId kBadOpen = "QRN4542E";
constexpr MessageId kLengthsMustBeEqual = "QRN4543E";
constexpr MessageId kNoSuchBase = "QRN4547E";
constexpr MessageId kNoSuchBaseKey = "QRN4548E";
constexpr MessageId kBadEnabled = "QRN4549E";
constexpr MessageId kAcceleratedIndex = "QRN4558E";
constexpr MessageId kNoConnectionsLeft = "QRN4571E";
constexpr MessageId kBaseHasNoKeys = "QRN4584E";
constexpr MessageId kNoKey = "QRN4658E";
constexpr MessageId kBaseKeyIsPrimary = "QRN4659E";
constexpr MessageId kBadOrganisation = "QRN4660E";
constexpr MessageId kBadOpenMode = "QRN4661E";
constexpr MessageId kBaseMissing = "QRN4662E";
constexpr MessageId kBaseUnwanted = "QRN4663E";
constexpr MessageId kBaseKeyMissing = "QRN4664E";
constexpr MessageId kBaseKeyUnwanted = "QRN4665E";
constexpr MessageId kNotAConnection = "QRN4666E";
constexpr MessageId kRecordLengthUnwanted = "QRN4667E";
constexpr MessageId kMaxLengthUnwanted = "QRN4668E";
constexpr MessageId kPageSizeUnwanted = "QRN4669E";
constexpr MessageId kBadPageSize = "QRN4670E";
constexpr MessageId kBadPath = "QRN4672E";
constexpr MessageId kNoSuchConnection = "QRN4673E";
constexpr MessageId kKeyLeftOpen = "QRN4682E";
constexpr MessageId kSegmentsUnwanted = "QRN4683E";
constexpr MessageId kRequired = "QRN4707E";
constexpr MessageId kTooManySegments = "QRN4860E";
constexpr MessageId kKeysTooLong = "QRN4861E";
constexpr MessageId kRecordBeyondPage = "QRN4862E";
constexpr MessageId kBadName = "QRN4897E";
constexpr MessageId kBadConverted = "QRN5724E";
constexpr MessageId kConvertedDefinitions = "QRN5730E";

constexpr int kPageUnit = 512;
constexpr int kLargestPage = 4096;
constexpr int kLongestFixedPart = 4088;
constexpr int kLongestRecord = 32767;

// A page below this size has room for only so many segments.
constexpr int kSmallPage = 1024;
constexpr unsigned kSegmentsOnSmallPage = 8;

// Of an index page, and of each key on it.
constexpr int kIndexOverhead = 12;
constexpr int kLeastKeysOnPage = 8;

// An organisation that could not be read compares unequal to both, so it counts as having no key
// rows.
bool hasKeyRows(std::optional<Organisation> organisation) {
  return organisation == Organisation::keySequenced || organisation == Organisation::entrySequenced;
}

// Gives `file` the position and the length of one key of `owner`. False when there is no such key.
bool takeKeyOf(const FileDefinition& owner, unsigned number, FileDefinition& file) {
  // Counts the keys passed so far. A key runs on while its segments carry kContinued: with
  // segments A (continued), B and C, key 0 is A and B together and key 1 is C.
  unsigned key = 0;
  file.keyPosition = file.keyLength = 0;
  for (const KeySegment& segment : owner.segments) {
    // The length is still 0 only at the key's first segment, so the position comes from there and
    // later segments only add length.
    if (key == number && file.keyLength == 0) file.keyPosition = segment.position;
    if (key == number) file.keyLength += segment.length;
    if ((segment.flags & KeySegment::kContinued) == 0) ++key;
  }
  // keyCount is tested as well, because the loop also runs over segments beyond the last key.
  return number < owner.spec.keyCount && file.keyLength != 0;
}

}  // namespace

// Builds the record while checking and returns it even when faults were found, so a caller must
// look at the report before using it. Progress carries what later checks need to know about
// earlier ones.
ResDefRecord Files::check() {
  FileDefinition file{};
  Progress progress;
  report.markUsually(Video::reverseIfEmpty);
  // Must come before keyOnScreen, because it turns the name and the group into upper case.
  checkKey();
  file.key = keyOnScreen();
  checkPath(file);
  checkState(file);
  // Covers everything checked so far: key, path and state. checkKeyRows uses it to decide whether
  // its complaint about unwanted segments may take over the message.
  progress.stateIsSound = report.passed();

  if (report.choose(organisations_, values_.organisation, file.organisation, kBadOrganisation)) {
    progress.organisation = file.organisation;
  }
  report.choose(openModes_, values_.openMode, file.openMode, kBadOpenMode);
  report.require(file.openMode != resdefs::OpenMode::accelerated || file.organisation != Organisation::alternateIndex,
                 values_.openMode, kAcceleratedIndex);
  file.baseFile = "";
  // For a file with a remote name, or with an unreadable organisation, the base is not looked up.
  // Its key number must still be numeric.
  if (progress.organisation && values_.remoteName.empty()) {
    checkBase(file, file.organisation);
  } else {
    report.require(numberIn(values_.baseKeyNumber).has_value(), values_.baseKeyNumber, kNotNumeric);
  }
  checkSizes(progress);

  report.choose(yesNo, values_.converted, file.converted, kBadConverted);
  report.require(file.converted != resdefs::YesNo::yes || values_.name != resdefs::kDataSetName, values_.converted,
                 kConvertedDefinitions);
  checkRemoteFields();
  checkKeyRows(progress);

  file.remoteSystem = values_.remoteSystem;
  file.remoteName = values_.remoteName;
  file.description = values_.description;
  file.level = resdefs::Level::current;
  // Only after all checks have passed are the sizes within the ranges that storeLayout narrows to
  // 16 bits.
  if (report.passed()) storeLayout(file, progress.sizes);
  return resdefs::recordOf(file);
}

void Files::checkKey() {
  Name<8>& name = values_.name;
  name = name.upperCased();
  values_.group = values_.group.upperCased();
  if (report.require(!name.empty(), name, kRequired, Video::reverse) &&
      report.require(!hasEmbeddedBlank(name), name, kEmbeddedBlank, Video::reverse)) {
    report.require(isName(name), name, kBadName, Video::reverse);
  }
  // The search for another owner of the key makes sense only with a valid group and a name that is
  // not blank.
  if (checkGroup(rules.messages.groupMissing, rules.messages.badGroup) && !name.empty() && otherOwnerOfKey()) {
    report.overrule(values_.group, rules.messages.keyTaken);
  }
}

void Files::checkPath(FileDefinition& file) {
  // A remote file may leave the path blank, and so may an alternate index, which gets the path of
  // its base in copyFromBase.
  const bool needed = values_.remoteSystem.empty() && values_.organisation != letters.alternateIndex;
  report.require(!hasEmbeddedBlank(values_.path) && (!needed || !values_.path.empty()), values_.path, kBadPath);

  // The definition has room for more than the screen shows.
  const Found shown = shownRecord();
  const bool unchanged = shown && shown->as<FileDefinition>().path.view().starts_with(values_.path.view());
  putText(file.path, unchanged ? shown->as<FileDefinition>().path.view() : values_.path.view());
}

void Files::checkState(FileDefinition& file) {
  report.require(yesNo.has(values_.open), values_.open, kBadOpen);
  report.require(yesNo.has(values_.enabled) || values_.enabled == letters.unenabled, values_.enabled, kBadEnabled);
  // Both letters must match. If one is invalid, no entry fits and the state is left as it was, but
  // the fault has been reported by then.
  for (const StateLetters& each : states_) {
    if (each.open == values_.open && each.enabled == values_.enabled) file.state = each.state;
  }
  report.require(file.state != resdefs::FileState::openUnenabled, values_.enabled, kOpenButUnenabled);
}

void Files::checkBase(FileDefinition& file, Organisation organisation) {
  const bool isIndex = organisation == Organisation::alternateIndex;
  Name<2>& key = values_.baseKeyNumber;
  // The comparison passes in two cases: an alternate index with a base file, or another
  // organisation without one. The key number below follows the same rule.
  if (report.require(values_.baseFile.empty() != isIndex, values_.baseFile, isIndex ? kBaseMissing : kBaseUnwanted) &&
      isIndex) {
    copyFromBase(file);
  }
  if (report.require(numberIn(key).has_value(), key, kNotNumeric) &&
      report.require(key.empty() != isIndex, key, isIndex ? kBaseKeyMissing : kBaseKeyUnwanted) && isIndex) {
    file.baseKeyNumber = static_cast<std::uint16_t>(*numberIn(key));
    // Keys are counted from 0, and 0 is the base's primary key, so an alternate index has to name
    // 1 or higher.
    report.require(file.baseKeyNumber >= 1, key, kBaseKeyIsPrimary);
  }
}

void Files::copyFromBase(FileDefinition& file) {
  file.baseFile = values_.baseFile;
  // The key is made with the group on the screen, so the base must be defined in the same group.
  const Found found = store.find(resdefs::makeKey(rules.kind, file.baseFile.view(), values_.group));
  if (!report.require(found.has_value(), values_.baseFile, kNoSuchBase)) return;
  const auto& base = found->as<FileDefinition>();
  if (!report.require(hasKeyRows(base.organisation), values_.baseFile, kBaseHasNoKeys)) return;

  // A blank or non-numeric key number is passed over here, because checkBase reports it after this
  // call.
  if (const auto key = numberIn(values_.baseKeyNumber); key && !values_.baseKeyNumber.empty()) {
    report.require(takeKeyOf(base, *key, file), values_.baseKeyNumber, kNoSuchBaseKey);
  }
  // Replaces what checkPath stored earlier. The lengths taken over next already include the base's
  // prefix, and storeLayout leaves them alone for an alternate index, so the prefix is not added
  // twice.
  file.path = base.path;
  file.spec.recordLength = base.spec.recordLength;
  file.maxRecordLength = base.maxRecordLength;
}

void Files::checkSizes(Progress& progress) {
  checkRecordLengths(progress);
  // Any fault up to this point, even one outside the sizes, makes them incomplete. Later
  // complaints about the page size then only mark the field or are dropped.
  progress.sizesAreComplete = report.passed();

  Name<4>& field = values_.pageSize;
  if (!report.require(numberIn(field).has_value(), field, kNotNumeric) || !progress.organisation) return;
  // Kept even if the checks below reject it, since checkKeyRows calculates with it.
  const int size = progress.sizes.page = static_cast<int>(*numberIn(field));
  if (progress.organisation == Organisation::alternateIndex) {
    report.require(field.empty(), field, kPageSizeUnwanted);
  } else if (!report.require(!field.empty(), field, kRequired)) {
    progress.sizesAreComplete = false;
  } else if (report.require(size <= kLargestPage, field, kTooLarge)) {
    // Together with the limit above this allows 512 to 4096 in steps of 512: 1536 passes, 1000
    // does not.
    report.require(size != 0 && size % kPageUnit == 0, field, kBadPageSize);
  }
}

void Files::checkRecordLengths(Progress& progress) {
  // Whether a field is a number that this organisation wants checked further.
  const auto read = [&](Value field, int& number, MessageId unwanted) {
    // Set to 0 when the field is no number, so the sizes hold a defined value even after a fault.
    number = static_cast<int>(numberIn(field).value_or(0));
    if (!report.require(numberIn(field).has_value(), field, kNotNumeric) || !progress.organisation) return false;
    if (progress.organisation != Organisation::alternateIndex) return true;
    report.require(isEmpty(field), field, unwanted);
    return false;
  };
  const Shape shape = Shape::of(progress.organisation.value_or(Organisation::keySequenced));
  int& least = progress.sizes.record;
  int& most = progress.sizes.maxRecord;

  if (Name<4>& field = values_.recordLength; read(field, least, kRecordLengthUnwanted)) {
    report.require(least >= 1, field, field.empty() ? kRequired : kTooShort);
    report.require(least <= kLongestFixedPart - shape.pageDeduction, field, kTooLarge);
  }
  Name<5>& field = values_.maxRecordLength;
  if (!read(field, most, kMaxLengthUnwanted)) return;
  if (progress.organisation == Organisation::relativeRecord) {
    // Writes through the reference into progress.sizes, so the derived length is also the one
    // stored: record length 80 with a blank maximum gives 80 for both.
    if (most == 0) most = least;
    report.require(most == least, field, kLengthsMustBeEqual);
  } else {
    // The lower bound is at least 1, so a blank maximum is reported as required even when the
    // record length is 0 as well.
    report.require(most >= std::max(least, 1), field, most == 0 ? kRequired : kTooShort);
    // storeLayout adds the prefix to the length, so it is the sum that has to stay within the
    // limit.
    report.require(most + static_cast<int>(shape.prefix) <= kLongestRecord, field, kTooLarge);
  }
}

void Files::checkRemoteFields() {
  Name<4>& system = values_.remoteSystem;
  // A blank system counts as found, which lets the three checks below pass. The check of the name
  // therefore has to test for a blank system separately.
  const Connection connection = system.empty() ? Connection::found : findConnection(system);
  report.require(connection != Connection::missing, system, kNoSuchConnection);
  report.require(connection != Connection::otherRecord, system, kNotAConnection);
  report.require(connection != Connection::endOfFile, system, kNoConnectionsLeft);

  Name<8>& name = values_.remoteName;
  report.require(!hasEmbeddedBlank(name), name, kEmbeddedBlank);
  report.require(name.empty() || (!system.empty() && connection == Connection::found), name, kRemoteNameAlone);
}

void Files::checkKeyRows(const Progress& progress) {
  const auto organisation = progress.organisation;
  const Shape shape = Shape::of(organisation.value_or(Organisation::keySequenced));
  const Sizes& sizes = progress.sizes;
  const KeyRows::Summary keys = keyRows_.check(
      {shape, sizes, !report.isMarked(values_.recordLength), values_.organisation, hasKeyRows(organisation)}, report);

  if (keys.openEnd != nullptr) report.overrule(keys.openEnd->flags[FileKeyRow::continued], kKeyLeftOpen);
  // The message is placed on the organisation, since no key row exists that could be blamed.
  report.require(keys.segments > 0 || organisation != Organisation::keySequenced, values_.organisation, kNoKey);
  if (keys.segments > 0 && organisation && !hasKeyRows(organisation)) {
    report.mark(keyRows_.rows().front().offset);
    if (progress.stateIsSound) report.overrule(values_.organisation, kSegmentsUnwanted);
  }

  // The page size is given the message only if the sizes were complete. Otherwise it is just
  // marked, and the earlier fault keeps the message.
  const auto blamePage = [&](MessageId fault) {
    progress.sizesAreComplete ? report.overrule(values_.pageSize, fault) : report.mark(values_.pageSize);
  };
  if (hasKeyRows(organisation)) {
    if (keys.segments > kSegmentsOnSmallPage && sizes.page < kSmallPage) blamePage(kTooManySegments);
    // With a page of 512 and 50 bytes of keys this is 500 / 62 = 8, which is enough. With 51 bytes
    // it is 500 / 63 = 7, which is too few.
    const int keysOnPage = (sizes.page - kIndexOverhead) / (keys.totalLength + kIndexOverhead);
    // A page size of 0 is passed over, because the quotient would be below the limit for any key
    // length.
    if (keysOnPage < kLeastKeysOnPage && sizes.page > 0) blamePage(kKeysTooLong);
  }
  // Comparing the record with the page needs sizes that passed their own checks and a page size
  // not already blamed above.
  if (organisation != Organisation::alternateIndex && progress.sizesAreComplete && !report.isMarked(values_.pageSize)) {
    report.require(sizes.record <= keyRows_.usableSpace(shape, sizes), values_.pageSize, kRecordBeyondPage);
  }

  if (const auto faulty = keyRows_.firstFaulty(report)) scrollTo(*faulty);
  // Runs after the scrolling, because firstShownRow has to give the new position. The message is
  // read only if the report has failed.
  if (!report.passed() && report.message()->msgId == kKeyLeftOpen) {
    report.pointAt(keyRows_.rows()[firstShownRow() + 1].offset);
  }
}

void Files::storeLayout(FileDefinition& file, const Sizes& sizes) const {
  // Has to come first: takeKeyOf below reads the segments and the key count from this same
  // definition.
  keyRows_.store(file);
  if (file.organisation != Organisation::alternateIndex) {
    const unsigned prefix = Shape::of(file.organisation).prefix;
    file.spec.recordLength = static_cast<std::uint16_t>(sizes.record + prefix);
    file.maxRecordLength = static_cast<std::uint16_t>(sizes.maxRecord + prefix);
    file.spec.pageSize = static_cast<std::uint16_t>(sizes.page);
    // Copies key 0 into the file's own key position and length. Without any key both become 0, and
    // the result is ignored because that is allowed here.
    takeKeyOf(file, 0, file);
  }
  // Applies to an alternate index too, whose two lengths came from its base.
  if (file.maxRecordLength > file.spec.recordLength) file.spec.flags = filemgr::FileSpec::kVariableLength;
}

}  // namespace kova::fileedit
