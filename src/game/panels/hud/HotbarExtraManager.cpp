/*
 * Keeps the optional second hotbar and the control column beside each bar. The main bar asks for
 * the manager once through EnsureFor; Init then loads the pictures, builds the main bar's controls
 * and recreates a stored extra bar. A click on the round button goes to AddExtra or
 * RemoveLastExtra, depending on the layout editor's mode, and both end by saving the count and
 * refreshing the visuals. Changes made elsewhere, such as a lock set on a bar, arrive through a
 * dirty flag kept in the world, which LateUpdate picks up. The manager lives as long as the main
 * bar and destroys itself after it.
 */
#include "game/panels/hud/HotbarExtraManager.h"

#include <string>

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/hud/HudConfigManager.h"
#include "game/panels/hud/HudPanelRotation.h"
#include "game/panels/common/UiCopy.h"
#include "render/PixelSprite.h"
#include "render/Rect.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using ui::RectTransform;

namespace {

// Kept as a world service and not as a manager field, because a bar's Start marks it before the
// manager exists. It begins true, so the first LateUpdate refreshes.
struct ExtraVisualsDirty {
  bool dirty = true;
};

// The one anchor value also serves as the pivot, so {0.5, 1} hangs the button inside the parent's
// top edge and {0.5, 0} stands it on the bottom edge.
ui::Button* SmallButton(engine::World& w, const std::string& name, GameObject* parent, Vec2 anchor, ui::Image** image) {
  GameObject* go = ui::CreateUiObject(w, name, parent);
  go->layer = parent->layer;
  auto* rt = RectTransform::Of(go);
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {HotbarExtraManager::ButtonSize, HotbarExtraManager::ButtonSize};
  auto* img = go->AddComponent<ui::Image>();
  img->preserveAspect = true;
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = img;
  *image = img;
  return b;
}

// A panel's rectangle in its parent's space with its anchored position at `pos`.
render::Rect RectAt(RectTransform* rt, Vec2 pos) {
  // The size comes from the current rect while the place comes from `pos`, so a position can be
  // tested without moving the panel. With a parent 800 wide from x 0, anchors and pivot at 0.5,
  // pos.x 10 and a width of 200, the anchor point lands at 410 and the left edge at 310.
  const Vec2 size = rt->rect().size();
  render::Rect parent;
  if (RectTransform* p = rt->parentRect()) parent = p->rect();
  const Vec2 a{rt->anchorMin.x + (rt->anchorMax.x - rt->anchorMin.x) * rt->pivot.x,
               rt->anchorMin.y + (rt->anchorMax.y - rt->anchorMin.y) * rt->pivot.y};
  const Vec2 at{parent.x + parent.width * a.x + pos.x, parent.y + parent.height * a.y + pos.y};
  return {at.x - size.x * rt->pivot.x, at.y - size.y * rt->pivot.y, size.x, size.y};
}

// The comparisons are strict, so rectangles that merely share an edge do not count as covering
// each other.
bool Covers(const render::Rect& a, const render::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Moves a bar placed at `pos` up until it covers none of the layout's other panels at their
// default places under the same parent (the status bars stand right above the main bar).
Vec2 AboveOtherPanels(const HudConfigManager& layout, RectTransform* bar, GameObject* home, Vec2 pos) {
  // Moving clear of one panel can push the bar onto another that was already checked, so the scan
  // repeats until a pass moves nothing. The pass limit, one more than the number of panels,
  // guarantees an end.
  for (size_t pass = 0; pass <= layout.panels.size(); ++pass) {
    bool moved = false;
    for (const auto& e : layout.panels) {
      RectTransform* other = e ? e->panelRoot.Get() : nullptr;
      // Panels under another parent are skipped because their rectangles are in a different space
      // and cannot be compared.
      if (!other || other == bar || layout.GetHomeParent(other) != home) continue;
      const render::Rect o = RectAt(other, e->defaultAnchoredPosition);
      const render::Rect mine = RectAt(bar, pos);
      if (!Covers(mine, o)) continue;
      // Lifts the bar's bottom edge to StackGap above the other panel's top. With the panel at y
      // 90 and 40 high and the bar at y 100, pos.y grows by 90 + 40 + 12 - 100 = 42, which puts
      // the bar at 142.
      pos.y += o.y + o.height + HotbarExtraManager::StackGap - mine.y;
      moved = true;
    }
    if (!moved) break;
  }
  return pos;
}

}  // namespace

void HotbarExtraManager::MarkDirty(engine::World& world) { world.Service<ExtraVisualsDirty>().dirty = true; }

HotbarExtraManager* HotbarExtraManager::EnsureFor(HotbarPanelUI* mainBar) {
  if (!mainBar) return nullptr;
  engine::World& w = mainBar->world();
  if (auto* existing = w.GetSingleton<HotbarExtraManager>()) return existing;
  GameObject* go = w.CreateObject("HotbarExtraManager");
  auto* m = go->AddComponent<HotbarExtraManager>();
  // Registered before Init, so a lookup made while the extra bar is being built finds this
  // manager.
  w.SetSingleton<HotbarExtraManager>(m);
  m->Init(mainBar);
  return m;
}

void HotbarExtraManager::Init(HotbarPanelUI* mainBar) {
  original = mainBar;
  const std::string prefix = SpritePath;
  lockOpen = render::PixelSprite::LoadPicture(prefix + "hotbar_lock_open");
  lockClosed = render::PixelSprite::LoadPicture(prefix + "hotbar_lock_closed");
  addSprite = render::PixelSprite::LoadPicture(prefix + "hotbar_add");
  removeSprite = render::PixelSprite::LoadPicture(prefix + "hotbar_remove");
  BuildControls(mainBar, true);
  // Only one extra bar is ever made, whatever the stored count says.
  if (world().prefs().GetInt(CountPrefKey, 0) > 0) CreateExtra(0);
  // The subscription below reports changes, so the mode already in force has to be read here
  // first.
  if (auto* layout = world().GetSingleton<HudConfigManager>()) configuring = layout->isConfiguring;
  modeChanged_ = HudConfigManager::SubscribeConfigModeChanged(world(), [this](const auto& e) {
    configuring = e.configuring;
    RefreshVisuals();
  });
  RefreshVisuals();
}

// Hangs the column outside the bar's right edge: the anchor is the middle of that edge and the
// pivot the column's own left side. Its height is 2 * 24 + 4 = 52, which leaves the 4-unit gap
// between the lock on top and the round button below.
void HotbarExtraManager::BuildControls(HotbarPanelUI* bar, bool withRoundButton) {
  GameObject* barGo = &bar->gameObject();
  GameObject* go = ui::CreateUiObject(world(), ControlsName, barGo);
  go->layer = barGo->layer;
  auto* rt = RectTransform::Of(go);
  rt->anchorMin = rt->anchorMax = {1, 0.5f};
  rt->pivot = {0, 0.5f};
  rt->anchoredPosition = ControlsOffset;
  rt->sizeDelta = {ButtonSize, 2 * ButtonSize + ButtonGap};
  Controls c;
  ui::Image* img = nullptr;
  ui::Button* lock = SmallButton(world(), "LockButton", go, {0.5f, 1}, &img);
  c.lockImage = img;
  // The listener holds a handle, not a raw pointer, so a click after the bar is gone finds null
  // and skips the toggle.
  engine::Handle<HotbarPanelUI> target = bar;
  lock->onClick.AddListener([this, target] {
    if (HotbarPanelUI* b = target.Get()) b->SetLocked(!b->IsLocked);
    RefreshVisuals();
  });
  if (withRoundButton) {
    ui::Button* round = SmallButton(world(), "AddRemoveButton", go, {0.5f, 0}, &img);
    c.roundButton = round;
    c.roundImage = img;
    round->onClick.AddListener([this] { OnRoundClicked(); });
  }
  // Keyed by the bar's object id; RemoveLastExtra must erase the same id before the bar goes.
  controls[barGo->InstanceId()] = c;
  auto* layout = world().GetSingleton<HudConfigManager>();
  // A bar that the layout holds as vertical gets its rotation applied again, now that the new
  // column is among its children.
  if (layout && layout->IsPanelVertical(RectTransform::Of(barGo))) HudPanelRotation::Apply(RectTransform::Of(barGo), true);
}

// Builds extra bar `index` as a copy of the main bar. Index 0 gives n = 2, hence "HotbarPanel_2",
// the panel id "hotbar_2" and a preference prefix ending in "2_", which keeps its saved slots
// apart from the main bar's. Returns null when the main bar is gone.
HotbarPanelUI* HotbarExtraManager::CreateExtra(int index) {
  HotbarPanelUI* main = original.Get();
  if (!main) return nullptr;
  const int n = index + 2;
  auto* mainRt = RectTransform::Of(&main->gameObject());
  auto* layout = world().GetSingleton<HudConfigManager>();
  GameObject* home = layout ? layout->GetHomeParent(mainRt) : main->gameObject().parent();
  if (!home) home = main->gameObject().parent();
  GameObject* clone = UiCopy::Copy(&main->gameObject(), home, "HotbarPanel_" + std::to_string(n));
  // Walked backwards so that destroying a child does not shift the indexes still to visit. The
  // copied controls carry no entry in `controls`; BuildControls makes fresh ones below.
  for (size_t i = clone->children().size(); i-- > 0;) {
    GameObject* child = clone->children()[i];
    if (child->name() == ControlsName || child->name().ends_with("_OrientationToggle")) world().DestroyImmediate(child);
  }
  auto* cloneRt = RectTransform::Of(clone);
  HudPanelRotation::Apply(cloneRt, false);
  auto* bar = clone->AddComponent<HotbarPanelUI>();
  // These fields must be set before Create and Start run: isExtraPanel keeps the copy from
  // rebuilding its slots or asking for a manager, and slotPrefPrefix decides which saved
  // assignments it loads.
  bar->listenToHotkeys = false;
  bar->isExtraPanel = true;
  bar->panelId = "hotbar_" + std::to_string(n);
  bar->slotPrefPrefix = std::string(HotbarPanelUI::PrefPrefix) + std::to_string(n) + "_";
  // The copy keeps the main bar's slot objects by name and order; each gets its slot parts.
  for (const auto& h : main->slots) {
    HotbarSlot* src = h.Get();
    GameObject* go = src ? clone->FindChild(src->gameObject().name()) : nullptr;
    if (!go) {
      // An empty handle holds the place, because a slot's index is part of its preference key and
      // must match its position.
      bar->slots.emplace_back();
      continue;
    }
    auto* slot = go->AddComponent<HotbarSlot>();
    auto find = [&](auto& from, auto& to) {
      using T = std::remove_pointer_t<decltype(from.Get())>;
      // Looks for the part by name under the copied slot, then inside the key badge, where
      // EnsureKeyBadge moves the label.
      if (auto* part = from.Get()) {
        GameObject* g = go->FindChild(part->gameObject().name());
        if (!g)
          if (GameObject* badge = go->FindChild(HotbarSlot::KeyBadgeName)) g = badge->FindChild(part->gameObject().name());
        if (g) to = g->template GetComponent<T>();
      }
    };
    find(src->icon, slot->icon);
    find(src->cooldownImage, slot->cooldownImage);
    find(src->countText, slot->countText);
    find(src->keyLabelText, slot->keyLabelText);
    // A background that sits on the slot object itself is not among its children, so it is taken
    // from the copy directly.
    if (src->background && &src->background->gameObject() == &src->gameObject())
      slot->background = go->GetComponent<ui::Image>();
    else
      find(src->background, slot->background);
    slot->emptyColor = src->emptyColor;
    slot->filledColor = src->filledColor;
    // This bar does not listen to hotkeys, so a key number on its slots would mislead.
    if (auto* k = slot->keyLabelText.Get()) k->gameObject().SetActive(false);
    if (GameObject* badge = go->FindChild(HotbarSlot::KeyBadgeName)) badge->SetActive(false);
    // The main slot may have had its cooldown label already. The copied one has no owner here and
    // would stay frozen; SetCooldown makes a new one when needed.
    if (ui::Text* old = src->cooldownText.Get())
      if (GameObject* copy = go->FindChild(old->gameObject().name())) world().DestroyImmediate(copy);
    bar->slots.push_back(slot);
  }
  // Called now and not left to Start, so the slots get their owner and lose the copied icons at
  // once. Start calls it again without effect and then loads the saved assignments.
  bar->Create();
  // Stacked above the main bar, and above whatever else stands there by default.
  Vec2 pos = mainRt->anchoredPosition;
  // Stacks on the main bar's default place when the layout knows it, whatever position the player
  // has dragged it to. A main bar 60 high lifts the first extra by (60 + 12) * 1 = 72.
  if (layout)
    if (auto e = layout->FindEntry(main->panelId)) pos = e->defaultAnchoredPosition;
  pos.y += (mainRt->sizeDelta.y + StackGap) * static_cast<float>(index + 1);
  if (layout) pos = AboveOtherPanels(*layout, cloneRt, home, pos);
  if (layout) {
    const std::string name = LocalizationManager::Text("HUD_PANEL_HOTBAR_EXTRA", "Kısayol Paneli") + " " + std::to_string(n);
    layout->RegisterRuntimePanel(bar->panelId, name, cloneRt, pos);
  } else {
    cloneRt->anchoredPosition = pos;
  }
  BuildControls(bar, false);
  extras.push_back(bar);
  return bar;
}

// Stores the real number of bars, so a CreateExtra that returned null is not counted.
void HotbarExtraManager::SaveCount() {
  world().prefs().SetInt(CountPrefKey, static_cast<int>(extras.size()));
  world().prefs().Save();
}

void HotbarExtraManager::AddExtra() {
  if (TotalHotbars() >= MaxTotalHotbars) return;
  CreateExtra(static_cast<int>(extras.size()));
  SaveCount();
  RefreshVisuals();
}

// The saved data and the layout entry are removed while the bar still exists, since both need its
// ids and slots. The list entry is dropped even if its bar is already gone.
void HotbarExtraManager::RemoveLastExtra() {
  if (extras.empty()) return;
  engine::Handle<HotbarPanelUI> last = extras.back();
  extras.pop_back();
  if (HotbarPanelUI* bar = last.Get()) {
    controls.erase(bar->gameObject().InstanceId());
    bar->DeleteAllSavedData();
    if (auto* layout = world().GetSingleton<HudConfigManager>()) layout->UnregisterRuntimePanel(bar->panelId);
    world().Destroy(&bar->gameObject());
  }
  SaveCount();
  RefreshVisuals();
}

void HotbarExtraManager::OnRoundClicked() {
  if (configuring)
    RemoveLastExtra();
  else
    AddExtra();
}

// The result points into the map and stays valid until that bar's entry is erased.
const HotbarExtraManager::Controls* HotbarExtraManager::ControlsOf(const HotbarPanelUI* bar) const {
  if (!bar) return nullptr;
  auto it = controls.find(bar->gameObject().InstanceId());
  return it == controls.end() ? nullptr : &it->second;
}

void HotbarExtraManager::RefreshVisuals() {
  auto setSprite = [](ui::Image* img, const std::shared_ptr<render::Sprite>& s) {
    if (img && img->sprite != s) img->sprite = s;
  };
  auto visit = [&](HotbarPanelUI* bar) {
    if (!bar) return;
    auto it = controls.find(bar->gameObject().InstanceId());
    if (it == controls.end()) return;
    setSprite(it->second.lockImage.Get(), bar->IsLocked ? lockClosed : lockOpen);
    if (ui::Button* round = it->second.roundButton.Get()) {
      setSprite(it->second.roundImage.Get(), configuring ? removeSprite : addSprite);
      // Inside the editor the button removes, so it needs an extra bar; outside it adds, so it
      // needs room. With one extra the total is 2, so adding is disabled and removing enabled.
      const bool interactable = configuring ? !extras.empty() : TotalHotbars() < MaxTotalHotbars;
      if (round->interactable != interactable) round->interactable = interactable;
    }
  };
  visit(original.Get());
  for (auto& e : extras) visit(e.Get());
}

void HotbarExtraManager::LateUpdate() {
  if (!original) {
    world().Destroy(&gameObject());
    return;
  }
  auto& d = world().Service<ExtraVisualsDirty>();
  if (d.dirty) {
    // Cleared before the refresh, so a mark set during it is kept for the next frame.
    d.dirty = false;
    RefreshVisuals();
  }
}

void HotbarExtraManager::OnDestroy() {
  // The subscribed callback captures `this`, so it is released here. Clearing the singleton lets
  // EnsureFor make a new manager for a later main bar.
  modeChanged_.Reset();
  world().ClearSingleton<HotbarExtraManager>(this);
}

}  // namespace tdw
