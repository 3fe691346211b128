// The open files and the clients of this process. Any thread.
#pragma once

#include <unordered_map>

#include "platform/filemgr/manager/cursor.h"

namespace kova::filemgr {

class Registry {
 public:
  // A forked child starts with a registry of its own, since no lock is inherited.
  static Registry& ofThisProcess();

  ClientId newClient();
  void endClient(ClientId client);

  // The calling thread's client ends with the thread, but files that it opened may go on serving others.
  std::shared_ptr<Party> party(ClientId client);

  std::shared_ptr<Store> store(const std::string& path);
  Handle open(std::shared_ptr<Store> store, OpenMode mode, std::weak_ptr<Party> opener);
  std::shared_ptr<Cursor> cursor(Handle handle);
  void close(Handle handle);
  void closeFilesOf(const std::shared_ptr<Party>& opener);

 private:
  struct Opening {
    std::shared_ptr<Cursor> cursor;
    std::weak_ptr<Party> opener;
  };

  std::mutex mutex_;
  HoldTable holds_;
  std::map<FileId, std::weak_ptr<Store>> stores_;
  std::unordered_map<Handle, Opening> openings_;
  std::unordered_map<ClientId, std::shared_ptr<Party>> parties_;
  Handle lastHandle_ = 0;
  ClientId lastClient_ = 0;
  const Registry* inherited_ = nullptr;  // the parent's, kept so that it does not count as leaked
};

}  // namespace kova::filemgr
