// The definitions of terminals, of connections, which share their kind, and of what belongs to
// terminals: keyboards and remote names. Plain values; any thread.
#pragma once

#include "common/key_map_table.h"
#include "common/resdefs/record.h"
#include "common/terminal_entry.h"

namespace kova::resdefs {

// An option that is on when it holds its letter. Off is stored as a blank or a zero byte.
template <char Letter>
struct Option {
  char stored;

  [[nodiscard]] constexpr bool isOn() const { return stored == Letter; }
  constexpr void set(bool on, char whenOff = ' ') { stored = on ? Letter : whenOff; }
};

enum class PrinterClose : char { none = ' ', atTaskEnd = 'T', atFormFeed = 'F' };

// The numbers in comments are those of the set-field interface.
struct TerminalDefinition {
  static constexpr Kind kKind = Kind::terminal;
  static constexpr Variant kVariant = Variant::terminal;

  // A shipped definition was sent by the system that owns the terminal.
  enum class Origin : char { local = 'N', shipped = 'S' };

  // The usual value of `sessionKind`, which a blank or a zero byte stands for too.
  static constexpr char kWindowSession = 'P';

  ResDefKey key;
  Name<8> modelName;        // on no screen
  TerminalType type;        // 401
  Byte subtype;             // zero
  Description description;  // 406
  Reserved<4> reserved61;
  Name<8> netName;  // 400
  Reserved<17> reserved73;
  Option<'C'> colour;     // 418
  Option<'H'> highlight;  // 419
  Le16 characterSet;      // 413
  Le16 codePage;          // 414
  Le16 rows;              // 407
  Le16 columns;           // 409
  Le16 statusRow;         // this and the column count from 1
  Le16 statusColumn;
  Le16 statusLength;
  Le16 userAreaLength;  // 420
  Name<4> printer;      // 403; all zeros: none
  Reserved<2> reserved112;
  Option<'U'> upperCase;           // 411
  PrinterClose printerClose;       // 404
  Option<'G'> initialTransaction;  // 405
  Option<'Y'> shiftMarkers;        // 416: double-byte text carries shift-out and shift-in
  YesNo isModel;                   // 402
  Name<4> installationData;
  Name<4> permanentTransaction;
  Reserved<384> reserved127;
  Variant variant;
  Origin origin;
  Name<4> serialPort;  // 415; all zeros: none
  Byte serialPortEnd;  // zero
  Name<5> lineSpeed;   // 417, as digits
  Name<8> keyboard;    // 408: a keyboard definition
  char sessionKind;    // 410
  char priorityDigit;  // the priority of older levels
  Le<Level> level;
  Le16 priority;        // 421
  YesNo acceptsStarts;  // 422
  YesNo autoConnect;    // 423
  Reserved<53> reserved539;
};

static_assert(View<TerminalDefinition>);
static_assert(offsetof(TerminalDefinition, colour) == 90);
static_assert(offsetof(TerminalDefinition, upperCase) == 114);
static_assert(offsetof(TerminalDefinition, variant) == 511);
static_assert(offsetof(TerminalDefinition, level) == 533);

struct ConnectionDefinition {
  static constexpr Kind kKind = Kind::terminal;
  static constexpr Variant kVariant = Variant::connection;

  ResDefKey key;
  Name<8> modelName;  // on no screen
  LinkType linkType;  // 500
  Reserved<1> reserved30;
  Description description;  // 502
  Reserved<2> reserved61;
  Le16 sessionCount;    // 503
  Name<8> modeName;     // 508 (APPC)
  Name<8> localName;    // 509, the local LU's alias (APPC); 511, the adapter's digit (NetBIOS)
  Name<8> partnerName;  // 510: the partner LU's alias, or the partner system's name
  Reserved<10> reserved89;
  AttachSecurity security;  // 513
  Le16 extraSessions;       // older levels counted these apart
  Reserved<2> reserved102;
  Le32 partnerCodePage;  // 514
  Le32 bufferSize;       // 505
  Name<40> localHost;    // TCP; "*": any
  Name<40> remoteHost;
  Le32 remotePort;  // 0: any
  Reserved<315> reserved196;
  Variant variant;
  Reserved<5> reserved512;
  char priorityDigit;  // the priority of older levels
  Le<Level> level;
  Le16 priority;  // 520
  Reserved<70> reserved522;
};

static_assert(View<ConnectionDefinition>);
static_assert(offsetof(ConnectionDefinition, security) == 99);
static_assert(offsetof(ConnectionDefinition, remotePort) == 192);
static_assert(offsetof(ConnectionDefinition, variant) == 511);
static_assert(offsetof(ConnectionDefinition, level) == 518);

struct KeyboardDefinition {
  static constexpr Kind kKind = Kind::keyboard;

  ResDefKey key;
  Description description;
  KeyMapTable keys;
  Le<Level> level;
  Reserved<130> reserved462;
};

static_assert(View<KeyboardDefinition> && offsetof(KeyboardDefinition, keys) == 51);

// Says that a terminal here stands for one of a partner system. All its fields lie in its key.
struct RemoteTerminalEntry {
  static constexpr Kind kKind = Kind::remoteTerminal;

  Kind kind;
  Name<4> localName;
  Name<4> partner;
  Name<8> remoteName;
  Name<4> keyEnd;  // blank
  Reserved<571> reserved21;
};

static_assert(View<RemoteTerminalEntry>);

}  // namespace kova::resdefs
