#include "cmdtools/syntax/cvdas.h"

#include "cmdtools/syntax/lookup.h"

namespace kova::syntax {
namespace {

constexpr CvdaRow kCvdas[] = {
    {"ACQUIRED", Cvda::acquired},
    {"ALLOCATED", Cvda::allocated},
    {"ATI", Cvda::ati},
    {"AUXPAUSE", Cvda::auxPause},
    {"AUXSTART", Cvda::auxStart},
    {"AUXSTOP", Cvda::auxStop},
    {"CLOSED", Cvda::closed},
    {"COLOR", Cvda::color},
    {"CONFFREE", Cvda::confFree},
    {"CONFRECEIVE", Cvda::confReceive},
    {"CONFSEND", Cvda::confSend},
    {"DEST", Cvda::dest},
    {"DISABLED", Cvda::disabled},
    {"EMPTYREQ", Cvda::emptyReq},
    {"ENABLED", Cvda::enabled},
    {"EXTRA", Cvda::extra},
    {"FORCE", Cvda::force},
    {"FORCEPURGE", Cvda::forcePurge},
    {"FREE", Cvda::free},
    {"GOINGOUT", Cvda::goingOut},
    {"HILIGHT", Cvda::hilight},
    {"IGNORE", Cvda::ignore},
    {"INDIRECT", Cvda::indirect},
    {"INSERVICE", Cvda::inService},
    {"INTRA", Cvda::intra},
    {"LUTYPE6", Cvda::luType6},
    {"NOATI", Cvda::noAti},
    {"NOCOLOR", Cvda::noColor},
    {"NOEMPTYREQ", Cvda::noEmptyReq},
    {"NOHILIGHT", Cvda::noHilight},
    {"NOTAPPLIC", Cvda::notApplic},
    {"NOTPURGEABLE", Cvda::notPurgeable},
    {"NOUCTRAN", Cvda::noUcTran},
    {"NOWAIT", Cvda::noWait},
    {"OPEN", Cvda::open},
    {"OUTSERVICE", Cvda::outService},
    {"PENDFREE", Cvda::pendFree},
    {"PENDRECEIVE", Cvda::pendReceive},
    {"PURGE", Cvda::purge},
    {"PURGEABLE", Cvda::purgeable},
    {"RECEIVE", Cvda::receive},
    {"RELEASED", Cvda::released},
    {"REMOTE", Cvda::remote},
    {"ROLLBACK", Cvda::rollback},
    {"SEND", Cvda::send},
    {"SEQDISK", Cvda::seqDisk},
    {"SYNCFREE", Cvda::syncFree},
    {"SYNCRECEIVE", Cvda::syncReceive},
    {"SYNCSEND", Cvda::syncSend},
    {"T3277L", Cvda::t3277l},
    {"T3277R", Cvda::t3277r},
    {"T3284R", Cvda::t3284r},
    {"TASK", Cvda::task},
    {"TERM", Cvda::term},
    {"UCTRAN", Cvda::ucTran},
    {"UNENABLED", Cvda::unenabled},
    {"WAIT", Cvda::wait},
};

}  // namespace

std::span<const CvdaRow> CvdaTable() { return kCvdas; }

const CvdaRow* findCvda(Cvda value) { return firstRowWith(kCvdas, &CvdaRow::value, value); }

const CvdaRow* findCvda(std::string_view name) {
  return firstRowWith(
      kCvdas, [](const CvdaRow& row) { return row.name.text(); }, name);
}

}  // namespace kova::syntax
