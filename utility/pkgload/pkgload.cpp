// PKGLOAD: installs some groups of a package: definitions, maps, modules and data files.
#include "common/package/reader.h"
#include "platform/base/text.h"
#include "platform/files/paths.h"
#include "utility/pkgbase/groups.h"
#include "utility/pkgbase/run.h"
#include "utility/pkglevel/levels.h"

namespace kova::package {
namespace {

using command::Browse;
using command::Task;
using resdefs::kDataSetName;
using resdefs::ProgramDefinition;
using resdefs::YesNo;

// loadGroups passes over these records even when the pattern matches their blank group. They are
// left to loadUngrouped, where the request's own switches decide about them.
bool isUngrouped(const PackageRecord& record) {
  return record.group().isBlank() && (record.kind() == PackageKind::signOn || record.kind() == PackageKind::conversion);
}

// A file on its way to the disk, and how the report speaks of it.
struct Restoration {
  ResourceKey resource;
  std::string name;        // once it is there
  std::string sourcePath;  // when it fails
  ReplacementFile file;
};

// readFrom hands its reader to a visitor, and the restore methods move that same reader on over
// the pieces of a file, so the pass resumes behind them. Whatever is still needed from the current
// record has to be copied or reported before that.
class Import {
 public:
  explicit Import(Task& task) : task_(task) {}

  void perform() {
    const bool survived = run_.survives([&] {
      loadGroups();
      if (run_.isClean() && request_.withSignon == YesNo::yes) loadUngrouped(PackageKind::signOn);
      if (run_.isClean() && request_.withConversion == YesNo::yes) loadUngrouped(PackageKind::conversion);
    });
    // The order decides which result wins, since the first one stays: nothing loaded comes before
    // warnings. Only a definition counts as loaded here, so a run that restored nothing but loose
    // files ends with kNothingLoaded.
    if (!anyDefinition_) run_.conclude(PackageCommarea::kNothingLoaded);
    run_.concludeIfWarned();
    // The insert still holds the abend code, because the run was no longer clean and the two
    // conclusions above left it alone.
    if (!survived) report_.inform(messageRequest("QRN1317W", request_.resultInsert.text()));
    run_.finish("QRN1353I");
  }

 private:
  // Goes on for as long as `visit` says so.
  void readFrom(const PackageKey& start, const std::function<bool(PackageReader&)>& visit) {
    Browse browse(task_, request_.packageName, start, unavailableOr(Condition::notFnd));
    // A notFnd passes this check and sets no result: a start key behind the last record means that
    // there is nothing to visit.
    run_.checkAvailable(browse.startCondition(), request_.packageName);
    PackageReader reader([&](Bytes buffer) { return browse.next(buffer); });
    while (reader.next() && visit(reader)) {
    }
  }

  void loadGroups() {
    const Group highest = highestGroupOf(request_.groupPattern);
    bool anyMatched = false;
    readFrom(lowestKeyOf(request_.groupPattern), [&](PackageReader& reader) {
      const PackageRecord& record = reader.record();
      // The pass relies on key order. A group that does not match is skipped as long as it is not
      // above the highest one that the pattern can match; the first group above that ends the
      // pass.
      if (!matches(request_.groupPattern, record.group())) return record.group() <= highest;
      anyMatched = true;
      return isUngrouped(record) || load(reader);
    });
    // If the package was unavailable, its result is already set and this changes nothing.
    if (!anyMatched) run_.conclude(PackageCommarea::kNothingLoaded);
  }

  void loadUngrouped(PackageKind kind) {
    readFrom({{Group::blank(), kind}}, [&](PackageReader& reader) {
      // The browse starts at the blank group and the wanted kind, so the first record of another
      // group or kind marks the end.
      if (!isUngrouped(reader.record()) || reader.record().kind() != kind) return false;
      loadDefinition(reader);
      return run_.isClean();
    });
  }

  // False ends the pass. Pieces that no first piece leads to are passed over.
  bool load(PackageReader& reader) {
    const PackageRecord& record = reader.record();
    if (record.kind() == PackageKind::screen) return loadScreen(reader);
    if (record.isDefinition()) {
      loadDefinition(reader);
    } else if (record.isFirstPiece() && record.kind() == PackageKind::looseFile) {
      restoreLooseFile(reader);
    } else if (record.isFirstPiece() && record.kind() == PackageKind::fileData) {
      // When data files are not wanted, the first piece is passed over here, and the later ones
      // fail the tests for a first piece, so the whole file drops out.
      if (request_.withFileData == YesNo::yes) restoreDataFile(reader);
    }
    return true;
  }

  void loadDefinition(PackageReader& reader) {
    ResDefRecord definition = reader.definition();
    raiseToCurrentLevel(definition);
    const Condition condition =
        task_.write(kDataSetName, definition.key, definition.stored(), unavailableOr(Condition::dupRec));
    // The write is tried as an addition first. On dupRec the present definition is deleted and the
    // write repeated, this time with no condition accepted.
    if (condition == Condition::dupRec) {
      deleteSameDefinition(definition);
      report_.warn(aboutRecord("QRN1313W", reader.record()));
      task_.write(kDataSetName, definition.key, definition.stored());
    }
    // This is still the condition of the first write. As dupRec counts as available, a definition
    // that replaced another is reported as loaded too.
    if (run_.checkAvailable(condition, kDataSetName)) anyDefinition_ = true;
    if (run_.isClean()) report_.inform(aboutRecord("QRN1345I", reader.record()));
    // Comes after the reports, because restoreModule moves the reader on and reader.record() would
    // then be a piece of the module.
    if (definition.is<ProgramDefinition>() && carriesModule(definition.as<ProgramDefinition>())) {
      restoreModule(reader, definition.as<ProgramDefinition>());
    }
  }

  // A terminal and a connection may share a key; a browse picks out the one that is meant.
  void deleteSameDefinition(const ResDefRecord& definition) {
    Browse browse(task_, kDataSetName, definition.key);
    for (ResDefRecord present{}; browse.next(present) && present.key == definition.key;) {
      if (definition.key.kind != resdefs::Kind::terminal || present.variant == definition.variant) {
        task_.deleteKey(kDataSetName, definition.key);
        return;
      }
    }
  }

  bool loadScreen(const PackageReader& reader) {
    const std::optional<std::vector<Byte>> screen = reader.screen();
    // The record states the length of the whole screen. If 1920 bytes are stated and 1900 were put
    // together, the run concludes with kUnavailable and the pass ends.
    if (!screen || reader.record().screenMember().screenLength != screen->size()) {
      run_.conclude(PackageCommarea::kUnavailable, request_.packageName.view());
      return false;
    }
    // A screen record begins with its own key, so the key to write under is taken from its leading
    // bytes.
    const ConstBytes key = ConstBytes(*screen).first(sizeof(ScreenKey));
    const Condition condition = task_.write(kScreenFile, key, *screen, unavailableOr(Condition::dupRec));
    if (condition == Condition::dupRec) {
      std::vector<Byte> present(kMaxScreenRecordSize);
      // The rewrite names no key and applies to the record that this read holds. The bytes read
      // into present are not used.
      task_.read(kScreenFile, key, present, {.hold = true});
      task_.rewrite(kScreenFile, *screen);
      report_.warn(aboutRecord("QRN1313W", reader.record()));
    }
    return run_.checkAvailable(condition, request_.packageName);
  }

  // An empty module has no pieces.
  void restoreModule(PackageReader& reader, const ProgramDefinition& program) {
    const os::FileStatus& original = statusIn(program.file);
    const std::string_view path = upTo(program.file.path.text(), '\0');
    // The resource is copied while the reader still stands on the definition.
    Restoration module{reader.record().key.resource, moduleFileName(program)};
    const bool hasPieces = original.size != 0;
    if (hasPieces && !reader.nextIs(reader.record().key.next())) {
      return run_.conclude(PackageCommarea::kUnavailable, request_.packageName.view());
    }
    // The reader now stands on the first piece, whose file name replaces the one derived from the
    // definition. An empty module has no piece to ask and keeps the derived name.
    if (hasPieces) module.name = reader.record().fileName();
    module.sourcePath = path.empty() ? module.name : path;
    if (!createModule(module)) return;
    const Status status = hasPieces ? reader.copyFile(module.file) : Status::ok;
    // The status saved with the definition is handed to the commit. After a failed copy there is
    // no commit, and the copy's status is reported.
    reportModule(module, status == Status::ok ? module.file.commitAs(original) : status);
  }

  void restoreLooseFile(PackageReader& reader) {
    // A copy, since the reader moves on during the restore while the name is still needed for the
    // report.
    const std::string name(reader.record().fileName());
    Restoration module{{reader.record().group(), PackageKind::looseFile, Name<20>(name)}, name, name};
    if (createModule(module)) reportModule(module, copyAndCommit(reader, module.file));
  }

  bool createModule(Restoration& module) {
    // The name may come out of the package. One that is not a plain file name is not joined to
    // "./" but gives invalidName, and the callers then skip the copy.
    const Status status = isPlainFileName(module.name) ? module.file.create("./" + module.name) : Status::invalidName;
    if (status != Status::ok) warnOf("QRN1321E", module, status);
    return status == Status::ok;
  }

  void reportModule(const Restoration& module, Status status) {
    if (status == Status::ok) return report_.inform(aboutPath("QRN1347I", module.name));
    report_.warn(messageRequest("QRN1323W", module.resource.name.text(), insertOf(status)));
    report_.warn(aboutPath("QRN1346I", module.sourcePath));
  }

  void restoreDataFile(PackageReader& reader) {
    // The field may end in NULs, in blanks or in both: "A.DAT" followed by two blanks and a NUL
    // gives "A.DAT". A path therefore ends at its first blank.
    const std::string path(upTo(upTo(reader.record().dataPath().view(), '\0'), ' '));
    Restoration data{reader.record().key.resource, path, path};
    // Checked before a file is created. The reader has not moved, and load passes over the
    // remaining pieces.
    if (isOpenInMonitor(task_, Name<8>(data.resource.name))) {
      return report_.warn(messageRequest("QRN1335W", data.resource.name.view(), data.resource.group.view()));
    }
    const std::string target = os::resolvedPath(os::definedPath(path));
    // The test needs the resolved path, and create gets the same string. A target outside the work
    // area gives accessDenied, and no create is attempted.
    Status status = os::liesWithinWorkArea(target) ? data.file.create(target) : Status::accessDenied;
    if (status != Status::ok) return warnOf("QRN1331E", data, status);

    // Asked before the commit, so that it tells of the target as this run found it. The message
    // waits until the new file is in place.
    const bool replaces = data.file.replacesAFile();
    status = copyAndCommit(reader, data.file);
    if (status != Status::ok) return warnOf("QRN1333E", data, status);
    if (replaces) report_.inform(aboutPath("QRN1357W", path));
    report_.inform(aboutPath("QRN1347I", path));
  }

  static Status copyAndCommit(PackageReader& reader, ReplacementFile& file) {
    const Status status = reader.copyFile(file);
    return status == Status::ok ? file.commit() : status;
  }

  void warnOf(MessageId id, const Restoration& failed, Status status) {
    report_.warn(messageRequest(id, failed.resource.name.text(), failed.resource.group.text(), insertOf(status)));
    report_.warn(aboutPath("QRN1346I", failed.sourcePath));
  }

  Task& task_;
  // Members are built in the order of declaration: run_ needs task_, and the two references below
  // need run_. Building run_ already reports QRN1351I, before perform is called.
  Run run_{task_, "QRN1351I", "QRN1349E"};
  const PackageCommarea& request_ = run_.request();
  Report& report_ = run_.report();
  bool anyDefinition_ = false;
};

}  // namespace
}  // namespace kova::package

extern "C" std::int32_t PKGLOAD(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea,
                                   [](kova::command::Task& task) { kova::package::Import(task).perform(); });
}
