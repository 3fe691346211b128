#include "client/extapi16/tables/export.h"

#include "common/package/files.h"
#include "common/package/writer.h"
#include "common/resdefs/file_definition.h"

namespace kova::tables {
namespace {

using namespace package;
using filemgr::OpenMode;
using resdefs::FileDefinition;
using resdefs::Kind;
using resdefs::ProgramDefinition;
using Carriage = resdefs::ProgramFile::Carriage;

class PackageFile final : public PackageWriter {
 public:
  explicit PackageFile(RecordFile& file) : file_(file) {}

  bool put(const PackageRecord& record) override {
    if (file_.get(bytesOf(record.key), {}, filemgr::Hold::yes)) {
      file_.update(record.stored());
    } else {
      file_.insert(record.stored());
    }
    return true;
  }

  bool erase(const ResourceKey& resource) override {
    bool any = false;
    file_.forEach(bytesOf(resource), {}, [&](Bytes) {
      file_.erase();
      any = true;
    });
    return any;
  }

 private:
  bool read(const PackageKey& key, PackageRecord& into) override {
    return file_.get(bytesOf(key), bytesOf(into)).has_value();
  }

  RecordFile& file_;
};

std::string_view tableNameOf(const PackageRecord& record) {
  if (record.kind() == PackageKind::screen) return "PPT";
  if (record.kind() == PackageKind::fileData) return "FCT";
  return record.definitionKind() != nullptr ? record.definitionKind()->tableName.view() : "???";
}

void deleteFromPackage(Log& log, RecordFile& package, const GroupPattern& groups) {
  bool any = false;
  PackageRecord record{};
  package.forEach({}, bytesOf(record), [&](Bytes) {
    if (!groups.matches(record.group())) return;
    package.erase();
    any = true;
    if (record.isDefinition() || record.key.seq == PackageKey::kDefinition) {
      log.write("QRN1435I", tableNameOf(record), record.name(), record.group().text());
    }
  });
  log.write(any ? MessageId("QRN1405I") : MessageId("QRN1434W"), groups.text());
}

enum class Purpose : bool { transfer, backup };

class Export {
 public:
  Export(Call& call, const Transfer& transfer, RecordFile& package, Purpose purpose, std::optional<Group> newGroup = {})
      : call_(call),
        transfer_(transfer),
        path_(package.path()),
        package_(package),
        purpose_(purpose),
        newGroup_(newGroup) {}

  void run() {
    call_.log.write("QRN1450I", transfer_.groups.text(), path_);
    ResDefRecord definition{};
    call_.definitions.forEach({}, bytesOf(definition), [&](Bytes) {
      if (isWanted(definition)) copy(definition);
    });
    call_.log.write(anyWritten_ ? MessageId("QRN1452I") : MessageId("QRN1410W"), transfer_.groups.text(), path_);
  }

 private:
  static bool isMapset(const ResDefRecord& definition) {
    return definition.as<ProgramDefinition>().type == resdefs::ProgramType::mapSet;
  }

  // A backup holds every definition that the import may delete, even a program whose module stays behind.
  [[nodiscard]] bool isWanted(const ResDefRecord& definition) const {
    const QrnTransfer& options = transfer_.options;
    const Kind kind = definition.key.kind;
    if (kind == Kind::signOn) return options.withSignOn != 0;
    if (kind == Kind::conversion) return options.withConversion != 0;
    if (resdefs::findKind(kind) == nullptr || !transfer_.groups.matches(definition.key)) return false;
    return kind != Kind::program || isMapset(definition) || options.withPrograms != 0 || purpose_ == Purpose::backup;
  }

  [[nodiscard]] PackageRecord packed(const ResDefRecord& definition) const {
    const bool hasGroup = resdefs::findKind(definition.key.kind)->hasGroup;
    const Group group = hasGroup ? newGroup_.value_or(definition.key.group) : transfer_.groups.lowest();
    return packDefinition(definition, group, Counted::withoutKey);
  }

  void copy(ResDefRecord& definition) {
    if (definition.is<ProgramDefinition>()) return copyProgram(definition);
    const ResourceKey resource = writeDefinition(definition);
    if (definition.is<FileDefinition>() && transfer_.options.withDataFiles != 0) {
      copyDataFile(resource, definition.as<FileDefinition>().path);
    }
  }

  ResourceKey writeDefinition(const ResDefRecord& definition) {
    PackageRecord record = packed(definition);
    logDefinition(call_.log, "QRN1436I", record);
    package_.putDefinition(record);
    anyWritten_ = true;
    return record.key.resource;
  }

  // The definition goes last, when it is known whether the module went along.
  void copyProgram(ResDefRecord& definition) {
    auto& program = definition.as<ProgramDefinition>();
    const ResourceKey resource = packed(definition).key.resource;
    package_.erase(resource);
    const std::string path = call_.places.module(moduleFileName(program));
    const bool carried =
        !isMapset(definition) && transfer_.options.withPrograms != 0 && copyModule(resource, program, path);
    program.file.carriage = carried ? Carriage::carried : Carriage::notCarried;
    writeDefinition(definition);
    if (carried) call_.log.write("QRN1463I", path, resource.group.text());
    if (isMapset(definition)) copyScreens(resource);
  }

  bool copyModule(const ResourceKey& resource, ProgramDefinition& program, const std::string& path) {
    os::File file;
    if (file.open(path) != Status::ok) return skip("QRN1428E", path, {QRN_CLASS_MODULE, QRN_DETAIL_NOT_OPENED});
    program.file.statusLength = sizeof(os::FileStatus);
    if (file.queryStatus(statusIn(program.file)) != Status::ok) {
      return skip("QRN1438E", path, {QRN_CLASS_MODULE, QRN_DETAIL_NOT_OPENED});
    }
    return package_.putFile(file, modulePiece(resource, moduleFileName(program))) == Status::ok ||
           skip("QRN1422E", path, {QRN_CLASS_MODULE, QRN_DETAIL_FAILED});
  }

  bool copyDataFile(const ResourceKey& resource, const DataPath& definedPath) {
    const std::string path = call_.places.dataFile(definedPath);
    os::File file;
    if (file.open(path) != Status::ok) return skip("QRN1437E", path, {QRN_CLASS_DATA_FILE, QRN_DETAIL_NOT_OPENED});
    const PackageRecord piece = dataFilePiece(resource, definedPath);
    package_.erase(piece.key.resource);
    if (package_.putFile(file, piece) != Status::ok) {
      return skip("QRN1432E", path, {QRN_CLASS_DATA_FILE, QRN_DETAIL_FAILED});
    }
    call_.log.write("QRN1467I", path, resource.group.text());
    return true;
  }

  void copyScreens(const ResourceKey& resource) {
    const Name<8> mapset(resource.name);
    std::optional<PackageKey> key = screensOf(resource);
    package_.erase(key->resource);
    std::vector<Byte> buffer(kMaxScreenRecordSize);
    call_.screens.forEach(bytesOf(mapset), buffer, [&](Bytes screen) {
      key = key->next();
      require(key.has_value(), {QRN_CLASS_SCREENS, QRN_DETAIL_FAILED});
      const PackageRecord piece = screenPiece(*key, mapset, screen);
      package_.put(piece);
      call_.log.write("QRN1444I", mapset.text(), piece.mapName().text(), resource.group.text());
    });
    if (key->seq == PackageKey::kDefinition)
      skip("QRN1411W", mapset.text(), {QRN_CLASS_SCREENS, QRN_DETAIL_NO_SCREENS});
  }

  // Always false: what was to be copied was not.
  bool skip(MessageId id, std::string_view what, const Failure& failure) {
    call_.log.write(id, what);
    transfer_.tolerate(failure);
    return false;
  }

  Call& call_;
  const Transfer& transfer_;
  const std::string& path_;
  PackageFile package_;
  Purpose purpose_;
  std::optional<Group> newGroup_;
  bool anyWritten_ = false;
};

std::optional<Group> newGroupOf(const ExpRequest& request) {
  const Group group = nameIn(request.newGroup);
  if (group[0] == ' ' || group[0] == '\0') return std::nullopt;
  require(!hasWildcards(group), {QRN_CLASS_GROUP, QRN_DETAIL_WILD_NEW_GROUP});
  return group;
}

void exportGroups(const ExpRequest& request) {
  const Transfer transfer(request.transfer, QRN_CLASS_PACKAGE_WRITTEN);
  const std::optional<Group> newGroup = newGroupOf(request);

  Call call(request.caller);
  call.definitions.open(call.places.definitions(), OpenMode::readOnly);
  if (transfer.copies()) call.screens.open(call.places.screens(), OpenMode::readOnly);
  call.openLog("QrnExport", transfer.options.appendToLog != 0);
  call.QrnCheckSignon();

  require(!transfer.packageName.empty(), {QRN_CLASS_PACKAGE_WRITTEN, QRN_DETAIL_NAME_NEEDED});
  RecordFile package = call.newFile(QRN_CLASS_PACKAGE_WRITTEN);
  package.open(call.places.resolve(transfer.packageName), OpenMode::normal);
  call.transact(package, [&] {
    if (transfer.deletes()) deleteFromPackage(call.log, package, newGroup ? GroupPattern(*newGroup) : transfer.groups);
    if (transfer.copies()) Export(call, transfer, package, Purpose::transfer, newGroup).run();
  });
}

}  // namespace

void backUp(Call& call, const Transfer& transfer, RecordFile& package) {
  bool present = false;
  ResDefKey key{};
  call.definitions.forEach({}, bytesOf(key), [&](Bytes) { present = present || transfer.groups.matches(key); });
  if (present) deleteFromPackage(call.log, package, transfer.groups);
  Export(call, transfer, package, Purpose::backup).run();
}

}  // namespace kova::tables

std::uint16_t _QrnExport(const ExpRequest* request) {
  if (request == nullptr) return QRN_CLASS_MODE;
  return kova::tables::resultOf([&] { kova::tables::exportGroups(*request); });
}

std::uint16_t _QRNEXP(const ExpRequest* request) { return _QrnExport(request); }
