#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/component.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/ui/show_info.h"

namespace game {

class SchedulerTask;

// Animates the elements of one screen or popup in and out. Show (or Hide) starts every listed
// element, at once or after its delay, and reports once the last of them has finished.
//
// Each Show or Hide supersedes the one before: element starts still waiting for their delay are
// cancelled, and completions that arrive for an earlier call are ignored, so a callback only ever
// reports its own call.
class GuiVisualController final : public engine::Component {
 public:
  using Callback = std::function<void()>;

  std::vector<ShowInfo> items;  // designer data, in designer order

  void Show(bool isImmediately, Callback onShowed);
  void Hide(bool isImmediately, Callback onShowed);
  // Every element hidden now, delays ignored and pending starts cancelled: how an item begins
  // showing, so no late hide can land after its show.
  void HideImmediately();

  // Elements whose current show (hide) has not completed.
  const std::set<IGuiAnimateable*>& ShowBlockers() const { return showBlockers; }
  const std::set<IGuiAnimateable*>& HideBlockers() const { return hideBlockers; }

  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<GuiVisualController>& t);

 private:
  void Run(bool showing, bool isImmediately, Callback onDone);
  // One element begins its show or hide.
  void StartElement(IGuiAnimateable* element, bool showing, bool isImmediately, std::uint64_t call);
  void Completed(IGuiAnimateable* element, bool showing, std::uint64_t call);
  void CancelPendingStarts();

  std::set<IGuiAnimateable*> showBlockers;
  std::set<IGuiAnimateable*> hideBlockers;
  std::vector<std::shared_ptr<SchedulerTask>> pendingStarts;
  Callback pendingCallback;
  std::uint64_t currentCall = 0;
};

}  // namespace game
