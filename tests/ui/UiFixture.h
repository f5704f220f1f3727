#pragma once
// A client world with an 800 x 600 screen and one overlay canvas, plus helpers to build
// elements and to drive the pointer.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "render/Input.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw::test {

struct UiWorld {
  engine::World world;
  ui::Canvas* canvas = nullptr;
  explicit UiWorld(int w = 800, int h = 600) {
    auto& s = render::Screen::Of(world);
    s.width = w;
    s.height = h;
    canvas = ui::CreateCanvas(world, "Canvas");
  }
  engine::GameObject* root() { return &canvas->gameObject(); }
  // An element of a given size at a position relative to its parent's centre.
  engine::GameObject* Box(const std::string& name, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size) {
    auto* go = ui::CreateUiObject(world, name, parent ? parent : root());
    auto* rt = ui::RectTransform::Of(go);
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
  }
  ui::Image* ImageBox(const std::string& name, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size) {
    return Box(name, parent, pos, size)->AddComponent<ui::Image>();
  }
  void Step() { world.Step(1.0 / 60); }
  render::Input& input() { return render::Input::Of(world); }
  void MoveTo(engine::Vec2 p) { input().QueueMouseMove(p); Step(); }
  void Press(engine::Vec2 p) { input().QueueMouseMove(p); input().QueueMouseButton(0, true); Step(); }
  void Release(engine::Vec2 p) { input().QueueMouseMove(p); input().QueueMouseButton(0, false); Step(); }
  void Click(engine::Vec2 p) { Press(p); Release(p); }
};

}  // namespace tdw::test
