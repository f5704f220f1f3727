/*
 * Lets the player rearrange the HUD panels: an edit mode makes them draggable, and their positions
 * and orientations are kept in the preferences. Awake prepares each listed entry and then loads
 * its stored values, while RegisterRuntimePanel does the same for a panel added later.
 * StartConfiguring either moves a panel onto the edit canvas or shows a ghost standing in for it,
 * and StopConfiguring undoes this before positions are saved. The isConfiguring flag guards both
 * and also tells the other methods whether a panel may be away from its home parent. The raycast
 * filter at the end is independent of all this.
 */
#include "game/panels/hud/HudConfigManager.h"

#include <algorithm>
#include <cmath>

#include "game/data/LocalizationManager.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/combat/CombatInfoPanelUI.h"
#include "game/panels/common/DraggablePanel.h"
#include "game/panels/hud/HudPanelRotation.h"
#include "game/shell/MobileControls.h"
#include "render/Input.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransformUtility.h"
#include "ui/Shadow.h"
#include "ui/Text.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using ui::RectTransform;

namespace {

// A panel turns in one of two ways: by switching the layout group of its container, or by
// HudPanelRotation. Entries with neither get no toggle button and no stored orientation.
bool HasOrientation(const HudConfigManager::HudPanelEntry& e) {
  return e.layoutContainer.Assigned() || e.rotateOrientation;
}

// Accepts null, so callers can pass the result of a handle's Get() unchecked.
void SetShown(GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

std::string HudConfigManager::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

// Yields prefix + id + suffix, the suffix being "_x", "_y" or "_vertical". Renaming a panel id or
// a suffix therefore orphans what players have already stored.
std::string HudConfigManager::Key(std::string_view id, std::string_view suffix) {
  std::string k(PrefPrefix);
  k += id;
  k += suffix;
  return k;
}

// The handler gets true once the panels are ready to be dragged, and false once they are put back
// and, if requested, saved.
ViewSubscription HudConfigManager::SubscribeConfigModeChanged(engine::World& world,
                                                              std::function<void(const ConfigModeChangedEvent&)> handler) {
  return ViewEvent<ConfigModeChangedEvent>::Subscribe(world, std::move(handler));
}

// --- start-up ---

void HudConfigManager::Awake() {
  world().SetSingleton<HudConfigManager>(this);
  if (auto* b = configModeBlocker.Get()) SetShown(&b->gameObject(), false);
  if (auto* hint = configHintText.Get()) {
    hint->text = MobileControls::EnabledIn(world()) ? L("HUD_CONFIG_SAVE_HINT_MOBILE", "Kaydetmek için KAYDET'e dokunun")
                                                    : L("HUD_CONFIG_SAVE_HINT", "Kaydetmek için ENTER'a basın");
    SetShown(&hint->gameObject(), false);
  }
  // Setup has to come before loading: it records the scene position as the default, which
  // LoadPosition may then overwrite, and it creates the layout groups that LoadOrientation
  // switches.
  for (const auto& e : panels)
    if (e && e->panelRoot.Alive()) SetUpEntry(*e);
  for (const auto& e : panels)
    if (e && e->panelRoot.Alive()) LoadPosition(*e);
  for (const auto& e : panels)
    if (e && e->panelRoot.Alive()) LoadOrientation(*e);
}

void HudConfigManager::SetUpEntry(HudPanelEntry& e) {
  RectTransform* root = e.panelRoot.Get();
  e.defaultAnchoredPosition = root->anchoredPosition;
  // The drag handle is the one assigned in the scene, else one found on the root, else a new one.
  // It stays disabled outside edit mode, so panels can't be dragged during play.
  DraggablePanel* drag = e.dragHandle.Get();
  if (!drag) drag = root->GetComponent<DraggablePanel>();
  if (!drag) drag = root->gameObject().AddComponent<DraggablePanel>();
  drag->dragTarget = root;
  drag->SetEnabled(false);
  e.dragHandle = drag;
  // A layout container takes precedence: an entry that has one is never rotated as well, even if
  // its id is rotatable.
  e.rotateOrientation = !e.layoutContainer.Assigned() && HudPanelRotation::IsRotatable(e.id);
  MakeOrientationToggle(e);
  if (e.useGhostOverlay) MakeGhost(e);
}

void HudConfigManager::Start() { StartRoutine(ReturnOffScreenPanels()); }

void HudConfigManager::OnDestroy() { world().ClearSingleton<HudConfigManager>(this); }

engine::Routine HudConfigManager::ReturnOffScreenPanels() {
  // Gives the layout a few frames to settle and then forces a canvas update, so that the
  // off-screen test measures final sizes.
  for (int i = 0; i < 3; ++i) co_await engine::NextFrame();
  ui::Canvas::ForceUpdateCanvases(world());
  // If edit mode began during the wait, panels may sit on the edit canvas under the player's hand,
  // so none is moved.
  if (isConfiguring) co_return;
  for (const auto& e : std::vector(panels)) {
    RectTransform* root = e ? e->panelRoot.Get() : nullptr;
    if (root && IsOffScreen(root)) root->anchoredPosition = e->defaultAnchoredPosition;
  }
}

// True only if the panel lies wholly outside the root canvas; a partly visible one can still be
// grabbed and stays. With a canvas from x = -960 to 960, a panel whose right edge is at -961 is
// off screen, one at -960 is not. Without a canvas, or with an empty one, the answer is false, so
// nothing is reset on a meaningless measurement.
bool HudConfigManager::IsOffScreen(RectTransform* rt) {
  auto* canvas = rt ? rt->GetComponentInParent<ui::Canvas>() : nullptr;
  if (!canvas) return false;
  ui::Canvas* rootCanvas = canvas->rootCanvas();
  RectTransform* crt = rootCanvas ? RectTransform::Of(rootCanvas->Owner()) : nullptr;
  if (!crt) return false;
  const render::Rect area = crt->rect();
  if (area.width <= 0 || area.height <= 0) return false;
  rt->SyncChain();
  Vec3 corners[4];
  rt->GetWorldCorners(corners);
  // The corners are compared in the root canvas's local space, and the bounds start inverted so
  // that the first corner replaces them all.
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const Vec3& c : corners) {
    const Vec3 local = crt->transform().InverseTransformPoint(c);
    minX = std::min(minX, local.x);
    maxX = std::max(maxX, local.x);
    minY = std::min(minY, local.y);
    maxY = std::max(maxY, local.y);
  }
  return maxX < area.x || minX > area.x + area.width || maxY < area.y || minY > area.y + area.height;
}

// --- orientation ---

void HudConfigManager::MakeOrientationToggle(HudPanelEntry& e) {
  if (!HasOrientation(e)) return;
  // Both groups live on the same container and ApplyOrientation enables just one of them.
  // ToggleOrientation refuses to act unless both exist.
  if (RectTransform* c = e.layoutContainer.Get()) {
    auto* h = c->GetComponent<ui::HorizontalLayoutGroup>();
    if (!h) h = c->gameObject().AddComponent<ui::HorizontalLayoutGroup>();
    auto* v = c->GetComponent<ui::VerticalLayoutGroup>();
    if (!v) v = c->gameObject().AddComponent<ui::VerticalLayoutGroup>();
    e.hLayout = h;
    e.vLayout = v;
  }
  if (!orientationToggleIcon) orientationToggleIcon = render::PixelSprite::LoadPicture(OrientationTogglePath);
  RectTransform* root = e.panelRoot.Get();
  GameObject* go = ui::CreateUiObject(world(), e.id + "_OrientationToggle", &root->gameObject());
  auto* rt = RectTransform::Of(go);
  rt->anchorMin = rt->anchorMax = {0, 1};
  rt->pivot = {0, 1};
  rt->anchoredPosition = {2, -2};
  rt->sizeDelta = orientationButtonSize;
  auto* img = go->AddComponent<ui::Image>();
  img->sprite = orientationToggleIcon;
  img->preserveAspect = true;
  // Rotated panels use a smaller button, placed by HudPanelRotation; this replaces the corner size
  // set above.
  if (e.rotateOrientation) {
    rt->sizeDelta = {26, 13};
    HudPanelRotation::PlaceToggle(rt, e.isVertical);
  }
  auto* button = go->AddComponent<ui::Button>();
  button->targetGraphic = img;
  // The click holds a handle and a copy of the id, not the entry, and looks the entry up when it
  // fires. If the manager or the entry has gone by then, nothing happens.
  engine::Handle<HudConfigManager> self = this;
  button->onClick.AddListener([self, id = e.id] {
    if (auto* m = self.Get()) m->ToggleOrientation(id);
  });
  go->SetActive(false);
  e.orientationButtonInstance = go;
}

void HudConfigManager::LoadOrientation(HudPanelEntry& e) {
  if (!HasOrientation(e)) return;
  const std::string key = Key(e.id, "_vertical");
  auto& prefs = world().prefs();
  // A stored 1 means vertical and any other stored number horizontal; the entry's default counts
  // only when the key is absent.
  ApplyOrientation(e, prefs.HasKey(key) ? prefs.GetInt(key) == 1 : e.defaultVertical);
}

void HudConfigManager::ApplyOrientation(HudPanelEntry& e, bool vertical) {
  e.isVertical = vertical;
  if (e.rotateOrientation) {
    HudPanelRotation::Apply(e.panelRoot.Get(), vertical);
    return;
  }
  if (auto* v = e.vLayout.Get()) v->SetEnabled(vertical);
  if (auto* h = e.hLayout.Get()) h->SetEnabled(!vertical);
}

// Flips the orientation and writes it at once, so unlike a position it doesn't depend on how edit
// mode is left.
void HudConfigManager::ToggleOrientation(std::string_view id) {
  ClearSelection();
  auto e = FindEntry(id);
  if (!e) return;
  bool vertical;
  if (e->rotateOrientation) {
    vertical = !e->isVertical;
  } else {
    // For layout panels the enabled state of the vertical group is the truth, not isVertical.
    auto* v = e->vLayout.Get();
    if (!v || !e->hLayout.Alive()) return;
    vertical = !v->enabled();
  }
  ApplyOrientation(*e, vertical);
  world().prefs().SetInt(Key(e->id, "_vertical"), vertical ? 1 : 0);
  world().prefs().Save();
}

// --- ghosts ---

void HudConfigManager::MakeGhost(HudPanelEntry& e) {
  RectTransform* root = e.panelRoot.Get();
  ui::Canvas* canvas = configModeCanvas.Get();
  if (!root || !canvas) return;
  // Must run before the root's size is read for the ghost below.
  if (auto* slot = root->GetComponent<CombatInfoSlotUI>()) slot->Layout();
  GameObject* go = ui::CreateUiObject(world(), e.id + "_Ghost", canvas->Owner());
  auto* rt = RectTransform::Of(go);
  rt->anchorMin = root->anchorMin;
  rt->anchorMax = root->anchorMax;
  rt->pivot = root->pivot;
  rt->anchoredPosition = root->anchoredPosition;
  // A ghostSize of (0, 0) means "as large as the panel"; one non-zero component is enough to make
  // it an explicit size.
  const bool ownSize = e.ghostSize.x == 0 && e.ghostSize.y == 0;
  rt->sizeDelta = ownSize ? root->size() : e.ghostSize;
  auto* img = go->AddComponent<ui::Image>();
  GameObject* bg = ownSize ? root->gameObject().FindChild("Background") : nullptr;
  auto* bgImg = bg ? bg->GetComponent<ui::Image>() : nullptr;
  auto* bgRt = bg ? RectTransform::Of(bg) : nullptr;
  // The panel's own background is preferred, with its size, but only if it sits within one unit of
  // its anchored origin: an offset of (0.6, 0.6) has length 0.85 and passes, (1, 1) has 1.41 and
  // doesn't. Otherwise the ghost sprite is used, and failing that a faint white plate.
  if (bgImg && bgImg->sprite && bgRt && bgRt->anchoredPosition.Magnitude() <= 1) {
    img->sprite = bgImg->sprite;
    img->type = ui::ImageType::Simple;
    img->preserveAspect = false;
    rt->sizeDelta = bgRt->size();
    img->color = {1, 1, 1, 0.9f};
  } else if (e.ghostSprite) {
    img->sprite = e.ghostSprite;
    img->preserveAspect = true;
  } else {
    img->color = {1, 1, 1, 0.35f};
  }
  // The ghost must receive the pointer to be dragged, while its label ignores it so that it
  // doesn't cover the ghost.
  img->raycastTarget = true;
  GameObject* labelGo = ui::CreateUiObject(world(), "Label", go);
  RectTransform::Of(labelGo)->Stretch();
  auto* label = labelGo->AddComponent<ui::Text>();
  label->text = e.displayName;
  label->fontSize = 14;
  label->alignment = ui::TextAnchor::MiddleCenter;
  label->color = render::Color::White();
  label->raycastTarget = false;
  auto* drag = go->AddComponent<DraggablePanel>();
  drag->dragTarget = rt;
  drag->SetEnabled(false);
  go->SetActive(false);
  e.ghostRoot = rt;
  e.ghostDragHandle = drag;
}

// --- edit mode ---

void HudConfigManager::ClearSelection() { ui::EventSystem::Of(world()).SetSelectedGameObject(nullptr); }

// Remembers the parent and sibling index for StopConfiguring, then lifts the panel on top of the
// edit canvas. Call it once per editing session: a second call would record the edit canvas itself
// as the home.
void HudConfigManager::MoveOntoEditCanvas(HudPanelEntry& e) {
  RectTransform* root = e.panelRoot.Get();
  ui::Canvas* canvas = configModeCanvas.Get();
  if (!root || !canvas) return;
  e.originalParent = root->gameObject().parent();
  e.originalSiblingIndex = root->gameObject().GetSiblingIndex();
  root->SetParent(canvas->Owner(), true);
  root->gameObject().SetAsLastSibling();
}

void HudConfigManager::StartConfiguring() {
  ClearSelection();
  if (isConfiguring) return;
  isConfiguring = true;
  if (auto* b = configModeBlocker.Get()) SetShown(&b->gameObject(), true);
  const bool touch = MobileControls::EnabledIn(world());
  if (auto* hint = configHintText.Get()) {
    // Touch controls may have been turned on since Awake chose the text.
    if (touch) hint->text = L("HUD_CONFIG_SAVE_HINT_MOBILE", "Kaydetmek için KAYDET'e dokunun");
    SetShown(&hint->gameObject(), true);
  }
  ShowMobileSaveButton(true);
  // Runs over a copy of the list, so that a panel registered or removed meanwhile can't invalidate
  // the loop.
  for (const auto& e : std::vector(panels)) {
    if (!e || !e->panelRoot.Alive()) continue;
    if (e->useGhostOverlay && e->ghostRoot.Alive()) {
      RectTransform* g = e->ghostRoot.Get();
      // The ghost was built before the stored position was loaded, and the panel may have moved
      // since, so it is aligned anew each time.
      g->anchoredPosition = e->panelRoot->anchoredPosition;
      SetShown(&g->gameObject(), true);
      g->gameObject().SetAsLastSibling();
      if (auto* d = e->ghostDragHandle.Get()) d->SetEnabled(true);
      SetShown(e->orientationButtonInstance.Get(), true);
    } else {
      if (auto* d = e->dragHandle.Get()) d->SetEnabled(true);
      SetShown(e->orientationButtonInstance.Get(), true);
      MoveOntoEditCanvas(*e);
    }
  }
  ViewEvent<ConfigModeChangedEvent>::Raise(world(), {true});
}

// Restores the panels and leaves edit mode; a second call does nothing. The save flag only decides
// whether positions are written: without it, panels still keep the places they were dragged to
// until they are next loaded.
void HudConfigManager::StopConfiguring(bool save) {
  if (!isConfiguring) return;
  isConfiguring = false;
  ClearSelection();
  if (auto* b = configModeBlocker.Get()) SetShown(&b->gameObject(), false);
  if (auto* hint = configHintText.Get()) SetShown(&hint->gameObject(), false);
  ShowMobileSaveButton(false);
  for (const auto& e : std::vector(panels)) {
    RectTransform* root = e ? e->panelRoot.Get() : nullptr;
    if (!root) continue;
    if (e->useGhostOverlay && e->ghostRoot.Alive()) {
      RectTransform* g = e->ghostRoot.Get();
      // The real panel stayed in place during editing and takes over the ghost's position only
      // now.
      root->anchoredPosition = g->anchoredPosition;
      if (auto* d = e->ghostDragHandle.Get()) d->SetEnabled(false);
      SetShown(&g->gameObject(), false);
      SetShown(e->orientationButtonInstance.Get(), false);
    } else {
      if (auto* d = e->dragHandle.Get()) d->SetEnabled(false);
      SetShown(e->orientationButtonInstance.Get(), false);
      if (GameObject* parent = e->originalParent.Get()) {
        root->SetParent(parent, true);
        root->gameObject().SetSiblingIndex(e->originalSiblingIndex);
      }
      e->originalParent.Reset();
    }
  }
  // Has to follow the loop: anchored positions are relative to the parent, and ghosted panels have
  // only just received theirs.
  if (save) SaveAllPositions();
  ViewEvent<ConfigModeChangedEvent>::Raise(world(), {false});
}

void HudConfigManager::SaveAndExitConfiguring() {
  if (isConfiguring) StopConfiguring(true);
}

void HudConfigManager::Update() {
  if (!isConfiguring) return;
  const render::Input& in = render::Input::Of(world());
  if (in.GetKeyDown(render::Key::Return) || in.GetKeyDown(render::Key::KeypadEnter)) StopConfiguring(true);
}

// Shows or hides the touch replacement for the Enter key. The button is built on first use and
// then reused; without touch controls it is kept hidden.
void HudConfigManager::ShowMobileSaveButton(bool show) {
  if (!MobileControls::EnabledIn(world())) {
    SetShown(mobileSaveButton.Get(), false);
    return;
  }
  if (!show) {
    SetShown(mobileSaveButton.Get(), false);
    return;
  }
  if (!mobileSaveButton.Alive()) {
    ui::Text* hint = configHintText.Get();
    GameObject* parent = hint ? &hint->gameObject() : (configModeCanvas.Alive() ? configModeCanvas->Owner() : nullptr);
    if (!parent) return;
    // All measures derive from the height a. A hint font of 30 gives a = 72, a width of 259.2 and
    // a label size of 32.4; a font of 20 would give 48 and is raised to 56.
    const float a = hint ? std::max(hint->fontSize * 2.4f, 56.0f) : 64.0f;
    GameObject* go = ui::CreateUiObject(world(), "MobileSaveButton", parent);
    go->layer = parent->layer;
    auto* rt = RectTransform::Of(go);
    // Under a hint the button hangs from its bottom edge; without one it hangs from the top edge
    // of the edit canvas.
    rt->anchorMin = rt->anchorMax = hint ? Vec2{0.5f, 0} : Vec2{0.5f, 1};
    rt->pivot = {0.5f, 1};
    rt->anchoredPosition = hint ? Vec2{0, -0.35f * a} : Vec2{0, -a};
    rt->sizeDelta = {3.6f * a, a};
    auto* bg = go->AddComponent<ui::Image>();
    bg->color = {0.16f, 0.11f, 0.06f, 0.95f};
    auto* outline = go->AddComponent<ui::Outline>();
    outline->effectColor = {0.85f, 0.65f, 0.25f, 1};
    outline->effectDistance = {2, -2};
    auto* button = go->AddComponent<ui::Button>();
    button->targetGraphic = bg;
    engine::Handle<HudConfigManager> self = this;
    button->onClick.AddListener([self] {
      if (auto* m = self.Get()) m->SaveAndExitConfiguring();
    });
    GameObject* labelGo = ui::CreateUiObject(world(), "Label", go);
    labelGo->layer = parent->layer;
    RectTransform::Of(labelGo)->Stretch();
    auto* label = labelGo->AddComponent<ui::Text>();
    label->text = L("HUD_CONFIG_SAVE_BUTTON", "KAYDET");
    if (hint) label->font = hint->font;
    label->fontSize = 0.45f * a;
    label->fontStyle = ui::FontStyle::Bold;
    label->alignment = ui::TextAnchor::MiddleCenter;
    label->color = {1, 0.85f, 0.5f, 1};
    label->raycastTarget = false;
    mobileSaveButton = go;
  }
  SetShown(mobileSaveButton.Get(), true);
}

// --- positions ---

void HudConfigManager::SaveAllPositions() {
  auto& prefs = world().prefs();
  for (const auto& e : panels) {
    RectTransform* root = e ? e->panelRoot.Get() : nullptr;
    // An entry whose panel is gone keeps the values stored earlier.
    if (!root) continue;
    prefs.SetFloat(Key(e->id, "_x"), root->anchoredPosition.x);
    prefs.SetFloat(Key(e->id, "_y"), root->anchoredPosition.y);
  }
  prefs.Save();
}

void HudConfigManager::LoadPosition(HudPanelEntry& e) {
  RectTransform* root = e.panelRoot.Get();
  auto& prefs = world().prefs();
  const std::string kx = Key(e.id, "_x"), ky = Key(e.id, "_y");
  // Both coordinates must be stored; with only one, the panel stays where it is rather than mixing
  // a saved and a default value.
  if (!root || !prefs.HasKey(kx) || !prefs.HasKey(ky)) return;
  root->anchoredPosition = {prefs.GetFloat(kx), prefs.GetFloat(ky)};
}

void HudConfigManager::ResetOne(std::string_view id) {
  auto e = FindEntry(id);
  RectTransform* root = e ? e->panelRoot.Get() : nullptr;
  if (!root) return;
  root->anchoredPosition = e->defaultAnchoredPosition;
  // The ghost has to move too, or StopConfiguring would copy its old position back onto the panel.
  if (auto* g = e->ghostRoot.Get()) g->anchoredPosition = e->defaultAnchoredPosition;
  auto& prefs = world().prefs();
  prefs.DeleteKey(Key(e->id, "_x"));
  prefs.DeleteKey(Key(e->id, "_y"));
  if (HasOrientation(*e)) {
    ApplyOrientation(*e, e->defaultVertical);
    // With the key removed, the next load falls back to the default orientation as well.
    prefs.DeleteKey(Key(e->id, "_vertical"));
  }
  prefs.Save();
}

void HudConfigManager::ResetAll() {
  // The copy keeps the entries, and thus the ids passed on by view, alive throughout the loop.
  for (const auto& e : std::vector(panels))
    if (e) ResetOne(e->id);
}

std::shared_ptr<HudConfigManager::HudPanelEntry> HudConfigManager::FindEntry(std::string_view id) const {
  for (const auto& e : panels)
    if (e && e->id == id) return e;
  return nullptr;
}

// --- run-time panels ---

std::shared_ptr<HudConfigManager::HudPanelEntry> HudConfigManager::RegisterRuntimePanel(const std::string& id,
                                                                                        const std::string& displayName,
                                                                                        RectTransform* root,
                                                                                        Vec2 defaultPos) {
  // A known id returns its existing entry unchanged, still with its old root. A null root with an
  // unknown id returns null.
  auto existing = FindEntry(id);
  if (!root || existing) return existing;
  auto e = std::make_shared<HudPanelEntry>();
  e->id = id;
  e->displayName = displayName;
  e->panelRoot = root;
  e->defaultAnchoredPosition = defaultPos;
  root->anchoredPosition = defaultPos;
  DraggablePanel* drag = root->GetComponent<DraggablePanel>();
  if (!drag) drag = root->gameObject().AddComponent<DraggablePanel>();
  drag->dragTarget = root;
  drag->SetEnabled(false);
  e->dragHandle = drag;
  e->rotateOrientation = HudPanelRotation::IsRotatable(id);
  MakeOrientationToggle(*e);
  panels.push_back(e);
  LoadOrientation(*e);
  if (isConfiguring) SetShown(e->orientationButtonInstance.Get(), true);
  // The stored position belongs to the home parent, so it is applied before a running edit mode
  // moves the panel to the edit canvas.
  LoadPosition(*e);
  if (isConfiguring) {
    drag->SetEnabled(true);
    MoveOntoEditCanvas(*e);
  }
  return e;
}

// Also forgets the stored values, so registering the same id again starts from the default
// position and orientation.
void HudConfigManager::UnregisterRuntimePanel(std::string_view id) {
  std::erase_if(panels, [&](const auto& e) { return e && e->id == id; });
  auto& prefs = world().prefs();
  prefs.DeleteKey(Key(id, "_x"));
  prefs.DeleteKey(Key(id, "_y"));
  prefs.DeleteKey(Key(id, "_vertical"));
  prefs.Save();
}

// Tells where a panel really belongs, even while edit mode has it on the edit canvas. Ghosted
// panels never leave their parent, so for them the current parent is already the answer.
GameObject* HudConfigManager::GetHomeParent(RectTransform* root) const {
  if (!root) return nullptr;
  GameObject* current = root->gameObject().parent();
  if (!isConfiguring) return current;
  const ui::Canvas* canvas = configModeCanvas.Get();
  for (const auto& e : panels)
    if (e && e->panelRoot.Get() == root && canvas && current == canvas->Owner())
      if (GameObject* home = e->originalParent.Get()) return home;
  return current;
}

// False also for a null root or a panel that isn't registered.
bool HudConfigManager::IsPanelVertical(RectTransform* root) const {
  for (const auto& e : panels)
    if (e && root && e->panelRoot.Get() == root) return e->isVertical;
  return false;
}

// --- click-through of transparent pixels ---

void AlphaMaskRaycastFilter::Awake() {
  image_ = GetComponent<ui::Image>();
  rect_ = RectTransform::Of(Owner());
}

// Accepts a hit only where the picture is opaque enough. With no image, sprite or texture, or with
// an empty rectangle, nothing is hit.
bool AlphaMaskRaycastFilter::IsRaycastLocationValid(Vec2 screenPoint, render::Camera* eventCamera) {
  if (!image_.Alive()) image_ = GetComponent<ui::Image>();
  if (!rect_.Alive()) rect_ = RectTransform::Of(Owner());
  ui::Image* img = image_.Get();
  RectTransform* rt = rect_.Get();
  if (!img || !rt || !img->sprite || !img->sprite->texture()) return false;
  auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, eventCamera);
  if (!local) return false;
  const render::Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return false;
  // Turns the local point into a 0..1 fraction of the rectangle: with r.x = -50 and a width of
  // 100, a local x of 25 gives u = 0.75.
  const float u = (local->x - r.x) / r.width;
  const float v = (local->y - r.y) / r.height;
  if (u < 0 || u > 1 || v < 0 || v > 1) return false;
  const render::Texture& tex = *img->sprite->texture();
  const render::Rect s = img->sprite->rect();
  // The fraction is mapped into the sprite's part of the texture: a part starting at 64 and 32
  // wide gives pixel 80 for u = 0.5. At u = 1 it gives 96, one past the end of a 96-pixel texture,
  // hence the clamp to 95. The inner max keeps the upper bound from falling below 0, which
  // std::clamp doesn't allow.
  const int x = std::clamp(static_cast<int>(std::floor(s.x + u * s.width)), 0, std::max(0, tex.width() - 1));
  const int y = std::clamp(static_cast<int>(std::floor(s.y + v * s.height)), 0, std::max(0, tex.height() - 1));
  return tex.GetPixel(x, y).a >= alphaThreshold;
}

}  // namespace tdw
