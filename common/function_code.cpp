#include "common/function_code.h"

#include <algorithm>

namespace kova {
namespace {

// A form of a command is told by one letter of its descriptor; the general form has none, and comes last.
struct Function {
  Command command;
  std::uint16_t code;
  std::size_t position = 0;
  char letter = 0;
};

constexpr Function kFunctions[] = {
    {Command::read, 0x0602},
    {Command::write, 0x0604},
    {Command::rewrite, 0x0606},
    {Command::deleteRecord, 0x0608},
    {Command::unlock, 0x060A},
    {Command::startBrowse, 0x060C},
    {Command::readNext, 0x060E},
    {Command::readPrevious, 0x0610},
    {Command::endBrowse, 0x0612},
    {Command::resetBrowse, 0x0614},
    {Command::returnControl, 0x0E08},
    {Command::link, 0x0E02},
    {Command::linkCall, 0x0E02},
    {Command::linkDone, 0x0E02},
    {Command::xctl, 0x0E04},
    {Command::load, 0x0E06},
    {Command::abend, 0x0E0C},
    {Command::address, 0x0202},
    {Command::handle, 0x0E0E, 6, 'A'},
    {Command::handle, 0x0206, 6, '1'},
    {Command::handle, 0x0204},
    {Command::assign, 0x0208},
    {Command::push, 0x020C},
    {Command::pop, 0x020E},
    {Command::receive, 0x1802, 9, 'M'},
    {Command::receive, 0x0402},
    {Command::send, 0x1804, 9, 'M'},
    {Command::send, 0x1806, 0, 'T'},
    {Command::send, 0x1812, 9, 'C'},
    {Command::send, 0x0404},
    {Command::converse, 0x0406},
    {Command::issue, 0x041C, 7, 'P'},
    {Command::issue, 0x041E, 13, 'S'},
    {Command::issue, 0x0430, 13, 'A'},
    {Command::issue, 0x0434, 13, 'C'},
    {Command::issue, 0x0436, 13, 'E'},
    {Command::allocate, 0x0420},
    {Command::free, 0x0422},
    {Command::extract, 0x043E, 13, 'A'},
    {Command::extract, 0x042E},
    {Command::connect, 0x0432},
    {Command::writeQueue, 0x0802, 6, '1'},
    {Command::writeQueue, 0x0A02},
    {Command::readQueue, 0x0804, 6, '1'},
    {Command::readQueue, 0x0A04},
    {Command::deleteQueue, 0x0806, 6, '1'},
    {Command::deleteQueue, 0x0A06},
    {Command::getMain, 0x0C02},
    {Command::freeMain, 0x0C04},
    {Command::askTime, 0x1002},
    {Command::delay, 0x1004},
    {Command::post, 0x1006},
    {Command::start, 0x1008},
    {Command::retrieve, 0x100A},
    {Command::cancel, 0x100C},
    {Command::wait, 0x1202, 1, 'E'},
    {Command::wait, 0x042C},
    {Command::enqueue, 0x1204},
    {Command::dequeue, 0x1206},
    {Command::suspend, 0x1208},
    {Command::syncPoint, 0x1602},
    {Command::enterTrace, 0x1A04},
    {Command::dump, 0x1C02},
    {Command::formatTime, 0x4A04},
    {Command::inquireFile, 0x4C02},
    {Command::setFile, 0x4C04},
    {Command::inquireProgram, 0x4E02},
    {Command::setProgram, 0x4E04},
    {Command::inquireTransaction, 0x5002},
    {Command::setTransaction, 0x5004},
    {Command::inquireTerminal, 0x5206, 6, 'N'},
    {Command::inquireTerminal, 0x5202},
    {Command::setTerminal, 0x5204},
    {Command::inquireSystem, 0x5402},
    {Command::inquireConnection, 0x5802},
    {Command::setConnection, 0x5804},
    {Command::inquireTdQueue, 0x5C02},
    {Command::setTdQueue, 0x5C04},
    {Command::inquireTask, 0x5E02},
    {Command::setTask, 0x5E04},
    {Command::changeTask, 0x5E06},
    {Command::writeOperator, 0x6C02},
    {Command::signOn, 0x7402},
    {Command::signOff, 0x7404},
    {Command::performShutdown, 0x7602},
    {Command::inquireTraceDest, 0x7802},
    {Command::setTraceDest, 0x7804},
};

// The high byte of a function code.
enum Group : Byte {
  environment = 0x02,
  terminal = 0x04,
  file = 0x06,
  transientData = 0x08,
  temporaryStorage = 0x0A,
  storage = 0x0C,
  program = 0x0E,
  interval = 0x10,
  task = 0x12,
  syncPoint = 0x16,
  map = 0x18,
  trace = 0x1A,
};

struct GroupResponse {
  Group group;
  Condition condition;
  ResponseCode code;
};

using enum Condition;

// clang-format off
constexpr GroupResponse kResponses[] = {
    {environment, invReq, {0xE0}},

    {terminal, sysIdErr, {0xD0}}, {terminal, sysBusy, {0xD3}}, {terminal, notAlloc, {0xD5}}, {terminal, invReq, {0xE0}},
    {terminal, lengErr, {0xE1}}, {terminal, signal, {0xE5}}, {terminal, termErr, {0xF1}}, {terminal, eoc, {0, 0x20}},

    {file, fileNotFound, {0x01}}, {file, illogic, {0x02}}, {file, invReq, {0x08}}, {file, notOpen, {0x0C}},
    {file, disabled, {0x0D}}, {file, endFile, {0x0F}}, {file, ioErr, {0x80}}, {file, notFnd, {0x81}},
    {file, dupRec, {0x82}}, {file, noSpace, {0x83}}, {file, dupKey, {0x84}}, {file, sysIdErr, {0xD0}},
    {file, iscInvReq, {0xD1}}, {file, notAuth, {0xD6}}, {file, lengErr, {0xE1}},

    {transientData, qZero, {0x01}}, {transientData, qIdErr, {0x02}}, {transientData, ioErr, {0x04}},
    {transientData, notOpen, {0x08}}, {transientData, noSpace, {0x10}}, {transientData, qBusy, {0xC0}},
    {transientData, sysIdErr, {0xD0}}, {transientData, iscInvReq, {0xD1}}, {transientData, notAuth, {0xD6}},
    {transientData, disabled, {0xD7}}, {transientData, invReq, {0xE0}}, {transientData, lengErr, {0xE1}},

    {temporaryStorage, itemErr, {0x01}}, {temporaryStorage, qIdErr, {0x02}}, {temporaryStorage, ioErr, {0x04}},
    {temporaryStorage, noSpace, {0x08}}, {temporaryStorage, invReq, {0x20}}, {temporaryStorage, sysIdErr, {0xD0}},
    {temporaryStorage, iscInvReq, {0xD1}}, {temporaryStorage, notAuth, {0xD6}}, {temporaryStorage, lengErr, {0xE1}},
    {temporaryStorage, noStg, {0xE2}},

    {storage, invReq, {0xE0}}, {storage, lengErr, {0xE1}},

    {program, pgmIdErr, {0x01}}, {program, rolledBack, {0x02}}, {program, sysIdErr, {0xD0}}, {program, notAuth, {0xD6}},
    {program, invReq, {0xE0}}, {program, lengErr, {0xE1}}, {program, termErr, {0xF1}},

    {interval, endData, {0x01}}, {interval, ioErr, {0x04}}, {interval, transIdErr, {0x11}},
    {interval, termIdErr, {0x12}}, {interval, expired, {0x20}}, {interval, notFnd, {0x81}},
    {interval, sysIdErr, {0xD0}}, {interval, iscInvReq, {0xD1}}, {interval, notAuth, {0xD6}},
    {interval, lengErr, {0xE1}}, {interval, envDefErr, {0xE9}}, {interval, invReq, {0xFF}},

    {task, enqBusy, {0x32}}, {task, invReq, {0xE0}}, {task, lengErr, {0xE1}},

    {syncPoint, invReq, {0xE0}}, {syncPoint, rolledBack, {0x01}},

    {map, invReq, {0x01}}, {map, mapFail, {0x04}}, {map, invMpSz, {0x08, 0, 0, 0x20}}, {map, lengErr, {0xE1}},

    {trace, invReq, {0xE0}},
};

// In these groups the fourth byte is the response number.
struct NumberedGroup {
  Byte group;
  std::array<Condition, 5> conditions;
};

constexpr NumberedGroup kNumberedGroups[] = {
    {0x4A, {invReq}},
    {0x4C, {fileNotFound, invReq, ioErr, illogic, end}},
    {0x4E, {invReq, illogic, pgmIdErr, end}},
    {0x50, {invReq, illogic, transIdErr, end}},
    {0x52, {termIdErr, invReq, illogic, end}},
    {0x58, {invReq, illogic, sysIdErr, end}},
    {0x5C, {invReq, illogic, qIdErr, end}},
    {0x5E, {invReq, taskIdErr}},
    {0x6C, {invReq}},
    {0x74, {invReq, userIdErr, notAuth}},
    {0x76, {invReq}},
    {0x78, {invReq}},
};
// clang-format on

}  // namespace

std::uint16_t functionCodeOf(Command command, const Descriptor& options) {
  for (const Function& function : kFunctions) {
    if (function.command != command) continue;
    if (function.letter == 0 || options[function.position] == function.letter) return function.code;
  }
  return 0;
}

ResponseCode responseCodeOf(std::uint16_t functionCode, Condition condition) {
  if (condition == normal) return {};
  const auto group = static_cast<Byte>(functionCode >> 8);
  for (const GroupResponse& response : kResponses) {
    if (response.group == group && response.condition == condition) return response.code;
  }
  for (const NumberedGroup& numbered : kNumberedGroups) {
    if (numbered.group == group && std::ranges::count(numbered.conditions, condition) != 0) {
      return {0, 0, 0, static_cast<Byte>(condition)};
    }
  }
  return {};
}

}  // namespace kova
