// What one call of a table utility works with. It shares nothing with other calls. The calling thread only.
#pragma once

#include "client/extapi16/tables/places.h"
#include "client/extapi16/tables/record_file.h"

namespace kova::tables {

inline Name<8> nameIn(const char (&field)[8]) { return Name<8>(std::string_view(field, sizeof field)); }

// The text at a far address of a request; empty for 0. An address that leads nowhere throws `ifBad`.
std::string textAt(std::uint32_t address, const Failure& ifBad);

// The same without the blanks around it.
std::string pathAt(std::uint32_t address, QrnResultClass fileClass);

class Call {
 public:
  explicit Call(const QrnTableCaller& caller);

  // When the caller has named one.
  void openLog(std::string_view entryName, bool append);

  // Throws unless the caller's sign-on entry, in the open definitions, allows the utilities.
  void QrnCheckSignon();

  // Finds and holds the definition; of a terminal and a connection with one key, the one asked for.
  bool holdDefinition(const ResDefKey& key, resdefs::Variant variant, ResDefRecord& into);

  // Makes all the changes of `work`, or none. A commit that fails is put down to `changed`.
  void transact(RecordFile& changed, const std::function<void()>& work);

  [[nodiscard]] RecordFile newFile(QrnResultClass fileClass) { return {client_.id(), log, fileClass}; }

 private:
  const QrnTableCaller& caller_;
  filemgr::Client client_;

 public:
  const Places places;
  Log log{client_.id()};
  RecordFile definitions = newFile(QRN_CLASS_DEFINITIONS);
  RecordFile screens = newFile(QRN_CLASS_SCREENS);
};

}  // namespace kova::tables
