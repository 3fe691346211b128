/*
 * Carries the link's wishes to the system around it, by service calls, notices, log messages and
 * system notes. Each goes through the one task area given at construction, which is lent out for
 * as long as the Host exists and has to outlive it. Connection entries are found, installed and
 * removed by services that take a name or system id; localLink builds on the same lookup to
 * describe this side. Lookups, installs and notices report how they went, while a removal or a log
 * message that fails is passed over in silence.
 */
#include "intersys/lanlink/host.h"

#include "client/timereq/timereq.h"
#include "common/log_element.h"
#include "intersys/sysnote/sysnote.h"
#include "platform/ipc/memory.h"

namespace kova::lanlink {
namespace {

using NbInstallRecord = ConnectionEntry;

// Holds for whatever the system's own entry does not override. The id and the name are filled in
// by localLink.
constexpr LinkData kDefaultLink{.sessionCount = 16,
                                .bufferSize = 16384,
                                .type = PartnerType::system,
                                .priority = 86,
                                .security = AttachSecurity::local};

template <std::size_t N>
Name<N> unlessBeginningBlank(Name<N> name) {
  // A blank first character makes the whole name blank, so that isBlank() can be asked later: "
  // AB" becomes all blanks.
  return name[0] == ' ' ? Name<N>::blank() : name;
}

}  // namespace

// Each of the last three is reached through the one before it. Members are initialised in the
// order in which the class declares them, so that order has to stay the same.
Host::Host(QrnTaskArea& taskArea)
    : taskArea_(taskArea),
      taskAreaLoan_(bytesOf(taskArea)),
      global_(*taskArea.global.get()),
      control_(*global_.stopBlock.get()),
      trace_(Tracer(taskArea).numbered(control_.taskNumber).stamped()) {}

bool Host::usesAdapter(std::uint16_t adapter) const {
  constexpr std::string_view kModesInUse = "IOT";
  // The range is tested first because the number is then used as an index. An adapter is in use
  // when its mode is one of the three letters.
  return adapter < netbios::kAdapterCount && kModesInUse.find(control_.adapterModes[adapter]) != kModesInUse.npos;
}

LinkData Host::localLink() const {
  LinkData link = kDefaultLink;
  link.sysId = unlessBeginningBlank(global_.sysId);
  link.name = unlessBeginningBlank(global_.sysName);
  // A blank id is not looked up at all, and the defaults stand. An entry that is found also
  // replaces the name, but not the partner type.
  if (const ConnectionEntry* const own = link.sysId.isBlank() ? nullptr : connection(link.sysId)) {
    link.sessionCount = own->sessionCount;
    link.bufferSize = own->bufferSize;
    link.name = own->partnerName;
    link.priority = own->priority;
    link.security = own->security;
  }
  return link;
}

const ConnectionEntry* Host::connection(Name<4> sysId) const {
  SvcRequest request = serviceRequest(svc::kLocateSystem, sysId);
  // Gives a pointer to the entry itself, or null when the service does not find it. The callers
  // copy the fields they need at once and do not keep the pointer.
  return callService(taskArea_, request) == SvcResult::done ? request.answer.as<ConnectionEntry>().get() : nullptr;
}

SvcResult Host::locate(Name<8> name) const {
  SvcRequest request = serviceRequest(svc::kLocateSystemByName, name);
  return callService(taskArea_, request);
}

SvcResult Host::install(const LinkData& link, Byte adapter) const {
  const NbInstallRecord record{
      .sysId = link.sysId,
      .netName = link.name,
      .kind = EntryKind::connection,
      .linkType = link.type == PartnerType::native ? LinkType::netbiosNative : LinkType::netbios,
      .service = ServiceState::inService,
      .acquisition = AcquireState::released,
      .pendingState = ' ',
      .priority = link.priority,
      .partnerName = link.name,
      .bufferSize = link.bufferSize,
      .sessionCount = link.sessionCount,
      .adapter = adapter,
      .security = link.security};
  // Record and loan both end with this function, so the address is good for this one call only.
  const Loan loan(bytesOf(record));
  SvcRequest request = serviceRequest(svc::kInstallConnection, link.sysId);
  request.callerArea = loan.address();
  return callService(taskArea_, request);
}

void Host::remove(Name<4> sysId) const {
  SvcRequest request = serviceRequest(svc::kRemoveConnection, sysId);
  callService(taskArea_, request);
}

bool Host::notify(NoticeKind kind, Ticket ticket) const {
  // Kind and index travel as one number: a kind of value k with index 5 goes out as k + 5. Kinds
  // must lie further apart than the highest index, or two notices would read alike. The ticket is
  // a copy, so the caller's stays as it was.
  ticket.index += static_cast<std::uint16_t>(kind);
  IceRequest request{.taskArea = taskAreaLoan_.address<QrnTaskArea>(),
                     .reference = {.notice = ticket},
                     .elementType = IceElementType::linkNotice,
                     .elementKind = IceElementKind::noTerminal,
                     .requestCode = IceRequestCode::add};
  trace_.point(trace_class::kInnerEntry, "88M01", ticket.index, ticket.generation);
  const std::uint32_t result = _ICE_MANAGER(&request);
  if (result != 0) trace_.point(trace_class::kModuleError, "88M03", ticket.index, result);
  trace_.point(trace_class::kInnerExit, "88M02", result);
  return result == 0;
}

void Host::log(MessageId id, Name<8> partner) const {
  const Result<os::SharedBlock> block = os::SharedBlock::allocate(sizeof(NbMonitorMessage), os::Sharing::giveable);
  // The owner of the queue needs access to the block before the message gives it the address. If
  // there is no memory, or the block cannot be given, the message is dropped.
  if (!block || block->giveTo(taskArea_.messageQueue.owner()) != Status::ok) return;
  *block->as<NbMonitorMessage>() = {
      .function = NbMonitorMessage::kFunction, .msgId = id, .inserts = {MessageInsert(partner), "", ""}};
  taskArea_.messageQueue.write({NbMonitorMessage::kQueueRequest, sizeof(NbMonitorMessage), block->address()});
}

void Host::note(const char* code) const {
  if (global_.switchState == SwitchState::enabled) SYSNOTE(code, 0, 0);
}

}  // namespace kova::lanlink
