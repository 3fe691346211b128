// CONNEDIT, the transaction CXCN: maintains the definitions of connections. An add begins on a screen with the
// fields that all connections have, and goes on to the screen for the kind chosen there.

#include "common/resdefs/terminal_definitions.h"
#include "maps/tables.h"
#include "resdef/table/dialogue.h"
#include "resdef/table/grouped_table.h"

namespace kova::connedit {
namespace {

using namespace table;
using resdefs::ConnectionDefinition;

constexpr MessageId kTerminalHasKey = "QRN4528E";
constexpr MessageId kBadCodePage = "QRN4566E";
constexpr MessageId kBadKind = "QRN4569E";
constexpr MessageId kBadBufferSize = "QRN4628E";
constexpr MessageId kNoPartner = "QRN4651E";
constexpr MessageId kBadAdapter = "QRN4652E";
constexpr MessageId kNoSessions = "QRN4688E";
constexpr MessageId kRequired = "QRN4690E";
constexpr MessageId kBadSecurity = "QRN4695E";
constexpr MessageId kNoName = "QRN4827E";
constexpr MessageId kBadGroup = "QRN4834E";
constexpr MessageId kNotNumeric = "QRN4839E";
constexpr MessageId kBadName = "QRN4867E";
constexpr MessageId kBadModeName = "QRN4893E";
constexpr MessageId kBadLocalName = "QRN4894E";
constexpr MessageId kBadPartnerName = "QRN4895E";
constexpr MessageId kBadPort = "QRN4898E";
constexpr MessageId kBlankInPartner = "QRN5720E";

struct LinkKind {
  Name<4> word;
  LinkType type;
  Name<8> map;
};

// A stored type that is not listed counts as the last.
constexpr LinkKind kKinds[] = {{"APPC", LinkType::appc, maps::AppcDetail::kMap},
                               {"NETB", LinkType::netbios, maps::NetbiosDetail::kMap},
                               {"TCP", LinkType::tcp, maps::TcpDetail::kMap}};

struct Range {
  unsigned least;
  unsigned most;
  MessageId fault;
};

constexpr Range kSessions{1, 99, kNoSessions};
constexpr Range kBufferSizes{512, 40000, kBadBufferSize};
constexpr Range kCodePages{1, 65534, kBadCodePage};
constexpr unsigned kHighestPort = 65535;

// As a host or a port.
constexpr std::string_view kAny = "*";

// The steps of an add after the first.
constexpr Step kOnKindScreen = Step::second;
constexpr Step kAdded = Step::third;

struct ConnScreenValues {
  Name<4> name;
  resdefs::Group group;
  Name<4> kind;
  Reserved<1> reserved;
  resdefs::Description description;
  Name<2> sessionCount;
  Name<5> bufferSize;
  Name<8> modeName;
  Name<8> localName;
  Name<8> partnerName;
  char security;
  Name<5> partnerCodePage;
  Name<3> priority;
  char adapter;
  Name<8> netbiosName;
  Name<40> localHost;
  Name<40> remoteHost;
  Name<5> remotePort;
};

class Connections : public GroupedTable {
 public:
  static constexpr Rules kRules{
      .transaction = "CXCN",
      .kind = ConnectionDefinition::kKind,
      .variant = ConnectionDefinition::kVariant,
      .listMap = maps::ConnectionList::kMap,
      .detailMap = maps::AnyConnectionDetail::kMap,
      .descriptionOffset = offsetof(ConnectionDefinition, description),
      .messages = {.confirmDelete = "QRN4823I",
                   .nothingSelected = "QRN4824E",
                   .notFound = "QRN4825E",
                   .exists = "QRN4826E",
                   .badMark = "QRN4828E",
                   .added = "QRN4829I",
                   .changed = "QRN4830I",
                   .deleted = "QRN4831I",
                   .changedMeanwhile = "QRN4832E",
                   .gone = "QRN4838E",
                   .keyTaken = "QRN4836E",
                   .badGroup = "QRN4835E",
                   .groupMissing = "QRN4835E",
                   .nameMissing = "QRN4837E"},
      .badGroupVideo = Video::reverse,
      .rereadsBeforeChecks = true,

      // An attach security letter that the kind does not use is stored as a zero byte.
      .keepsTypingAfterWrite = true,
      .stepAfterAdd = kAdded,
  };

  struct SaveArea {
    Image image;
    Le16 cursor;
    ConnScreenValues values;
    std::array<FieldStyle, 83> marks;
  };
  static_assert(sizeof(SaveArea) == 1024 && sizeof(ConnScreenValues) == 181);

  using GroupedTable::GroupedTable;

 private:
  Value nameField() override { return values_.name; }
  Value groupField() override { return values_.group; }

  [[nodiscard]] const LinkKind* kindOnScreen() const {
    const auto* found = std::ranges::find(kKinds, values_.kind, &LinkKind::word);
    return found == std::end(kKinds) ? nullptr : found;
  }

  [[nodiscard]] Name<8> firstMap() const override {
    const bool addBegins = state.detailAction == Action::add && state.step == Step::start;
    return addBegins || kindOnScreen() == nullptr ? rules.detailMap : kindOnScreen()->map;
  }

  // The maps name the help items that explain them.
  [[nodiscard]] Name<8> helpItem() const override {
    constexpr std::pair<Name<8>, Name<8>> kHelpItems[] = {
        {maps::ConnectionList::kMap, maps::ConnectionList::kHelp},
        {maps::AnyConnectionDetail::kMap, maps::AnyConnectionDetail::kHelp},
        {maps::AppcDetail::kMap, maps::AppcDetail::kHelp},
        {maps::NetbiosDetail::kMap, maps::NetbiosDetail::kHelp},
        {maps::TcpDetail::kMap, maps::TcpDetail::kHelp}};
    const auto* found = std::ranges::find(kHelpItems, state.mapName, &std::pair<Name<8>, Name<8>>::first);
    return found == std::end(kHelpItems) ? maps::AnyConnectionDetail::kHelp : found->second;
  }

  // --- The screens ---

  void layOutList(Screen& screen) override { layOutListAs<maps::ConnectionList>(screen); }

  void layOutDetail(Screen& screen) override {
    const bool kindIsSettled = detailAnswer == Aid::enter || detailAnswer == Aid::pf1 || wasOvertaken_;

    // A mistyped kind stays open, to be put right.
    const Input kind = kindIsSettled && kindOnScreen() != nullptr ? Input::never : Input::usual;
    if (state.mapName == maps::AppcDetail::kMap) {
      auto& map = layOutCommon<maps::AppcDetail>(screen, kind);
      screen.input(values_.modeName, map.modeName);
      screen.input(values_.localName, map.localName);
      screen.input(values_.partnerName, map.partnerName);
    } else if (state.mapName == maps::NetbiosDetail::kMap) {
      auto& map = layOutCommon<maps::NetbiosDetail>(screen, kind);
      screen.input(values_.adapter, map.adapter);
      screen.input(values_.netbiosName, map.partnerName);
    } else if (state.mapName == maps::TcpDetail::kMap) {
      auto& map = layOutCommon<maps::TcpDetail>(screen, kind);
      screen.input(values_.localHost, map.localHost);
      screen.input(values_.remoteHost, map.remoteHost);
      screen.input(values_.remotePort, map.remotePort);
    } else {
      layOutCommon<maps::AnyConnectionDetail>(screen, Input::usual);
    }
  }

  template <class Map>
  Map& layOutCommon(Screen& screen, Input kind) {
    Map& map = screen.use<Map>();
    screen.input(values_.name, map.name, Input::addOnly);
    screen.input(values_.group, map.group);
    screen.input(values_.kind, map.kind, kind);
    screen.input(values_.priority, map.priority, Input::asTyped);
    screen.input(values_.description, map.description);
    screen.input(values_.sessionCount, map.sessionCount);
    screen.input(values_.bufferSize, map.bufferSize);
    screen.input(values_.security, map.security);
    screen.input(values_.partnerCodePage, map.partnerCodePage);
    return map;
  }

  void setDefaults() override {
    values_ = filledWith<ConnScreenValues>(' ');
    values_.kind = kKinds[0].word;
    values_.sessionCount = "01";
    values_.bufferSize = "16384";
    values_.security = letters.localSecurity;
    values_.partnerCodePage = "00037";
    values_.priority = "086";
    putText(values_.localHost, kAny);
    putText(values_.remotePort, kAny);
  }

  void load(const ResDefRecord& record) override {
    const auto& link = record.as<ConnectionDefinition>();
    values_ = filledWith<ConnScreenValues>(' ');
    showKey(link.key);
    values_.kind = std::ranges::find(std::begin(kKinds), std::end(kKinds) - 1, link.linkType, &LinkKind::type)->word;
    putText(values_.description, link.description);
    putNumber(values_.sessionCount, link.sessionCount);
    putNumber(values_.bufferSize, link.bufferSize);
    putText(values_.modeName, link.modeName);
    putText(values_.localName, link.localName);
    putText(values_.partnerName, link.partnerName);
    values_.security = securities_.letterOf(link.security);
    putNumber(values_.partnerCodePage, link.partnerCodePage);
    putNumber(values_.priority, link.priority);
    putText(values_.localHost, link.localHost);
    putText(values_.remoteHost, link.remoteHost);
    putNumber(values_.remotePort, link.remotePort);
    if (link.remotePort == 0) putText(values_.remotePort, kAny);
    if (link.linkType == LinkType::netbios) {
      values_.adapter = values_.localName[0];
      values_.netbiosName = values_.partnerName;
    }
  }

  void recall() override {}

  void discardTyping(const Found& current) override {
    wasOvertaken_ = state.step != kOnKindScreen && !(current && isAsShown(*current));
    if (current) GroupedTable::discardTyping(current);
  }

  bool readyToAdd() override {
    if (state.step != Step::start) return true;
    switch (kindOnScreen()->type) {
      case LinkType::appc:
        values_.modeName = values_.localName = values_.partnerName = "";
        report.pointAt(values_.modeName);
        break;
      case LinkType::netbios:
        values_.adapter = ' ';
        values_.netbiosName = "";
        report.pointAt(values_.adapter);
        break;
      default:
        putText(values_.localHost, kAny);
        values_.remoteHost = "";
        putText(values_.remotePort, kAny);
        report.pointAt(values_.localHost);
    }
    state.step = kOnKindScreen;
    state.mapName = firstMap();
    return false;
  }

  // --- The checks ---

  ResDefRecord check() override {
    report.markUsually(Video::reverseIfEmpty);
    checkKeyAndPriority();
    report.require(kindOnScreen() != nullptr, values_.kind, kBadKind);
    checkNumber(values_.sessionCount, kSessions);
    checkNumber(values_.bufferSize, kBufferSizes);
    if (isGiven(values_.security) && kindOnScreen() != nullptr && kindOnScreen()->type == LinkType::appc) {
      report.require(securities_.has(values_.security), values_.security, kBadSecurity);
    }
    checkNumber(values_.partnerCodePage, kCodePages);

    if (state.mapName == maps::AppcDetail::kMap) checkAppc();
    if (state.mapName == maps::NetbiosDetail::kMap) checkNetbios();
    if (state.mapName == maps::TcpDetail::kMap) checkTcp();
    return report.passed() ? build() : ResDefRecord{};
  }

  void checkKeyAndPriority() {
    const bool named = report.require(!values_.name.empty(), values_.name, kNoName);
    report.require(isName(values_.name), values_.name, kBadName, Video::reverse);
    const bool groupPassed = checkGroup(rules.messages.groupMissing, kBadGroup, Video::reverse);

    if (values_.priority.isBlank()) {
      report.overrule(values_.priority, kLeftBlank);
    } else if (const auto priority = numberIn(values_.priority, 0, kHighestPriority)) {
      putNumber(values_.priority, *priority);
    } else {
      report.overrule(values_.priority, kBadPriority);
    }
    if (const Found owner = named && groupPassed ? otherOwnerOfKey() : std::nullopt) {
      report.overrule(values_.group, isEntry(*owner) ? rules.messages.keyTaken : kTerminalHasKey);
    }
  }

  bool isGiven(Value field) { return report.require(!isEmpty(field), field, kRequired); }

  void checkNumber(Value field, const Range& range) {
    if (isGiven(field) && report.require(numberIn(field).has_value(), field, kNotNumeric) &&
        report.require(numberIn(field, range.least, range.most).has_value(), field, range.fault)) {
      putNumber(field, *numberIn(field));
    }
  }

  void checkAppc() {
    const auto checkName = [this](Value field, std::string_view also, MessageId fault) {
      if (isGiven(field) && report.require(!hasEmbeddedBlank(field), field, kEmbeddedBlank)) {
        report.require(isName(field, also), field, fault);
      }
    };
    checkName(values_.modeName, "", kBadModeName);
    checkName(values_.localName, "%", kBadLocalName);
    checkName(values_.partnerName, "%", kBadPartnerName);
  }

  void checkNetbios() {
    report.require(values_.adapter == '0' || values_.adapter == '1', values_.adapter, kBadAdapter);
    report.require(!values_.netbiosName.empty(), values_.netbiosName, kNoPartner);
    report.require(!hasEmbeddedBlank(values_.netbiosName), values_.netbiosName, kBlankInPartner);
  }

  void checkTcp() {
    Name<5>& port = values_.remotePort;
    isGiven(values_.localHost);
    isGiven(values_.remoteHost);
    if (isGiven(port) && port.text() != kAny && !port.isAll('0')) {
      report.require(numberIn(port, 1, kHighestPort).has_value(), port, kBadPort);
    }
  }

  // The fields of all three kinds are written, whatever the kind. A change keeps what no screen shows.
  ResDefRecord build() {
    const Found stored = state.detailAction == Action::update || state.step == kAdded ? shownRecord() : std::nullopt;
    auto link = stored ? stored->as<ConnectionDefinition>() : filledWith<ConnectionDefinition>(' ');
    link.key = keyOnScreen();
    putText(link.modelName, link.modelName);
    link.linkType = kindOnScreen()->type;
    link.description = values_.description;
    link.sessionCount = valueOf(values_.sessionCount);
    link.bufferSize = valueOf(values_.bufferSize);
    link.modeName = values_.modeName;
    if (!stored || link.localName.text() != values_.localName.text()) {
      link.localName = values_.localName.empty() ? Name<8>{} : values_.localName;
    }
    link.partnerName = values_.partnerName;
    if (link.linkType == LinkType::netbios) {
      link.localName = values_.localName;
      link.localName[0] = values_.adapter;
      link.partnerName = values_.netbiosName;
    }
    link.security = securities_.codeOf(values_.security).value_or(AttachSecurity::none);
    link.partnerCodePage = valueOf(values_.partnerCodePage);
    link.priority = valueOf(values_.priority);
    link.localHost = values_.localHost;
    link.remoteHost = values_.remoteHost;
    link.remotePort = valueOf(values_.remotePort);
    link.variant = ConnectionDefinition::kVariant;
    link.level = resdefs::Level::current;
    return resdefs::recordOf(link);
  }

  const Choice<AttachSecurity> securities_{{letters.localSecurity, AttachSecurity::local},
                                           {letters.verifySecurity, AttachSecurity::verify}};
  ConnScreenValues& values_ = savedAs<SaveArea>().values;

  // CLEAR has found the connection changed or gone.
  bool wasOvertaken_ = false;
};

}  // namespace

extern "C" std::int32_t CONNEDIT(WJXEIBLK* block, void* commarea) { return runTable<Connections>(block, commarea); }

}  // namespace kova::connedit
