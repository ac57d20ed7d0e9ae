/*
 * Loads materials, ramps, meshes, pictures and prefabs from files through the asset database and
 * checks the objects that come out. The fixture writes content under Resources/ in a temporary
 * directory, and the tests then load it by its path without that prefix or the extension. Good
 * content is followed from a prefab to the components of an instantiated object, and bad content
 * has to fail with one error that names file and field. The last tests rewrite a file and reload
 * it, to check that objects already handed out change in place.
 */
#include "engine/render/render_assets.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

class RenderAssetsTest : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, so RegisterRenderTypes runs several times in one
  // process, while the loaders go into a new database each time.
  RenderAssetsTest() : db_(dir_.Path()) {
    RegisterRenderTypes();
    RegisterRenderAssetLoaders(db_);
  }
  void Write(const std::string& path, const std::string& text) { dir_.Write("Resources/" + path, text); }

  // Declared before `db_` because members are initialised in this order and the database is built
  // from the directory's path. It is also destroyed after the database.
  test::TempDir dir_;
  AssetDatabase db_;
};

TEST_F(RenderAssetsTest, TemplatesGetMeshesMaterialsRampsAndPictures) {
  Image dot(2, 2);
  dot.Set(0, 0, Color(1, 0, 0));
  dot.Set(1, 1, Color(0, 0, 1, 0.5f));
  // WritePng takes a full path and does not go through the fixture's Write, so the folder is made
  // here.
  std::filesystem::create_directories(dir_.Path() / "Resources/Textures");
  ASSERT_TRUE(dot.WritePng(dir_.Path() / "Resources/Textures/Dot.png"));
  Write("Textures/GoldRamp.ramp", R"({"colors": ["#553300", "#AA7711", "#FFDD88"]})");
  Write("Materials/Gold.mat", R"({"shader": "Toon", "properties": {
      "_MainColor": "#FFC533", "_DiffuseRampTex": "Textures/GoldRamp", "_Glossiness": 0.7,
      "_MainTex": "Textures/Dot", "_Sparkle": 2}})");
  Write("Materials/Ghost.mat", R"({"shader": "Transparent", "renderQueue": 3100,
      "properties": {"_MainColor": [1, 0.9, 0.5, 0.3]}})");
  Write("Meshes/Bar.mesh", R"({"primitive": "TaperedBox", "bottom": [0.5, 0.25], "top": [0.4, 0.15], "height": 0.2})");
  Write("Meshes/Hat.mesh", R"({"parts": [
      {"primitive": "Cylinder", "radius": 0.5, "height": 0.05},
      {"primitive": "Cone", "radius": 0.3, "height": 0.6, "position": [0, 0.3, 0], "color": "#402060"}]})");
  Write("Props/Bar.prefab", R"({"name": "Bar", "components": [
      {"type": "MeshRenderer", "mesh": "Meshes/Bar", "material": "Materials/Gold", "castShadows": false}],
      "children": [
        {"name": "Ghost", "components": [{"type": "MeshRenderer", "mesh": "Meshes/Bar", "material": "Materials/Ghost"}]},
        {"name": "Hat", "components": [{"type": "MeshRenderer", "mesh": "Meshes/Hat"}]},
        {"name": "Ring", "components": [{"type": "SpriteRenderer", "sprite": "Textures/Dot", "color": "#3366FF",
                                         "size": [1.5, 1.5], "sortingOrder": -1}]},
        {"name": "Sparks", "components": [{"type": "ParticleSystem", "looping": false, "duration": 0.5,
          "emissionRate": 0, "bursts": [{"time": 0, "count": [20, 30]}], "startSpeed": [1, 2],
          "startColor": "#FFEE88", "colorOverLifetime": [[0, "#FFFFFFFF"], [1, "#FFFFFF00"]],
          "sizeOverLifetime": [[0, 1], [1, 0]], "shape": "Hemisphere", "simulationSpace": "World"}]}]})");

  auto tmpl = db_.Load<Template>("Props/Bar");
  ASSERT_TRUE(tmpl);
  Application app(std::make_unique<HeadlessPlatform>());
  GameObject* bar = app.GetScene().Instantiate(*tmpl->Root());
  auto* r = bar->GetComponent<MeshRenderer>();
  ASSERT_TRUE(r && r->GetMesh() && r->SharedMaterial());
  EXPECT_FALSE(r->CastShadows());
  // Extents are half sizes: a height of 0.2 gives 0.1.
  EXPECT_NEAR(r->GetMesh()->GetBounds().Extents().y, 0.1f, 1e-5f);
  const Material& gold = *r->SharedMaterial();
  EXPECT_EQ(gold.GetShader()->Name(), "Toon");
  // #FFC533 read in pairs: FF is 255, C5 is 197 and 33 is 51, each divided by 255.
  EXPECT_EQ(gold.MainColor(), Color(1.0f, 197 / 255.0f, 51 / 255.0f));
  EXPECT_FLOAT_EQ(gold.GetFloat("_Glossiness"), 0.7f);
  EXPECT_FLOAT_EQ(gold.GetFloat("_Sparkle"), 2.0f) << "undeclared properties are kept";
  auto ramp = gold.GetTexture("_DiffuseRampTex");
  ASSERT_TRUE(ramp);
  // Point filtering keeps the ramp's colours as separate bands instead of blending them.
  EXPECT_EQ(ramp->Filter(), FilterMode::Point);
  EXPECT_NEAR(ramp->GetPixel(0, 0).r, 0x55 / 255.0f, 1e-3f);
  auto pic = gold.GetTexture("_MainTex");
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->Width(), 2);
  // Opposite corners were given different colours, so a flipped picture would not pass both this
  // check and the next.
  EXPECT_EQ(pic->GetPixel(0, 0), Color(1, 0, 0));
  // Alpha 0.5 falls between two 8-bit steps, 127/255 = 0.498 and 128/255 = 0.502, hence the
  // tolerance.
  EXPECT_NEAR(pic->GetPixel(1, 1).a, 0.5f, 0.01f);
  EXPECT_EQ(db_.Load<Material>("Materials/Gold").get(), &gold) << "shared, loaded once";

  auto* ghost = bar->GetTransform()->Find("Ghost")->GetComponent<MeshRenderer>();
  EXPECT_TRUE(ghost->SharedMaterial()->IsTransparent());
  EXPECT_EQ(ghost->SharedMaterial()->RenderQueue(), 3100);
  auto* hat = bar->GetTransform()->Find("Hat")->GetComponent<MeshRenderer>();
  // The cone is the last part and has a colour of its own, so the last vertex must carry it: 40,
  // 20 and 60 in hex.
  EXPECT_EQ(hat->GetMesh()->Colors().back(), glm::vec4(0x40 / 255.0f, 0x20 / 255.0f, 0x60 / 255.0f, 1));
  auto* ring = bar->GetTransform()->Find("Ring")->GetComponent<SpriteRenderer>();
  // The same object, not an equal one: the material and the sprite name one picture and share its
  // texture.
  EXPECT_EQ(ring->Sprite(), pic);
  EXPECT_EQ(ring->SortingOrder(), -1);
  auto* sparks = bar->GetTransform()->Find("Sparks")->GetComponent<ParticleSystem>();
  // The emission rate is 0, so the particles counted below can come only from the burst of 20 to
  // 30 at time 0.
  app.Run(1);
  EXPECT_GE(sparks->ParticleCount(), 20);
  EXPECT_LE(sparks->ParticleCount(), 30);
}

// Each part is within its own limits; together they are too many vertices for one mesh.
constexpr const char* kFourBigPlanes = R"({"parts": [
  {"primitive": "Plane", "subdivisions": [512, 512]}, {"primitive": "Plane", "subdivisions": [512, 512]},
  {"primitive": "Plane", "subdivisions": [512, 512]}, {"primitive": "Plane", "subdivisions": [512, 512]}]})";

TEST_F(RenderAssetsTest, BadRenderContentNamesTheFileAndTheField) {
  struct Bad {
    const char* path;
    const char* text;
    const char* says;
  };
  // The sizes 2147483647 and 100000 by 100000 would overflow 32-bit arithmetic, so each number
  // must be checked before any are multiplied. In the last case each plane is a grid of 512 by 512
  // cells with 513 * 513 = 263,169 corners. Three make 789,507 and four 1,052,676, so the limit is
  // passed at the part with index 3.
  const Bad cases[] = {
      {"Materials/A.mat", R"({"shader": "Shiny"})", "at /shader: unknown shader \"Shiny\""},
      {"Materials/B.mat", R"({"properties": {"_MainColor": "#12"}})", "at /properties/_MainColor"},
      {"Materials/C.mat", R"({"shader": "Toon", "colour": 1})", "at /colour: unknown field"},
      {"Materials/D.mat", R"({"properties": {"_DiffuseRampTex": 3}})", "at /properties/_DiffuseRampTex"},
      {"Meshes/E.mesh", R"({"primitive": "Teapot"})", "at /primitive: unknown primitive \"Teapot\""},
      {"Meshes/F.mesh", R"({"parts": [{"primitive": "Box", "radius": 1}]})", "at /parts/0/radius"},
      {"Meshes/G.mesh", R"({"primitive": "Sphere", "segments": 0})", "at /segments"},
      {"Textures/H.ramp", R"({"width": 8})", "needs \"colors\""},
      {"Textures/I.png", "not a picture", "not a readable PNG"},
      {"Meshes/K.mesh", R"({"primitive": "Plane", "subdivisions": [1, 0]})", "at /subdivisions/1: expected 1 to 512"},
      {"Meshes/L.mesh", R"({"primitive": "Plane", "subdivisions": [2147483647, 1]})", "at /subdivisions/0"},
      {"Meshes/M.mesh", R"({"primitive": "Plane", "subdivisions": [100000, 100000]})", "at /subdivisions/0"},
      {"Meshes/N.mesh", R"({"primitive": "Plane", "subdivisions": 4})", "at /subdivisions"},
      {"Meshes/O.mesh", kFourBigPlanes, "at /parts/3: the mesh has more than 1000000 vertices"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.path);
    Write(b.path, b.text);
    // From the second round on, the file appears after the database has already served a load, so
    // it is told to look again. The capture starts afterwards and counts only what the load logs.
    db_.Rescan();
    ScopedLogCapture log;
    std::string resource(b.path);
    // Cuts the extension, since resources are loaded without it: "Materials/A.mat" becomes
    // "Materials/A".
    resource = resource.substr(0, resource.rfind('.'));
    EXPECT_EQ(db_.LoadAny(resource), nullptr);
    // One error per bad file, with no others following from it. This has to be an ASSERT, because
    // the messages below use the first log entry, which must exist.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(b.path), 1) << log.Entries().front().message;
    EXPECT_EQ(log.Count(b.says), 1) << log.Entries().front().message;
  }
  // A missing texture is no texture and a warning, not an error.
  Write("Materials/J.mat", R"({"properties": {"_MainTex": "Textures/Nowhere"}})");
  db_.Rescan();
  ScopedLogCapture log;
  auto m = db_.Load<Material>("Materials/J");
  ASSERT_TRUE(m);
  // The material itself still loads; only the texture is left out.
  EXPECT_EQ(m->GetTexture("_MainTex"), nullptr);
  EXPECT_EQ(log.Count("not found"), 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A live reload of a material reaches the renderers that share it and those with their own copy,
// which keep what was set on the copy since (the game tints characters in their team's colour).
TEST_F(RenderAssetsTest, AReloadedMaterialReachesItsCopiesButNotWhatWasSetOnThem) {
  Write("Materials/Body.mat", R"({"properties": {"_MainColor": "#FFFFFF", "_Glossiness": 0.2}})");
  auto shared = db_.Load<Material>("Materials/Body");
  ASSERT_TRUE(shared);
  Application app(std::make_unique<HeadlessPlatform>());
  auto* renderer = app.GetScene().CreateGameObject("Body")->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(shared);
  // The renderer's own copy, separate from `shared`. Setting red on it marks the main colour as
  // changed here, while glossiness still follows the original.
  Material* own = renderer->GetMaterial();
  own->SetMainColor(Color(1, 0, 0));
  // A copy of the copy (a renderer cloned with its own material, then asking for its own).
  const std::shared_ptr<Material> copyOfCopy = own->Clone("Again");
  // Taken after the colour was set, so a later rise can only come from the reload.
  const auto version = own->Version();

  Write("Materials/Body.mat", R"({"renderQueue": 2450, "properties": {"_MainColor": "#0000FF", "_Glossiness": 0.9}})");
  // A change is reported by its path on disk, with the Resources folder and extension, unlike the
  // name given to Load.
  const ReloadReport report = db_.Reload({{ContentChange::Kind::Changed, "Resources/Materials/Body.mat"}});
  ASSERT_EQ(report.reloaded.size(), 1u);
  // The reload fills the existing object instead of replacing it, so whoever holds the pointer
  // sees the new values.
  EXPECT_EQ(db_.Load<Material>("Materials/Body"), shared);
  EXPECT_EQ(shared->MainColor(), Color(0, 0, 1));
  EXPECT_FLOAT_EQ(shared->GetFloat("_Glossiness"), 0.9f);
  // Both copies keep red, which the second took over when it was cloned. Glossiness 0.9 and queue
  // 2450 were not set on either, so they come from the new file, also through a copy of a copy.
  for (const Material* copy : {own, copyOfCopy.get()}) {
    EXPECT_EQ(copy->MainColor(), Color(1, 0, 0)) << copy->Name();
    EXPECT_FLOAT_EQ(copy->GetFloat("_Glossiness"), 0.9f) << copy->Name();
    EXPECT_EQ(copy->RenderQueue(), 2450) << copy->Name();
  }
  EXPECT_GT(own->Version(), version);
}

TEST_F(RenderAssetsTest, AReloadedPictureIsUploadedAgain) {
  Image one(2, 2);
  std::filesystem::create_directories(dir_.Path() / "Resources/Textures");
  ASSERT_TRUE(one.WritePng(dir_.Path() / "Resources/Textures/Dot.png"));
  auto texture = db_.Load<Texture>("Textures/Dot");
  ASSERT_TRUE(texture);
  const auto version = texture->Version();
  // A different shape on purpose: pixel (3, 0) does not exist in the old 2 by 2 picture, so the
  // checks below cannot pass on old data or an old size.
  Image two(4, 1);
  two.Set(3, 0, Color(0, 1, 0));
  ASSERT_TRUE(two.WritePng(dir_.Path() / "Resources/Textures/Dot.png"));
  db_.Reload({{ContentChange::Kind::Changed, "Resources/Textures/Dot.png"}});
  EXPECT_EQ(texture->Width(), 4);
  EXPECT_EQ(texture->GetPixel(3, 0), Color(0, 1, 0));
  // The higher version is the sign of a new upload that this test relies on; the texture object is
  // the one loaded at the start.
  EXPECT_GT(texture->Version(), version);
}

}  // namespace
}  // namespace engine
