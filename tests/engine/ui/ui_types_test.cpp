/*
 * Checks that UI objects written as JSON files come out as working components. Files go into a
 * temporary folder, an asset database opened on it loads them, and a template is then copied into
 * the fixture's scene and used like a built one. The types and, for sprites, the asset loaders
 * have to be registered before anything is loaded. A last test checks that an application connects
 * its own input to its scene's UI.
 */
#include "engine/ui/ui_types.h"

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/image.h"
#include "engine/render/render_assets.h"
#include "engine/render/texture.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "tests/support/temp_dir.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// A screen as a designer writes it: a canvas with a button, a slider and a name field, wired by
// paths inside the template.
constexpr const char* kScreen = R"({
  "name": "StartScreen",
  "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "sortingLayerName": "Screens", "sortingOrder": -2147483548, "matchWidthOrHeight": 0}
  ],
  "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 300],
       "sizeDelta": [560, 160]},
      {"type": "UiImage", "color": "#F2B630", "imageType": "Sliced"},
      {"type": "Button", "targetGraphic": "#UiImage", "pressedColor": [0.8, 0.7, 0.5, 1]}
    ], "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "PLAY", "font": "DejaVuSans-Bold", "fontSize": 72, "alignment": "MiddleCenter",
         "effect": "Outline", "effectColor": "#5A3A00", "effectDistance": [4, -4]}
      ]}
    ]},
    {"name": "Progress", "components": [
      {"type": "RectTransform", "sizeDelta": [800, 40]},
      {"type": "Slider", "fillRect": "Fill", "minValue": 0, "maxValue": 1, "value": 2, "interactable": false}
    ], "children": [
      {"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "UiImage", "fillMethod": "Horizontal"}]}
    ]},
    {"name": "Nickname", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 400], "sizeDelta": [700, 120]},
      {"type": "UiImage"},
      {"type": "InputField", "textComponent": "Text", "characterLimit": 16}
    ], "children": [
      {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text", "fontSize": 56}]}
    ]}
  ]
})";

class UiTypesTest : public UiFixture {};

TEST_F(UiTypesTest, ScreensLoadFromTemplatesWithTheirReferences) {
  // The JSON names components by type, so the names must be known before the template is read.
  RegisterUiTypes();
  TempDir dir;
  dir.Write("Resources/UI/StartScreen.prefab", kScreen);
  AssetDatabase db(dir.Path());
  // Assets are asked for by their path below Resources, without the extension.
  auto tmpl = db.Load<Template>("UI/StartScreen");
  ASSERT_NE(tmpl, nullptr);
  // Only the copy is used from here on, so the references checked below must lead to the copy's
  // own components.
  GameObject* screen = scene.Instantiate(*tmpl->Root());
  auto* c = screen->GetComponent<Canvas>();
  ASSERT_NE(c, nullptr);
  // The minimum 32-bit value plus 100, read from JSON without loss.
  EXPECT_EQ(c->SortingOrder(), -2147483548);
  EXPECT_EQ(c->SortingLayerName(), "Screens");

  auto* button = screen->GetTransform()->Find("Play")->GetGameObject()->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  // "#UiImage" means the component of that type on the same object.
  EXPECT_EQ(button->targetGraphic.Get(), button->GetComponent<UiImage>());
  EXPECT_EQ(button->GetComponent<UiImage>()->imageType, ImageType::Sliced);
  auto* label = screen->GetTransform()->Find("Play/Label")->GetGameObject()->GetComponent<Text>();
  EXPECT_EQ(label->effect, TextEffect::Outline);
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);

  auto* slider = screen->GetTransform()->Find("Progress")->GetGameObject()->GetComponent<Slider>();
  // The file gives value 2 with a maximum of 1; the limit applies although the slider is not
  // interactable.
  EXPECT_EQ(slider->Value(), 1) << "a designer value out of range is kept in range";
  // A plain path such as "Fill" is looked up from the object that holds the reference.
  EXPECT_EQ(slider->fillRect.Get(),
            screen->GetTransform()->Find("Progress/Fill")->GetGameObject()->GetComponent<RectTransform>());
  auto* field = screen->GetTransform()->Find("Nickname")->GetGameObject()->GetComponent<InputField>();
  EXPECT_EQ(field->characterLimit, 16);
  ASSERT_NE(field->textComponent.Get(), nullptr);

  // The copy works: a tap on the button clicks it.
  int clicks = 0;
  button->OnClick += [&] { ++clicks; };
  // The button is anchored to the middle of the bottom edge and raised by 300. At scale 1 it
  // covers x 260 to 820 and y 220 to 380, so the tap lands in its centre.
  Tap({540, 300});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTypesTest, SpritesLoadFromTheirFilesAndBadOnesAreNamed) {
  RegisterUiTypes();
  TempDir dir;
  engine::Image png(32, 16);
  // The picture is written straight to its path, so the folder has to exist first.
  std::filesystem::create_directories(dir.Path() / "Resources/UI");
  ASSERT_TRUE(png.WritePng(dir.Path() / "Resources/UI/PanelTex.png"));
  dir.Write("Resources/UI/Panel.sprite", R"({"texture": "UI/PanelTex", "border": [4, 4, 4, 4]})");
  dir.Write("Resources/UI/Half.sprite", R"({"texture": "UI/PanelTex", "rect": [16, 0, 16, 16], "pixelsPerUnit": 200})");
  // One negative border value is enough to refuse the whole sprite.
  dir.Write("Resources/UI/Bad.sprite", R"({"texture": "UI/PanelTex", "border": [4, -1, 4, 4]})");
  dir.Write("Resources/UI/Box.prefab", R"({"name": "Box", "components": [
    {"type": "RectTransform"}, {"type": "UiImage", "sprite": "UI/Panel", "imageType": "Sliced"}]})");
  AssetDatabase db(dir.Path());
  // A sprite file names its texture, so loading it takes the texture loader as well as the sprite
  // loader.
  RegisterRenderAssetLoaders(db);
  RegisterUiAssetLoaders(db);
  auto panel = db.Load<Sprite>("UI/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->rect, Rect(0, 0, 32, 16)) << "the whole texture by default";
  EXPECT_EQ(panel->border, glm::vec4(4));
  auto half = db.Load<Sprite>("UI/Half");
  ASSERT_NE(half, nullptr);
  // The rectangle starts 16 pixels into a 32 pixel wide texture, so u is 0.5. It covers the full
  // height, and the sprite's y = 0 falls on v = 1, so v runs against the sprite's y.
  EXPECT_EQ(half->UvAt({0, 0}), glm::vec2(0.5f, 1.0f));
  EXPECT_EQ(half->BorderUnits(), glm::vec4(0));
  {
    // Capturing in this scope alone keeps messages from the other loads out of the count.
    ScopedLogCapture log;
    EXPECT_EQ(db.Load<Sprite>("UI/Bad"), nullptr);
    EXPECT_EQ(log.Count("Bad.sprite"), 1) << "the file is named";
  }
  auto box = db.Load<Template>("UI/Box");
  ASSERT_NE(box, nullptr);
  // The same pointer, not an equal sprite: the prefab's reference and the direct load share one
  // object.
  EXPECT_EQ(box->Root()->GetComponent<UiImage>()->sprite, panel);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// The shared fixture is left out on purpose, since it calls SetInput itself and would hide a
// missing connection.
TEST(UiApplicationTest, TheApplicationsInputReachesItsUi) {
  Application app(std::make_unique<HeadlessPlatform>());
  EXPECT_EQ(UiSystem::Of(app.GetScene()).GetInput(), &app.GetInput());
}

}  // namespace
}  // namespace engine::test
