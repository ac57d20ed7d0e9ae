/*
 * Writes small prefab, text and asset files into a temporary directory, loads them through an
 * AssetDatabase, and checks the resulting objects or the logged errors. The main fixture registers
 * the test types, then its LoadTemplate helper writes the file, rescans the directory and loads by
 * name. Templates loaded this way are prototypes outside the scene, and copies come to life only
 * through Scene::Instantiate. Failure tests open a ScopedLogCapture before loading, because they
 * judge the outcome by the captured messages as well as by the null result.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/guid.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/serialize/content_error.h"
#include "test_types.h"
#include "tests/support/temp_dir.h"

namespace engine::test {
namespace {

class TemplateTest : public ::testing::Test {
 protected:
  // Types must be registered before a load, since the JSON picks component classes by their
  // registered names.
  void SetUp() override { RegisterTestTypes(); }
  // Puts the JSON under Resources and rescans so that the database sees the new file, then loads
  // it by its path without folder or extension. Bad content comes back as null. Several tests
  // ignore the result and call this only so that a later template can refer to the file.
  std::shared_ptr<Template> LoadTemplate(const std::string& name, const std::string& json) {
    dir.Write("Resources/" + name + ".prefab", json);
    db.Rescan();
    return db.Load<Template>(name);
  }
  // Declared before db, whose initializer reads dir.Path(). Members are destroyed in reverse
  // order, so the scene goes first and the directory outlives the database.
  TempDir dir;
  AssetDatabase db{dir.Path()};
  Scene scene;
};

// Reference strings are paths from the object that holds the component: "Body/Hat" goes down, ".."
// goes up, a leading "/" starts at the root, and "#Type" picks a component on the object reached.
// With no path before "#", that is the holder itself.
constexpr const char* kCharacter = R"({
  "name": "Character",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
  "components": [
    {"type": "Walker", "speed": 2.5, "count": 3, "flag": true, "label": "bob", "mood": "Sleepy",
     "offset": {"x": 1, "z": -1}, "turn": [0, 0, 0, 1], "tint": "#FF8000", "curve": [[0, 0], [1, 2, 0, 0]],
     "weights": [5, 3, 1], "byMood": {"Angry": 2, "0": 1},
     "spots": [{"worldPosition": [0, 1, 0], "weight": 0.5, "anchor": "Body/Hat"}],
     "target": "Body", "buddy": "Body#Hopper", "arrow": "/Arrow", "greeter": "#Greeter",
     "note": "Notes/hello"},
    {"type": "Greeter", "words": "hello"}
  ],
  "children": [
    {"name": "Body", "components": [{"type": "Hopper", "hop": 4, "target": ".."}],
     "children": [{"name": "Hat", "active": false}]},
    {"name": "Arrow"}
  ]
})";

TEST_F(TemplateTest, ReadsEveryFieldKind) {
  dir.Write("Resources/Notes/hello.txt", "hello there");
  auto tmpl = LoadTemplate("Character", kCharacter);
  ASSERT_NE(tmpl, nullptr);
  const GameObject* root = tmpl->Root();
  const Walker* w = root->GetComponent<Walker>();
  ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(w->speed, 2.5f);
  EXPECT_EQ(w->count, 3);
  EXPECT_TRUE(w->flag);
  EXPECT_EQ(w->label, "bob");
  EXPECT_EQ(w->mood, Mood::Sleepy);
  // The JSON gives only x and z, so y keeps its default of 0.
  EXPECT_EQ(w->offset, glm::vec3(1, 0, -1));
  // The JSON lists x, y, z, w while the glm constructor takes w first, so [0, 0, 0, 1] and quat(1,
  // 0, 0, 0) are the same identity rotation.
  EXPECT_EQ(w->turn, glm::quat(1, 0, 0, 0));
  // The hex byte 80 is 128, hence 128/255 for green; alpha is not given and becomes 1.
  EXPECT_EQ(w->tint, Color(1, 128 / 255.0f, 0, 1));
  // Halfway between the keys (0, 0) and (1, 2) the curve passes through 1.
  EXPECT_FLOAT_EQ(w->curve.Evaluate(0.5f), 1.0f);
  EXPECT_EQ(w->weights, (std::vector<int>{5, 3, 1}));
  EXPECT_EQ(w->byMood.at(Mood::Angry), 2.0f);
  // The key "0" is the number of Calm, so a map key may be written as an enum name or as its
  // value.
  EXPECT_EQ(w->byMood.at(Mood::Calm), 1.0f);
  ASSERT_EQ(w->spots.size(), 1u);
  EXPECT_EQ(w->spots[0].anchor->GetGameObject()->Name(), "Hat");
  EXPECT_EQ(w->target->GetGameObject()->Name(), "Body");
  EXPECT_EQ(w->buddy->GetGameObject()->Name(), "Body");
  // The reference is typed as Walker, and the cast shows that "#Hopper" picked the derived
  // component.
  EXPECT_NE(dynamic_cast<Hopper*>(w->buddy.Get()), nullptr);
  EXPECT_EQ(w->arrow->Name(), "Arrow");
  EXPECT_EQ(w->greeter->Greet(), "hello");
  ASSERT_NE(w->note, nullptr);
  EXPECT_EQ(w->note->Text(), "hello there");
  const Hopper* h = root->GetTransform()->Find("Body")->GetGameObject()->GetComponent<Hopper>();
  EXPECT_FLOAT_EQ(h->hop, 4.0f);
  EXPECT_EQ(h->target.Get(), root->GetTransform()) << "'..' is the parent of the holder";
  const Transform* t = root->GetTransform();
  EXPECT_EQ(t->LocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(t->LocalScale(), glm::vec3(2));
  EXPECT_FALSE(root->GetTransform()->Find("Body/Hat")->GetGameObject()->ActiveSelf());
  EXPECT_EQ(w->awakeCount, 0) << "a prototype gets no lifecycle calls";
  EXPECT_EQ(db.Load<Template>("Character"), tmpl) << "loaded once, then cached";
}

// Each instance must point at its own children. The checks compare addresses within a and within
// b, which would fail if a copied reference still led to the prototype or to the other instance.
TEST_F(TemplateTest, InstancesRemapInnerReferencesAndLeaveThePrototypeAlone) {
  auto tmpl = LoadTemplate("Character", kCharacter);
  ASSERT_NE(tmpl, nullptr);
  GameObject* outside = scene.CreateGameObject("Outside");
  GameObject* a = scene.Instantiate(*tmpl->Root());
  GameObject* b = scene.Instantiate(*tmpl->Root());
  Walker* wa = a->GetComponent<Walker>();
  Walker* wb = b->GetComponent<Walker>();
  EXPECT_EQ(wa->target.Get(), a->GetTransform()->Find("Body"));
  EXPECT_EQ(wb->target.Get(), b->GetTransform()->Find("Body"));
  EXPECT_EQ(wa->buddy->GetGameObject(), a->GetTransform()->Find("Body")->GetGameObject());
  EXPECT_EQ(wa->spots[0].anchor.Get(), a->GetTransform()->Find("Body/Hat"));
  EXPECT_EQ(wa->greeter.Get(), a->GetComponent<Greeter>());
  // Unlike the prototype, an instance in the scene gets its Awake call, exactly once.
  EXPECT_EQ(wa->awakeCount, 1);
  EXPECT_EQ(wa->speed, 2.5f);

  // A clone of a live object keeps references that point outside the copied tree.
  wa->arrow = outside;
  // Changed on the live object, so the clone must show 9 while the prototype stays at 2.5.
  wa->speed = 9;
  GameObject* c = scene.Instantiate(*a);
  EXPECT_EQ(c->GetComponent<Walker>()->arrow.Get(), outside);
  EXPECT_EQ(c->GetComponent<Walker>()->speed, 9);
  const Walker* proto = tmpl->Root()->GetComponent<Walker>();
  EXPECT_EQ(proto->speed, 2.5f);
  EXPECT_EQ(proto->arrow->Name(), "Arrow");
  // Prototype objects belong to no scene, which also proves that this Arrow is not one of the
  // instantiated copies.
  EXPECT_EQ(proto->arrow->GetScene(), nullptr);
  EXPECT_EQ(proto->awakeCount, 0);
}

TEST_F(TemplateTest, NestedTemplatesTakeOverrides) {
  // Loaded first so that the file exists when Level names it; the returned template is not needed.
  LoadTemplate("Props/Pile", R"({"components": [{"type": "Walker", "speed": 1, "count": 7}],
                                 "children": [{"name": "Top"}]})");
  auto level = LoadTemplate("Level", R"({"children": [
      {"template": "Props/Pile", "name": "PileA", "transform": {"position": [5, 0, 0]},
       "components": [{"type": "Walker", "speed": 3, "target": "Top"}]},
      {"template": "Props/Pile"}]})");
  ASSERT_NE(level, nullptr);
  const GameObject* a = level->Root()->GetChild(0);
  const GameObject* b = level->Root()->GetChild(1);
  EXPECT_EQ(a->Name(), "PileA");
  EXPECT_EQ(a->GetTransform()->LocalPosition(), glm::vec3(5, 0, 0));
  ASSERT_EQ(a->GetComponents<Walker>().size(), 1u) << "overrides edit the nested component";
  EXPECT_EQ(a->GetComponent<Walker>()->speed, 3);
  // The override names only speed and target, so count keeps the 7 from the nested template.
  EXPECT_EQ(a->GetComponent<Walker>()->count, 7);
  // "Top" is looked up from the nested object that holds the Walker, not from the root of Level.
  EXPECT_EQ(a->GetComponent<Walker>()->target->GetGameObject(), a->GetChild(0));
  // Neither file gives a name, so the object is called after the last part of the path
  // "Props/Pile".
  EXPECT_EQ(b->Name(), "Pile");
  EXPECT_EQ(b->GetComponent<Walker>()->speed, 1);
}

TEST_F(TemplateTest, EachOverrideOfANestedTemplateEditsAComponentOfItsOwn) {
  // Records holding references, read twice into one component, left the first read's references
  // pointing into a freed list.
  LoadTemplate("Props/Pair", R"({"components": [{"type": "Walker", "speed": 1}, {"type": "Walker", "speed": 2}],
                                 "children": [{"name": "Top"}, {"name": "Side"}]})");
  // Overrides of one type pair up with the nested components of that type in order. Props/Pair has
  // two Walkers, so the first two entries edit those and the third finds none left and adds a new
  // one.
  auto level = LoadTemplate("Level", R"({"children": [{"template": "Props/Pair", "components": [
      {"type": "Walker", "spots": [{"anchor": "Top"}, {"anchor": "Side"}], "byMood": {"Calm": 1}},
      {"type": "Walker", "spots": [{"anchor": "Side"}]},
      {"type": "Walker", "speed": 3, "spots": [{"anchor": "Top"}]}]}]})");
  ASSERT_NE(level, nullptr);
  const GameObject* pair = level->Root()->GetChild(0);
  const auto walkers = pair->GetComponents<Walker>();
  ASSERT_EQ(walkers.size(), 3u) << "two overridden in order, one added";
  // The first override does not mention speed, so the nested value 1 survives.
  EXPECT_EQ(walkers[0]->speed, 1);
  ASSERT_EQ(walkers[0]->spots.size(), 2u);
  EXPECT_EQ(walkers[0]->spots[0].anchor->Name(), "Top");
  EXPECT_EQ(walkers[0]->spots[1].anchor->Name(), "Side");
  EXPECT_EQ(walkers[1]->speed, 2);
  ASSERT_EQ(walkers[1]->spots.size(), 1u);
  EXPECT_EQ(walkers[1]->spots[0].anchor->Name(), "Side");
  EXPECT_EQ(walkers[2]->speed, 3);
  EXPECT_EQ(walkers[2]->spots[0].anchor->Name(), "Top");
}

TEST_F(TemplateTest, DeepNestingIsAnErrorNotAStackOverflow) {
  // Builds a root with depth further levels below it: chain(1) gives {"children": [{}]}, which is
  // two nodes.
  const auto chain = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
  };
  {
    ScopedLogCapture log;
    // The limit counts levels below the root, so a chain of exactly kMaxTemplateDepth still loads.
    EXPECT_NE(LoadTemplate("Fine", chain(kMaxTemplateDepth)), nullptr);
    EXPECT_EQ(LoadTemplate("Deep", chain(30000)), nullptr);
    EXPECT_EQ(log.Count("Deep.prefab: at /children/0/children/0/"), 1);
    EXPECT_EQ(log.Count("nests deeper than " + std::to_string(kMaxTemplateDepth) + " levels"), 1);
  }
  {
    // Each template within the limit, together beyond it.
    ScopedLogCapture log;
    // Tall reaches kMaxTemplateDepth - 2 levels below its root. Taller places that root at level
    // 3, so the deepest node lands at kMaxTemplateDepth + 1, one too many.
    ASSERT_NE(LoadTemplate("Tall", chain(kMaxTemplateDepth - 2)), nullptr);
    EXPECT_EQ(LoadTemplate("Taller", R"({"children": [{"children": [{"children": [{"template": "Tall"}]}]}]})"),
              nullptr);
    // The error is reported at the place in Taller that pulls the nested template in, not inside
    // Tall, which is valid by itself.
    EXPECT_EQ(log.Count("Taller.prefab: at /children/0/children/0/children/0/template: "), 1);
  }
  {
    // A chain of templates, each the root of the one before.
    ScopedLogCapture log;
    // T0 to T199 each name the next file and T200 ends the chain. No node has children, so the
    // reference depth has to be limited separately from the node depth.
    for (int i = 0; i < 200; ++i)
      dir.Write("Resources/Chain/T" + std::to_string(i) + ".prefab",
                R"({"template": "Chain/T)" + std::to_string(i + 1) + R"("})");
    dir.Write("Resources/Chain/T200.prefab", "{}");
    db.Rescan();
    EXPECT_EQ(db.Load<Template>("Chain/T0"), nullptr);
    EXPECT_EQ(log.Count("references nest deeper than"), 1);
  }
}

// One faulty prefab and a piece of the message it must produce.
struct BadContent {
  const char* json;
  const char* expectInMessage;
};

class TemplateErrorTest : public TemplateTest, public ::testing::WithParamInterface<BadContent> {};

TEST_P(TemplateErrorTest, BadContentIsAnErrorNamingFileAndPath) {
  ScopedLogCapture log;
  EXPECT_EQ(LoadTemplate("Bad", GetParam().json), nullptr);
  // Exactly one error: a fault must not set off further ones, and the message read below is then
  // the right one.
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  const std::string& message = log.Entries().back().message;
  EXPECT_NE(message.find("Bad.prefab"), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().expectInMessage), std::string::npos) << message;
}

// Each case is saved as Bad.prefab, which is why a nested "Bad" refers to itself. The count of
// 1e12 is a whole number but does not fit an int, so it fails on range and not as a fraction.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrorTest,
    ::testing::Values(
        BadContent{R"({"components": [{"type": "Flyer"}]})", "/components/0/type: unknown component type \"Flyer\""},
        BadContent{R"({"components": [{"type": "Walker", "sped": 1}]})", "/components/0/sped: unknown field"},
        BadContent{R"({"components": [{"type": "Walker", "speed": "fast"}]})",
                   "/components/0/speed: expected a number"},
        BadContent{R"({"components": [{"type": "Walker", "mood": "Happy"}]})", "unknown member \"Happy\" of Mood"},
        BadContent{R"({"components": [{"type": "Walker", "count": 1.5}]})", "expected an integer"},
        BadContent{R"({"components": [{"type": "Walker", "count": 1e12}]})", "out of range"},
        BadContent{R"({"components": [{"type": "Walker", "target": "Nowhere"}]})",
                   "/components/0/target: dangling reference \"Nowhere\""},
        BadContent{R"({"components": [{"type": "Walker", "buddy": "#Greeter"}]})", "dangling reference"},
        BadContent{R"({"components": [{"type": "Walker", "spots": [{"weight": true}]}]})",
                   "/components/0/spots/0/weight: expected a number"},
        BadContent{R"({"children": [{"nmae": "x"}]})", "/children/0/nmae: unknown node member"},
        BadContent{R"({"children": [{"template": "Missing"}]})",
                   "/children/0/template: template \"Missing\" not found"},
        BadContent{R"({"children": [{"template": "Bad"}]})", "refers to itself"},
        BadContent{R"({"components": [)", "JSON syntax error"}));

TEST_F(TemplateTest, AGuidOfAPathTheFileSystemRefusesIsNoAsset) {
  const std::string guid = "0123456789abcdef0123456789abcdef";
  dir.Write("Resources/Hat.prefab", "{}");
  // The guid maps to a file name of 300 characters, more than common file systems accept; the
  // lookup must end in null and not in an exception.
  dir.Write("StreamingAssets/guids", "{\"" + guid + "\": \"content/Resources/" + std::string(300, 'x') + ".prefab\"}");
  db.Rescan();
  EXPECT_EQ(db.LoadForReference(guid), nullptr) << "a name too long for the file system";
}

TEST_F(TemplateTest, JsonThatCannotBeReadIsAContentErrorForNestingTemplatesToo) {
  // A number too large for any type: not a syntax error to the JSON reader, but bad content.
  dir.Write("Resources/Huge.prefab", R"({"layer": 9E0000011111111111111111111})");
  db.Rescan();
  // LoadForReference lets the ContentError through to its caller, whereas the failing Load calls
  // in these tests log and return null.
  EXPECT_THROW(db.LoadForReference("Huge"), ContentError);
}

// A missing asset is milder than a dangling reference inside the tree: the field stays null, a
// warning is logged and the template still loads.
TEST_F(TemplateTest, MissingAssetReferenceIsEmptyWithAWarning) {
  ScopedLogCapture log;
  auto tmpl = LoadTemplate("T", R"({"components": [{"type": "Walker", "hat": "Hats/None"}]})");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(tmpl->Root()->GetComponent<Walker>()->hat, nullptr);
  EXPECT_EQ(log.Count("asset \"Hats/None\" not found"), 1);
}

// Here the asset exists but is a text, and hat needs a Template, so the whole load fails.
TEST_F(TemplateTest, WrongAssetTypeIsAnError) {
  ScopedLogCapture log;
  dir.Write("Resources/Notes/a.txt", "x");
  EXPECT_EQ(LoadTemplate("T", R"({"components": [{"type": "Walker", "hat": "Notes/a"}]})"), nullptr);
  EXPECT_EQ(log.Count("is not a Template"), 1);
}

TEST_F(TemplateTest, ConfigurationAssetsLoadByTypeAndReferenceAssetsByGuid) {
  dir.Write("Resources/Hat.prefab", R"({"name": "Hat"})");
  // The guid is derived from the project path, and the guids file written next maps it back to
  // that path.
  const std::string guid = DeriveGuid("content/Resources/Hat.prefab");
  dir.Write("StreamingAssets/guids", "{\"" + guid + "\": \"content/Resources/Hat.prefab\"}");
  dir.Write("Resources/Settings.asset",
            R"({"type": "Settings", "level": 4, "names": ["a", "b"], "prefab": {"guid": ")" + guid + R"("}})");
  db.Rescan();
  auto settings = db.Load<Settings>("Settings");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->level, 4);
  EXPECT_EQ(settings->names, (std::vector<std::string>{"a", "b"}));
  ASSERT_NE(settings->prefab, nullptr);
  // Loading by name and by guid must give the same shared object, not two copies.
  EXPECT_EQ(settings->prefab, db.Load<Template>("Hat"));
  EXPECT_EQ(db.GuidToProjectPath(guid), "content/Resources/Hat.prefab");
  EXPECT_EQ(db.LoadByGuid(guid), settings->prefab);

  ScopedLogCapture log;
  dir.Write("Resources/Wrong.asset", R"({"type": "Walker"})");
  dir.Write("Resources/Refs.asset", R"({"type": "Settings", "names": "#Walker"})");
  db.Rescan();
  // Walker is registered, but as a component, so it is not accepted as the type of a configuration
  // asset.
  EXPECT_EQ(db.Load<Settings>("Wrong"), nullptr);
  EXPECT_EQ(db.Load<Settings>("Refs"), nullptr);
  EXPECT_EQ(db.Load<Settings>("Nope"), nullptr);
  EXPECT_EQ(log.Count("unknown configuration asset type \"Walker\""), 1);
  EXPECT_EQ(log.Count("Refs.asset: at /names: expected a list"), 1);
}

TEST(ReadFileTextTest, OnlyRegularFilesUpToALimitAreRead) {
  test::TempDir dir;
  const auto file = dir.Write("big.txt", std::string(2000, 'x'));
  std::string error;
  // The limit is inclusive: 2000 bytes pass with a limit of 2000 and fail with 1999. A failed read
  // turns into an empty string here and so fails the comparison.
  EXPECT_EQ(ReadFileText(file, &error, 2000).value_or(""), std::string(2000, 'x'));
  EXPECT_FALSE(ReadFileText(file, &error, 1999));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  // This device never reaches an end, so it has to be refused by its kind before reading.
  EXPECT_FALSE(ReadFileText("/dev/zero", &error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(ReadFileText(dir.Path(), &error));
  EXPECT_FALSE(ReadFileText(dir.Path() / "missing", &error));
}

}  // namespace
}  // namespace engine::test
