/*
 * Translates an LU alias into the name that the communications subsystem has for it. Under a mutex
 * in the global area, a DISPLAY verb is built at the start of the task's display buffer, and the
 * subsystem's answer goes into the rest of that buffer. The entries there, local or partner LUs by
 * the request's function, are searched for the alias, and the name found is put into the request
 * in ASCII. The outcome is reported in the request's result.
 */
#include "intersys/convstat/convstat.h"

#include "common/global_area.h"
#include "common/task_area.h"
#include "common/trace.h"
#include "platform/appc/verbs.h"
#include "terminal/stream/codes.h"

namespace kova {
namespace {

using namespace appc;

Name<8> nameOf(const LocalLuEntry& entry) { return entry.name; }

Name<8> nameOf(const PartnerLuEntry& entry) {
  constexpr char kEbcdicFullStop = 0x4B;
  constexpr std::size_t kLongestNetworkId = 8;
  const std::string_view name = entry.qualifiedName.view();
  // Drops the network id and its full stop: with the stop at index 4, the name begins at 5.
  // Without a stop among the first nine characters, find returns npos, and adding 1 wraps it to 0,
  // so the whole name is kept.
  return Name<8>(name.substr(name.substr(0, kLongestNetworkId + 1).find(kEbcdicFullStop) + 1));
}

template <class Entry>
bool findName(ConstBytes section, DisplayRequest& request) {
  const DisplaySection* const header = recordIn<DisplaySection>(section);
  for (std::size_t index = 0; header != nullptr && index < header->entryCount; ++index) {
    const Entry* const entry = recordIn<Entry>(slice(section, sizeof *header + index * sizeof(Entry)));
    // The count comes from the answer, so an entry that the section has no room for ends the
    // search.
    if (entry == nullptr) break;
    if (entry->alias != request.alias) continue;
    request.name = nameOf(*entry);
    // Only the name is converted; the aliases are compared in EBCDIC, as both sides hold them.
    stream::toAscii(bytesOf(request.name));
    return true;
  }
  return false;
}

DisplayResult failureOf(Primary code) {
  if (code == Primary::subsystemAbended) return DisplayResult::subsystemAbended;
  return code == Primary::subsystemNotLoaded ? DisplayResult::subsystemNotLoaded : DisplayResult::displayFailed;
}

DisplayResult lookUp(Far<> bufferAddress, std::size_t bufferSize, DisplayRequest& request, const Tracer& trace) {
  const bool local = request.function == DisplayRequest::Function::localLu;
  if (!local && request.function != DisplayRequest::Function::partnerLu) return DisplayResult::badRequest;
  // An address that does not resolve becomes an empty buffer, which has no room for the verb and
  // so ends as displayFailed below.
  const Bytes buffer = bufferAddress.resolve(bufferSize).value_or(Bytes());
  Display* const verb = recordIn<Display>(buffer);
  if (verb == nullptr) return DisplayResult::displayFailed;

  trace.pointWith(trace_class::kEntry, local ? TraceId("60D11") : TraceId("60D21"), bytesOf(request.alias));
  // The same memory is named twice: `section` for reading here, and the far address plus
  // sizeof(Display) for the subsystem to write to.
  const Bytes section = buffer.subspan(sizeof(Display));
  *verb = {.header = {Operation::display},
           .areaLength = static_cast<std::uint32_t>(section.size()),
           .area = bufferAddress.plus(sizeof(Display)),
           .wantsLocalLus = local,
           .wantsPartnerLus = !local};
  APPC(&verb->header);
  if (verb->header.primary != Primary::ok) {
    trace.pointWith(trace_class::kFailure, "60D03", bytesOf(verb->header).subspan(offsetof(VerbHeader, primary)));
    return failureOf(verb->header.primary);
  }

  if (!(local ? findName<LocalLuEntry>(section, request) : findName<PartnerLuEntry>(section, request))) {
    return local ? DisplayResult::noLocalLu : DisplayResult::noPartnerLu;
  }
  trace.pointWith(trace_class::kExit, local ? TraceId("60D19") : TraceId("60D29"), bytesOf(request.name));
  return DisplayResult::found;
}

}  // namespace

extern "C" void CONVSTAT(QrnTaskArea* taskArea, DisplayRequest* request) {
  // Set first, so that leaving early or failing to get the mutex reports a failure and not an old
  // result.
  request->result = static_cast<std::uint16_t>(DisplayResult::displayFailed);
  const QrnGlobalArea* const global = taskArea->global.get();
  if (global == nullptr) return;
  const Tracer trace = Tracer(taskArea).numbered(global->taskCounter).stamped();
  if (const os::MutexLock lock(global->displayMutex); lock) {
    trace.point(trace_class::kModuleEntry, "60D01", static_cast<std::uint16_t>(request->function.value()));
    request->result =
        static_cast<std::uint16_t>(lookUp(taskArea->displayBuffer, global->displayBufferSize, *request, trace));
  }
  trace.point(trace_class::kModuleExit, "60D09", request->result);
}

}  // namespace kova
