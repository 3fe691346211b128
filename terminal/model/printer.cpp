/*
 * Sends a screen's printout to the device that its record names, opening the device on demand and
 * writing a setup string first. What outlasts a call is the open device and the record's
 * printHandle, which holds the descriptor, a closed mark or a failed mark. A print goes through
 * open, printoutOf and write, and then either leaves the device open or closes it.
 */
#include "terminal/model/printer.h"

#include "common/global_area.h"
#include "common/service_request.h"
#include "common/task_area.h"

namespace kova::model {
namespace {

// What a device gets when it has been opened: the monitor's string for it, or a new line.
ConstBytes setupString(TermReq& request, Name<4> device) {
  const QrnTaskArea* taskArea = request.taskArea.get();
  const QrnGlobalArea* global = taskArea != nullptr ? taskArea->global.get() : nullptr;
  const bool offered = global != nullptr && global->printSetup == Availability::available;
  PrintSetupEntry* service = offered ? taskArea->printSetupEntry.get() : nullptr;
  // The service is called only when the task area, the global area, the availability flag and the
  // entry are all there; if one is lacking, the device gets a plain new line.
  if (service == nullptr) {
    constexpr std::string_view kNewLine = "\r\n";
    request.printSetupLength = kNewLine.size();
    return asBytes(kNewLine);
  }
  PrintSetupRequest question{.function = PrintSetupRequest::kFunction, .device = device};
  service(&question);
  request.printSetupLength = question.length;
  request.printSetup = question.text;
  return question.text.resolve(question.length).value_or(Bytes());
}

}  // namespace

bool Printer::print(TermReq& request, const Screen& screen, PrintFormat format) {
  ScrnDesc& record = screen.record();
  const Dialect& dialect = screen.dialect();
  // A failed mark in the record refuses further prints while it stands, unless the dialect tries
  // again.
  if (record.printHandle == ScrnDesc::kPrinterFailed && !dialect.retriesPrinter) return false;
  if (!device_ && !open(request, record)) return false;

  const Printout printout = printoutOf(screen, format);
  if (device_.write(asBytes(printout.bytes)) != Status::ok) {
    close(record);
    // This has to follow close, which sets printHandle itself and would wipe out the mark.
    if (dialect.retriesPrinter) record.printHandle = ScrnDesc::kPrinterFailed;
    return false;
  }
  // A printer terminal keeps its device over several screens until one holds the end-of-job line;
  // a display keeps it only after an unformatted print, and only if the dialect says so.
  const bool staysOpen =
      record.isDisplay() ? format.unformatted && dialect.unformattedPrintStaysOpen : !printout.endsJob;
  return staysOpen || close(record);
}

bool Printer::open(TermReq& request, ScrnDesc& record) {
  if (device_.open(record.printDevice.text(), os::kForAppending) != Status::ok ||
      device_.write(setupString(request, Name<4>(record.printDevice))) != Status::ok) {
    device_.close();
    record.printHandle = ScrnDesc::kPrinterFailed;
    return false;
  }
  record.printHandle = static_cast<std::uint32_t>(device_.descriptor());
  return true;
}

bool Printer::close(ScrnDesc& record) {
  const bool closed = device_.close() == Status::ok;
  record.printHandle = closed ? ScrnDesc::kPrinterClosed : ScrnDesc::kPrinterFailed;
  return closed;
}

}  // namespace kova::model
