/*
 * Builds the bag windows in code and connects them to their panel components and the action bar.
 * BuildBags calls MakeWindow for each frame and MakeRow for its inactive row template, then stores
 * the resulting objects in the panel's handles. The item, ammunition and buff panels sit on their
 * own window, while the harpoon panel already exists on a separate holder and only receives a new
 * window.
 */
#include "game/panels/items/BagScenes.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/items/AmmoPanelUI.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/items/BuffPanelUI.h"
#include "game/panels/items/HarpoonPanelUI.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/hud/HudWidgets.h"
#include "game/panels/items/ItemPanelUI.h"
#include "game/panels/common/LayoutHelpers.h"
#include "render/Color.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;

constexpr Color kWindow{0.09f, 0.07f, 0.05f, 0.94f};
constexpr Color kGold = Color::FromBytes(255, 236, 170);

RectTransform* Rect(engine::World& w, const std::string& name, GameObject* parent) {
  return RectTransform::Of(ui::CreateUiObject(w, name, parent));
}

ui::Text* Label(engine::World& w, const std::string& name, GameObject* parent, float size, ui::TextAnchor align) {
  return AddHudLabel(Rect(w, name, parent)->gameObject(), size, align);
}

struct Window {
  GameObject* go = nullptr;
  RectTransform* content = nullptr;
  ui::Button* close = nullptr;
};

// A window with a title, a close button in its top right corner and a content rectangle under
// the given inset; it is as tall as its rows.
Window MakeWindow(engine::World& w, GameObject* parent, const std::string& name, const std::string& title, Vec2 pos,
                  float width, float topInset) {
  Window win;
  RectTransform* rt = Rect(w, name, parent);
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  // With the pivot in the top left corner, `pos` places that corner relative to the parent's
  // centre, and a change of height moves only the lower edge.
  rt->pivot = {0, 1};
  rt->anchoredPosition = pos;
  rt->sizeDelta = {width, 200};
  win.go = &rt->gameObject();
  win.go->AddComponent<ui::Image>()->color = kWindow;
  ui::Text* t = Label(w, "Title", win.go, 15, ui::TextAnchor::MiddleLeft);
  RectTransform* trt = RectTransform::Of(&t->gameObject());
  trt->anchorMin = {0, 1};
  trt->anchorMax = {1, 1};
  trt->pivot = {0, 1};
  // The anchors span the window, so the width is the window's minus 40. In a 300 wide window the
  // title runs from 10 to 270, clear of the close button, which starts at 300 - 3 - 18 = 279.
  trt->sizeDelta = {-40, 20};
  trt->anchoredPosition = {10, -1};
  t->text = title;
  t->color = kGold;
  RectTransform* crt = Rect(w, "CloseButton", win.go);
  crt->anchorMin = crt->anchorMax = crt->pivot = {1, 1};
  crt->anchoredPosition = {-3, -3};
  crt->sizeDelta = {18, 18};
  auto* img = crt->gameObject().AddComponent<ui::Image>();
  img->color = Color::FromBytes(120, 40, 30);
  win.close = crt->gameObject().AddComponent<ui::Button>();
  win.close->targetGraphic = img;
  ui::Text* x = Label(w, "X", &crt->gameObject(), 13, ui::TextAnchor::MiddleCenter);
  RectTransform::Of(&x->gameObject())->Stretch();
  x->text.assign(1, 'x');  // (a one-letter literal trips a false -Wrestrict in GCC 12 at -O2)
  win.content = Rect(w, "Content", win.go);
  win.content->anchorMin = win.content->anchorMax = win.content->pivot = {0, 1};
  win.content->anchoredPosition = {0, -topInset};
  auto* fit = win.go->AddComponent<PanelAutoSizeToContent>();
  fit->content = win.content;
  fit->topInset = topInset;
  return win;
}

// The hidden row template of a bag: a tinted button with an icon, two or three lines of text
// and a drag handle for the hotbar.
template <typename Row>
Row* MakeRow(engine::World& w, GameObject* window, bool description, bool damage, bool timer) {
  // The template hangs under the window, not under its content rectangle: AmmoPanelUI::Refresh
  // destroys everything in the content and would take the template with it.
  RectTransform* rt = Rect(w, "Row", window);
  rt->sizeDelta = InventoryGridLayout::CellSize;
  GameObject* go = &rt->gameObject();
  auto* bg = go->AddComponent<ui::Image>();
  auto* button = go->AddComponent<ui::Button>();
  button->targetGraphic = bg;
  go->AddComponent<HotbarDragSource>();
  auto* row = go->AddComponent<Row>();
  row->background = bg;
  row->button = button;
  RectTransform* irt = Rect(w, "Icon", go);
  irt->anchorMin = irt->anchorMax = irt->pivot = {0, 0.5f};
  irt->anchoredPosition = {5, 0};
  irt->sizeDelta = {50, 50};
  auto* icon = irt->gameObject().AddComponent<ui::Image>();
  icon->preserveAspect = true;
  // Lets the pointer pass through the icon to the row's background, which is the button's graphic.
  icon->raycastTarget = false;
  row->icon = icon;
  // Offsets count from the middle of the row's left edge. The three lines at 18, 0 and -18 cover 8
  // to 28, -8 to 8 and -28 to -8, so they touch without overlapping. Text starts at 60, just right
  // of the icon, which ends at 55.
  auto place = [&](ui::Text* t, Vec2 p, Vec2 s) {
    RectTransform* r = RectTransform::Of(&t->gameObject());
    r->anchorMin = r->anchorMax = r->pivot = {0, 0.5f};
    r->anchoredPosition = p;
    r->sizeDelta = s;
  };
  // Part names must stay distinct within the row, because BagRow::TakePartsFrom finds the parts of
  // a copy by name path.
  row->nameText = Label(w, "Name", go, 15, ui::TextAnchor::MiddleLeft);
  place(row->nameText.Get(), {60, 18}, {215, 20});
  row->nameText->color = kGold;
  row->amountText = Label(w, "Amount", go, 14, ui::TextAnchor::MiddleRight);
  place(row->amountText.Get(), {60, -18}, {215, 20});
  // Decided at compile time, so one template serves row types with different members. A type with
  // descriptionText must also have cooldownImage, which is filled even when `description` is
  // false.
  if constexpr (requires { row->descriptionText; }) {
    if (description) {
      row->descriptionText = Label(w, "Description", go, 12, ui::TextAnchor::MiddleLeft);
      place(row->descriptionText.Get(), {60, 0}, {215, 16});
      row->descriptionText->color = Color::FromBytes(200, 190, 170);
    }
    row->cooldownImage = AddCooldownFill(w, "Cooldown", &irt->gameObject());
  }
  if constexpr (requires { row->damageText; }) {
    if (damage) {
      row->damageText = Label(w, "Damage", go, 12, ui::TextAnchor::MiddleLeft);
      place(row->damageText.Get(), {60, 0}, {215, 16});
    }
    // The timer shares its line with the amount: it is left-aligned from 60 to 180, while the
    // amount is right-aligned and ends at 275. Long texts in both could meet.
    if (timer) {
      row->timerText = Label(w, "Timer", go, 13, ui::TextAnchor::MiddleLeft);
      place(row->timerText.Get(), {60, -18}, {120, 20});
      row->timerText->color = Color::FromBytes(255, 120, 90);
    }
  }
  // Copies may start inactive like the template; AmmoPanelUI::Refresh activates each one itself.
  go->SetActive(false);
  return row;
}

}  // namespace

// Needs the HUD object as parent for the first three windows. The harpoon window is built only if
// a HarpoonPanelUI is found, and the bar is wired only if there is one; the other bags are made
// either way.
void BuildBags(engine::World& w, GameObject* hud) {
  auto* bar = w.FindObjectOfType<BottomPanelUI>(true);

  Window items = MakeWindow(w, hud, "ItemPanel", "Eşyalar", {-700, 380}, ItemPanelUI::MinPanelWidth,
                            ItemPanelUI::GridTopInset);
  auto* itemBag = items.go->AddComponent<ItemPanelUI>();
  itemBag->root = items.go;
  itemBag->content = items.content;
  itemBag->closeButton = items.close;
  itemBag->backgroundRect = RectTransform::Of(items.go);
  itemBag->rowPrefab = MakeRow<ItemPanelRow>(w, items.go, true, false, false);

  // At x -330 and 300 wide this window ends at -30, leaving a gap of 30 before the buff window at
  // 0.
  Window ammo = MakeWindow(w, hud, "AmmoPanel", "Gülleler", {-330, 380}, 300, AmmoPanelUI::GridTopInset);
  auto* ammoBag = ammo.go->AddComponent<AmmoPanelUI>();
  ammoBag->root = ammo.go;
  ammoBag->content = ammo.content;
  ammoBag->closeButton = ammo.close;
  ammoBag->backgroundRect = RectTransform::Of(ammo.go);
  ammoBag->rowPrefab = MakeRow<AmmoPanelRow>(w, ammo.go, false, true, false);

  Window buff = MakeWindow(w, hud, "BuffPanel", "Destekler", {0, 380}, 300, BuffPanelUI::GridTopInset);
  auto* buffBag = buff.go->AddComponent<BuffPanelUI>();
  buffBag->root = buff.go;
  buffBag->content = buff.content;
  buffBag->closeButton = buff.close;
  buffBag->backgroundRect = RectTransform::Of(buff.go);
  buffBag->rowPrefab = MakeRow<BuffPanelRow>(w, buff.go, false, false, true);

  if (auto* harpoonBag = w.FindObjectOfType<HarpoonPanelUI>(true)) {
    GameObject* holder = &harpoonBag->gameObject();
    // The earlier window goes before its replacement is built. The root, content, close button and
    // row template handles are then all set to the new parts.
    if (GameObject* old = harpoonBag->panelRoot.Get()) w.DestroyImmediate(old);
    Window h = MakeWindow(w, holder, "HarpoonPanelWindow", "Zıpkınlar", {330, 380}, 300, HarpoonPanelUI::GridTopInset);
    harpoonBag->panelRoot = h.go;
    harpoonBag->rowContent = h.content;
    harpoonBag->closeButton = h.close;
    harpoonBag->rowPrefab = MakeRow<HarpoonRowUI>(w, h.go, false, true, false);
    // The panel component lives on the holder, so hiding the window leaves the component's own
    // object active. The ammunition bag is hidden by its own Start instead.
    h.go->SetActive(false);
  }

  if (bar) {
    bar->itemPanel = items.go;
    bar->ammoPanel = ammo.go;
    bar->buffPanel = buff.go;
  }
}

}  // namespace tdw
