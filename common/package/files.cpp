/*
 * Names the files that a package carries, tells which paths an import must leave alone, and
 * replaces files by way of a draft. For a ReplacementFile, create opens the draft, write appends
 * to it and counts the bytes, and commit renames it over the target. A draft that was not
 * committed is deleted with the object.
 */
#include "common/package/files.h"

#include <random>

#include "platform/base/text.h"
#include "platform/files/paths.h"
#include "platform/files/use_mark.h"

namespace kova::package {

using resdefs::ProgramDefinition;
using resdefs::ProgramFile;

std::string moduleFileName(const ProgramDefinition& program) {
  const Name<8> name(program.key.name);
  return std::string(upTo(name.text(), ' ')) + (program.type == resdefs::ProgramType::data ? ".DAT" : ".DLL");
}

bool isPlainFileName(std::string_view name) {
  const auto isOrdinary = [](char c) { return static_cast<Byte>(c) > ' ' && c != '/' && c != '\\' && c != ':'; };
  // The first test refuses an empty name, "." and "..". The cast to Byte keeps letters above 127
  // from comparing as negative where char is signed.
  return name.find_first_not_of('.') != std::string_view::npos && std::ranges::all_of(name, isOrdinary);
}

bool isOffLimits(std::string_view path) {
  const std::string name = upperCased(os::hostPath(path));
  // The slash keeps a name such as MYKOVA.TOML out of the match; the bare name needs a test of its
  // own.
  return name.ends_with("/KOVA.TOML") || name == "KOVA.TOML" || name.ends_with(upperCased(os::kJournalSuffix)) ||
         os::isInUse(path);
}

os::FileStatus& statusIn(ProgramFile& file) { return *recordIn<os::FileStatus>(bytesOf(file.status)); }
const os::FileStatus& statusIn(const ProgramFile& file) { return *recordIn<os::FileStatus>(bytesOf(file.status)); }

bool carriesModule(const ProgramDefinition& program) {
  return program.file.statusLength == sizeof(os::FileStatus) &&
         program.file.carriage != ProgramFile::Carriage::notCarried;
}

ReplacementFile::~ReplacementFile() {
  if (!draft_.empty()) os::removeFile(draft_);
}

// Every draft has a name of its own, since two imports may bring the same file at once.
Status ReplacementFile::create(std::string_view target) {
  target_ = os::hostPath(target);
  if (isOffLimits(target_)) return Status::sharingViolation;
  const std::string draft = target_ + '.' + hexDigits(std::random_device()(), 8) + ".NEW";
  const Status status = file_.open(draft, {os::Access::write, os::IfPresent::fail, os::IfAbsent::create});
  // Noted after a successful open, so that the destructor cannot delete a file that this object
  // did not create.
  if (status == Status::ok) draft_ = draft;
  return status;
}

Status ReplacementFile::write(ConstBytes bytes) {
  size_ += bytes.size();
  return file_.write(bytes);
}

Status ReplacementFile::commit() {
  Status status = file_.flush();
  // The rename waits for the flush: if that fails, the target keeps its old content.
  if (status == Status::ok) status = os::renameFile(draft_, target_);
  if (status != Status::ok) return status;
  draft_.clear();
  // A journal that a killed writer left would put pages of the old file into the new one.
  os::removeFile(target_ + std::string(os::kJournalSuffix));
  return Status::ok;
}

Status ReplacementFile::commitAs(const os::FileStatus& original) {
  // Bytes lost on the way show up here, before the target is touched.
  if (size_ != original.size) return Status::readFault;
  const Status status = file_.setStatus(original);
  return status == Status::ok ? commit() : status;
}

}  // namespace kova::package
