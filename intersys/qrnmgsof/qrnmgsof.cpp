#include "intersys/qrnmgsof/qrnmgsof.h"

#include "common/message_text.h"
#include "platform/filemgr/keyed_file.h"

namespace kova {
namespace message_file {
namespace {

using filemgr::FileStatus;

class MessageFile {
 public:
  void answer(MessageRequest& request) {
    request.reply = filledWith<MessageRecord>(' ');
    if (request.msgId == kOpen) {
      request.returnCode = open();
    } else if (!inUse_) {
      request.returnCode = MessageRequest::kBadId;
    } else if (request.msgId == kClose) {
      request.returnCode = close();
    } else if (request.msgId == MessageRequest::kGetIdentification) {
      request.returnCode = identify(request);
    } else {
      answerMessageRequest(request, [this](MessageId id) { return read(id); });
    }
  }

 private:
  Name<4> open() {
    inUse_ = true;
    file_.close();
    switch (file_.open(messageFilePath(), filemgr::OpenMode::readOnly)) {
      case FileStatus::ok: return MessageRequest::kDone;
      case FileStatus::unavailable: return kNoFileManager;
      default: return kOpenFailed;
    }
  }

  Name<4> close() {
    if (file_.close() != FileStatus::ok) return kCloseFailed;
    inUse_ = false;
    return MessageRequest::kDone;
  }

  // Unlike MSGSHOW, this leaves the reply blank when the file has no identification.
  Name<4> identify(MessageRequest& request) {
    if (const auto record = read(kIdentificationKey)) {
      request.reply = *record;
      return MessageRequest::kDone;
    }
    if (!read(kMissingMessageKey)) return MessageRequest::kNotFound;
    request = messageRequest(request.msgId, request.msgId.view());
    return MessageRequest::kDone;
  }

  std::optional<MessageRecord> read(MessageId id) {
    auto record = filledWith<MessageRecord>(' ');
    if (!file_.read(bytesOf(id), bytesOf(record))) return std::nullopt;
    return record;
  }

  filemgr::Client client_;
  filemgr::KeyedFile file_{client_.id()};
  bool inUse_ = false;  // from an OPEN, even one that failed, to a CLOSE that succeeded
};

}  // namespace
}  // namespace message_file

extern "C" void QRNMGSOF(MessageRequest* request) {
  thread_local message_file::MessageFile file;
  if (request != nullptr) file.answer(*request);
}

}  // namespace kova
