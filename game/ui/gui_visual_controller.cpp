/*
 * Plays the show or hide animation of a list of elements and calls back once the last one has
 * finished. Show and Hide both go through Run, which fills a blocker set and then starts the
 * elements, directly or through the scheduler. A finished element comes back to Completed, which
 * takes it out of the set. Starts and completions carry the number of the call that made them, and
 * currentCall decides whether they still count.
 */
#include "game/ui/gui_visual_controller.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/serialize/type_builder.h"
#include "game/app/scheduler.h"
#include "game/app/scheduler_task.h"

namespace game {

namespace {
// Zero, negative and the tiniest denormal delays count as none, so those elements start within the
// call itself.
bool IsNoDelay(float seconds) { return seconds <= 8 * std::numeric_limits<float>::denorm_min(); }
}  // namespace

void GuiVisualController::Show(bool isImmediately, Callback onShowed) { Run(true, isImmediately, std::move(onShowed)); }

void GuiVisualController::Hide(bool isImmediately, Callback onShowed) {
  Run(false, isImmediately, std::move(onShowed));
}

// Nothing reports back: the waiting callback is dropped uncalled, and raising currentCall makes
// late completions stale.
void GuiVisualController::HideImmediately() {
  CancelPendingStarts();
  ++currentCall;
  showBlockers.clear();
  hideBlockers.clear();
  pendingCallback = nullptr;
  for (const ShowInfo& info : items)
    if (IGuiAnimateable* element = info.item.Get()) element->Hide(true, nullptr);
}

void GuiVisualController::Run(bool showing, bool isImmediately, Callback onDone) {
  CancelPendingStarts();
  const std::uint64_t call = ++currentCall;
  showBlockers.clear();
  hideBlockers.clear();
  std::set<IGuiAnimateable*>& blockers = showing ? showBlockers : hideBlockers;
  for (const ShowInfo& info : items) {
    IGuiAnimateable* element = info.item.Get();
    if (!element) continue;
    if (showing) {
      element->SetInDuration(info.showDuration);
    } else {
      element->SetOutDuration(info.hideDuration);
    }
    // The set is filled before anything starts: with two elements, a first one finishing inside
    // its own start would otherwise empty it and report too early. An element listed twice is held
    // once.
    blockers.insert(element);
  }
  if (blockers.empty()) {
    pendingCallback = nullptr;
    if (onDone) onDone();
    return;
  }
  pendingCallback = std::move(onDone);

  Scheduler* scheduler = Scheduler::Instance();
  for (const ShowInfo& info : items) {
    IGuiAnimateable* element = info.item.Get();
    if (!element) continue;
    const float delay = showing ? info.showDelay : info.hideDelay;
    if (IsNoDelay(delay) || !scheduler) {
      StartElement(element, showing, isImmediately, call);
      if (call != currentCall) return;  // a callback started another call
      continue;
    }
    // The ref tells whether the element was destroyed during the wait; the raw pointer then serves
    // only as the key to erase.
    engine::Ref<IGuiAnimateable> ref = info.item;
    pendingStarts.push_back(scheduler->CallMethodWithDelay(
        this, Scheduler::Callback([this, ref, element, showing, isImmediately, call] {
          if (IGuiAnimateable* live = ref.Get()) {
            StartElement(live, showing, isImmediately, call);
          } else {
            Completed(element, showing, call);  // gone before its turn: nothing left to wait for
          }
        }),
        delay, false));
  }
}

void GuiVisualController::StartElement(IGuiAnimateable* element, bool showing, bool isImmediately, std::uint64_t call) {
  // An element may finish after this controller is gone, so its completion goes through a ref.
  engine::Ref<GuiVisualController> self(this);
  auto done = [self, element, showing, call] {
    if (GuiVisualController* controller = self.Get()) controller->Completed(element, showing, call);
  };
  if (showing) {
    element->Show(isImmediately, done);
  } else {
    element->Hide(isImmediately, done);
  }
}

void GuiVisualController::Completed(IGuiAnimateable* element, bool showing, std::uint64_t call) {
  if (call != currentCall) return;  // an earlier Show or Hide: superseded
  std::set<IGuiAnimateable*>& blockers = showing ? showBlockers : hideBlockers;
  if (blockers.erase(element) == 0 || !blockers.empty()) return;
  // Moved out first, because the callback may call Show or Hide, which overwrites pendingCallback.
  Callback callback = std::move(pendingCallback);
  pendingCallback = nullptr;
  if (callback) callback();
}

void GuiVisualController::CancelPendingStarts() {
  if (pendingStarts.empty()) return;
  if (Scheduler* scheduler = Scheduler::InstanceIfExist()) {
    for (const auto& task : pendingStarts) scheduler->UnscheduleTask(task);
  }
  pendingStarts.clear();
}

void GuiVisualController::OnDestroy() { CancelPendingStarts(); }

void GuiVisualController::Describe(engine::TypeBuilder<GuiVisualController>& t) {
  t.Field("items", &GuiVisualController::items);
}

}  // namespace game
