// Keeping a rectangle inside its parent, and a locked drag handle.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/common/DraggablePanel.h"
#include "support/TempDir.h"
#include "ui/Canvas.h"

namespace tdw {
namespace {

TEST(DraggablePanel, ClampToParentTable) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World w(o);
  engine::World::Scope s(w);
  auto* canvas = ui::CreateCanvas(w, "Canvas");
  auto* parent = ui::CreateUiObject(w, "Parent", &canvas->gameObject());
  parent->GetComponent<ui::RectTransform>()->sizeDelta = {400, 300};  // -200..200, -150..150
  struct Case {
    engine::Vec2 size, pos, want;
  };
  const Case cases[] = {
      {{100, 100}, {0, 0}, {0, 0}},          // inside: unchanged
      {{100, 100}, {-190, 0}, {-150, 0}},    // left edge
      {{100, 100}, {190, 0}, {150, 0}},      // right edge
      {{100, 100}, {0, 140}, {0, 100}},      // top edge
      {{100, 100}, {0, -140}, {0, -100}},    // bottom edge
      {{500, 400}, {30, -20}, {50, -50}},    // larger than the parent: left and top edges
  };
  for (const auto& c : cases) {
    auto* obj = ui::CreateUiObject(w, "Panel", parent);
    auto* rt = obj->GetComponent<ui::RectTransform>();
    rt->sizeDelta = c.size;
    rt->anchoredPosition = c.pos;
    DraggablePanel::ClampToParent(rt);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, c.want.x) << c.pos.x << "," << c.pos.y;
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, c.want.y) << c.pos.x << "," << c.pos.y;
  }

  // A locked handle neither moves its target nor reports a drag end.
  auto* window = ui::CreateUiObject(w, "Window", parent);
  auto* handle = ui::CreateUiObject(w, "Handle", window)->AddComponent<DraggablePanel>();
  handle->dragLocked = true;
  bool ended = false;
  handle->onDragEnded = [&] { ended = true; };
  ui::PointerEventData e;
  e.position = {10, 10};
  handle->OnPointerDown(e);
  e.position = {90, 60};
  handle->OnDrag(e);
  handle->OnEndDrag(e);
  EXPECT_FLOAT_EQ(window->GetComponent<ui::RectTransform>()->anchoredPosition.x, 0);
  EXPECT_FALSE(ended);
  handle->dragLocked = false;
  handle->OnEndDrag(e);
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace tdw
