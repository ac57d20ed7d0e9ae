/*
 * Turns an input recording into JSON and back. Both directions share one table of kind names and
 * the same two predicates, HasId and HasPosition, which decide what values follow the frame and
 * kind in an event's array. That keeps the writer and the reader on one layout, so a change to
 * either predicate changes the format for both. Reading is strict: the first value that does not
 * fit ends it with a reason and no recording.
 */
#include "engine/app/input_recording.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "engine/serialize/data_json.h"
#include "engine/serialize/json_number.h"

namespace engine {

namespace {

using Kind = InputEvent::Kind;

// One row ties a kind to its text; ToJson looks rows up by kind, FromJson by name, so both columns
// must stay free of duplicates.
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

// A kind without a row is written as "?", which FromJson refuses as unknown, so a new kind needs
// its row in the table.
const char* NameOf(Kind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.name;
  return "?";
}

bool HasId(Kind k) {
  return k == Kind::TouchDown || k == Kind::TouchMove || k == Kind::TouchUp || k == Kind::TouchCancel ||
         k == Kind::KeyDown || k == Kind::KeyUp || k == Kind::MouseDown || k == Kind::MouseUp;
}
// Mouse presses and releases carry an id but no position, while mouse moves and scrolls carry a
// position but no id.
bool HasPosition(Kind k) {
  return k == Kind::TouchDown || k == Kind::TouchMove || k == Kind::TouchUp || k == Kind::TouchCancel ||
         k == Kind::MouseMove || k == Kind::Scroll;
}

// Floats as the shortest text that reads back as the same float: a replay must see the same bits.
nlohmann::json Number(float v) { return detail::ShortestFloat(v); }

}  // namespace

// Values go out in a fixed order, id before position, because the array has no keys to tell them
// apart. A touch with id 0 going down at (10.5, 20) in frame 3 becomes [3, "down", 0, 10.5, 20].
nlohmann::json InputRecording::ToJson() const {
  nlohmann::json events_ = nlohmann::json::array();
  for (const Entry& e : events) {
    nlohmann::json a = nlohmann::json::array({e.frame, NameOf(e.event.kind)});
    const Kind k = e.event.kind;
    if (HasId(k)) a.push_back(e.event.id);
    if (HasPosition(k)) {
      a.push_back(Number(e.event.position.x));
      a.push_back(Number(e.event.position.y));
    }
    // The density travels in position.x; HasPosition leaves this kind out, so a single number is
    // written rather than a pair.
    if (k == Kind::Dpi) a.push_back(Number(e.event.position.x));
    if (k == Kind::Text) a.push_back(e.event.text);
    events_.push_back(std::move(a));
  }
  nlohmann::json resizes_ = nlohmann::json::array();
  for (const Resize& r : resizes) resizes_.push_back({r.frame, r.size.x, r.size.y});
  // The outer braces become an object because each inner pair starts with a string; the pair of
  // screen sizes holds integers and so stays an array.
  return {{"screen", {screen.x, screen.y}},   {"dpi", Number(dpi)},
          {"frameDelta", Number(frameDelta)}, {"frames", frames},
          {"resizes", std::move(resizes_)},   {"events", std::move(events_)}};
}

std::optional<InputRecording> InputRecording::FromJson(const nlohmann::json& j, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<InputRecording> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Every number is read as the type it goes into, or refused: a recording read is the one written.
  const auto member = [&j](const char* key) {
    // An absent member becomes a JSON null, which the required numbers refuse and the two lists
    // accept as empty.
    const nlohmann::json* v = JsonMember(j, key);
    return v ? *v : nlohmann::json();
  };
  if (!j.is_object()) return fail("the input is not an object");
  InputRecording r;
  const nlohmann::json screen = member("screen");
  int width = 0, height = 0;  // 0: not given as a whole number
  if (screen.is_array() && screen.size() == 2) {
    if (const auto w = JsonNumber<int>(screen[0])) width = *w;
    if (const auto h = JsonNumber<int>(screen[1])) height = *h;
  }
  // A size left at 0 by a missing or fractional number fails here together with zero and negative
  // sizes, so one message covers them.
  if (width < 1 || height < 1) return fail("\"screen\" must be [width, height] in pixels");
  r.screen = {width, height};
  const auto dpi = JsonNumber<float>(member("dpi"));
  const auto frameDelta = JsonNumber<float>(member("frameDelta"));
  const auto frames = JsonNumber<long long>(member("frames"));
  if (!dpi || !frameDelta || !frames)
    return fail("\"dpi\", \"frameDelta\" (numbers a float holds) and \"frames\" (a whole number) are needed");
  r.dpi = *dpi;
  r.frameDelta = *frameDelta;
  r.frames = *frames;
  // Written as a negated comparison so that NaN, for which every ordering test is false, is
  // refused too.
  if (!(r.frameDelta > 0) || r.frames < 0) return fail("\"frameDelta\" must be above 0 and \"frames\" at least 0");
  const nlohmann::json resizes = member("resizes");
  if (!resizes.is_null() && !resizes.is_array()) return fail("\"resizes\" must be a list");
  for (const auto& a : resizes.is_array() ? resizes : nlohmann::json::array()) {
    // The length is settled before any element is read, since indexing a constant JSON array past
    // its end is undefined.
    const bool three = a.is_array() && a.size() == 3;
    const auto frame = three ? JsonNumber<long long>(a[0]) : std::nullopt;
    const auto w = three ? JsonNumber<int>(a[1]) : std::nullopt;
    const auto h = three ? JsonNumber<int>(a[2]) : std::nullopt;
    if (!frame || !w || !h) return fail("a resize must be [frame, width, height], whole numbers");
    r.resizes.push_back({*frame, {*w, *h}});
  }
  const nlohmann::json events = member("events");
  if (!events.is_null() && !events.is_array()) return fail("\"events\" must be a list");
  // A null has size 0, so a recording without "events" skips the loop.
  for (std::size_t i = 0; i < events.size(); ++i) {
    const auto& a = events[i];
    const std::string where = "event " + std::to_string(i);
    const auto frame = a.is_array() && a.size() >= 2 ? JsonNumber<long long>(a[0]) : std::nullopt;
    // The frame test comes first: it is empty when the entry is no array or has fewer than two
    // elements, and a[1] is then never touched.
    if (!frame || !a[1].is_string()) return fail(where + " must be [frame, kind, ...] with a whole frame number");
    Entry e;
    e.frame = *frame;
    const std::string name = a[1].get<std::string>();
    const auto found = std::find_if(kKinds.begin(), kKinds.end(), [&](const KindName& k) { return name == k.name; });
    if (found == kKinds.end()) return fail(where + ": no kind \"" + name + "\"");
    const Kind k = e.event.kind = found->kind;
    std::size_t at = 2;
    // Frame and kind make 2, then the kind adds its own: "down" has an id and a position, 2 + 1 +
    // 2 = 5, while "key" and "text" come to 3. The exact match below keeps every later a[at]
    // within the array.
    const std::size_t expected =
        2 + (HasId(k) ? 1 : 0) + (HasPosition(k) ? 2 : 0) + (k == Kind::Dpi || k == Kind::Text ? 1 : 0);
    if (a.size() != expected)
      return fail(where + ": \"" + name + "\" takes " + std::to_string(expected - 2) + " values");
    if (HasId(k)) {
      const auto id = JsonNumber<int>(a[at++]);
      if (!id) return fail(where + ": the id must be a whole number an int holds");
      e.event.id = *id;
    }
    if (HasPosition(k)) {
      const auto x = JsonNumber<float>(a[at]), y = JsonNumber<float>(a[at + 1]);
      if (!x || !y) return fail(where + ": the position must be numbers a float holds");
      e.event.position = {*x, *y};
      at += 2;
    }
    // Density and text kinds have neither id nor position, so `at` is still 2 here and in the text
    // branch.
    if (k == Kind::Dpi) {
      const auto density = JsonNumber<float>(a[at]);
      if (!density) return fail(where + ": the density must be a number a float holds");
      e.event.position.x = *density;
    }
    if (k == Kind::Text) {
      if (!a[at].is_string()) return fail(where + ": the text must be a string");
      e.event.text = a[at].get<std::string>();
    }
    // Equal frames are allowed, since several events can fall in one frame and keep their order:
    // 5, 5, 7 passes, 5, 4 does not.
    if (!r.events.empty() && e.frame < r.events.back().frame) return fail(where + ": frames must not go back");
    r.events.push_back(std::move(e));
  }
  return r;
}

}  // namespace engine
