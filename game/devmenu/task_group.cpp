/*
 * Turns the scheduler's active tasks into a short sorted list, merging those with the same
 * description and the same repeating flag.
 */
#include "game/devmenu/task_group.h"

#include <algorithm>

#include "engine/core/object.h"
#include "game/app/scheduler.h"
#include "game/app/scheduler_task.h"

namespace game {

std::string TaskGroup::ShortName(const std::string& method) {
  const auto last = method.rfind("::");
  // The check for 0 matters: last - 1 would wrap round and search the whole text. For
  // "game::Level::Finish" last is 11 and the earlier separator is at 4, so the result starts at 6.
  if (last == std::string::npos || last == 0) return method;
  const auto before = method.rfind("::", last - 1);
  return before == std::string::npos ? method : method.substr(before + 2);
}

std::vector<TaskGroup> TaskGroup::Of(const Scheduler& scheduler) {
  std::vector<TaskGroup> groups;
  for (const auto& task : scheduler.ActiveTasks()) {
    const engine::Object* owner = task->Target.Object();
    std::string method = ShortName(task->Method.ToString());
    // A '<' in the short name marks an unnamed callable, which is described by its owner alone;
    // with no owner either, the method text is used after all.
    const bool named = method.find('<') == std::string::npos;
    std::string what = named ? method : std::string();
    if (owner) what += named ? " (" + owner->Name() + ")" : owner->Name();
    if (what.empty()) what = method;
    const bool repeating = !task->AutoRemove;
    const float next = repeating ? task->Interval : task->GetRemainingTime();
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const TaskGroup& g) { return g.what == what && g.repeating == repeating; });
    if (it == groups.end()) {
      groups.push_back({what, 1, next, repeating, task->Paused});
    } else {
      ++it->count;
      // A merged line keeps the soonest time, and stays paused only while every task in it is
      // paused.
      it->next = std::min(it->next, next);
      it->paused = it->paused && task->Paused;
    }
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const TaskGroup& a, const TaskGroup& b) { return a.next < b.next; });
  return groups;
}

}  // namespace game
