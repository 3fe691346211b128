// The 3270 helpers under the names by which programs bind them at run time. Each is declared with the type of the
// entry of terminal/stream that the modules call, so that both take the same arguments in the same order, and
// forwards to it. Any thread; the priorities are the calling thread's.
#pragma once

#include "terminal/stream/helpers.h"
#include "terminal/stream/priority.h"

extern "C" {

decltype(kova::stream::characterToBits) _BYTXBIT;
decltype(kova::stream::bitsToCode) _BITXBYT;
decltype(kova::stream::wordToBits) _WRDTBIT;
decltype(kova::stream::packFlags) _QRNUTF4;
decltype(kova::stream::unpackFlags) _QRNUTF5;
decltype(kova::stream::addressToPosition) _SBACOMP;
decltype(kova::stream::positionToAddress) _COMPSBA;
decltype(kova::stream::streamToEbcdic) _ASCTBCD;
decltype(kova::stream::streamToAscii) _BCDTASC;
decltype(kova::stream::translateStream) _XLATSTRM;
decltype(kova::stream::fillStretch) _FILLSTRM;
decltype(kova::stream::runLengthCharacters) _GETLN64;
decltype(kova::stream::trimLength) _TRUNC64;
decltype(kova::stream::setThreadPriority) _UTPTYSETPRTY;
decltype(kova::stream::mixThreadPriority) _UTPTYMIXPRTY;
}
