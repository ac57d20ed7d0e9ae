// Every screen and popup of the game, from its own start-up, laid out at every shape a phone, a
// tablet or a desktop window can have, resized live from one to the next, and checked from the
// laid-out rectangles (tests/game/ui/layout_audit.h). INGOT_SHAPES_PICTURE=FILE also draws each one
// off-screen into a contact sheet (docs/shapes.png), and INGOT_SHAPES_CELLS=DIR keeps each picture
// whole; INGOT_NAMES_PICTURE=FILE draws names in many scripts in the scores table and over the
// characters (docs/names.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "engine/app/application.h"
#include "engine/gl/canvas_renderer.h"
#include "engine/gl/graphics_device.h"
#include "engine/input/screen.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/input_field.h"
#include "game/devmenu/dev_canvas.h"
#include "game/devmenu/draggable_button.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/level.h"
#include "game/gameplay/match_overlay.h"
#include "game/gameplay/nickname_label.h"
#include "game/progression/levels_manager.h"
#include "game/startup/game_session.h"
#include "game/ui/complete_screen.h"
#include "game/ui/gui_manager.h"
#include "game/ui/level_info_root.h"
#include "game/ui/start_screen.h"
#include "tests/game/ui/layout_audit.h"
#include "tests/game/ui/ui_test_fixture.h"

namespace game {
namespace {

struct Shape {
  const char* name;
  int width, height;
  int top = 0, bottom = 0, left = 0, right = 0;  // what notches and home bars cover, in pixels
};

// From a tall phone to a wide desktop window, with the cut-outs real phones have.
const Shape kShapes[] = {
    {"9:21", 1080, 2520, 132, 63},
    {"9:19.5", 1080, 2340, 110, 48},
    {"9:16", 1080, 1920},
    {"540x960", 540, 960},
    {"720x1600", 720, 1600, 64, 32},
    {"320x480", 320, 480},
    {"3:4", 1536, 2048, 0, 40},
    {"1:1", 1080, 1080},
    {"4:3", 1600, 1200},
    {"16:9", 1920, 1080},
    {"19.5:9", 2340, 1080, 0, 0, 110, 48},
    {"21:9", 2560, 1080},
    {"3840x2160", 3840, 2160},
};

// Names as players type them: wide Latin, right-to-left, joined, combined and pictured scripts.
const CompleteScreen::TeamScores kPlayers = {
    {"WWWWWWWWWWWWWWWW", 21}, {"محمد الذهبي", 12}, {"Ωμέγα Ζήτα", 7}, {"देवनागरी", 0}};
const CompleteScreen::TeamScores kRivals = {
    {"金塊ハンター", 19}, {"Дмитрий Грозный", 9}, {"אורי הזהב", 4}, {"🔥Blaze🔥", 2}};

class ShapesTest : public ::testing::Test {
 protected:
  ShapesTest() : session(Begin()), app(session->App()) {
    EXPECT_EQ(session->Failure(), "");
    for (int i = 0; i < 600 && app.GetScene().Find("KxSplashScreen"); ++i) session->StepFrame();
    Frames(60);
  }
  ~ShapesTest() override {
    engine::Screen::SetSize({engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight});
    engine::Screen::ResetSafeArea();
  }

  // The game with its developer tools, started at the 9:16 shape.
  std::unique_ptr<GameSession> Begin() {
    if (const char* file = std::getenv("INGOT_SHAPES_PICTURE"); file && *file) sheetFile = file;
    if (const char* file = std::getenv("INGOT_NAMES_PICTURE"); file && *file) namesFile = file;
    if (!sheetFile.empty() || !namesFile.empty()) {
      engine::PlatformOptions o;
      o.mode = engine::PlatformMode::Offscreen;
      o.width = 3840;
      o.height = 2160;
      std::string why;
      gl = engine::SdlPlatform::Create(o, &why);
      if (!gl) ADD_FAILURE() << "no off-screen GL for the pictures: " << why;
    }
    Apply(kShapes[2]);
    GameSessionOptions options = env.RunOptions();
    options.devTools = true;
    return env.Start(std::make_unique<test::ScriptedPlatform>(), std::move(options));
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) session->StepFrame();
  }

  // The window takes the shape, as a platform reports a resize.
  static void Apply(const Shape& s) {
    engine::Screen::SetSize({s.width, s.height});
    engine::Screen::SetSafeArea(glm::vec4(s.left, s.bottom, s.width - s.left - s.right, s.height - s.top - s.bottom));
  }

  // The state at every shape, one after another in the same run; what the audit finds is kept per
  // state and shape.
  void AtEveryShape(const std::string& state) {
    if (const Level* l = LevelsManager::Instance() ? LevelsManager::Instance()->CurrentLevel() : nullptr)
      std::printf("%s: %.1f s of the match left\n", state.c_str(), l->GameRemainingTime());
    for (const Shape& s : kShapes) {
      Apply(s);
      Frames(12);  // a label that gives way has faded
      test::LayoutAudit audit(app.GetScene());
      audit.Run();
      found[state][s.name] = audit.Problems();
      if (gl && !sheetFile.empty()) {
        pictures[state].push_back(Draw(s));
        if (const char* dir = std::getenv("INGOT_SHAPES_CELLS"); dir && *dir)
          pictures[state].back().WritePng(std::string(dir) + "/" + state + "_" + std::to_string(s.width) + "x" +
                                          std::to_string(s.height) + ".png");
      }
    }
  }

  engine::Image Draw(const Shape& s) {
    const glm::ivec2 size(s.width, s.height);
    engine::Scene& scene = app.GetScene();
    gl->Device().Execute(engine::SceneRenderer::Of(scene).BuildFrame(size));
    engine::CanvasRenderer::Of(scene).Render(size);
    return gl->Device().ReadPixels(size);
  }

  void ShowResult(GuiScreenType type) {
    auto* result = dynamic_cast<CompleteScreen*>(GuiManager::Instance()->Screens()->Show(type, true));
    ASSERT_NE(result, nullptr);
    const int player = type == GuiScreenType::Victory ? 40 : type == GuiScreenType::Defeat ? 20 : 34;
    result->FillScoresTable(kPlayers, kRivals, player, 34);
    Frames(40);
    AtEveryShape(std::string(engine::EnumName(type)));
    result->Hide(true);
    Frames(30);
  }

  void HideScreens() {
    for (const auto& screen : GuiManager::Instance()->Screens()->ActualScreens())
      if (screen) screen->Hide(true);
    Frames(30);
  }

  static engine::Image Scaled(const engine::Image& from, int height) {
    const int width = std::max(1, from.width * height / std::max(from.height, 1));
    engine::Image to(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // A box filter over the source pixels this one covers.
        const int x0 = x * from.width / width, x1 = std::max(x0 + 1, (x + 1) * from.width / width);
        const int y0 = y * from.height / height, y1 = std::max(y0 + 1, (y + 1) * from.height / height);
        float r = 0, g = 0, b = 0;
        int n = 0;
        for (int sy = y0; sy < y1; ++sy)
          for (int sx = x0; sx < x1; ++sx, ++n) {
            const engine::Color c = from.At(sx, sy);
            r += c.r, g += c.g, b += c.b;
          }
        to.Set(x, y, engine::Color(r / n, g / n, b / n, 1));
      }
    return to;
  }

  // Rows of states, columns of shapes, each picture at one height.
  void WriteSheet() {
    constexpr int kCell = 200, kGap = 8;
    int width = kGap;
    for (const Shape& s : kShapes) width += s.width * kCell / s.height + kGap;
    engine::Image sheet(width, static_cast<int>(order.size()) * (kCell + kGap) + kGap);
    for (int y = 0; y < sheet.height; ++y)
      for (int x = 0; x < sheet.width; ++x) sheet.Set(x, y, engine::Color(0.13f, 0.14f, 0.17f, 1));
    int row = 0;
    for (const std::string& state : order) {
      int left = kGap;
      for (const engine::Image& picture : pictures[state]) {
        const engine::Image cell = Scaled(picture, kCell);
        for (int y = 0; y < cell.height; ++y)
          for (int x = 0; x < cell.width; ++x) sheet.Set(left + x, kGap + row * (kCell + kGap) + y, cell.At(x, y));
        left += cell.width + kGap;
      }
      ++row;
    }
    std::string error;
    EXPECT_TRUE(sheet.WritePng(sheetFile, &error)) << error;
  }

  test::GameTestEnv env;
  std::unique_ptr<engine::SdlPlatform> gl;
  std::string sheetFile, namesFile;
  std::vector<std::string> order;
  std::map<std::string, std::map<std::string, std::vector<std::string>>> found;
  std::map<std::string, std::vector<engine::Image>> pictures;
  std::unique_ptr<GameSession> session;
  engine::Application& app;
};

TEST_F(ShapesTest, EveryScreenFitsEveryShape) {
  order = {"Start",          "Start, a wide name", "Popup",   "Game, countdown",
           "Developer menu", "Game, last seconds", "Victory", "Defeat",
           "Complete"};
  AtEveryShape("Start");

  auto* start = dynamic_cast<StartScreen*>(GuiManager::Instance()->Screens()->ActualScreens().back().Get());
  ASSERT_NE(start, nullptr);
  engine::InputField* field = start->nicknameInput.Get();
  ASSERT_NE(field, nullptr);
  const std::string name = field->GetText();
  field->ActivateInputField();
  field->SetText("WWWWWWWWWWWWWWWW");
  AtEveryShape("Start, a wide name");
  field->SetText(name);
  field->DeactivateInputField();

  GuiBasePopup* popup = nullptr;
  GuiManager::Instance()->Popups()->Show(GuiPopupType::Test, true, [&](GuiBasePopup* p) { popup = p; });
  ASSERT_NE(popup, nullptr);
  Frames(40);
  AtEveryShape("Popup");
  popup->Hide(true);
  Frames(5);

  // A short match, so that its last seconds come soon.
  GameConfig::Instance()->matchDurationInSeconds = 12;
  start->StartButton_OnClick();
  Frames(50);
  AtEveryShape("Game, countdown");
  DevCanvas* dev = DevCanvas::Prefab().Instance();
  ASSERT_NE(dev, nullptr);
  dev->ChangeDevMenuVisibility(true);
  Frames(3);
  AtEveryShape("Developer menu");
  dev->ChangeDevMenuVisibility(false);

  for (int i = 0; i < 900; ++i) {
    const Level* l = LevelsManager::Instance()->CurrentLevel();
    if (l && l->GameRemainingTime() < 5.5f) break;
    session->StepFrame();
  }
  const auto* game = GuiManager::Instance()->Screens()->ActualScreens().back()->GetComponent<LevelInfoRoot>();
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->IsFinishTimerActive()) << "the final countdown shows";
  AtEveryShape("Game, last seconds");

  Level* level = LevelsManager::Instance()->CurrentLevel();
  for (int i = 0; i < 900 && level && !level->IsFinished(); ++i) session->StepFrame();
  ASSERT_TRUE(level && level->IsFinished()) << "the match ran to its end";
  Frames(60);
  HideScreens();
  for (GuiScreenType type : {GuiScreenType::Victory, GuiScreenType::Defeat, GuiScreenType::Complete}) ShowResult(type);

  // The table of what was found, for the record; then every problem on its own.
  std::string table = "state                 ";
  for (const Shape& s : kShapes) table += std::string(s.name) + std::string(10 - std::string(s.name).size(), ' ');
  int total = 0;
  for (const std::string& state : order) {
    table += "\n" + state + std::string(22 - state.size(), ' ');
    for (const Shape& s : kShapes) {
      const std::size_t n = found[state][s.name].size();
      total += static_cast<int>(n);
      const std::string cell = std::to_string(n);
      table += cell + std::string(10 - cell.size(), ' ');
    }
  }
  std::printf("problems found per state and shape:\n%s\n", table.c_str());
  for (const std::string& state : order)
    for (const Shape& s : kShapes)
      for (const std::string& problem : found[state][s.name])
        ADD_FAILURE() << state << " at " << s.name << " (" << s.width << "x" << s.height << "): " << problem;
  EXPECT_EQ(total, 0);
  if (gl && !sheetFile.empty()) WriteSheet();
}

// The developer's floating button dragged near an edge at one shape: at every other shape it is
// inside the safe area, as near that corner as it fits, and clear of the in-game bars and the scores
// table, as its own place is (which the test above checks).
TEST_F(ShapesTest, ADraggedDevButtonComesBackOnTheScreenAtEveryShape) {
  DevCanvas* dev = DevCanvas::Prefab().Instance();
  ASSERT_NE(dev, nullptr);
  DraggableButton* button = dev->ButtonDevMenu();
  ASSERT_NE(button, nullptr);
  struct Case {
    const char* where;
    const Shape& shape;
    glm::vec2 drop;  // a fraction of the screen, from its bottom-left corner
  };
  const Case cases[] = {
      {"the bottom left corner of a tall phone", kShapes[0], {0, 0}},
      {"the far left of a wide window", kShapes[11], {0, 0.1f}},
      {"the bottom right corner of a large desktop", kShapes[12], {1, 0}},
      {"low on the left of a tablet", kShapes[6], {0.02f, 0.15f}},
  };
  const auto placed = [&] { return test::ScreenRectOf(*button->GetComponent<engine::RectTransform>()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Apply(c.shape);
    Frames(3);
    const glm::vec2 screen(static_cast<float>(c.shape.width), static_cast<float>(c.shape.height));
    test::DragAt(app, test::CentreOf(*button), c.drop * screen);
    Frames(3);
    const engine::Rect safe = engine::UiSystem::Of(app.GetScene()).SafeArea();
    const glm::vec2 half = placed().Size() * 0.5f;
    EXPECT_LT(glm::distance(placed().Center(), glm::clamp(c.drop * screen, safe.Min() + half, safe.Max() - half)), 2)
        << "where the finger lifted, inside the safe area";
    for (GuiScreenType type : {GuiScreenType::Start, GuiScreenType::Game, GuiScreenType::Victory}) {
      HideScreens();
      auto* shown = GuiManager::Instance()->Screens()->Show(type, true);
      ASSERT_NE(shown, nullptr);
      if (auto* result = dynamic_cast<CompleteScreen*>(shown)) result->FillScoresTable(kPlayers, kRivals, 40, 34);
      Frames(40);
      for (const Shape& s : kShapes) {
        Apply(s);
        Frames(12);
        const std::string at = std::string(engine::EnumName(type)) + " at " + s.name;
        test::LayoutAudit audit(app.GetScene());
        audit.Run();
        for (const std::string& problem : audit.Problems())
          if (problem.find("DevCanvas") != std::string::npos) ADD_FAILURE() << at << ": " << problem;
        // Still by the edges it was dropped by.
        const glm::vec2 side = c.drop - glm::vec2(0.5f);
        const glm::vec2 from =
            placed().Center() - glm::vec2(static_cast<float>(s.width), static_cast<float>(s.height)) * 0.5f;
        EXPECT_GT(side.x * from.x, 0) << at << ": " << test::Describe(placed());
        EXPECT_GT(side.y * from.y, 0) << at << ": " << test::Describe(placed());
      }
    }
  }
}

// Names in many scripts over the characters of a running match and in the scores table: every one
// drawn with real glyphs (no missing-glyph boxes), fitted to its box, the labels apart and on the
// screen; the picture is docs/names.png.
TEST_F(ShapesTest, NamesInEveryScriptFitTheLabelsAndTheTable) {
  Apply(kShapes[2]);
  auto* start = dynamic_cast<StartScreen*>(GuiManager::Instance()->Screens()->ActualScreens().back().Get());
  ASSERT_NE(start, nullptr);
  start->StartButton_OnClick();
  Frames(420);
  const std::vector<std::string> names = {"محمد الذهبي", "देवनागरी",         "金塊ハンター", "🔥Blaze🔥",
                                          "אורי הזהב",   "Дмитрий Грозный", "Ωμέγα Ζήτα",   "WWWWWWWWWWWWWWWW"};
  std::vector<NicknameLabel*> labels;
  MatchOverlay::Root()->GetGameObject()->GetComponentsInChildren(labels);
  ASSERT_GE(labels.size(), 8u);
  std::size_t next = 0;
  for (NicknameLabel* label : labels)
    if (!label->isOwn) label->Initialize(names[next++ % names.size()]);
  Frames(30);
  std::vector<engine::Image> shots;
  auto check = [&](const char* what) {
    test::LayoutAudit audit(app.GetScene());
    audit.Run();
    for (const std::string& problem : audit.Problems()) ADD_FAILURE() << what << ": " << problem;
    std::vector<engine::Text*> texts;
    for (const auto& root : app.GetScene().Roots()) root->GetComponentsInChildren(texts);
    for (engine::Text* t : texts) {
      if (!t->IsActiveAndEnabled() || t->GetText().empty()) continue;
      for (const engine::TextLayout::Glyph& g : t->CurrentLayout().glyphs)
        EXPECT_GT(g.glyph, 0) << what << ": \"" << t->GetText() << "\" draws a missing-glyph box";
    }
    if (gl && !namesFile.empty()) shots.push_back(Draw(kShapes[2]));
  };
  check("over the characters");

  HideScreens();
  GuiManager::Instance()->Screens()->Show(GuiScreenType::Victory, true);
  auto* result = dynamic_cast<CompleteScreen*>(GuiManager::Instance()->Screens()->ActualScreens().back().Get());
  ASSERT_NE(result, nullptr);
  result->FillScoresTable(kPlayers, kRivals, 40, 34);
  Frames(40);
  check("in the scores table");

  if (shots.size() == 2) {
    const engine::Image a = Scaled(shots[0], 960), b = Scaled(shots[1], 960);
    engine::Image both(a.width + b.width + 12, 960);
    for (int y = 0; y < 960; ++y) {
      for (int x = 0; x < both.width; ++x) both.Set(x, y, engine::Color(0.13f, 0.14f, 0.17f, 1));
      for (int x = 0; x < a.width; ++x) both.Set(x, y, a.At(x, y));
      for (int x = 0; x < b.width; ++x) both.Set(a.width + 12 + x, y, b.At(x, y));
    }
    std::string error;
    EXPECT_TRUE(both.WritePng(namesFile, &error)) << error;
  }
}

}  // namespace
}  // namespace game
