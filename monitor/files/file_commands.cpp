/*
 * Serves the commands on files by checking and converting their operands, and leaves the work on
 * records to FileUse. A record command passes from its handler in serveFileCommands through
 * TaskFiles::with, which supplies the FileUse, to a function that gets request, files and file
 * together as a FileCommand. That function may throw Refused at any depth, since the registered
 * handler is wrapped. INQUIRE and SET bypass FileUse and work on the installed files.
 */
#include "monitor/files/file_commands.h"

#include "monitor/core/inquiry.h"
#include "monitor/files/data_commands.h"
#include "monitor/files/file_control.h"

namespace kova::monitor {
namespace {

// An Option is a position and a letter, so one position can carry alternatives, as 11 does with G
// and E.
constexpr Option kCountDeleted{1, 'N'};
constexpr Option kKeyLength{2, 'K'};
constexpr Option kRecordId{3, 'R'};
constexpr Option kGeneric{5, 'G'};
constexpr Option kLengthGiven{6, 'L'};
constexpr Option kUpdate{7, 'U'};
constexpr Option kBrowseId{8, 'R'};
constexpr Option kGreaterOrEqual{11, 'G'};
constexpr Option kEqual{11, 'E'};

// RBA and RRN. The interpreter and the mirror give these letters opposite meanings; the file tells which is meant.
constexpr Option kByNumber[] = {{5, 'R'}, {5, '1'}};

constexpr Slot kRecordIdSlot = Slot::p3;

struct FileCommand {
  const Request& request;
  TaskFiles& files;
  FileUse& file;

  [[nodiscard]] bool keyed() const { return file.dataSet().recordId() == RecordId::key; }
  [[nodiscard]] std::uint16_t browseId() const { return request.has(kBrowseId) ? request.block().browseId.value() : 0; }

  void checkKindOfId() const {
    const bool byNumber = request.has(kByNumber[0]) || request.has(kByNumber[1]);
    // A number option on a keyed file is refused, and so is its absence on a file that goes by
    // number.
    refuseUnless(request.has(kRecordId) && byNumber != keyed(), Condition::invReq);
  }

  [[nodiscard]] Search search(bool orNext = false) const {
    checkKindOfId();
    Search search{.generic = request.has(kGeneric), .orNext = orNext};
    if (!keyed()) {
      search.number = request.operand<Be32>(kRecordIdSlot);
      return search;
    }
    const std::size_t whole = file.dataSet().keyLength();
    const std::size_t given = request.has(kKeyLength) ? request.block().returnCode.value() : whole;
    // With a key of 8 bytes, a given length of 3 passes only for a generic search, while 8 passes
    // for both. A generic search must state its length, and 0 is accepted there.
    refuseUnless(search.generic ? request.has(kKeyLength) && given <= whole : given == whole, Condition::invReq);
    search.key = asText(request.bytes(kRecordIdSlot, given));
    return search;
  }

  [[nodiscard]] ConstBytes record() const {
    // Without a length the program's area is read for the file's maximum, so it must be that long.
    return request.bytes(Slot::p0, request.has(kLengthGiven) ? request.length() : file.dataSet().maxRecordLength());
  }

  [[nodiscard]] Response deliver(const FileRecord& record) const {
    const Response response = deliverRecord(request, record.data, files.lentFor(request.name()));
    // The record has been handed over by now. dupKey replaces only a normal response, so a
    // condition from the delivery is not hidden.
    return response.normal() && record.equalKeyFollows ? Condition::dupKey : response;
  }
};

Response foundOrNot(bool found) { return found ? Condition::normal : Condition::notFnd; }

Response read(const FileCommand& command) {
  // An exact match is the default here, whereas positionBrowse accepts the next record unless
  // kEqual is given.
  const Search search = command.search(command.request.has(kGreaterOrEqual));
  const auto record = command.request.has(kUpdate) ? command.file.readForUpdate(search) : command.file.read(search);
  return record ? command.deliver(*record) : Condition::notFnd;
}

Response write(const FileCommand& command) {
  const std::uint32_t byteAddress = command.file.write(command.search(), command.record());
  // The address is known only after the write, so the operand serves first as input to the search
  // and then as output.
  if (command.file.dataSet().recordId() == RecordId::byteAddress)
    command.request.operand<Be32>(kRecordIdSlot) = byteAddress;
  return {};
}

Response rewrite(const FileCommand& command) {
  command.file.rewrite(command.record());
  return {};
}

Response erase(const FileCommand& command) {
  // Without a record id the command means the held record, and no count is given back.
  if (!command.request.has(kRecordId)) {
    command.file.eraseHeld();
    return {};
  }
  const std::size_t count = command.file.erase(command.search());
  if (command.request.has(kCountDeleted)) {
    // The operand is a signed halfword, so 40000 erased records are reported as 32767. A count of
    // 0 is stored too, before notFnd is returned.
    command.request.operand<BeInt16>(Slot::p1) = static_cast<std::int16_t>(std::min<std::size_t>(count, INT16_MAX));
  }
  return foundOrNot(count != 0);
}

Response unlock(const FileCommand& command) {
  command.file.unlock();
  return {};
}

template <bool (FileUse::*Position)(std::uint16_t, const Search&)>
Response positionBrowse(const FileCommand& command) {
  // The method to call is a template argument, so starting and resetting a browse share the checks
  // on the record id and the choice between an equal and a next record.
  return foundOrNot((command.file.*Position)(command.browseId(), command.search(!command.request.has(kEqual))));
}

template <filemgr::Seek Direction>
Response readOn(const FileCommand& command) {
  command.checkKindOfId();
  const auto record = command.file.step(command.browseId(), Direction);
  // Returns before the operands are touched, so the program keeps the record id it had.
  if (!record) return Condition::endFile;
  // The id goes back before the record does, so the program learns which record was reached even
  // if the delivery ends with a condition.
  if (command.keyed()) {
    copyBytes(command.request.bytes(kRecordIdSlot, record->key.size()), asBytes(record->key));
  } else {
    command.request.operand<Be32>(kRecordIdSlot) = record->number;
  }
  return command.deliver(*record);
}

Response endBrowse(const FileCommand& command) {
  command.file.endBrowse(command.browseId());
  return {};
}

// These functions share one signature and so one handler in serveFileCommands; a new record
// command needs only a line here.
constexpr std::pair<Command, Response (*)(const FileCommand&)> kRecordCommands[] = {
    {Command::read, read},
    {Command::write, write},
    {Command::rewrite, rewrite},
    {Command::deleteRecord, erase},
    {Command::unlock, unlock},
    {Command::startBrowse, positionBrowse<&FileUse::startBrowse>},
    {Command::resetBrowse, positionBrowse<&FileUse::resetBrowse>},
    {Command::readNext, readOn<filemgr::Seek::next>},
    {Command::readPrevious, readOn<filemgr::Seek::previous>},
    {Command::endBrowse, endBrowse},
};

Response inquireFile(FileControl& control, Task& task, const Request& request) {
  constexpr Option kOpenStatus{0, 'O'};
  constexpr Option kEnableStatus{1, 'E'};
  return inquireOrBrowse<resdefs::FileDefinition>(task, request, task.block().name, [&](Name<8> name) {
    const InstalledFiles::State state = control.files().inquire(name);
    task.state<TaskFiles>(task, control).renewTable();
    if (request.has(kOpenStatus)) giveCvda(request, Slot::p0, state.open);
    if (request.has(kEnableStatus)) giveCvda(request, Slot::p1, state.enable);
  });
}

// A translated program has the keywords for opening and waiting at positions of their own.
std::optional<Cvda> choiceOf(const Request& request, Slot slot, std::size_t keywordPosition, Keywords keywords) {
  for (const auto& [letter, value] : keywords) {
    // A keyword at its own position wins, and the slot is then not looked at: C at position 5
    // chooses closed whatever p0 holds. Without a match choiceAt decides, and may find no choice
    // either.
    if (request.has({keywordPosition, letter})) return value;
  }
  return choiceAt(request, slot, keywords);
}

Response setFile(InstalledFiles& files, Task& task, const Request& request) {
  constexpr Option kReset{4, 'R'};
  constexpr std::size_t kOpenKeyword = 5;
  constexpr std::size_t kBusyKeyword = 6;
  // Refused before the other choices are read, so files.set is not reached.
  if (request.has(kReset)) return Condition::invReq;
  // If no choice is made, busy is empty and becomes wait below, while open, enable and empty are
  // passed on unset.
  const auto busy =
      choiceOf(request, Slot::p2, kBusyKeyword, {{'W', Cvda::wait}, {'N', Cvda::noWait}, {'F', Cvda::force}});
  files.set(task, request.name(),
            {.open = choiceOf(request, Slot::p0, kOpenKeyword, {{'O', Cvda::open}, {'C', Cvda::closed}}),
             .enable = choiceAt(request, Slot::p1, {{'E', Cvda::enabled}, {'D', Cvda::disabled}}),
             .empty = choiceAt(request, Slot::p3, {{'E', Cvda::emptyReq}, {'N', Cvda::noEmptyReq}}),
             .busy = busy.value_or(Cvda::wait)});
  return {};
}

}  // namespace

void serveFileCommands(CommandTable& commands, FileControl& control) {
  for (const auto& [command, run] : kRecordCommands) {
    // run is copied into each handler, but control is held by reference and must outlive the
    // handlers.
    commands.serve(command, localCommand([&control, run = run](Task& task, const Request& request) {
                     // Set before the file is looked up, so the name is there even when the
                     // command is refused.
                     task.block().eibDs = task.block().eibRsrce = request.name();
                     auto& files = task.state<TaskFiles>(task, control);
                     return files.with(request.name(), [&](FileUse& file) { return run({request, files, file}); });
                   }));
  }
  commands.serve(Command::inquireFile, refusable(std::bind_front(inquireFile, std::ref(control))));
  commands.serve(Command::setFile, refusable(std::bind_front(setFile, std::ref(control.files()))));
}

}  // namespace kova::monitor
