// A list that keeps the nodes of the elements it drops, and fills them again: once it has held its most, adding
// an element allocates nothing. Elements never move while they are on it. One thread at a time.
#pragma once

#include <list>
#include <utility>

namespace kova::monitor {

template <typename T>
class RecycledList {
 public:
  using iterator = typename std::list<T>::iterator;
  using const_iterator = typename std::list<T>::const_iterator;

  template <typename... Arguments>
  T& emplace_back(Arguments&&... arguments) {
    if (spare_.empty()) return live_.emplace_back(std::forward<Arguments>(arguments)...);
    spare_.front() = T(std::forward<Arguments>(arguments)...);
    live_.splice(live_.end(), spare_, spare_.begin());
    return live_.back();
  }

  // What the element holds goes at once; only its node is kept.
  void erase(iterator element) {
    *element = T();
    spare_.splice(spare_.begin(), live_, element);
  }
  void pop_front() { erase(live_.begin()); }
  void pop_back() { erase(std::prev(live_.end())); }

  [[nodiscard]] T& front() { return live_.front(); }
  [[nodiscard]] T& back() { return live_.back(); }
  [[nodiscard]] bool empty() const { return live_.empty(); }
  [[nodiscard]] std::size_t size() const { return live_.size(); }
  [[nodiscard]] iterator begin() { return live_.begin(); }
  [[nodiscard]] iterator end() { return live_.end(); }
  [[nodiscard]] const_iterator begin() const { return live_.begin(); }
  [[nodiscard]] const_iterator end() const { return live_.end(); }

 private:
  std::list<T> live_;
  std::list<T> spare_;
};

}  // namespace kova::monitor
