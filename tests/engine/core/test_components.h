/*
 * Turns callbacks into text that a test can compare: a recorder appends one name-and-call entry
 * for each callback it gets, and the journal joins the entries into a single string.
 */
#pragma once

// Small components shared by the core tests: they record their lifecycle calls into a journal.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine::test {

struct Journal {
  std::vector<std::string> entries;
  void Add(const std::string& s) { entries.push_back(s); }
  std::string Joined() const {
    std::string out;
    // The space goes in front once something has been written, so A.Start and A.Update give
    // "A.Start A.Update" with nothing trailing.
    for (const auto& e : entries) out += (out.empty() ? "" : " ") + e;
    return out;
  }
  void Clear() { entries.clear(); }
};

class Recorder : public Component {
 public:
  Recorder() = default;
  Recorder(Journal* j, std::string t) : journal(j), tag(std::move(t)) {}
  // Not owned, and written to as late as OnDestroy, so it must outlive the component. Null means
  // that nothing is recorded.
  Journal* journal = nullptr;
  std::string tag;
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  void Log(const char* what) {
    if (journal) journal->Add((tag.empty() ? GetGameObject()->Name() : tag) + "." + what);
  }
};

// Overrides nothing per frame.
class Quiet : public Component {};

}  // namespace engine::test
