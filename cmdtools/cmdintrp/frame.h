// What all the interpreter's screens have in common: the command line, the status and message lines, the
// legend of the keys, and one turn with the terminal. Used on the task's own thread.
#pragma once

#include <optional>
#include <string>

#include "cmdtools/cmdcheck/values.h"
#include "resdef/command/task.h"

namespace kova::interp {

struct Captions {
  std::string status;
  std::string message;
};

// What came back, apart from the fields that are a screen's own.
struct Reply {
  Aid key;
  unsigned row;                            // of the cursor, from 1
  std::optional<std::string> commandLine;  // when it was changed
};

class Frame {
 public:
  explicit Frame(command::Task& task) : task_(task) {}

  // Sends `map` under the name given, and leaves in it what the operator has typed.
  template <class Map>
  Reply converse(Name<8> name, Map& map, std::string_view commandLine, const Captions& captions) {
    // Nulls behind the text leave room to insert.
    if (!commandLine.empty()) copyBytes(bytesOf(map.commandLine.data), asBytes(std::string(commandLine) + ' '));
    map.status.set(captions.status);
    map.message.set(captions.message);
    Reply reply = exchange(Map::kMapset, name, bytesOf(map), commandLine.size());
    if (map.commandLine.received() && map.commandLine.text() != commandLine) reply.commandLine = map.commandLine.text();
    return reply;
  }

 private:
  Reply exchange(Name<8> mapset, Name<8> name, Bytes map, std::size_t typedLength);

  command::Task& task_;
};

// What stands in a field that the operator has touched.
template <class Field>
std::optional<std::string> typedIn(const Field& field) {
  return field.received() ? std::optional<std::string>(field.text()) : std::nullopt;
}

}  // namespace kova::interp
