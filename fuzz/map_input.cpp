// Any record as a map, and any input stream as the answer to it.
#include "fuzz/input.h"
#include "monitor/terminal/map.h"

void kova::fuzz::run(Input input) {
  constexpr monitor::ScreenFormat kFormat{24, 80, true, true};
  const std::size_t length = 1 + input.next();
  if (input.empty()) return;
  monitor::Input typed = monitor::Input::parse(input.take(length));
  monitor::upperCaseText(typed.data);
  monitor::transactionCodeIn(typed.data);

  const auto map = monitor::Map::parse(input.rest());
  if (!map || !map->fits(kFormat)) return;
  std::vector<Byte> symbolic(map->symbolicSize());
  map->distribute(monitor::fieldsOf(typed.data), kFormat, symbolic);
  std::ignore = map->compose({.symbolic = symbolic, .cursorAsMarked = true}, kFormat);
}
