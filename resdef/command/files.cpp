// File control and sync points.
#include "resdef/command/descriptors.h"
#include "resdef/command/task.h"

namespace kova::command {
namespace {

// Each has sixteen positions. The option rows are laid over a command's row by addOption, where a
// blank leaves the position as it was.
constexpr Descriptor kRead = "IL R     D      ";
constexpr Descriptor kWrite = "F  R  L  D      ";
constexpr Descriptor kRewrite = "F     L  D      ";
constexpr Descriptor kFileAndKey = "   R     D      ";
constexpr Descriptor kFileAlone = "         D      ";
constexpr Descriptor kGeneric = "  K  G          ";
constexpr Descriptor kUpdate = "       U        ";
constexpr Descriptor kGreaterOrEqual = "           G    ";
// Shares its position with kGreaterOrEqual, so a command can carry only one of the two.
constexpr Descriptor kEqual = "           E    ";
constexpr Descriptor kRollback = "1               ";

// The monitor may write a whole key back, even where it was given only the start of one.
class KeyCopy {
 public:
  explicit KeyCopy(ConstBytes key) { copyPadded(bytes_, key, 0); }
  // A view into this object, which must outlive the command. The temporaries below do, since they
  // last to the end of the full expression that issues it.
  Task::Operand operand() { return Bytes(bytes_); }

 private:
  std::array<Byte, 256> bytes_;
};

// From kRead with generic and hold this makes "ILKR G U D" and trailing blanks.
Descriptor searching(Descriptor options, const Search& search) {
  addOption(options, search.generic, kGeneric);
  addOption(options, search.hold, kUpdate);
  addOption(options, search.orNext, kGreaterOrEqual);
  return options;
}

}  // namespace

Delivery Task::read(Name<8> file, In key, Out into, Search search, Accept accept) {
  // The return code field carries the length of a partial key into the command, so it is set
  // before issuing: a 3-byte key puts 3 there.
  if (search.generic) block_.returnCode = lengthOperand(key);
  return readInto(file, Command::read, searching(kRead, search), into, KeyCopy(key).operand(), accept);
}

Condition Task::write(Name<8> file, In key, In record, Accept accept) {
  return issueWithData(file, Command::write, kWrite, record, {record, {}, {}, KeyCopy(key).operand()}, accept);
}

// Takes no key, since it applies to the record held by an earlier read with hold.
Condition Task::rewrite(Name<8> file, In record, Accept accept) {
  return issueWithData(file, Command::rewrite, kRewrite, record, {record}, accept);
}

Condition Task::deleteHeld(Name<8> file, Accept accept) {
  return issueFor(file, Command::deleteRecord, kFileAlone, {}, accept);
}

Condition Task::deleteKey(Name<8> file, In key, Accept accept) {
  return issueFor(file, Command::deleteRecord, kFileAndKey, {{}, {}, {}, KeyCopy(key).operand()}, accept);
}

Condition Task::deleteKeysStarting(Name<8> file, In prefix, Accept accept) {
  block_.returnCode = lengthOperand(prefix);
  return issueFor(file, Command::deleteRecord, searching(kFileAndKey, {.generic = true}),
                  {{}, {}, {}, KeyCopy(prefix).operand()}, accept);
}

Condition Task::unlock(Name<8> file, Accept accept) { return issueFor(file, Command::unlock, kFileAlone, {}, accept); }

Condition Task::startBrowse(Name<8> file, In key, Search search, Accept accept) {
  if (search.generic) block_.returnCode = lengthOperand(key);
  Descriptor options = searching(kFileAndKey, search);
  // A browse states one of the two searches explicitly, whereas read() leaves the position blank
  // without orNext.
  addOption(options, !search.orNext, kEqual);
  return issueFor(file, Command::startBrowse, options, {{}, {}, {}, KeyCopy(key).operand()}, accept);
}

// The caller's own key goes in, not a KeyCopy, so that the key of the record read can come back in
// it. Browse passes the same key at each step and goes on from there.
Delivery Task::readNext(Name<8> file, Out key, Out into, Accept accept) {
  return readInto(file, Command::readNext, kRead, into, key, accept);
}

Delivery Task::readPrevious(Name<8> file, Out key, Out into, Accept accept) {
  return readInto(file, Command::readPrevious, kRead, into, key, accept);
}

Condition Task::endBrowse(Name<8> file, Accept accept) {
  return issueFor(file, Command::endBrowse, kFileAlone, {}, accept);
}

Condition Task::syncPoint(Accept accept) {
  prepare(accept);
  return issue(Command::syncPoint, Descriptor::blank(), {}, accept);
}

// Issues the same command as syncPoint(); only the descriptor differs.
Condition Task::rollBack(Accept accept) {
  prepare(accept);
  return issue(Command::syncPoint, kRollback, {}, accept);
}

}  // namespace kova::command
