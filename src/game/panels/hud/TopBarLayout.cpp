/*
 * Places the extra top bar buttons in one row beside the logbook button. Ensure attaches the
 * component to the bar and forces a first pass; after that Apply runs every LateUpdate and does
 * its work only when a button appears, vanishes or changes its active state, or when the anchor
 * button moves. An active menu strip or the switch kept in the current world stops it altogether.
 */
#include "game/panels/hud/TopBarLayout.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/hud/TopBarMenu.h"
#include "game/panels/hud/TopPanelUI.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace tdw {

using engine::GameObject;
using ui::RectTransform;

namespace {
// Held as a service of the world, so a new world starts with the layout switched on.
struct LayoutSwitch {
  bool disabled = false;
};
}  // namespace

bool TopBarLayout::DisabledForTest() {
  auto* w = engine::World::Current();
  return w && w->Service<LayoutSwitch>().disabled;
}

void TopBarLayout::SetDisabledForTest(bool disabled) {
  if (auto* w = engine::World::Current()) w->Service<LayoutSwitch>().disabled = disabled;
}

void TopBarLayout::Ensure(TopPanelUI* top) {
  if (!top || !top->trophyButton.Get()) return;
  GameObject* bar = top->ButtonBar();
  if (!bar) return;
  auto* layout = bar->GetComponent<TopBarLayout>();
  if (!layout) layout = bar->AddComponent<TopBarLayout>();
  layout->top = top;
  layout->Apply(true);
}

void TopBarLayout::SetButtonIcon(GameObject* button, std::shared_ptr<render::Sprite> picture) {
  if (!button) return;
  // The picture is looked up by the object's name, so a copied button must have its final name
  // before this call. A picture found there wins over the one passed in.
  std::shared_ptr<render::Sprite> sprite = render::PixelSprite::LoadPicture("TopBarIcons/" + button->name());
  if (!sprite) sprite = std::move(picture);
  if (!sprite) return;
  ui::Image* img = nullptr;
  if (GameObject* icon = button->FindChild("Icon")) img = icon->GetComponent<ui::Image>();
  if (!img) img = button->GetComponent<ui::Image>();
  if (!img) return;
  img->sprite = std::move(sprite);
  img->preserveAspect = true;
  img->color = render::Color::White();
}

void TopBarLayout::Apply(bool forced) {
  if (TopBarMenu::Active() || DisabledForTest()) return;
  TopPanelUI* t = top.Get();
  if (!t || !t->trophyButton.Get() || !t->logbookButton.Get()) return;
  GameObject* bar = t->ButtonBar();
  RectTransform* logbook = RectTransform::Of(t->logbookButton->Owner());
  RectTransform* anchor = logbook;
  // The row starts after the mojo button only when that is visible, sits directly in the bar, so
  // that both positions share one coordinate space, and lies to the right of the logbook.
  if (auto* mojo = t->mojoButton.Get(); mojo && mojo->Owner()->activeInHierarchy() && mojo->Owner()->parent() == bar) {
    RectTransform* m = RectTransform::Of(mojo->Owner());
    if (m && m->anchoredPosition.x > logbook->anchoredPosition.x) anchor = m;
  }
  int32_t mask = 0;
  for (size_t i = 0; i < Order.size(); ++i) {
    GameObject* child = bar->FindChild(Order[i]);
    // Two bits per name: the lower for present, the upper for active. An active first button and a
    // hidden second one give 3 + 4 = 7. Seven names use 14 bits, so the initial lastMask of -1
    // never matches.
    if (child) mask |= 1 << (2 * i);
    if (child && child->activeSelf()) mask |= 1 << (2 * i + 1);
  }
  const engine::Vec2 anchorPos = anchor->anchoredPosition;
  if (!forced && mask == lastMask) {
    const engine::Vec2 d = anchorPos - lastAnchor;
    if (d.x * d.x + d.y * d.y < 1e-10f) return;
  }
  lastMask = mask;
  lastAnchor = anchorPos;
  const float s = logbook->sizeDelta.x;
  const float y = logbook->anchoredPosition.y;
  // Positions are centres, hence the half widths. An anchor at 200 that is 40 wide, with a logbook
  // 40 wide, gives 200 + 20 + 10 + 20 = 250, then 300, 350 and so on. Missing or hidden buttons
  // leave no hole.
  float x = anchorPos.x + anchor->sizeDelta.x * 0.5f + Gap + s * 0.5f;
  for (std::string_view name : Order) {
    GameObject* child = bar->FindChild(name);
    if (!child || !child->activeSelf()) continue;
    RectTransform* rt = RectTransform::Of(child);
    if (!rt) continue;
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {x, y};
    x += s + Gap;
  }
}

}  // namespace tdw
