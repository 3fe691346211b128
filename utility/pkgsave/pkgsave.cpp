// PKGSAVE: copies the definitions of some groups, with their modules, maps and data files, into a package.
#include "common/global_area.h"
#include "common/package/files.h"
#include "common/package/writer.h"
#include "common/resdefs/file_definition.h"
#include "platform/base/text.h"
#include "platform/files/paths.h"
#include "utility/pkgbase/groups.h"
#include "utility/pkgbase/run.h"

namespace kova::package {
namespace {

using command::Browse;
using command::Task;
using resdefs::FileDefinition;
using resdefs::Kind;
using resdefs::ProgramDefinition;
using resdefs::ProgramFile;
using resdefs::YesNo;

// A package kept in a data set. PackageWriter supplies putDefinition and putFile, and the
// overrides here give it access to the records. An unavailable data set found by put is recorded
// in the run's result, which is why callers test isClean after writing.
class PackageDataSet final : public PackageWriter {
 public:
  PackageDataSet(Task& task, Run& run) : task_(task), run_(run), name_(run.request().packageName) {}

  [[nodiscard]] bool anyWritten() const { return anyWritten_; }

  bool put(const PackageRecord& record) override {
    const Condition condition = task_.write(name_, record.key, record.stored(), unavailableOr(Condition::dupRec));
    if (!run_.checkAvailable(condition, name_)) return false;
    // A record that is already there is overwritten, with a warning. The rewrite names no key, so
    // the read with hold picks the record that it replaces.
    if (condition == Condition::dupRec) {
      PackageRecord present;
      task_.read(name_, record.key, present, {.hold = true});
      task_.rewrite(name_, record.stored());
      run_.report().warn(aboutRecord("QRN1313W", record));
    }
    anyWritten_ = true;
    return true;
  }

  bool erase(const ResourceKey& resource) override {
    // Definition and pieces go together, since their keys begin with the same resource. Any
    // condition is accepted, and all but normal give false; saveProgram takes true as the sign
    // that the package already held the resource.
    return task_.deleteKeysStarting(name_, resource, command::kAnyCondition) == Condition::normal;
  }

 private:
  bool read(const PackageKey& key, PackageRecord& into) override {
    // Sets no result: a missing record and an unavailable data set both just give false.
    return task_.read(name_, key, into, {}, unavailableOr(Condition::notFnd)).ok();
  }

  Task& task_;
  Run& run_;
  Name<8> name_;
  bool anyWritten_ = false;
};

class Export {
 public:
  explicit Export(Task& task) : task_(task) {}

  void perform() {
    // The return value is not needed, because survives has set the result after an abend and
    // conclude leaves it alone.
    run_.survives([&] {
      savePrograms();
      if (run_.isClean()) saveOtherDefinitions();
    });
    // Warnings come before emptiness, the reverse of PKGLOAD: a run that warned and saved nothing
    // ends with kWarned.
    run_.concludeIfWarned();
    if (!package_.anyWritten()) run_.conclude(PackageCommarea::kNothingSaved);
    run_.finish("QRN1352I");
  }

 private:
  void savePrograms() {
    Browse browse(task_, resdefs::kDataSetName, resdefs::makeKey(Kind::program, ""), unavailableOr(Condition::notFnd));
    run_.checkAvailable(browse.startCondition(), resdefs::kDataSetName);
    // The pass relies on programs lying together in key order, so the first record of another kind
    // ends it. isClean is tested first, so that nothing is read once a result is set.
    for (ResDefRecord record{}; run_.isClean() && browse.next(record) && record.is<ProgramDefinition>();) {
      if (matches(request_.groupPattern, record.key.group)) saveProgram(record);
    }
  }

  void saveOtherDefinitions() {
    Browse browse(task_, resdefs::kDataSetName, filledWith<ResDefKey>(' '), unavailableOr(Condition::notFnd));
    run_.checkAvailable(browse.startCondition(), resdefs::kDataSetName);
    for (ResDefRecord record{}; browse.next(record);) {
      if (!isWanted(record.key)) continue;
      const ResourceKey resource = saveDefinition(record);
      if (record.is<FileDefinition>() && request_.withFileData == YesNo::yes) {
        saveDataFile(resource, record.as<FileDefinition>());
      }
    }
  }

  [[nodiscard]] bool isWanted(const ResDefKey& key) const {
    // Conversion and sign-on entries go by the request's switches and not by the group pattern.
    // Programs have had their own pass. Other kinds must be known to findKind, because packed
    // needs its entry for them.
    if (key.kind == Kind::conversion) return request_.withConversion == YesNo::yes;
    if (key.kind == Kind::signOn) return request_.withSignon == YesNo::yes;
    return key.kind != Kind::program && resdefs::findKind(key.kind) != nullptr &&
           matches(request_.groupPattern, key.group);
  }

  bool isLocal(Name<4> system) { return system.empty() || system == task_.globalArea().sysId; }

  [[nodiscard]] PackageRecord packed(const ResDefRecord& definition) const {
    // A definition whose kind has no group is stored under a blank group or, if the request says
    // so, under the pattern itself: with the pattern PAY it goes into group PAY. PKGLOAD then
    // loads it with that group, while blank ones wait for their own switches.
    const Group forUngrouped = request_.patternAsGroup == YesNo::yes ? request_.groupPattern : Group::blank();
    const bool hasGroup = resdefs::findKind(definition.key.kind)->hasGroup;
    return packDefinition(definition, hasGroup ? definition.key.group : forUngrouped, Counted::withKey);
  }

  ResourceKey saveDefinition(const ResDefRecord& definition) {
    PackageRecord record = packed(definition);
    package_.putDefinition(record);
    // A failed put shows in the run's result, and the line is then not reported. The resource is
    // returned in either case.
    if (run_.isClean()) report_.inform(aboutRecord("QRN1341I", record));
    return record.key.resource;
  }

  // The definition goes last, when it is known whether the module went along.
  void saveProgram(ResDefRecord& definition) {
    auto& program = definition.as<ProgramDefinition>();
    // Serves for the key and the name alone. saveDefinition packs the definition again at the end,
    // when the path, status and carriage have been filled in.
    const PackageRecord record = packed(definition);
    const ResourceKey& resource = record.key.resource;
    // Has to come before saveModule. It removes the pieces of an earlier save, which a shorter
    // module would not overwrite; done later, it would remove the new pieces.
    if (package_.erase(resource)) report_.warn(aboutRecord("QRN1313W", record));

    const bool hasModule = program.type == resdefs::ProgramType::program || program.type == resdefs::ProgramType::data;
    // The module of a remote program is not copied, but its definition still goes into the
    // package, marked as notCarried.
    if (hasModule && !isLocal(program.remoteSystem)) report_.warn(messageRequest("QRN1326W", record.name()));
    const bool carried = hasModule && isLocal(program.remoteSystem) && saveModule(resource, program);
    program.file.carriage = carried ? ProgramFile::Carriage::carried : ProgramFile::Carriage::notCarried;
    saveDefinition(definition);

    if (!run_.isClean()) return;
    if (carried) report_.inform(aboutPath("QRN1343I", program.file.path.view()));
    if (program.type == resdefs::ProgramType::mapSet) saveScreens(resource);
  }

  bool saveModule(const ResourceKey& resource, ProgramDefinition& program) {
    const std::string fileName = moduleFileName(program);
    const std::optional<std::string> found = os::searchWorkDirectories(fileName);
    const std::string path = found.value_or(fileName);
    program.file.statusLength = sizeof(os::FileStatus);
    program.file.pathLength = sizeof program.file.path;
    // At most one byte less than the field's size is copied, so that a fill byte ends the path.
    // For a module that was found this is a NUL, where restoreModule cuts the path; otherwise the
    // field holds the bare file name padded with blanks.
    copyPadded(bytesOf(program.file.path), slice(asBytes(path), 0, sizeof program.file.path - 1), found ? 0 : ' ');

    os::File file;
    // A module that the search did not find is treated like one that cannot be opened, and both
    // give QRN1312W.
    Status status = found ? file.open(path) : Status::openFailed;
    if (status == Status::openFailed) return warnOf("QRN1312W", resource, status, path);
    if (status != Status::ok) return warnOf("QRN1321E", resource, status, path);
    // The status goes straight into the definition. restoreModule reads the size from there to
    // tell whether pieces follow.
    status = file.queryStatus(statusIn(program.file));
    if (status == Status::ok) status = package_.putFile(file, modulePiece(resource, fileName));
    // When the run is no longer clean, its result already names the trouble, and these warnings
    // about the module are left out.
    if (status != Status::ok && run_.isClean()) {
      report_.warn(messageRequest("QRN1322W", resource.name.text(), insertOf(status)));
      report_.warn(aboutPath("QRN1342I", path));
    }
    return status == Status::ok;
  }

  void saveScreens(const ResourceKey& resource) {
    const Name<8> mapset(resource.name);
    PackageKey key = screensOf(resource);
    Browse browse(task_, kScreenFile, ScreenKey{mapset, ""}, unavailableOr(Condition::notFnd));
    if (!run_.checkAvailable(browse.startCondition(), resdefs::kDataSetName)) return;
    // Screens of an earlier save go first, so that a mapset with fewer screens than before leaves
    // none of the old ones behind.
    package_.erase(key.resource);

    std::vector<Byte> screen(kMaxScreenRecordSize);
    // The buffer is reused, so length tells how many of its bytes belong to the present screen.
    // The browse has no upper bound of its own, hence the test for another mapset.
    for (auto length = browse.next(screen); length && browse.key().mapset == mapset; length = browse.next(screen)) {
      // No further key is left for a screen. Those already put are taken out again, so that the
      // package does not keep part of a mapset.
      if (!key.next()) {
        package_.erase(key.resource);
        return report_.warn(messageRequest("QRN1322W", mapset.text(), insertOf(Status::bufferOverflow)));
      }
      key = *key.next();
      const Name<8> map = browse.key().map;
      if (!package_.put(screenPiece(key, map, ConstBytes(screen).first(*length)))) return;
      report_.inform(messageRequest("QRN1344I", mapset.text(), map.text(), resource.group.text()));
    }
    // The key moves on before each put, so a seq still at kDefinition means that no screen was
    // found.
    if (key.seq == PackageKey::kDefinition) report_.warn(messageRequest("QRN1311W", mapset.text()));
  }

  bool saveDataFile(const ResourceKey& resource, const FileDefinition& definition) {
    if (!isLocal(definition.remoteSystem)) return false;
    if (isOpenInMonitor(task_, Name<8>(resource.name))) {
      report_.warn(messageRequest("QRN1334W", resource.name.view(), resource.group.view()));
      return false;
    }
    const std::string_view path = upTo(definition.path.text(), ' ');
    os::File file;
    Status status = file.open(os::definedPath(path));
    if (status != Status::ok) return warnOf("QRN1331E", resource, status, path);

    // The piece gets the path as the definition has it, not the outcome of definedPath, which
    // PKGLOAD applies anew when it restores the file.
    const PackageRecord piece = dataFilePiece(resource, definition.path);
    // Done after the open, so that a file that cannot be opened leaves an earlier save in place,
    // and before putFile, so that a shorter file is not followed by old pieces.
    package_.erase(piece.key.resource);
    status = package_.putFile(file, piece);
    if (!run_.isClean()) return false;
    if (status != Status::ok) return warnOf("QRN1332E", resource, status, path);
    report_.inform(aboutPath("QRN1343I", path));
    return true;
  }

  // Always false: the file was not saved.
  bool warnOf(MessageId id, const ResourceKey& resource, Status status, std::string_view path) {
    report_.warn(messageRequest(id, resource.name.text(), resource.group.text(), insertOf(status)));
    report_.warn(aboutPath("QRN1342I", path));
    return false;
  }

  Task& task_;
  Run run_{task_, "QRN1350I", "QRN1340E"};
  const PackageCommarea& request_ = run_.request();
  Report& report_ = run_.report();
  // Declared after run_, because its constructor reads the package's name from the request there.
  PackageDataSet package_{task_, run_};
};

}  // namespace
}  // namespace kova::package

extern "C" std::int32_t PKGSAVE(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea,
                                   [](kova::command::Task& task) { kova::package::Export(task).perform(); });
}
