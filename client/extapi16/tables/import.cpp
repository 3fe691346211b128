// Installs a package's groups in the system, and deletes groups from it.
#include <map>

#include "client/extapi16/tables/export.h"
#include "common/package/reader.h"
#include "common/resdefs/file_definition.h"
#include "platform/files/paths.h"

namespace kova::tables {
namespace {

using namespace package;
using filemgr::OpenMode;
using resdefs::FileDefinition;
using resdefs::Kind;
using resdefs::ProgramDefinition;
using resdefs::ProgramType;

constexpr Failure kDamagedPackage{QRN_CLASS_PACKAGE_READ, QRN_DETAIL_FAILED};

// Modules and data files are handled alike, under different numbers.
struct FileSort {
  QrnResultClass resultClass;
  MessageId notCreated;
  MessageId created;
  MessageId notWritten;
  MessageId written;
  MessageId notDeleted;
};

constexpr FileSort kModule{QRN_CLASS_MODULE, "QRN1421E", "QRN1460I", "QRN1423E", "QRN1462I", "QRN1429E"};
constexpr FileSort kDataFile{QRN_CLASS_DATA_FILE, "QRN1431E", "QRN1464I", "QRN1433E", "QRN1466I", "QRN1439E"};

struct DoomedFile {
  std::string path;
  FileSort sort;
};

std::string_view tableNameOf(Kind kind) {
  if (const resdefs::KindInfo* info = resdefs::findKind(kind)) return info->tableName.view();
  return kind == Kind::remoteTerminal ? "LOG" : "???";
}

class Import {
 public:
  Import(Call& call, const Transfer& transfer) : call_(call), transfer_(transfer), options_(transfer.options) {}

  void deleteGroups() {
    others_.open(call_.definitions.path(), OpenMode::normal);
    bool any = false;
    ResDefRecord definition{};
    call_.definitions.forEach({}, bytesOf(definition), [&](Bytes) {
      const ResDefKey& key = definition.key;
      if (!transfer_.groups.matches(key)) return;
      deleteBelongings(definition);
      call_.definitions.erase();
      call_.log.write("QRN1425I", tableNameOf(key.kind), key.name.text(), key.group.text());
      any = true;
    });
    call_.log.write(any ? MessageId("QRN1404I") : MessageId("QRN1424W"), transfer_.groups.text());
  }

  void merge(RecordFile& package) {
    PackageReader reader([&, started = false](Bytes buffer) mutable {
      if (std::exchange(started, true)) return package.getNext(buffer);
      return package.getFrom(bytesOf(transfer_.groups.lowest()), buffer);
    });
    call_.log.write("QRN1451I", transfer_.groups.text(), package.path());
    while (reader.next()) {
      if (transfer_.groups.matches(reader.record().group())) install(reader);
    }
    call_.log.write(anyInstalled_ ? MessageId("QRN1453I") : MessageId("QRN1414W"), transfer_.groups.text(),
                    package.path());
  }

  // No transaction brings a file back, so this waits until the definitions have gone for good.
  void deleteFiles() {
    for (const auto& [resolved, file] : doomed_) {
      if (os::removeFile(file.path) != Status::ok)
        skip(file.sort.notDeleted, file.path, file.sort, QRN_DETAIL_NOT_OPENED);
    }
  }

 private:
  void deleteBelongings(const ResDefRecord& definition) {
    if (definition.is<FileDefinition>() && options_.withDataFiles != 0 && !isDefinedElsewhere(definition)) {
      const std::string path = call_.places.dataFile(definition.as<FileDefinition>().path);
      doom(path, call_.places.isInside(path), kDataFile);
    }
    if (!definition.is<ProgramDefinition>() || isDefinedElsewhere(definition)) return;
    const auto& program = definition.as<ProgramDefinition>();
    if (program.type == ProgramType::mapSet) {
      deleteScreens(Name<8>(program.key.name));
    } else if (options_.withPrograms != 0 && program.residence != resdefs::Residence::released) {
      const std::string name = moduleFileName(program);
      doom(call_.places.module(name), isPlainFileName(name), kModule);
    }
  }

  // Whether a group that stays has the same file, module or mapset.
  bool isDefinedElsewhere(const ResDefRecord& definition) {
    const auto isMapset = [](const ResDefRecord& one) {
      return one.is<ProgramDefinition>() && one.as<ProgramDefinition>().type == ProgramType::mapSet;
    };
    bool found = false;
    ResDefRecord other{};
    others_.forEach(bytesOf(definition.key).first(offsetof(ResDefKey, group)), bytesOf(other), [&](Bytes) {
      found = found || (!transfer_.groups.matches(other.key) && (isMapset(other) || !isMapset(definition)));
    });
    return found;
  }

  void doom(const std::string& path, bool allowed, const FileSort& sort) {
    if (!allowed || isOffLimits(path) || !os::fileExists(path)) {
      return skip(sort.notDeleted, path, sort, QRN_DETAIL_NOT_OPENED);
    }
    doomed_.emplace(os::resolvedPath(path), DoomedFile{path, sort});
  }

  void deleteScreens(Name<8> mapset) {
    ScreenKey key{};
    call_.screens.forEach(bytesOf(mapset), bytesOf(key), [&](Bytes) {
      call_.screens.erase();
      call_.log.write("QRN1456I", mapset.text(), key.map.text());
    });
  }

  // Pieces that no first piece leads to are passed over.
  void install(PackageReader& reader) {
    const PackageRecord& record = reader.record();
    const PackageKind kind = record.kind();
    if (kind == PackageKind::signOn && options_.withSignOn == 0) return;
    if (kind == PackageKind::conversion && options_.withConversion == 0) return;
    if (record.isDefinition()) return installDefinition(reader);
    if (!record.isFirstPiece()) return;
    if (kind == PackageKind::screen) return installScreens(reader);
    if (kind == PackageKind::looseFile && options_.withPrograms != 0) return installLooseFile(reader);
    if (kind == PackageKind::fileData && options_.withDataFiles != 0) return installDataFile(reader);
  }

  void installDefinition(PackageReader& reader) {
    require(reader.payload().has_value(), kDamagedPackage);
    logDefinition(call_.log, "QRN1426I", reader.record());
    const ResDefRecord definition = reader.definition();
    call_.definitions.holdKey(bytesOf(definition.key));
    if (ResDefRecord present{}; call_.holdDefinition(definition.key, definition.variant, present)) {
      call_.definitions.update(definition.stored());
    } else {
      call_.definitions.insert(definition.stored());
    }
    anyInstalled_ = true;
    if (definition.is<ProgramDefinition>() && options_.withPrograms != 0) {
      installModule(reader, definition.as<ProgramDefinition>());
    }
  }

  void installScreens(PackageReader& reader) {
    const ResourceKey mapset = reader.record().key.resource;
    deleteScreens(Name<8>(mapset.name));
    do {
      const std::optional<std::vector<Byte>> screen = reader.screen();
      require(screen.has_value(), kDamagedPackage);
      call_.screens.insert(*screen);
      call_.log.write("QRN1448I", mapset.name.text(), mapset.group.text(), reader.record().mapName().text());
    } while (reader.nextIs(reader.record().key.next()));
    anyInstalled_ = true;
  }

  // An empty module has no pieces.
  void installModule(PackageReader& reader, const ProgramDefinition& program) {
    if (!carriesModule(program)) return;
    const bool hasPieces = reader.nextIs(reader.record().key.next());
    ReplacementFile file;
    if (!createModule(file, hasPieces ? std::string(reader.record().fileName()) : moduleFileName(program))) return;
    complete(file, kModule, hasPieces ? reader.copyFile(file) : Status::ok, &statusIn(program.file));
  }

  void installLooseFile(PackageReader& reader) {
    ReplacementFile file;
    if (createModule(file, reader.record().fileName())) complete(file, kModule, reader.copyFile(file));
  }

  bool createModule(ReplacementFile& file, std::string_view name) {
    const auto create = [&](const std::string& path) { return file.create(path) == Status::ok; };
    if (isPlainFileName(name) && std::ranges::any_of(call_.places.placesOfModule(name), create)) return true;
    skip(kModule.notCreated, name, kModule, QRN_DETAIL_NOT_OPENED);
    return false;
  }

  void installDataFile(PackageReader& reader) {
    const std::string path = call_.places.dataFile(reader.record().dataPath());
    ReplacementFile file;
    if (!call_.places.isInside(path) || file.create(path) != Status::ok) {
      return skip(kDataFile.notCreated, path, kDataFile, QRN_DETAIL_NOT_OPENED);
    }
    complete(file, kDataFile, reader.copyFile(file));
  }

  // The old file stays when the new one is not to be had, even if its group is being replaced.
  void complete(ReplacementFile& file, const FileSort& sort, Status status, const os::FileStatus* original = nullptr) {
    require(status != Status::invalidData, kDamagedPackage);
    const bool isNew = doomed_.erase(os::resolvedPath(file.target())) != 0 || !file.replacesAFile();
    if (status == Status::ok) status = original != nullptr ? file.commitAs(*original) : file.commit();
    if (status != Status::ok) return skip(sort.notWritten, file.target(), sort, QRN_DETAIL_FAILED);
    if (isNew) call_.log.write(sort.created, file.target());
    call_.log.write(sort.written, file.target());
    anyInstalled_ = true;
  }

  void skip(MessageId id, std::string_view path, const FileSort& sort, QrnResultDetail detail) {
    call_.log.write(id, path);
    transfer_.tolerate({sort.resultClass, detail});
  }

  Call& call_;
  const Transfer& transfer_;
  const QrnTransfer& options_;
  RecordFile others_ = call_.newFile(QRN_CLASS_DEFINITIONS);
  std::map<std::string, DoomedFile> doomed_;  // by resolved path
  bool anyInstalled_ = false;
};

void backUpFirst(Call& call, const Transfer& transfer, RecordFile& backup) {
  call.log.write("QRN1470I", transfer.groups.text(), backup.path());
  try {
    backUp(call, transfer, backup);
  } catch (const Failure&) {
    call.log.write("QRN1468E", transfer.groups.text(), backup.path());
    throw;
  }
  call.log.write("QRN1469I", transfer.groups.text(), backup.path());
}

void importGroups(const ImpRequest& request) {
  const Transfer transfer(request.transfer, QRN_CLASS_PACKAGE_READ);
  const std::string backupName = pathAt(request.backupFile, QRN_CLASS_PACKAGE_WRITTEN);
  Call call(request.caller);
  const std::string packagePath = call.places.resolve(transfer.packageName);
  const std::string backupPath = call.places.resolve(backupName);
  require(backupName.empty() || os::resolvedPath(backupPath) != os::resolvedPath(packagePath),
          {QRN_CLASS_BACKUP, QRN_DETAIL_SAME_FILE});

  call.definitions.open(call.places.definitions(), OpenMode::normal);
  call.screens.open(call.places.screens(), OpenMode::normal);
  call.openLog("QrnImport", transfer.options.appendToLog != 0);
  call.QrnCheckSignon();

  RecordFile package = call.newFile(QRN_CLASS_PACKAGE_READ);
  RecordFile backup = call.newFile(QRN_CLASS_PACKAGE_WRITTEN);
  if (transfer.copies()) package.open(packagePath, OpenMode::readOnly);
  if (!backupName.empty()) backup.open(backupPath, OpenMode::normal);

  Import work(call, transfer);
  call.transact(call.definitions, [&] {
    if (!backupName.empty()) backUpFirst(call, transfer, backup);
    if (transfer.deletes()) work.deleteGroups();
    if (transfer.copies()) work.merge(package);
  });
  work.deleteFiles();
}

}  // namespace
}  // namespace kova::tables

std::uint16_t _QrnImport(const ImpRequest* request) {
  if (request == nullptr) return QRN_CLASS_MODE;
  return kova::tables::resultOf([&] { kova::tables::importGroups(*request); });
}

std::uint16_t _QRNIMP(const ImpRequest* request) { return _QrnImport(request); }
