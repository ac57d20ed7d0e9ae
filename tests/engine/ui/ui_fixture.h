#pragma once

// A headless scene with a UI: a portrait screen, input the test feeds frame by frame, a root
// canvas and an event system, and helpers to place elements.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

namespace engine::test {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    ui.SetScreen({1080, 1920, 320, std::nullopt});
    ui.SetInput(&input);
    canvasObject = scene.CreateGameObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvas = canvasObject->AddComponent<Canvas>();
    eventSystem = scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
  }

  // An element under `parent` (the canvas by default) with fixed size at a position measured from
  // the parent's bottom-left corner, pivot in the middle.
  GameObject* Element(const std::string& name, glm::vec2 centre, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject* go = scene.CreateGameObject(name, (parent ? parent : canvasObject)->GetTransform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = glm::vec2(0);
    rt->anchoredPosition = centre;
    rt->sizeDelta = size;
    return go;
  }
  UiImage* Box(const std::string& name, glm::vec2 centre, glm::vec2 size, GameObject* parent = nullptr) {
    return Element(name, centre, size, parent)->AddComponent<UiImage>();
  }
  // A root canvas of its own.
  Canvas* MakeCanvas(const std::string& name, std::int32_t order, const std::string& layer = "Default") {
    GameObject* go = scene.CreateGameObject(name);
    go->AddComponent<RectTransform>();
    Canvas* c = go->AddComponent<Canvas>();
    c->sortingOrder = order;
    c->sortingLayerName = layer;
    return c;
  }

  // One frame: the input forgets last frame's edges, then `events` feeds this frame's.
  void Frame(const std::function<void(Input&)>& events = {}) {
    input.BeginFrame();
    if (events) events(input);
    loop.RunFrame(1.0f / 60.0f);
  }
  void Tap(glm::vec2 p, int finger = 0) {
    Frame([&](Input& in) { in.TouchDown(finger, p); });
    Frame([&](Input& in) { in.TouchUp(finger, p); });
  }

  Input input;
  Scene scene;
  FrameLoop loop{scene};
  UiSystem& ui = UiSystem::Of(scene);
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  EventSystem* eventSystem = nullptr;
};

}  // namespace engine::test
