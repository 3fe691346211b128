#include "cmdtools/xlatback/xlatback.h"

#include <cstdio>

#include "platform/ipc/memory.h"

namespace kova::translator {
namespace {

// Every call starts both buffers afresh and writes one message at most, so neither ever has to grow.
constexpr std::size_t kBufferSize = 16384;

constexpr const char* kBanner = "KOVA for OS/2  API PL/I Translator\nKOVA for OS/2  Version  2.0.1\n";

struct Message {
  std::uint16_t number;
  std::uint16_t severity;
  std::string_view insert;
};

constexpr Message kNoStorage{25, 12, "1"};
constexpr Message kNotSupported{30, 4, "DLI"};

class Translation {
 public:
  void serve(XlateRequestBlock& block) {
    block.highestSeverity = 0;
    block.outputLength = 0;
    switch (block.function) {
      case Function::start: start(block); break;
      case Function::end:
      case Function::endToo: *this = {}; break;
      case Function::dliRequest: write(block, kNotSupported); break;
    }
    block.records = records_.address();
  }

 private:
  void start(XlateRequestBlock& block) {
    *this = {};
    if (os::PrivateBlock::allocate(kBufferSize).moveTo(records_) != Status::ok ||
        os::PrivateBlock::allocate(kBufferSize).moveTo(texts_) != Status::ok) {
      return write(block, kNoStorage);
    }
    std::fputs(kBanner, stdout);
    block.product = "KOVA-OS2";
    block.version = 2;
    block.release = 0;
    block.modification = 1;
  }

  // Without a record buffer only the severity tells of it; without a text buffer its insert is empty.
  void write(XlateRequestBlock& block, const Message& message) {
    block.highestSeverity = message.severity;
    if (!records_) return;
    struct Output {
      XlateOutputRecord record;
      XlateOutputRecord::Insert insert;
    };
    const auto insertLength = static_cast<std::uint16_t>(copyBytes(texts_.bytes(), asBytes(message.insert)));
    *records_.as<Output>() = {{.length = sizeof(Output),
                               .type = XlateOutputRecord::kMessage,
                               .number = message.number,
                               .severity = message.severity,
                               .blanks = Name<8>::blank(),
                               .insertCount = 1},
                              {texts_.address(), insertLength}};
    block.outputLength = sizeof(Output);
  }

  os::PrivateBlock records_;
  os::PrivateBlock texts_;
};

}  // namespace

extern "C" XlateRequestBlock* HXLTSERV(XlateRequestBlock* block) {
  static Translation translation;
  translation.serve(*block);
  return block;
}

}  // namespace kova::translator
