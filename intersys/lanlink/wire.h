// The messages of the link's two protocol levels. Level 1 gives each conversation a session of its own;
// level 2 carries many, by number, on one. A session's first message decides.
#pragma once

#include "intersys/lanlink/lanlink.h"

namespace kova::lanlink {

struct NbBind1 {
  static constexpr Name<2> kVersion = "10";
  static constexpr std::uint16_t kAccepted = 0;
  static constexpr std::uint16_t kRefused = 0xFFFF;

  Name<2> version;
  Name<8> name;
  AttachFields attach;
};

// Data, if there is any, follows as a message of its own.
struct NbData1Header {
  Le16 lastFlag;
  Le16 dataLength;
  Reserved<2> reserved4;
};

enum class MessageType : Byte { attach = 1, data = 2, end = 3, endSession = 4, bind = 0x81, bindReply = 0x82 };

struct NbBind2 {
  static constexpr Name<2> kVersion = "20";

  MessageType type;
  Name<2> version;
  Le16 extraSessions;  // added to the session count
  LinkData link;
  Reserved<97> reserved31;
};

enum class BindStatus : Byte {
  accepted = 0,
  speakLevel1 = 0xF6,
  notDefined = 0xFD,
  refused = 0xFE,
  noResources = 0xFF
};

struct NbBind2Reply {
  MessageType type;
  BindStatus status;
  Name<4> sysId;  // the caller, as it is known here
  Name<8> name;
  Reserved<114> reserved14;
};

// Set in the numbers of the conversations that the listening side begins.
inline constexpr std::uint16_t kListenerBit = 0x8000;

// How the messages of a level-2 conversation begin.
struct NbAddress {
  MessageType type;
  Le16 number;
};

struct NbAttachHeader {
  NbAddress to;
  Le16 dataLength;
  AttachFields attach;
  Reserved<35> reserved29;
};

struct NbData2Header {
  NbAddress to;
  Le16 dataLength;
  LastFlag lastFlag;
  Reserved<16> reserved6;
};

struct NbEnd {
  NbAddress to;
  Reserved<125> reserved3;
};

static_assert(sizeof(NbBind1) == 34 && sizeof(NbData1Header) == 6);
static_assert(sizeof(NbBind2) == 128 && sizeof(NbBind2Reply) == 128 && sizeof(NbEnd) == 128);
static_assert(sizeof(NbAttachHeader) == 64 && sizeof(NbData2Header) == 22);

}  // namespace kova::lanlink
