/*
 * Makes a synchronous external call through a parameter block and returns its code, the abend code
 * and the commarea as it stands afterwards.
 */
#include "client/extapi16/call_entries.h"
#include "tests/support/monitor/monitor.h"

namespace kova::test {

CallResult call(std::string_view program, std::string_view commarea, std::string_view tranId) {
  std::string area(commarea);
  // An empty commarea goes out as a default Loan with length 0.
  const Loan loan = area.empty() ? Loan() : Loan(asBytes(area));
  EciParmBlock block{};
  block.callType = XC_CALL_SYNC;
  block.programName = Name<8>(program);
  block.tranId = Name<4>(tranId);
  block.commarea = loan.address();
  block.commareaLength = static_cast<std::int16_t>(area.size());
  const CallCode code = _QrnExternalCall(&block);
  return {code, std::string(block.abendCode.text()), area};
}

}  // namespace kova::test
