/*
 * Keeps a holder's bars in the order they were added, and either sends them back to their pool or
 * just unties them.
 */
#include "game/gameplay/gold_holder.h"

#include <algorithm>

#include "game/gameplay/gold_bar.h"

namespace game {

bool GoldList::Remove(GoldBar* bar) {
  auto it = std::find(bars_.begin(), bars_.end(), bar);
  if (it == bars_.end()) return false;
  bars_.erase(it);
  return true;
}

void GoldList::DisposeAll() {
  std::vector<GoldBar*> bars;
  // Emptied first, so code that reads the list during the disposals finds no bars.
  bars.swap(bars_);
  for (GoldBar* bar : bars) bar->Dispose();
  bars.clear();
  bars_.swap(bars);  // the list keeps its storage
}

void GoldList::ReleaseAll() {
  for (GoldBar* bar : bars_) bar->SetHolder(nullptr);
  bars_.clear();
}

}  // namespace game
