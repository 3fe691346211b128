// Shipped file commands.
#include <ranges>

#include "common/installed_tables.h"
#include "common/task_area.h"
#include "intersys/shipserv/mirror.h"

namespace kova::ship {
namespace {

// The flags of items.
constexpr Byte kFileItem = 0x02;
constexpr Byte kResultItem = 0x02;  // in a reply: a length, a record number or a count
constexpr Byte kRecordItem = 0x04;
constexpr Byte kNumberItem = 0x06;  // the record length of a function that reads, else the browse's number
constexpr Byte kKeyItem = 0x08;
constexpr Byte kBrowseItem = 0x0C;

// What a function takes and does.
enum Trait : unsigned {
  hasOptions = 1 << 0,
  takesRecord = 1 << 1,
  takesKey = 1 << 2,
  reads = 1 << 3,
  browses = 1 << 4,
  mayBeGeneric = 1 << 5,
  mayBeGteq = 1 << 6,
};
constexpr unsigned kKeyed = hasOptions | takesKey;
constexpr unsigned kSearching = kKeyed | mayBeGeneric | mayBeGteq;

struct FileFunction {
  Byte code;
  Command command;
  Point point;
  unsigned traits;
};

constexpr FileFunction kFunctions[] = {
    {0x02, Command::read, Point::read, kSearching | reads},
    {0x04, Command::write, Point::write, kKeyed | takesRecord},
    {0x06, Command::rewrite, Point::rewrite, takesRecord},
    {0x08, Command::deleteRecord, Point::deleteRecord, kKeyed | mayBeGeneric},
    {0x0A, Command::unlock, Point::unlock, 0},
    {0x0C, Command::startBrowse, Point::startBrowse, kSearching | browses},
    {0x0E, Command::readNext, Point::browse, kKeyed | reads | browses},
    {0x10, Command::readPrevious, Point::browse, kKeyed | reads | browses},
    {0x12, Command::endBrowse, Point::endBrowse, browses},
    {0x14, Command::resetBrowse, Point::startBrowse, kSearching | browses},
};

// The first parameter.
struct FileOptions {
  Byte presence;
  Reserved<2> reserved1;
  Byte addressing;
  Byte search;
  Byte intent;

  [[nodiscard]] bool deletesByKey() const { return (presence & 0x10) != 0; }
  [[nodiscard]] bool givesKeyLength() const { return (presence & 0x08) != 0; }
  [[nodiscard]] bool massInsert() const { return (addressing & 0x04) != 0; }
  [[nodiscard]] bool byByteAddress() const { return (addressing & 0x02) != 0; }
  [[nodiscard]] bool byRecordNumber() const { return (search & 0x80) != 0; }
  [[nodiscard]] bool generic() const { return (search & 0x40) != 0; }
  [[nodiscard]] bool orNext() const { return (search & 0x20) != 0; }
  [[nodiscard]] bool forUpdate() const { return (intent & 0x04) != 0; }
};

constexpr std::size_t kKeyFormPosition = 6;
constexpr char kByteAddress = '1';
constexpr char kRecordNumber = 'R';
constexpr char kGeneric = 'G';
constexpr std::size_t kNumberKeySize = 4;

class FileRequest {
 public:
  FileRequest(Mirror& mirror, const FileFunction& function) : mirror_(mirror), function_(function) { key_.fill(' '); }

  Answer serve(const ShipRequest& request) {
    if (is(hasOptions)) takeOptions(request.parameter(1));
    for (const Item& item : request.items | std::views::reverse) takeItem(item);
    require(isComplete());
    if (is(reads)) command_.operand(1, 'S', bytesOf(recordAddress_));
    convertInward();

    const Condition response = mirror_.run(function_.command, command_, function_.point);
    const Byte responseCode = mirror_.block.eibRCode[0];
    ShipMessage reply{.form = Form::items, .group = Group::files, .function = function_.code};
    reply.parameters = {response == Condition::normal ? ConstBytes() : bytesOf(responseCode)};
    if (is(reads) && (response == Condition::normal || response == Condition::dupKey)) {
      reply.items = recordItems();
    } else if (response == Condition::normal) {
      reply.items = outcomeItems();
    }
    return {encode(reply)};
  }

 private:
  [[nodiscard]] bool is(Trait trait) const { return (function_.traits & trait) != 0; }
  [[nodiscard]] bool is(Command command) const { return function_.command == command; }
  [[nodiscard]] char keyForm() const { return command_.optionAt(kKeyFormPosition); }
  [[nodiscard]] bool keyIsNumber() const { return keyForm() == kByteAddress || keyForm() == kRecordNumber; }
  [[nodiscard]] bool wantsKey() const {
    return is(takesKey) && (!is(Command::deleteRecord) || options_.deletesByKey());
  }

  // For a missing item, the command would use whatever an earlier one has left in the block.
  [[nodiscard]] bool isComplete() const {
    return command_.optionAt(10) == 'D' && (!is(takesRecord) || command_.optionAt(1) == 'F') &&
           (!wantsKey() || command_.optionAt(4) == 'R') && (!is(reads) || maximum_.has_value());
  }

  void takeOptions(ConstBytes parameter) {
    require(parameter.size() >= sizeof options_);
    options_ = *recordIn<FileOptions>(parameter);
    require(!options_.byByteAddress() || !options_.byRecordNumber());
    if (options_.byByteAddress()) command_.option(kKeyFormPosition, kByteAddress);
    if (options_.byRecordNumber()) command_.option(kKeyFormPosition, kRecordNumber);
    if (is(mayBeGeneric) && options_.generic()) command_.option(kKeyFormPosition, kGeneric);
    if (is(mayBeGteq)) command_.option(12, options_.orNext() ? 'G' : 'E');
    if (is(Command::write) && options_.massInsert()) command_.option(12, 'M');
    if (is(Command::read) && options_.forUpdate()) command_.option(8, 'U');
    if (is(Command::deleteRecord) && keyForm() == kGeneric) command_.operand(2, 'N', bytesOf(deleted_));
  }

  void takeItem(const Item& item) {
    if (item.flag == kFileItem) {
      mirror_.block.name = file_ = mirror_.name<8>(item.data);
      command_.option(10, 'D');
    } else if (item.flag == kRecordItem && is(takesRecord)) {
      record_ = copyOf(item.data);
      mirror_.block.length = static_cast<std::uint16_t>(record_.size());
      command_.operand(1, 'F', record_);
      command_.option(7, 'L');
    } else if (item.flag == kNumberItem && is(reads)) {
      maximum_ = length_ = halfword(item.data);
      command_.operand(2, 'L', bytesOf(length_));
    } else if (item.flag == (is(reads) ? kBrowseItem : kNumberItem) && is(browses)) {
      mirror_.block.browseId = halfword(item.data).value();
      command_.option(9, 'R');
    } else if (item.flag == kKeyItem && wantsKey()) {
      takeKey(item.data);
    }
  }

  void takeKey(ConstBytes key) {
    require(keyIsNumber() ? key.size() == kNumberKeySize : key.size() <= key_.size());
    copyPadded(key_, key);
    command_.operand(4, 'R', key_);
    keyLength_ = keyIsNumber() ? 0 : key.size();
    if (keyIsNumber() || !options_.givesKeyLength()) return;
    mirror_.block.returnCode = static_cast<std::uint16_t>(keyLength_);
    command_.option(3, 'K');
  }

  void convertInward() {
    if (record_.empty() && keyLength_ == 0) return;
    require(mirror_.convert(DataKind::file, file_, Direction::inward, record_, Bytes(key_).first(keyLength_)));
  }

  [[nodiscard]] const FileEntry& fileEntry() const {
    const FileEntry* const entry = findFile(mirror_.task.taskArea().fileTable, file_);
    require(entry != nullptr);
    return *entry;
  }

  std::vector<Item> recordItems() {
    const bool updates = is(Command::read) && options_.forUpdate();
    announced_ = updates ? Be16(fileEntry().recordLength) : length_;
    record_ = copyOf(recordAddress_, std::min(length_, *maximum_));
    const Bytes key = is(browses) ? slice<Byte>(key_, 0, fileEntry().keyLength) : Bytes();
    require(mirror_.convert(DataKind::file, file_, Direction::outward, record_, keyIsNumber() ? Bytes() : key));

    std::vector<Item> items{{kResultItem, bytesOf(announced_)}, {kRecordItem, record_}};
    if (record_.size() != length_) items.push_back({kNumberItem, bytesOf(length_)});
    if (is(browses)) items.push_back({kKeyItem, keyIsNumber() ? Bytes(key_).first(kNumberKeySize) : key});
    return items;
  }

  [[nodiscard]] std::vector<Item> outcomeItems() const {
    if (is(Command::write) && keyForm() == kRecordNumber)
      return {{kResultItem, ConstBytes(key_).first(kNumberKeySize)}};
    if (is(Command::deleteRecord) && keyForm() == kGeneric) return {{kResultItem, bytesOf(deleted_)}};
    return {};
  }

  Mirror& mirror_;
  const FileFunction& function_;
  ShippedCommand command_;
  FileOptions options_{};
  Name<8> file_ = Name<8>::blank();
  std::array<Byte, 256> key_;
  std::size_t keyLength_ = 0;  // 0 for a key that is a number
  std::vector<Byte> record_;
  Far<> recordAddress_ = nullptr;
  std::optional<Be16> maximum_;  // the longest record that the partner takes
  Be16 length_ = 0;
  Be16 announced_ = 0;
  Be16 deleted_ = 0;
};

}  // namespace

Answer serveFile(Mirror& mirror, const ShipRequest& request) {
  const auto* const function = std::ranges::find(kFunctions, request.function, &FileFunction::code);
  require(function != std::end(kFunctions));
  return FileRequest(mirror, *function).serve(request);
}

}  // namespace kova::ship
