/*
 * Converts a recorded run of input to JSON and back. An event becomes a flat array of frame, kind
 * name and then the values its kind carries; HasId and HasPosition help decide which, for writing
 * and reading alike, so the two directions must change together. ToJson writes what the recording
 * holds, while FromJson checks shape and types as it reads and returns either a whole recording or
 * nothing plus a reason.
 */
#include "engine/app/input_recording.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/serialize/data_json.h"

namespace engine {

namespace {

using Kind = InputEvent::Kind;

// One table of these serves both directions: NameOf looks up the name, FromJson the kind. A new
// kind needs a row there and, if it carries an id or a position, a place in the tests below.
struct KindName {
  Kind kind;
  const char* name;
};
// The names in the file; a name, once written, keeps its meaning.
constexpr std::array<KindName, 12> kKinds{{{Kind::TouchDown, "down"},
                                           {Kind::TouchMove, "move"},
                                           {Kind::TouchUp, "up"},
                                           {Kind::TouchCancel, "cancel"},
                                           {Kind::KeyDown, "key"},
                                           {Kind::KeyUp, "keyup"},
                                           {Kind::Text, "text"},
                                           {Kind::MouseMove, "mouse"},
                                           {Kind::MouseDown, "press"},
                                           {Kind::MouseUp, "release"},
                                           {Kind::Scroll, "scroll"},
                                           {Kind::Dpi, "dpi"}}};

const char* NameOf(Kind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.name;
  // FromJson knows no kind "?", so an event written this way is refused on reading.
  return "?";
}

// Scrolls and mouse moves carry a position but no id, mouse buttons an id but no position.
bool HasId(Kind k) {
  return k == Kind::TouchDown || k == Kind::TouchMove || k == Kind::TouchUp || k == Kind::TouchCancel ||
         k == Kind::KeyDown || k == Kind::KeyUp || k == Kind::MouseDown || k == Kind::MouseUp;
}
bool HasPosition(Kind k) {
  return k == Kind::TouchDown || k == Kind::TouchMove || k == Kind::TouchUp || k == Kind::TouchCancel ||
         k == Kind::MouseMove || k == Kind::Scroll;
}

// Floats as the shortest text that reads back as the same float: a replay must see the same bits.
nlohmann::json Number(float v) { return detail::ShortestFloat(v); }

}  // namespace

nlohmann::json InputRecording::ToJson() const {
  nlohmann::json events_ = nlohmann::json::array();
  for (const Entry& e : events) {
    // A key press with id 65 in frame 12 becomes [12, "key", 65].
    nlohmann::json a = nlohmann::json::array({e.frame, NameOf(e.event.kind)});
    const Kind k = e.event.kind;
    if (HasId(k)) a.push_back(e.event.id);
    if (HasPosition(k)) {
      a.push_back(Number(e.event.position.x));
      a.push_back(Number(e.event.position.y));
    }
    // The density travels in position.x alone, so Dpi is not among the HasPosition kinds, which
    // write two numbers.
    if (k == Kind::Dpi) a.push_back(Number(e.event.position.x));
    if (k == Kind::Text) a.push_back(e.event.text);
    events_.push_back(std::move(a));
  }
  nlohmann::json resizes_ = nlohmann::json::array();
  for (const Resize& r : resizes) resizes_.push_back({r.frame, r.size.x, r.size.y});
  return {{"screen", {screen.x, screen.y}},   {"dpi", Number(dpi)},
          {"frameDelta", Number(frameDelta)}, {"frames", frames},
          {"resizes", std::move(resizes_)},   {"events", std::move(events_)}};
}

std::optional<InputRecording> InputRecording::FromJson(const nlohmann::json& j, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<InputRecording> {
    // The reason is optional: with a null `error` it is dropped.
    if (error) *error = why;
    return std::nullopt;
  };
  auto number = [](const nlohmann::json& v) { return v.is_number(); };
  // value() throws on anything but an object, so this test has to come first.
  if (!j.is_object()) return fail("the input is not an object");
  InputRecording r;
  // A missing key yields null, which then fails the type tests just as a wrong value does.
  const auto& screen = j.value("screen", nlohmann::json());
  // The tests run left to right: indexing and get<int>() are reached only once the size and the
  // types are known.
  if (!screen.is_array() || screen.size() != 2 || !screen[0].is_number_integer() || !screen[1].is_number_integer() ||
      screen[0].get<int>() < 1 || screen[1].get<int>() < 1)
    return fail("\"screen\" must be [width, height] in pixels");
  r.screen = {screen[0].get<int>(), screen[1].get<int>()};
  if (!number(j.value("dpi", nlohmann::json())) || !number(j.value("frameDelta", nlohmann::json())) ||
      !j.value("frames", nlohmann::json()).is_number_integer())
    return fail("\"dpi\", \"frameDelta\" and \"frames\" must be numbers");
  r.dpi = j["dpi"].get<float>();
  r.frameDelta = j["frameDelta"].get<float>();
  r.frames = j["frames"].get<long long>();
  // Written as a negated comparison so that a NaN is refused too.
  if (!(r.frameDelta > 0) || r.frames < 0) return fail("\"frameDelta\" must be above 0 and \"frames\" at least 0");
  for (const auto& a : j.value("resizes", nlohmann::json::array())) {
    if (!a.is_array() || a.size() != 3 || !a[0].is_number_integer() || !a[1].is_number_integer() ||
        !a[2].is_number_integer())
      return fail("a resize must be [frame, width, height]");
    r.resizes.push_back({a[0].get<long long>(), {a[1].get<int>(), a[2].get<int>()}});
  }
  const auto& events = j.value("events", nlohmann::json::array());
  if (!events.is_array()) return fail("\"events\" must be a list");
  for (std::size_t i = 0; i < events.size(); ++i) {
    const auto& a = events[i];
    const std::string where = "event " + std::to_string(i);
    if (!a.is_array() || a.size() < 2 || !a[0].is_number_integer() || !a[1].is_string())
      return fail(where + " must be [frame, kind, ...]");
    Entry e;
    e.frame = a[0].get<long long>();
    const std::string name = a[1].get<std::string>();
    const auto found = std::find_if(kKinds.begin(), kKinds.end(), [&](const KindName& k) { return name == k.name; });
    if (found == kKinds.end()) return fail(where + ": no kind \"" + name + "\"");
    const Kind k = e.event.kind = found->kind;
    // `at` walks the values in the order ToJson wrote them: id, position, then density or text.
    std::size_t at = 2;
    // For "down" this is 2 + 1 + 2 = 5, frame and kind included; the message below reports 3, the
    // values alone.
    const std::size_t expected =
        2 + (HasId(k) ? 1 : 0) + (HasPosition(k) ? 2 : 0) + (k == Kind::Dpi || k == Kind::Text ? 1 : 0);
    // The exact match keeps the a[at] reads below within the array.
    if (a.size() != expected)
      return fail(where + ": \"" + name + "\" takes " + std::to_string(expected - 2) + " values");
    if (HasId(k)) {
      if (!a[at].is_number_integer()) return fail(where + ": the id must be an integer");
      e.event.id = a[at++].get<int>();
    }
    if (HasPosition(k)) {
      if (!number(a[at]) || !number(a[at + 1])) return fail(where + ": the position must be numbers");
      e.event.position = {a[at].get<float>(), a[at + 1].get<float>()};
      at += 2;
    }
    if (k == Kind::Dpi) {
      if (!number(a[at])) return fail(where + ": the density must be a number");
      e.event.position.x = a[at].get<float>();
    }
    if (k == Kind::Text) {
      if (!a[at].is_string()) return fail(where + ": the text must be a string");
      e.event.text = a[at].get<std::string>();
    }
    // Equal frames are fine, as several events can share one: 5, 5, 7 passes, while 5, 4 does not.
    if (!r.events.empty() && e.frame < r.events.back().frame) return fail(where + ": frames must not go back");
    r.events.push_back(std::move(e));
  }
  return r;
}

}  // namespace engine
