/*
 * Draws the world gizmos and the information windows each time CustomGUI raises OnDebugGUI while
 * this component is enabled. The handler looks up the current level, draws the world layer, then
 * builds the frame, gold and scheduler windows from the live game state. The world layer comes
 * first because it stores the collider count that the frame window prints. The frame timings are
 * gathered separately, from the application they are attached to in OnEnable.
 */
#include "game/devmenu/debug_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "engine/app/application.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/render/camera.h"
#include "engine/serialize/type_builder.h"
#include "game/app/scheduler.h"
#include "game/app/scheduler_task.h"
#include "game/devmenu/custom_gui.h"
#include "game/devmenu/debug_gizmos.h"
#include "game/devmenu/gold_census.h"
#include "game/devmenu/task_group.h"
#include "game/progression/levels_manager.h"

namespace game {

namespace {

const ImVec4 kGood(0.45f, 0.95f, 0.55f, 1.0f);
const ImVec4 kBad(1.0f, 0.35f, 0.35f, 1.0f);
const ImVec4 kDim(0.70f, 0.74f, 0.84f, 1.0f);
const ImVec4 kPlayerTeamText(0.55f, 0.75f, 1.0f, 1.0f);
const ImVec4 kEnemyTeamText(1.0f, 0.55f, 0.6f, 1.0f);
// The windows are placed anew on every pass, so there is no saved position to restore, and they
// shrink or grow to fit their text.
constexpr ImGuiWindowFlags kPanel = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                    ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoCollapse;

// Below the in-game bars at the top of the screen.
float TopMargin() { return ImGui::GetIO().DisplaySize.y * 0.085f; }

}  // namespace

void DebugOverlay::Describe(engine::TypeBuilder<DebugOverlay>& t) {
  t.Field("showColliders", &DebugOverlay::showColliders);
  t.Field("showNavMesh", &DebugOverlay::showNavMesh);
  t.Field("showPaths", &DebugOverlay::showPaths);
  t.Field("windowAlpha", &DebugOverlay::windowAlpha).Range(0, 1, 0.05);
}

void DebugOverlay::OnEnable() {
  CustomGUI::OnDebugGUI += engine::Delegate<void()>(this, &DebugOverlay::CustomGUI_OnDebugGUI);
  // Without a current application the windows are still drawn, but the timings have no source
  // attached.
  if (engine::Application* app = engine::Application::Current()) timings.Attach(*app);
}

void DebugOverlay::OnDisable() {
  // The event is static and can outlive this component, so a handler left behind would be called
  // on a dead object.
  CustomGUI::OnDebugGUI -= engine::Delegate<void()>(this, &DebugOverlay::CustomGUI_OnDebugGUI);
  timings.Detach();
}

void DebugOverlay::CustomGUI_OnDebugGUI() {
  const LevelsManager* levels = LevelsManager::InstanceIfExist();
  // With no level, the paths and the gold window are skipped, while the other parts are still
  // drawn.
  const Level* level = levels ? levels->CurrentLevel() : nullptr;
  DrawWorld(level);
  FrameWindow();
  if (level) GoldWindow(*level);
  SchedulerWindow();
}

void DebugOverlay::DrawWorld(const Level* level) {
  const engine::Camera* camera = engine::Camera::Main();
  engine::Scene* scene = GetScene();
  if (!camera || !scene) return;
  // The background list is painted behind all ImGui windows, which keeps the text readable over
  // the gizmos. The object holds references to the list and camera, so it is made for this pass
  // only.
  DebugGizmos gizmos(*ImGui::GetBackgroundDrawList(), *camera, ImGui::GetIO().DisplaySize.y);
  if (showNavMesh)
    if (const engine::NavMeshSurface* surface = engine::NavMeshSurface::Current(*scene)) gizmos.NavMesh(*surface);
  // Colliders go over the navigation mesh and under the AI paths, since later shapes cover earlier
  // ones.
  collidersDrawn = showColliders ? gizmos.Colliders(*scene) : 0;
  if (showPaths && level) gizmos.AiPaths(*level);
}

void DebugOverlay::FrameWindow() {
  const ImGuiStyle& style = ImGui::GetStyle();
  ImGui::SetNextWindowPos({style.WindowPadding.x, TopMargin()}, ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(windowAlpha);
  if (ImGui::Begin("Frame", nullptr, kPanel)) {
    const float fps = timings.AverageFps();
    ImGui::Text("%.0f fps  frame %.1f ms", fps, timings.FrameMs());
    ImGui::TextColored(kDim, "physics %.1f ms (%d step%s)", timings.PhysicsMs(), timings.PhysicsSteps(),
                       timings.PhysicsSteps() == 1 ? "" : "s");
    ImGui::TextColored(kDim, "update + draw %.1f ms", timings.UpdateAndDrawMs());
    const auto history = timings.History();
    // The graph's top is at least 20 ms, so steady 16 ms frames sit at four fifths of the height
    // instead of filling it, while a 50 ms spike raises the top to 50. The largest entry is
    // dereferenced, so the history must not be empty.
    const float top = std::max(20.0f, *std::max_element(history.begin(), history.end()));
    // The ## prefix gives the graph an ID without showing a label.
    ImGui::PlotLines("##frames", history.data(), static_cast<int>(history.size()), 0, nullptr, 0.0f, top,
                     {ImGui::GetFontSize() * 13.0f, ImGui::GetFontSize() * 2.2f});
    if (showColliders) ImGui::TextColored(kDim, "%d colliders", collidersDrawn);
  }
  // ImGui requires End for each Begin, even when Begin returns false, so it stays outside the if.
  ImGui::End();
}

void DebugOverlay::GoldWindow(const Level& level) {
  const GoldCensus census = GoldCensus::Of(level);
  const ImGuiIO& io = ImGui::GetIO();
  // The pivot (1, 0) places the window's top right corner at this point, so a wider window grows
  // to the left and stays on screen.
  ImGui::SetNextWindowPos({io.DisplaySize.x - ImGui::GetStyle().WindowPadding.x, TopMargin()}, ImGuiCond_Always,
                          {1.0f, 0.0f});
  ImGui::SetNextWindowBgAlpha(windowAlpha);
  // The same lines every frame, so the window keeps its size.
  if (ImGui::Begin("Gold", nullptr, kPanel)) {
    for (const GoldCensus::Holder& pile : census.piles) {
      ImGui::Text("%s %d", pile.name.c_str(), pile.bars);
      ImGui::SameLine();
      ImGui::TextColored(kDim, "(%d to come)", pile.waiting);
    }
    ImGui::Text("Loose %d  Carried %d", census.loose, census.Carried());
    ImGui::TextColored(kPlayerTeamText, "Blue base %d", census.playerBase);
    ImGui::SameLine();
    ImGui::TextColored(kEnemyTeamText, " Red base %d", census.enemyBase);
    ImGui::Separator();
    if (census.IsConserved()) {
      ImGui::TextColored(kGood, "%d of %d: all there", census.counted, census.expected);
    } else {
      // Reached when the census does not balance: 31 counted of 30 expected reads "made", 29 reads
      // "lost".
      ImGui::TextColored(kBad, "%d of %d: gold %s!", census.counted, census.expected,
                         census.counted > census.expected ? "made" : "lost");
    }
  }
  ImGui::End();
}

void DebugOverlay::SchedulerWindow() {
  const Scheduler* scheduler = Scheduler::InstanceIfExist();
  // No scheduler means no window at all, whereas a scheduler without tasks gets a window saying
  // "nothing scheduled".
  if (!scheduler) return;
  const std::vector<TaskGroup> groups = TaskGroup::Of(*scheduler);
  const ImGuiIO& io = ImGui::GetIO();
  const ImGuiStyle& style = ImGui::GetStyle();
  // The pivot (0, 1) anchors the bottom left corner, so the window grows upwards as groups are
  // added.
  ImGui::SetNextWindowPos({style.WindowPadding.x, io.DisplaySize.y - style.WindowPadding.y}, ImGuiCond_Always,
                          {0.0f, 1.0f});
  ImGui::SetNextWindowBgAlpha(windowAlpha);
  char title[64];
  const std::size_t tasks = scheduler->ActiveTasks().size();
  // ImGui takes the window's ID only from the part starting at ###. Without it, each change in the
  // task count would make a different window.
  std::snprintf(title, sizeof title, "Scheduler: %zu task%s###Scheduler", tasks, tasks == 1 ? "" : "s");
  if (ImGui::Begin(title, nullptr, kPanel)) {
    constexpr std::size_t kShown = 6;
    for (std::size_t i = 0; i < groups.size() && i < kShown; ++i) {
      const TaskGroup& g = groups[i];
      // Printed through "%s" so that a percent sign in the text is not read as a format.
      ImGui::Text("%s", g.what.c_str());
      ImGui::SameLine();
      if (g.count > 1) {
        // Three repeating tasks with 2 seconds in next read "x3, next every 2.0 s"; one-off tasks
        // read "x3, next in 2.0 s".
        ImGui::TextColored(kDim, "x%d, next %s%.1f s%s", g.count, g.repeating ? "every " : "in ", g.next,
                           g.paused ? ", paused" : "");
      } else {
        ImGui::TextColored(kDim, "%s%.1f s%s", g.repeating ? "every " : "in ", g.next, g.paused ? ", paused" : "");
      }
    }
    // Nine groups show six lines and then "and 3 more".
    if (groups.size() > kShown) ImGui::TextColored(kDim, "and %zu more", groups.size() - kShown);
    if (groups.empty()) ImGui::TextColored(kDim, "nothing scheduled");
  }
  ImGui::End();
}

}  // namespace game
