/*
 * Runs a hotbar: slots that hold an item, ammo, harpoon or buff item, show its amount and
 * cooldown, and use it on a click or key press. Start prepares the slots, then restores the saved
 * assignments; Update finds the local player's components, reads the hotkeys and refreshes the
 * slots. A slot decides nothing about use itself: Activate passes its type and id to the owning
 * panel, which calls the matching player component. Assignments arrive from HotbarDragSource rows
 * dropped on a slot and are written to the preferences at once. Rows and slots share one drag
 * ghost per world.
 */
#include "game/panels/hud/HotbarPanelUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/ServerGuard.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/common/DedicatedServer.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/panels/common/CooldownLabel.h"
#include "game/panels/hud/HotbarExtraManager.h"
#include "game/panels/hud/HudPanelRotation.h"
#include "game/panels/common/IconAutoFit.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/shell/InputBlocker.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using ui::RectTransform;

namespace {

// The drag state of one client world: whether a bag row is being dragged and the ghost.
struct HotbarDragState {
  // Set by HotbarDragSource alone. Dragging a slot off the bar shows the same ghost but leaves
  // this false, so IsDragging means a row is being dragged.
  bool dragging = false;
  engine::Handle<GameObject> ghost;
  engine::Handle<ui::Image> ghostImage;
  engine::Handle<ui::Canvas> canvas;
};

// Climbs the parents because a pointer hit usually lands on a slot's child, such as its icon, and
// not on the slot itself.
HotbarSlot* SlotOf(GameObject* go) {
  for (GameObject* g = go; g; g = g->parent())
    if (auto* s = g->GetComponent<HotbarSlot>()) return s;
  return nullptr;
}

// Brings an angle into -180 to 180, so a small turn looks small in either direction: 350 becomes
// -10 and -270 becomes 90.
float NormalisedAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}

}  // namespace

// --- HotbarSlot ---

std::string HotbarSlot::FormatAmount(int32_t amount) {
  // From a million up the count is shown as endless and not as digits.
  if (amount >= 1000000) return "∞";
  const bool negative = amount < 0;
  // Widened to 64 bits before negating, because the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  std::string digits = std::to_string(negative ? -static_cast<int64_t>(amount) : static_cast<int64_t>(amount));
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // Puts a dot wherever a multiple of three digits remains. For 12345, n is 5 and the dot falls
    // at i = 2, giving "12.345"; the i > 0 test keeps 123456 from starting with one.
    if (i > 0 && (n - i) % 3 == 0) out += '.';
    out += digits[static_cast<size_t>(i)];
  }
  return negative ? "-" + out : out;
}

// Leaves the slot empty, so it has to run before the saved assignments are loaded. Labels count
// from 1: index 0 shows "1".
void HotbarSlot::InitSlot(HotbarPanelUI* owner, int index) {
  owner_ = owner;
  index_ = index;
  if (auto* k = keyLabelText.Get()) k->text = std::to_string(index + 1);
  EnsureKeyBadge();
  SetEmpty();
}

// Moves the key label into a small badge picture at the slot's top right corner. It does nothing
// when there is no label, when the picture cannot be loaded, or when the label already sits in a
// badge, as it does in a bar copied from a finished one.
void HotbarSlot::EnsureKeyBadge() {
  ui::Text* label = keyLabelText.Get();
  if (!label) return;
  GameObject* labelGo = &label->gameObject();
  if (labelGo->parent() && labelGo->parent()->name() == KeyBadgeName) return;
  auto picture = render::PixelSprite::LoadPicture(KeyBadgePicture);
  if (!picture) return;
  // The badge takes over the label's place among the slot's children, and so its drawing order. A
  // label that is not a direct child gives -1, and the badge stays where it was created.
  const int sibling = labelGo->parent() == &gameObject() ? labelGo->GetSiblingIndex() : -1;
  GameObject* badge = ui::CreateUiObject(world(), KeyBadgeName, &gameObject());
  badge->layer = gameObject().layer;
  if (sibling >= 0) badge->SetSiblingIndex(sibling);
  auto* brt = RectTransform::Of(badge);
  brt->pivot = brt->anchorMin = brt->anchorMax = {1, 1};
  brt->sizeDelta = {KeyBadgeSize, KeyBadgeSize};
  auto* img = badge->AddComponent<ui::Image>();
  img->sprite = std::move(picture);
  img->raycastTarget = false;
  // The label's rotation memory would put it back where it stood before.
  if (auto* memory = GetComponent<HudRotationMemory>()) memory->Forget(RectTransform::Of(labelGo));
  auto* lrt = RectTransform::Of(labelGo);
  lrt->SetParent(badge, false);
  // Stretches the label over the whole badge, inset by 1.5 on the left and 1 at the bottom, and
  // drops the rotation it had in its old place.
  lrt->anchorMin = {0, 0};
  lrt->anchorMax = {1, 1};
  lrt->pivot = {0.5f, 0.5f};
  lrt->SetOffsetMin({1.5f, 1});
  lrt->SetOffsetMax({0, 0});
  lrt->transform().localEulerAngles.z = 0;
  label->alignment = ui::TextAnchor::MiddleCenter;
  label->enableWordWrapping = false;
  // A slot turned by more than one degree counts as vertical. Normalising first matters here:
  // 359.5 becomes -0.5 and is still upright, while 270 becomes -90 and is vertical.
  PlaceKeyBadge(std::abs(NormalisedAngle(transform().localEulerAngles.z)) > 1.0f);
}

// In a slot turned on its side the local x axis runs along the screen's vertical, so the same
// offset goes to x in place of y.
void HotbarSlot::PlaceKeyBadge(bool vertical) {
  GameObject* badge = gameObject().FindChild(KeyBadgeName);
  auto* rt = badge ? RectTransform::Of(badge) : nullptr;
  if (!rt) return;
  rt->pivot = rt->anchorMin = rt->anchorMax = {1, 1};
  rt->sizeDelta = {KeyBadgeSize, KeyBadgeSize};
  rt->anchoredPosition = vertical ? Vec2{KeyBadgeCellTopOffset, 0} : Vec2{0, KeyBadgeCellTopOffset};
}

// Resets the slot's state and looks but leaves the preferences alone; ClearSlot is the one that
// also deletes the saved assignment.
void HotbarSlot::SetEmpty() {
  assignedType = ActionType::None;
  assignedId.clear();
  if (auto* i = icon.Get()) {
    i->sprite = nullptr;
    i->SetEnabled(false);
    i->transform().localScale = {1, 1, 1};
  }
  if (auto* c = countText.Get()) c->text.clear();
  // Forgotten together with the text. A remembered 5 would make a later count of 5 look already
  // shown and leave the text blank.
  lastShownAmount = NothingShown;
  if (auto* b = background.Get()) b->color = emptyColor;
  SetCooldown(0, 0);
}

// Serves both a drop and the loading of saved slots, so loading writes the same values back. An
// empty id is ignored; otherwise the previous assignment is replaced without a swap.
void HotbarSlot::AssignFromDrag(ActionType type, const std::string& id, std::shared_ptr<render::Sprite> sprite) {
  if (id.empty()) return;
  assignedType = type;
  assignedId = id;
  if (auto* i = icon.Get()) {
    IconAutoFit::ApplyNormalized(i, sprite);
    // With no picture the image is switched off, but the assignment stands and can still be used.
    i->SetEnabled(i->sprite != nullptr);
  }
  if (auto* b = background.Get()) b->color = filledColor;
  if (auto* o = owner_.Get()) o->SaveSlotAssignment(index_, type, id);
  lastShownAmount = NothingShown;
  RefreshCount();
  SetCooldown(0, 0);
}

void HotbarSlot::Activate() {
  if (assignedType == ActionType::None) return;
  if (auto* o = owner_.Get()) o->ActivateSlot(assignedType, assignedId);
}

// An already empty slot returns early, which avoids a needless write to the preferences.
void HotbarSlot::ClearSlot() {
  if (assignedType == ActionType::None) return;
  SetEmpty();
  if (auto* o = owner_.Get()) o->ClearSlotAssignment(index_);
}

// Called each frame by the panel, so the text is rewritten only when the amount changes. At an
// amount below 1 the slot takes the empty colour but keeps its assignment, and it fills again when
// the player gets more.
void HotbarSlot::RefreshCount() {
  HotbarPanelUI* o = owner_.Get();
  if (!o || !HasAssignment()) return;
  const int32_t amount = o->GetAmountFor(assignedType, assignedId);
  ui::Text* c = countText.Get();
  if (amount != lastShownAmount || !c) {
    if (c) c->text = FormatAmount(amount);
    lastShownAmount = amount;
  }
  if (auto* b = background.Get()) b->color = amount < 1 ? emptyColor : filledColor;
}

// The fraction drives the overlay and the seconds drive the label; a fraction of 0 hides the
// overlay.
void HotbarSlot::SetCooldown(float fraction, float remainingSeconds) {
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  if (auto* cd = cooldownImage.Get()) {
    cd->fillAmount = f;
    cd->SetEnabled(f > 0);
  }
  // The label is made at the first cooldown, so slots that never have one carry no extra object.
  // Its size follows the slot with a floor of 22: a height of 60 gives 27, while 40 would give 18
  // and is raised to 22.
  if (f > 0 && !cooldownText.Get()) {
    auto* rt = RectTransform::Of(&gameObject());
    const float height = rt ? rt->rect().height : 0;
    cooldownText = CooldownLabel::Create(rt, countText.Get(), std::max(22.0f, height * 0.45f));
  }
  if (auto* t = cooldownText.Get()) CooldownLabel::Set(t, remainingSeconds, f > 0);
}

void HotbarSlot::OnPointerClick(ui::PointerEventData&) { Activate(); }

void HotbarSlot::OnBeginDrag(ui::PointerEventData& e) {
  // Cleared first, so a drag refused here, on an empty slot or a locked bar, is also ignored by
  // OnDrag and OnEndDrag.
  draggingOut = false;
  HotbarPanelUI* o = owner_.Get();
  if (!HasAssignment() || (o && o->IsLocked)) return;
  draggingOut = true;
  ui::Image* i = icon.Get();
  HotbarDragSource::ShowGhost(&gameObject(), i ? i->sprite : nullptr, e.position);
}

void HotbarSlot::OnDrag(ui::PointerEventData& e) {
  if (draggingOut && HasAssignment()) HotbarDragSource::MoveGhost(world(), e.position);
}

void HotbarSlot::OnEndDrag(ui::PointerEventData& e) {
  if (!draggingOut) return;
  draggingOut = false;
  HotbarDragSource::HideGhost(world());
  // The slot may have been emptied while the drag was under way.
  if (!HasAssignment()) return;
  // Dropped on any slot (this one included): no move and no swap. Off the bar: emptied.
  if (HotbarDragSource::SlotUnder(world(), e.position)) return;
  ClearSlot();
}

// --- HotbarDragSource ---

void HotbarDragSource::Configure(HotbarSlot::ActionType type, const std::string& id,
                                 std::shared_ptr<render::Sprite> sprite) {
  actionType = type;
  actionId = id;
  iconSprite = std::move(sprite);
  // An empty id turns dragging off for this row, and the drag handlers check this flag.
  configured = !id.empty();
}

bool HotbarDragSource::IsDragging(engine::World& world) {
  auto* s = world.FindService<HotbarDragState>();
  return s && s->dragging;
}

// Shows the picture under the pointer, building the ghost on first use and reusing it afterwards.
// The ghost starts inactive and becomes visible only after its picture is set.
void HotbarDragSource::ShowGhost(GameObject* reference, std::shared_ptr<render::Sprite> picture, Vec2 screenPos) {
  if (!reference) return;
  engine::World& w = reference->world();
  auto& s = w.Service<HotbarDragState>();
  if (!s.ghost) {
    ui::Canvas* canvas = nullptr;
    // The loop runs on to the root without stopping, so the outermost canvas wins and the ghost is
    // not confined to a nested one.
    for (GameObject* g = reference; g; g = g->parent())
      if (auto* c = g->GetComponent<ui::Canvas>()) canvas = c;
    if (!canvas) return;
    s.canvas = canvas;
    GameObject* ghost = ui::CreateUiObject(w, GhostName, &canvas->gameObject());
    auto* group = ghost->AddComponent<ui::CanvasGroup>();
    group->alpha = GhostAlpha;
    // The ghost sits right under the pointer, so it must not take raycasts meant for the slots
    // beneath it.
    group->blocksRaycasts = false;
    group->interactable = false;
    auto* rt = RectTransform::Of(ghost);
    // Anchored to the canvas's bottom left corner, so that MoveGhost can use the scaled screen
    // position directly as the anchored position.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->sizeDelta = {GhostSize, GhostSize};
    auto* img = ghost->AddComponent<ui::Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    s.ghost = ghost;
    s.ghostImage = img;
    ghost->SetActive(false);
  }
  if (auto* img = s.ghostImage.Get()) {
    img->sprite = std::move(picture);
    img->SetEnabled(img->sprite != nullptr);
  }
  // Other children may have been added to the canvas since the last drag, so the ghost is brought
  // to the front each time.
  s.ghost->SetAsLastSibling();
  s.ghost->SetActive(true);
  MoveGhost(w, screenPos);
}

void HotbarDragSource::MoveGhost(engine::World& world, Vec2 screenPos) {
  auto* s = world.FindService<HotbarDragState>();
  if (!s || !s->ghost) return;
  auto* rt = RectTransform::Of(s->ghost.Get());
  auto* canvasRt = s->canvas ? RectTransform::Of(&s->canvas->gameObject()) : nullptr;
  if (!rt || !canvasRt) return;
  // Screen pixels to the canvas's units (the canvas may be scaled).
  const float scale = s->canvas->scaleFactor() > 0 ? s->canvas->scaleFactor() : 1.0f;
  // At a scale of 2 the screen point (400, 300) becomes (200, 150). A scale of zero or less is
  // treated as 1, which avoids dividing by zero.
  rt->anchoredPosition = {screenPos.x / scale, screenPos.y / scale};
}

// Only deactivates the ghost; the object stays for the next drag.
void HotbarDragSource::HideGhost(engine::World& world) {
  auto* s = world.FindService<HotbarDragState>();
  if (s && s->ghost) s->ghost->SetActive(false);
}

// Goes through the hits in the order the raycast returns them and takes the first that belongs to
// a slot, so objects that are not part of a slot do not block a drop.
HotbarSlot* HotbarDragSource::SlotUnder(engine::World& world, Vec2 screenPos) {
  for (const ui::RaycastResult& hit : ui::EventSystem::Of(world).RaycastAll(screenPos))
    if (HotbarSlot* slot = SlotOf(hit.gameObject.Get())) return slot;
  return nullptr;
}

void HotbarDragSource::OnBeginDrag(ui::PointerEventData& e) {
  dragging_ = false;
  if (!configured) return;
  dragging_ = true;
  // The flag is shared by the whole world and has to be cleared in OnEndDrag.
  world().Service<HotbarDragState>().dragging = true;
  auto* button = GetComponent<ui::Button>();
  button_ = button;
  if (button) {
    // Remembered so that a row that was already disabled is not enabled when the drag ends.
    wasInteractable_ = button->interactable;
    button->interactable = false;  // the drag must not also click the row
  }
  ShowGhost(&gameObject(), iconSprite, e.position);
}

void HotbarDragSource::OnDrag(ui::PointerEventData& e) {
  if (dragging_) MoveGhost(world(), e.position);
}

void HotbarDragSource::OnEndDrag(ui::PointerEventData& e) {
  if (!dragging_) return;
  // The flag, ghost and button are put back before the configured check, so a row whose id was
  // emptied during the drag still leaves nothing behind.
  dragging_ = false;
  world().Service<HotbarDragState>().dragging = false;
  HideGhost(world());
  // The button may have been destroyed since the drag began, or the row may have none; both give
  // null here.
  if (auto* button = dynamic_cast<ui::Button*>(button_.Get())) button->interactable = wasInteractable_;
  if (!configured) return;
  // A lock only keeps slots from being dragged out, never a drop onto them.
  if (HotbarSlot* slot = SlotUnder(world(), e.position)) slot->AssignFromDrag(actionType, actionId, iconSprite);
}

// --- HotbarPanelUI ---

render::Key HotbarPanelUI::BoundKey(std::string_view actionId, render::Key defaultKey) {
  return SettingsControlsUI::GetSavedKey(actionId, defaultKey);
}

// Joins the bar's prefix, the slot index counted from 0 and the suffix. For an extra bar whose
// prefix ends in "2_", the first slot's type is stored under a key ending in "2_0_Type".
std::string HotbarPanelUI::SlotKey(int index, std::string_view suffix) const {
  return slotPrefPrefix + std::to_string(index) + std::string(suffix);
}

void HotbarPanelUI::Create() {
  // An extra bar is created by the manager and later reaches this again through Start. Running
  // twice would empty its slots.
  if (created_) return;
  created_ = true;
  if (!isExtraPanel) {
    // The missing slots are added before the loop below, which gives each slot its owner and
    // index.
    EnsureNineSlots();
    ApplyToggleSprite();
  }
  for (size_t i = 0; i < slots.size(); ++i)
    if (HotbarSlot* s = slots[i].Get()) s->InitSlot(this, static_cast<int>(i));
}

// The order matters: Create empties the slots, so it comes before loading, and the prefix and lock
// key must already be set. The manager is requested last, by the main bar only and not on a
// dedicated server; it copies this bar if an extra one was stored.
void HotbarPanelUI::Start() {
  Create();
  IsLocked = world().prefs().GetInt(LockPrefKey(), 0) == 1;
  HotbarExtraManager::MarkDirty(world());
  LoadSavedAssignments();
  if (!isExtraPanel && !DedicatedServer::ActiveIn(world())) HotbarExtraManager::EnsureFor(this);
}

// Extends a shorter bar to nine slots by copying its last one, and widens the background to fit.
// Leaves the bar alone if it has no slots, already has enough, or its last slot handle is empty.
void HotbarPanelUI::EnsureNineSlots() {
  if (slots.empty() || slots.size() >= static_cast<size_t>(SlotCount) || !slots.back()) return;
  auto* rt = RectTransform::Of(&gameObject());
  if (!rt) return;
  // Canvas units per pixel of the background picture, taken from the bar's height. If the bar is
  // twice as high as the picture, u is 2, and the width and cell positions double with it.
  const float u = rt->sizeDelta.y / NineBgHeightPx;
  const float oldWidth = rt->sizeDelta.x;
  if (auto* img = GetComponent<ui::Image>())
    if (auto pic = render::PixelSprite::LoadPicture(NineBgPath)) img->sprite = std::move(pic);
  rt->sizeDelta.x = u * NineBgPixels;
  while (slots.size() < static_cast<size_t>(SlotCount)) {
    HotbarSlot* last = slots.back().Get();
    GameObject* lastGo = &last->gameObject();
    // With eight slots present the new one is "HotBar9". It goes right after its source among the
    // children and becomes the source of the next copy.
    const std::string name = "HotBar" + std::to_string(slots.size() + 1);
    GameObject* copy = UiCopy::Copy(lastGo, lastGo->parent(), name);
    copy->SetSiblingIndex(lastGo->GetSiblingIndex() + 1);
    auto* slot = copy->AddComponent<HotbarSlot>();
    // The same parts, found in the copy under their names.
    auto find = [&](auto& handle, auto& out) {
      using T = std::remove_pointer_t<decltype(handle.Get())>;
      auto* part = handle.Get();
      if (!part) return;
      // A part on the slot object itself is looked up on the copy's own object, since FindChild
      // searches below it.
      GameObject* g = &part->gameObject() == lastGo ? copy : copy->FindChild(part->gameObject().name());
      if (g) out = g->template GetComponent<T>();
    };
    find(last->icon, slot->icon);
    find(last->background, slot->background);
    find(last->cooldownImage, slot->cooldownImage);
    find(last->countText, slot->countText);
    find(last->keyLabelText, slot->keyLabelText);
    slot->emptyColor = last->emptyColor;
    slot->filledColor = last->filledColor;
    slots.push_back(slot);
  }
  // The old slots move too, because their spacing belonged to the previous background.
  for (size_t i = 0; i < slots.size(); ++i)
    if (auto* srt = slots[i] ? RectTransform::Of(&slots[i]->gameObject()) : nullptr)
      srt->anchoredPosition.x = NineCellX(static_cast<int>(i), u);
  // Moves the slider left by half the added width: growing from 400 to 460 shifts it by -30. For a
  // child anchored at the bar's middle this keeps its distance from the left edge.
  if (GameObject* slider = gameObject().FindChild(SliderName))
    if (auto* srt = RectTransform::Of(slider)) srt->anchoredPosition.x += -0.5f * (rt->sizeDelta.x - oldWidth);
}

void HotbarPanelUI::ApplyToggleSprite() {
  GameObject* slider = gameObject().FindChild(SliderName);
  auto* rt = slider ? RectTransform::Of(slider) : nullptr;
  auto* img = slider ? slider->GetComponent<ui::Image>() : nullptr;
  if (!rt || !img) return;
  // The sprite's name shows that the picture is already in place, so a second call does not shift
  // the slider again.
  if (img->sprite && img->sprite->name == ToggleSpritePath) return;
  auto pic = render::PixelSprite::LoadPicture(ToggleSpritePath);
  if (!pic || pic->rect().height <= 0) return;
  img->sprite = std::move(pic);
  img->type = ui::ImageType::Simple;
  img->preserveAspect = false;
  const render::Rect r = img->sprite->rect();
  const float oldWidth = rt->sizeDelta.x;
  // Keeps the height and takes the width from the picture's proportions: a height of 40 with a 30
  // by 60 picture gives 20. The check above rules out a division by zero height.
  const float newWidth = rt->sizeDelta.y * r.width / r.height;
  rt->sizeDelta.x = newWidth;
  // Holds the right edge still while the width changes. With a pivot of 0.5 and a width going from
  // 30 to 20, x grows by 15 - 10 = 5.
  rt->anchoredPosition.x += oldWidth * (1 - rt->pivot.x) - newWidth * (1 - rt->pivot.x);
}

// Restores a slot only if both of its keys exist, its type is not 0 and its id is not empty; other
// slots stay empty as Create left them.
void HotbarPanelUI::LoadSavedAssignments() {
  auto& prefs = world().prefs();
  for (size_t i = 0; i < slots.size(); ++i) {
    HotbarSlot* s = slots[i].Get();
    if (!s) continue;
    const int idx = static_cast<int>(i);
    const std::string typeKey = SlotKey(idx, "_Type"), idKey = SlotKey(idx, "_Id");
    if (!prefs.HasKey(typeKey) || !prefs.HasKey(idKey)) continue;
    const int type = prefs.GetInt(typeKey, 0);
    const std::string id = prefs.GetString(idKey);
    if (type == 0 || id.empty()) continue;
    const auto t = static_cast<HotbarSlot::ActionType>(type);
    // An item without an icon, such as a disabled one, still gets its assignment back and shows an
    // amount of 0.
    s->AssignFromDrag(t, id, GetIconFor(t, id));
  }
}

// The type is stored as the enum's number, so renumbering ActionType would change the meaning of
// assignments already saved.
void HotbarPanelUI::SaveSlotAssignment(int index, HotbarSlot::ActionType type, const std::string& id) {
  if (index < 0 || static_cast<size_t>(index) >= slots.size()) return;
  auto& prefs = world().prefs();
  prefs.SetInt(SlotKey(index, "_Type"), static_cast<int>(type));
  prefs.SetString(SlotKey(index, "_Id"), id);
  prefs.Save();
}

void HotbarPanelUI::ClearSlotAssignment(int index) {
  if (index < 0 || static_cast<size_t>(index) >= slots.size()) return;
  auto& prefs = world().prefs();
  prefs.DeleteKey(SlotKey(index, "_Type"));
  prefs.DeleteKey(SlotKey(index, "_Id"));
  prefs.Save();
}

// Used when an extra bar is removed, so that a bar added later under the same prefix starts empty
// and unlocked. It goes by slot count, so places with an empty handle are cleared as well.
void HotbarPanelUI::DeleteAllSavedData() {
  auto& prefs = world().prefs();
  for (size_t i = 0; i < slots.size(); ++i) {
    prefs.DeleteKey(SlotKey(static_cast<int>(i), "_Type"));
    prefs.DeleteKey(SlotKey(static_cast<int>(i), "_Id"));
  }
  prefs.DeleteKey(LockPrefKey());
  prefs.Save();
}

// The lock picture follows through the dirty flag, at the manager's next LateUpdate.
void HotbarPanelUI::SetLocked(bool locked) {
  IsLocked = locked;
  HotbarExtraManager::MarkDirty(world());
  world().prefs().SetInt(LockPrefKey(), locked ? 1 : 0);
  world().prefs().Save();
}

// Each type goes to its own player component. Until FindLocalPlayerParts has found that component,
// the press does nothing.
void HotbarPanelUI::ActivateSlot(HotbarSlot::ActionType type, const std::string& id) {
  if (id.empty()) return;
  switch (type) {
    case HotbarSlot::ActionType::Item:
      ActivateUsableItem(id);
      break;
    case HotbarSlot::ActionType::Ammo:
      if (auto* a = ammoInventory.Get()) a->CmdSelectAmmo(id);
      break;
    case HotbarSlot::ActionType::Harpoon:
      if (auto* h = harpoonInventory.Get()) h->SelectHarpoon(id);
      break;
    case HotbarSlot::ActionType::BuffItem:
      if (auto* i = itemInventory.Get()) i->CmdToggleBuffItem(id);
      break;
    case HotbarSlot::ActionType::None:
      break;
  }
}

void HotbarPanelUI::ActivateUsableItem(const std::string& itemId) {
  PlayerItemInventoryOnline* items = itemInventory.Get();
  if (!items) return;
  const ItemDatabase* table = ItemDatabase::Instance();
  const UsableItemDefinition* def = table ? table->GetItem(itemId) : nullptr;
  // Items missing from the table take the plain path too; only a known projectile item requires a
  // target.
  if (!def || !def->isProjectileItem) {
    items->CmdUseItem(itemId);
    return;
  }
  PlayerTargeting* t = targeting.Get();
  GameObject* target = t ? t->currentTarget.Get() : nullptr;
  // Without a target nothing is sent, and the player is told to choose one if the message panel
  // exists.
  if (!target) {
    if (auto* notice = world().FindObjectOfType<RewardMessageUI>())
      notice->ShowSimple(LocalizationManager::Text(TargetFirstKey, TargetFirstFallback));
    return;
  }
  auto* identity = target->GetComponent<net::NetworkIdentity>();
  // The command names its target by network id, so an object without an identity cannot be aimed
  // at.
  if (!identity) return;
  items->CmdUseProjectileItem(itemId, identity->netId());
}

// Returns null for a disabled item, an id not found in its table, or a definition without an icon
// path.
std::shared_ptr<render::Sprite> HotbarPanelUI::GetIconFor(HotbarSlot::ActionType type, std::string_view id) {
  std::string path;
  switch (type) {
    case HotbarSlot::ActionType::Item:
    case HotbarSlot::ActionType::BuffItem: {
      if (ItemDatabase::IsDisabled(id)) return nullptr;
      const ItemDatabase* table = ItemDatabase::Instance();
      const UsableItemDefinition* def = table ? table->GetItem(id) : nullptr;
      if (def) path = def->GetMainIcon();
      break;
    }
    case HotbarSlot::ActionType::Ammo: {
      const AmmoDatabase* table = AmmoDatabase::Instance();
      const AmmoDefinition* def = table ? table->GetAmmo(id) : nullptr;
      if (def) path = def->icon;
      break;
    }
    case HotbarSlot::ActionType::Harpoon: {
      const HarpoonDatabase* table = HarpoonDatabase::Instance();
      const HarpoonDefinition* def = table ? table->Get(id) : nullptr;
      if (def) path = def->icon;
      break;
    }
    case HotbarSlot::ActionType::None:
      break;
  }
  return path.empty() ? nullptr : render::PixelSprite::LoadPicture(path);
}

// Anything that cannot be counted, be it an empty id, a disabled item or a missing player
// component, gives 0, which RefreshCount shows in the empty colour.
int32_t HotbarPanelUI::GetAmountFor(HotbarSlot::ActionType type, std::string_view id) const {
  if (id.empty()) return 0;
  switch (type) {
    case HotbarSlot::ActionType::Item:
    case HotbarSlot::ActionType::BuffItem: {
      const PlayerItemInventoryOnline* items = itemInventory.Get();
      if (ItemDatabase::IsDisabled(id) || !items) return 0;
      return items->GetItemAmount(id);
    }
    case HotbarSlot::ActionType::Ammo: {
      const PlayerAmmoInventoryOnline* ammo = ammoInventory.Get();
      return ammo ? ammo->GetAmmoAmount(id) : 0;
    }
    case HotbarSlot::ActionType::Harpoon: {
      const PlayerHarpoonOnline* h = harpoonInventory.Get();
      return h ? h->GetCount(id) : 0;
    }
    case HotbarSlot::ActionType::None:
      break;
  }
  return 0;
}

// Returns the overlay's fill and the seconds left. Only the Item type has a cooldown here; buff
// items, ammo and harpoons get {0, 0}. With a length of 10, a next use at 104 and the clock at
// 100, the result is 0.4 and 4 seconds.
std::pair<float, float> HotbarPanelUI::GetCooldownFor(HotbarSlot::ActionType type, std::string_view id) const {
  const PlayerItemInventoryOnline* items = itemInventory.Get();
  if (type != HotbarSlot::ActionType::Item || id.empty() || !items) return {0, 0};
  const ItemDatabase* table = ItemDatabase::Instance();
  const UsableItemDefinition* def = table ? table->GetItem(id) : nullptr;
  if (!def) return {0, 0};
  const float length = def->isHealItem ? def->healCooldown : def->cooldownSeconds;
  if (length <= 0) return {0, 0};
  // Subtracted in double, because a large clock value would lose its fractions of a second as a
  // float. Only the small difference is narrowed.
  const double remaining = items->GetNextUseTime(id) - NetworkTimeNow();
  if (remaining <= 0) return {0, 0};
  const float r = static_cast<float>(remaining);
  // If the time left exceeds the length, say 12 seconds against 10, the overlay stays full at 1
  // while the label still shows 12.
  return {std::clamp(r / length, 0.0f, 1.0f), r};
}

// Leaves the handles as they are while there is no local player; Update tries again on the next
// frame.
void HotbarPanelUI::FindLocalPlayerParts() {
  auto* id = net::NetworkClient::For(world()).localPlayer();
  GameObject* player = id ? id->Owner() : nullptr;
  if (!player) return;
  itemInventory = player->GetComponent<PlayerItemInventoryOnline>();
  ammoInventory = player->GetComponent<PlayerAmmoInventoryOnline>();
  harpoonInventory = player->GetComponent<PlayerHarpoonOnline>();
  targeting = player->GetComponent<PlayerTargeting>();
}

void HotbarPanelUI::Update() {
  if (DedicatedServer::DisableIfDedicated(this)) return;
  // The item inventory stands for the whole set: the four handles are looked up again together
  // once this one is empty.
  if (!itemInventory) FindLocalPlayerParts();
  if (listenToHotkeys && !InputBlocker::IsTypingIn(world())) {
    auto& input = render::Input::Of(world());
    // Skips looking up the key bindings in frames where no key went down.
    if (input.anyKeyDown()) {
      const size_t n = std::min(slots.size(), ActionIds.size());
      for (size_t i = 0; i < n; ++i) {
        HotbarSlot* s = slots[i].Get();
        if (!s) continue;
        // The fixed key works beside the one the player has bound. Joined with "or", the two
        // activate the slot once even if both go down in the same frame.
        if (input.GetKeyDown(BoundKey(ActionIds[i], DefaultKeys[i])) || input.GetKeyDown(AlphaKeys[i])) s->Activate();
      }
    }
  }
  for (auto& h : slots)
    if (HotbarSlot* s = h.Get()) s->RefreshCount();
  for (auto& h : slots) {
    HotbarSlot* s = h.Get();
    if (!s) continue;
    // Runs for empty slots as well: their type yields {0, 0}, which keeps the overlay and label
    // hidden.
    const auto [fill, remaining] = GetCooldownFor(s->assignedType, s->assignedId);
    s->SetCooldown(fill, remaining);
  }
}

}  // namespace tdw
