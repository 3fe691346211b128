// The other end of a NetBIOS session, scripted byte by byte. Messages are written in hexadecimal.
#pragma once

#include <gmock/gmock.h>

#include "platform/netbios/wire.h"
#include "tests/support/hex.h"
#include "tests/support/lan/systems.h"

namespace kova::test {

inline std::string hexOf(std::string_view text) { return toHex(asBytes(text)); }

// Filled up with zero bytes.
inline std::string sized(std::size_t size, const std::string& hex) {
  // Resizing cuts as well as fills: bytes beyond the size are lost without an error, so a header's
  // fields must fit.
  std::vector<Byte> bytes = fromHex(hex);
  bytes.resize(size);
  return toHex(bytes);
}

// Decoding and encoding again drops the spaces between groups of digits, which makes the text
// comparable with what Peer::receive() returns.
inline std::string plain(const std::string& hex) { return toHex(fromHex(hex)); }
// Counts bytes, not digits, and puts the low byte first: the four bytes C3D7D4C9 give 0400.
inline std::string lengthOf(const std::string& hex) { return toHex(bytesOf(Le16(fromHex(hex).size()))); }

inline std::string bindFrom(std::string_view typeIdAndName) {
  return sized(128, "813230 0000 1000 0040 020000000001" + hexOf(padded(typeIdAndName, 13)) + "5600 4C");
}
inline std::string attachMessage(const std::string& number, const std::string& data,
                                 const std::string& fields = "C3D7D4C9") {
  // The header is filled up to 64 bytes and the data follows it. The length field counts the data
  // alone.
  return sized(64, "01" + number + lengthOf(data) + fields) + plain(data);
}
inline std::string dataMessage(const std::string& number, const std::string& data, const std::string& flag = "00") {
  return sized(22, "02" + number + lengthOf(data) + flag) + plain(data);
}
inline std::string endMessage(const std::string& number) { return sized(128, "03" + number); }

class Peer {
 public:
  // Not hexadecimal, so it can't be mistaken for the content of a frame.
  static constexpr char kHungUp[] = "hung up";

  // Calls SYSA.
  explicit Peer(const std::string& port) : channel_(net::connectTo(port)) {
    channel_.send(kindOf(netbios::Message::call), bytesOf(netbios::Call{"KOVA_SYSA", "KOVA_SYSB"}));
    EXPECT_EQ(receive(), "00");
  }

  // Takes a call for SYSB.
  explicit Peer(const net::Socket& listener, const std::string& answer = "00") : channel_(net::acceptFrom(listener)) {
    // The called name comes first, then the caller's, each filled with spaces to 16 characters.
    EXPECT_EQ(receive(), hexOf("KOVA_SYSB       KOVA_SYSA       "));
    channel_.send(kindOf(netbios::Message::answer), fromHex(answer));
  }

  void send(const std::string& hex) { channel_.send(kindOf(netbios::Message::data), fromHex(hex)); }

  // Waits no longer than kPatience. An empty frame gives an empty string, while no frame gives
  // kHungUp.
  std::string receive() {
    const std::optional<net::Frame> frame = channel_.receive(kPatience);
    return frame ? toHex(frame->data) : kHungUp;
  }

  std::string ask(const std::string& hex) {
    send(hex);
    return receive();
  }

  void hangUp() { channel_ = {}; }

 private:
  net::Channel channel_;
};

}  // namespace kova::test
