// One map of a table program, with its fields tied to the values that they show. A screen is laid out afresh
// for each receive and each send. Used only on the task's own thread.
#pragma once

#include <optional>
#include <vector>

#include "resdef/command/task.h"
#include "resdef/table/commarea.h"
#include "resdef/table/report.h"

namespace kova::table {

// How an input field is filled and taken.
enum class Input {
  usual,    // its empty end shows as underscores, and comes back as blanks
  asTyped,  // neither; an erased field comes back as zero bytes
  addOnly,  // display-only unless an entry is being added
  never,    // display-only

  // As usual, but the text goes on in the next field. Where it does, the field shows and takes its blanks and
  // underscores as they stand, since they lie within the text.
  continued,
};

inline constexpr FieldStyle kActionInForce{Attribute::skipBright, Colour::yellow};

// By its severity, unless it asks for a confirmation.
FieldStyle styleOfMessage(MessageId id, bool isQuestion);

class Screen {
 public:
  // On the list every input field takes typing; on a detail screen the action in force decides.
  Screen(bool isList, Action action) : isList_(isList), action_(action) {}
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // --- Laying out: first the map, then its fields, in an order that does not depend on scrolling ---

  template <command::SymbolicMap Map>
  Map& use() {
    mapset_ = Map::kMapset;
    map_ = Map::kMap;
    data_.assign(sizeof(Map), 0);
    Map& map = *recordIn<Map>(Bytes(data_));
    for (auto& item : map.actions) actions_.push_back({item.cursor, item.label});
    message_.emplace(map.message);
    if constexpr (requires { map.moreBefore; }) {
      signs_.emplace(MoreSigns{map.moreBefore, map.moreAfter, map.backward, map.forward});
    }
    return map;
  }

  void input(Value value, FieldView field, Input kind = Input::usual) { inputs_.push_back({value, field, {}, kind}); }

  template <class Field>
  void input(Value value, Prompted<Field>& field, Input kind = Input::usual) {
    inputs_.push_back({value, field.value, field.prompt, kind});
  }

  // An input field that is scrolled out of sight, and keeps its error mark meanwhile.
  void outOfSight(Value value) { inputs_.push_back({value, {}, {}, Input::never}); }

  void output(Value value, FieldView field) { outputs_.push_back({value, field}); }

  // --- Receiving ---

  // False for MAPFAIL: ENTER came without any field, so the map was not on the screen.
  bool receive(command::Task& task);

  // The terminal has turned the letters of its answer into upper case, also those that nobody typed.
  [[nodiscard]] bool isFolded() const;

  // Puts what came back into the values.
  void take();

  // --- Sending ---

  void showMessage(const MessageRecord& message, FieldStyle style);
  void pointAtActionBar() { actions_.front().cursor.placeCursor(); }

  // `marks` are those of earlier turns, one for each input field; the report's are added to them.
  void send(command::Task& task, const TblCommarea& state, const Report& report, std::span<FieldStyle> marks);

  [[nodiscard]] bool takesTyping() const { return isList_ || action_ == Action::add || action_ == Action::update; }

 private:
  struct ActionItem {
    FieldView cursor;
    FieldView label;
  };

  struct MoreSigns {
    FieldView before;
    FieldView after;
    FieldView backward;
    FieldView forward;
  };

  struct InputField {
    Bytes value;
    std::optional<FieldView> field;
    std::optional<FieldView> prompt;
    Input kind;
  };

  struct OutputField {
    Bytes value;
    FieldView field;
  };

  [[nodiscard]] bool isOpen(const InputField& input) const;
  [[nodiscard]] bool goesOn(std::size_t index, bool asReceived) const;
  void fill(const InputField& input, FieldStyle mark, bool whole) const;
  void fillFrame(const TblCommarea& state) const;
  void placeCursor(const Byte* wanted) const;

  bool isList_;
  Action action_;
  Name<8> mapset_{};
  Name<8> map_{};
  std::vector<Byte> data_;
  std::vector<ActionItem> actions_;
  std::optional<FieldView> message_;
  std::optional<MoreSigns> signs_;
  std::vector<InputField> inputs_;
  std::vector<OutputField> outputs_;
};

}  // namespace kova::table
