#pragma once

#include <cstddef>
#include <vector>

namespace game {

class GoldBar;

// Anything that owns gold bars: a pile that spawned them, the level (bars scattered by a
// collision) or a team base (bars stored there). Every live bar is in exactly its holder's list.
class IGoldHolder {
 public:
  virtual ~IGoldHolder() = default;
  // In the order the bars were added.
  virtual const std::vector<GoldBar*>& Gold() const = 0;
  // Takes the bar out of the list and disposes of its scene object.
  virtual void RemoveGold(GoldBar* goldBar) = 0;
  // A bar destroyed by other means (with the level) leaves the list quietly.
  virtual void LetGo(GoldBar* goldBar) = 0;
};

// The list half of a holder; removing a bar keeps the order of the others.
class GoldList {
 public:
  const std::vector<GoldBar*>& Bars() const { return bars_; }
  void Add(GoldBar* bar) { bars_.push_back(bar); }
  // False when the bar was not in the list.
  bool Remove(GoldBar* bar);
  void Reserve(std::size_t n) { bars_.reserve(n); }
  std::size_t Count() const { return bars_.size(); }
  // The holder is going away: its bars forget it.
  void ReleaseAll();
  // Every bar back to its pool, quietly; the list is empty after.
  void DisposeAll();

 private:
  std::vector<GoldBar*> bars_;
};

}  // namespace game
