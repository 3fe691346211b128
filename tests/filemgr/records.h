// Short text records for the record file manager's tests: a two-character key, then anything.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/filemgr/keyed_file.h"
#include "tests/support/machine.h"

namespace kova::filemgr {

using Texts = std::vector<std::string>;

class TextFile : public KeyedFile {
 public:
  // Creates the file in the work directory if it is not there.
  explicit TextFile(std::string_view name, ClientId client = kCallingThread,
                    const Layout& layout = leadingKeyLayout(2, 2, Lengths::variable))
      : KeyedFile(client) {
    static_cast<void>(create(test::workPath(name), layout));
    EXPECT_EQ(open(test::workPath(name)), FileStatus::ok);
  }

  // The record, or the status after a "#".
  std::string get(Seek seek, std::string_view key = {}, Hold hold = Hold::no) {
    const Found found = read(seek, asBytes(key), buffer_, hold);
    return found ? std::string(asText(found.record)) : "#" + std::to_string(static_cast<int>(found.status));
  }
  std::string hold(std::string_view key) { return get(Seek::equal, key, Hold::yes); }

  void add(const Texts& records) {
    for (const std::string& record : records) EXPECT_EQ(insert(asBytes(record)), FileStatus::ok) << record;
  }

  Texts all(Seek start = Seek::first, Seek step = Seek::next) {
    Texts records;
    for (std::string record = get(start); record[0] != '#'; record = get(step)) records.push_back(record);
    return records;
  }

 private:
  std::vector<Byte> buffer_ = std::vector<Byte>(kMaxRecordLength);
};

}  // namespace kova::filemgr
