// TERMSVC does for the presentation interface what only a task can: it names the system, and reads and
// sets whether the monitor may start transactions on a terminal. It follows the convention of programs
// written in C (plain command numbers, native counts, its own start code), so it does without command::Task.

#include "cmdtools/cmdgate/cmdgate.h"
#include "common/assign_item.h"
#include "common/cvda.h"
#include "common/epi_areas.h"
#include "resdef/command/stub.h"

namespace kova::termsvc {
namespace {

constexpr std::int32_t kEnded = -1;
constexpr std::uint16_t kRelinkLabel = 2;

constexpr Descriptor kAddressCommarea = "    C           ";
constexpr Descriptor kAddressBlock = "     E          ";
constexpr Descriptor kDefaultAbend = "      X         ";
constexpr Descriptor kRelink = "          P     ";

constexpr gate::PreparedBlock kAtiCommand{
    .argumentCount = static_cast<std::uint32_t>(gate::Argument::atiStatus),
    .flags = {.object = gate::CommandFlags::Object::terminal, .conditions = gate::CommandFlags::Conditions::returned}};

// Leaves the program from wherever a command came back with a label.
struct Ended {};

class Program {
 public:
  explicit Program(WJXEIBLK& block) : block_(block) {}

  std::int32_t run(void* commarea) {
    const Loan commareaLoan(ConstBytes(static_cast<Byte*>(commarea), block_.eibCALen));
    start(commareaLoan.address());
    if (EpiServiceArea* const area = addressCommarea()) serve(*area);

    issue(plainCode(Command::returnControl), Descriptor::blank());
    const auto response = static_cast<std::uint32_t>(block_.eibResp.value());
    return response == 0 ? kEnded : static_cast<std::uint16_t>(response | response >> 16);
  }

 private:
  void start(Far<> commarea) {
    block_.programFlag = 'Y';
    block_.statementNumber = {};
    block_.count = 0;
    issue(plainCode(Command::programStartC), block_.options, work_.address(), work_.address(), commarea);
  }

  // Null when there is none, or it is too short.
  EpiServiceArea* addressCommarea() {
    Far<> commarea = kNoArea;
    Far<> block = nullptr;
    block_.continuation = Continuation::last;
    issue(plainCode(Command::address), kAddressCommarea, Loan(bytesOf(commarea)).address());
    issue(plainCode(Command::address), kAddressBlock, Loan(bytesOf(block)).address(), work_.address());
    return commarea == kNoArea || block_.eibCALen < sizeof(EpiServiceArea) ? nullptr
                                                                           : commarea.as<EpiServiceArea>().get();
  }

  void serve(EpiServiceArea& area) {
    if (area.request == EpiServiceArea::Request::systemName) tellSystemName(area);
    if (area.request == EpiServiceArea::Request::atiState) exchangeAtiState(area);
  }

  void tellSystemName(EpiServiceArea& area) {
    block_.continuation = Continuation::last;
    block_.count = static_cast<std::uint16_t>(AssignItem::applId);
    issue(plainCode(Command::assign), Descriptor::blank(), Loan(bytesOf(area.systemName)).address());
  }

  void exchangeAtiState(EpiServiceArea& area) {
    Be<Cvda> before{};
    if (!issueAtiCommand(Command::inquireTerminal, area, before)) return;
    if (area.atiState == AtiState::on || area.atiState == AtiState::held) {
      Be<Cvda> wanted = area.atiState == AtiState::on ? Cvda::ati : Cvda::noAti;
      issueAtiCommand(Command::setTerminal, area, wanted);
    }
    area.atiState = before == Cvda::ati ? AtiState::on : AtiState::held;
  }

  bool issueAtiCommand(Command command, EpiServiceArea& area, Be<Cvda>& state) {
    gate::ResultArea result{};
    gate::WorkArea work{};
    void* const absent = &block_;
    block_.secondId() = area.termId;
    block_.function = plainCode(command);
    gate::_qrnsrv(&result, &block_, &work, &kAtiCommand, absent, absent, absent, absent, static_cast<void*>(&state));
    area.response = static_cast<std::uint32_t>(block_.eibResp.value());
    endAtLabel();
    if (area.response != 0) area.cause = EpiServiceArea::kCommandFailed;
    return area.response == 0;
  }

  template <class... Operands>
  void call(std::uint16_t code, Descriptor options, Operands... operands) {
    block_.function = code;
    block_.options = options;
    _COBTMCS(1 + sizeof...(operands), &block_, operands.raw()...);
  }

  template <class... Operands>
  void issue(std::uint16_t code, Descriptor options, Operands... operands) {
    call(code, options, operands...);
    endAtLabel();
  }

  std::uint16_t takeLabel() { return std::exchange(block_.label, 0); }

  void endAtLabel() {
    std::uint16_t label = takeLabel();
    if (label == 0) return;
    block_.function = label;
    for (; label == kDefaultLabel; label = takeLabel()) call(plainCode(Command::abend), kDefaultAbend);
    if (label == kRelinkLabel) {
      block_.eibCALen = 0;
      call(FN_RELINK, kRelink, Loan(bytesOf(block_)).address());
      if (takeLabel() != 0) block_.function = FN_ENDTASK;
    }
    throw Ended{};
  }

  WJXEIBLK& block_;
  Le32 workField_{};
  Loan work_{bytesOf(workField_)};
};

}  // namespace

extern "C" std::int32_t _QRNCSTRT(WJXEIBLK* block, void* commarea) {
  try {
    return Program(*block).run(commarea);
  } catch (const Ended&) {
    return kEnded;
  }
}

}  // namespace kova::termsvc
