/*
 * Runs the trophy room: draws its shelves, slots and list rows from the local player's trophy
 * component and turns pointer events into commands or dialogs. Refresh finds the local player,
 * lets the shelves read slot levels and trophies from it, then rebuilds the list from the trophy
 * table. Assigning or removing a trophy sends a command and leaves the picture alone until a later
 * refresh; a refresh event queues one and Update runs it at a limited rate. A drag hands its
 * trophy id from row to slot through the world's shared TrophyDragState, so neither holds a link
 * to the other.
 */
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/trophy_room/TrophyDialogsUI.h"
#include "game/panels/trophy_room/TrophyInfoPanelUI.h"
#include "game/panels/trophy_room/TrophyRoomSkin.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "game/trophy_room/TrophyText.h"
#include "game/trophy_room/TrophyViewEvents.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RectTransformUtility.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

using engine::GameObject;
using render::Color;

// Null while the world has no trophy table; Refresh and the shelves check for that before they
// draw.
const TrophyDatabase* Table(engine::World& world) { return world.GetSingleton<TrophyDatabase>(); }

// Null for a missing definition or one that names no picture; SetContent then shows the trophy's
// name instead.
std::shared_ptr<render::Sprite> IconOf(const TrophyDefinition* def) {
  return def && !def->icon.empty() ? render::PixelSprite::LoadPicture(def->icon) : nullptr;
}

// A null sprite is allowed: it switches the image's object off, so no blank square is left, and a
// later call with a sprite switches it on again.
void ShowIcon(ui::Image* img, std::shared_ptr<render::Sprite> sprite) {
  if (!img) return;
  img->sprite = std::move(sprite);
  img->preserveAspect = true;
  img->Owner()->SetActive(img->sprite != nullptr);
}

}  // namespace

PlayerTrophyOnline* LocalTrophyOf(engine::World& world) {
  for (PlayerTrophyOnline* t : world.FindObjectsOfType<PlayerTrophyOnline>())
    if (t->isLocalPlayer()) return t;
  return nullptr;
}

// ---- slot ----

void TrophyShelfSlotUI::Awake() {
  if (auto* b = activateButton.Get()) b->onClick.AddListener([this] { OnActivate(); });
}

void TrophyShelfSlotUI::Setup(const std::string& shelf, int index) {
  shelfId = shelf;
  slotIndex = index;
}

void TrophyShelfSlotUI::SetLocked(bool locked) {
  if (auto* o = lockedOverlay.Get()) o->SetActive(locked);
  if (auto* b = activateButton.Get()) b->Owner()->SetActive(locked);
  if (locked) SetEmpty();
}

// Clearing the id also turns off the slot's click and hover, which both return early on an empty
// id. The lock overlay and the level stay as they are, because an open slot can be empty too.
void TrophyShelfSlotUI::SetEmpty() {
  assignedTrophyId.clear();
  if (auto* i = icon.Get()) {
    i->sprite = nullptr;
    i->Owner()->SetActive(false);
  }
  if (auto* e = emptyVisual.Get()) e->Owner()->SetActive(true);
  if (auto* n = nameText.Get()) n->text.clear();
}

// Level 0 means locked. With a maximum of 3, level 0 shows the overlay and the button, level 1
// shows "1/3" and still the button, since an open slot can be raised further, and level 3 hides
// the button.
void TrophyShelfSlotUI::SetSlotLevel(int level, int maximum) {
  slotLevel = level;
  if (auto* o = lockedOverlay.Get()) o->SetActive(level < 1);
  if (auto* b = activateButton.Get()) b->Owner()->SetActive(level < maximum);
  if (auto* t = levelText.Get()) t->text = std::to_string(level) + "/" + std::to_string(maximum);
  if (level < 1) SetEmpty();
}

void TrophyShelfSlotUI::SetContent(const TrophyDefinition* def, int) {
  if (!def) {
    SetEmpty();
    return;
  }
  assignedTrophyId = def->trophyId;
  auto sprite = IconOf(def);
  // The name stands in for a missing picture. It is escaped because the slot's label reads rich
  // text, where a "<" in a name would be taken as a tag.
  if (auto* n = nameText.Get()) n->text = sprite ? std::string() : ui::RichText::Escape(TrophyText::Name(def));
  ShowIcon(icon.Get(), std::move(sprite));
  if (auto* e = emptyVisual.Get()) e->Owner()->SetActive(false);
}

void TrophyShelfSlotUI::OnDrop(ui::PointerEventData&) {
  // This refers to the shared drag state, which OnEndDrag clears, so the drop has to arrive before
  // the end of the drag or the id is already empty.
  const std::string& dragged = TrophyDragSource::CurrentDraggedTrophyId();
  if (dragged.empty()) return;
  if (auto* room = TrophyRoomPanelUI::Find(world())) room->RequestAssign(shelfId, slotIndex, dragged);
}

void TrophyShelfSlotUI::OnPointerClick(ui::PointerEventData& e) {
  if (assignedTrophyId.empty()) return;
  if (e.button == ui::InputButton::Right) {
    // The pointer is still over the slot after a removal, so no exit event need follow; without
    // this the panel would go on describing a trophy that is being taken out.
    if (auto* info = TrophyInfoPanelUI::Find(world())) info->HideImmediate();
    if (auto* room = TrophyRoomPanelUI::Find(world())) room->RequestRemove(shelfId, slotIndex);
    return;
  }
  if (auto* dialog = TrophyLevelUpDialogUI::Find(world())) dialog->Show(assignedTrophyId);
}

void TrophyShelfSlotUI::OnPointerEnter(ui::PointerEventData&) {
  if (assignedTrophyId.empty()) return;
  if (auto* info = TrophyInfoPanelUI::Find(world())) info->RequestShow(assignedTrophyId);
}

void TrophyShelfSlotUI::OnPointerExit(ui::PointerEventData&) {
  if (auto* info = TrophyInfoPanelUI::Find(world())) info->HideImmediate();
}

void TrophyShelfSlotUI::OnActivate() {
  if (auto* dialog = TrophyActivateShelfDialogUI::Find(world())) dialog->Show(shelfId, slotIndex);
  else engine::Log::Warning("[Trophy] no slot purchase dialog in the scene");
}

// ---- shelf ----

void TrophyShelfUI::Awake() {
  // Slots assigned beforehand keep their order. Otherwise they are collected from the children,
  // inactive ones included, and that order decides their indices.
  if (slots.empty())
    for (TrophyShelfSlotUI* s : Owner()->GetComponentsInChildren<TrophyShelfSlotUI>(true)) slots.emplace_back(s);
  for (size_t i = 0; i < slots.size(); ++i)
    if (auto* s = slots[i].Get()) s->Setup(shelfId, static_cast<int>(i));
}

// Can run again at any time, since it sets each slot from scratch. A shelf id unknown to the table
// gives a null definition, which hides all the slots.
void TrophyShelfUI::Refresh(PlayerTrophyOnline* trophy) {
  const TrophyDatabase* db = Table(world());
  if (!trophy || !db) return;
  const TrophyShelfDefinition* def = db->GetShelf(shelfId);
  if (auto* t = titleText.Get()) t->text = ui::RichText::Escape(TrophyText::ShelfName(def));
  const int maximum = def ? def->MaxSlotLevel() : 1;
  for (size_t i = 0; i < slots.size(); ++i) {
    TrophyShelfSlotUI* slot = slots[i].Get();
    if (!slot) continue;
    const int index = static_cast<int>(i);
    slot->Setup(shelfId, index);
    // There may be more slot objects than the table asks for: with a count of 2, indices 0 and 1
    // are shown and index 2 is hidden and skipped.
    const bool shown = def && index < def->SlotCount();
    slot->Owner()->SetActive(shown);
    if (!shown) continue;
    const int level = trophy->GetSlotLevel(shelfId, index);
    // The level goes first because it empties a locked slot; content is then set for open slots
    // alone. An open slot holding nothing passes null, which clears a trophy that was removed
    // since the last refresh.
    slot->SetSlotLevel(level, maximum);
    if (level > 0) {
      const auto held = trophy->GetTrophyInSlot(shelfId, index);
      slot->SetContent(held ? db->GetTrophy(*held) : nullptr, held ? trophy->GetTrophyLevel(*held) : 0);
    }
  }
}

// ---- drag and drop ----

const std::string& TrophyDragSource::CurrentDraggedTrophyId() {
  // The function returns a reference, so the case without a world needs a string that outlives the
  // call.
  static const std::string none;
  engine::World* w = engine::World::Current();
  return w ? w->Service<TrophyDragState>().currentDraggedTrophyId : none;
}

void TrophyDragSource::Configure(const std::string& id, std::shared_ptr<render::Sprite> icon, bool isUnlocked) {
  trophyId = id;
  iconSprite = std::move(icon);
  unlocked = isUnlocked;
  configured = !id.empty();
}

// The ghost is made on the first drag, then kept hidden and reused by the other rows of the world.
// It is made again if it has been destroyed, for example together with its canvas.
void TrophyDragSource::OnBeginDrag(ui::PointerEventData& e) {
  if (!configured || !unlocked) return;
  auto& state = world().Service<TrophyDragState>();
  // Set before the ghost is looked for, so a drop still works when there is no canvas to draw a
  // ghost on.
  state.currentDraggedTrophyId = trophyId;
  if (!state.ghost.Alive()) {
    GameObject* canvas = ui::OutermostCanvasObject(Owner());
    if (!canvas) return;
    GameObject* ghost = ui::CreateUiObject(world(), "TrophyDragGhost", canvas);
    ui::RectTransform::Of(ghost)->sizeDelta = {GhostSize, GhostSize};
    auto* group = ghost->AddComponent<ui::CanvasGroup>();
    group->alpha = GhostAlpha;
    // The ghost sits right under the pointer. If it took raycasts, it would receive the drop in
    // place of the slot below it.
    group->blocksRaycasts = false;
    group->interactable = false;
    auto* img = ghost->AddComponent<ui::Image>();
    img->raycastTarget = false;
    state.ghost = ghost;
    state.ghostImage = img;
    ghost->SetActive(false);
  }
  if (auto* img = state.ghostImage.Get()) {
    img->sprite = iconSprite;
    img->preserveAspect = true;
    // Without a picture the ghost is fully transparent, not a plain white square.
    img->color = iconSprite ? Color::White() : Color{0, 0, 0, 0};
  }
  GameObject* ghost = state.ghost.Get();
  // Later siblings draw over earlier ones, so the ghost is moved to the end again at every drag,
  // past anything added to the canvas since.
  ghost->SetAsLastSibling();
  ghost->SetActive(true);
  MoveGhost(e);
}

void TrophyDragSource::OnDrag(ui::PointerEventData& e) {
  if (configured && unlocked) MoveGhost(e);
}

// Clears the id whether or not the drag ended on a slot; a leftover id would be assigned by the
// next drop of anything else.
void TrophyDragSource::OnEndDrag(ui::PointerEventData&) {
  auto& state = world().Service<TrophyDragState>();
  state.currentDraggedTrophyId.clear();
  if (auto* g = state.ghost.Get()) g->SetActive(false);
}

void TrophyDragSource::MoveGhost(ui::PointerEventData& e) {
  GameObject* ghost = world().Service<TrophyDragState>().ghost.Get();
  auto* r = ghost ? ui::RectTransform::Of(ghost) : nullptr;
  auto* parent = r ? r->parentRect() : nullptr;
  if (!parent) return;
  if (auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, e.position, e.pressEventCamera())) {
    // Centred anchors and pivot make the position count from the middle of the parent to the
    // middle of the ghost, which keeps the icon centred on the pointer.
    r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = *local;
  }
}

// ---- hover ----

void TrophyHoverInfoUI::OnPointerEnter(ui::PointerEventData&) {
  if (trophyId.empty()) return;
  if (auto* info = TrophyInfoPanelUI::Find(world())) info->RequestShow(trophyId);
}

void TrophyHoverInfoUI::OnPointerExit(ui::PointerEventData&) {
  if (auto* info = TrophyInfoPanelUI::Find(world())) info->HideImmediate();
}

// ---- list row ----

TrophyListRowUI* TrophyListRowUI::Bind(GameObject* go) {
  // Components already present are reused, so binding the same object twice adds nothing. Clone
  // binds every copy again to make the handles point at the copy's own children, not at the
  // template's.
  auto* row = go->GetComponent<TrophyListRowUI>();
  if (!row) row = go->AddComponent<TrophyListRowUI>();
  auto image = [go](const char* name) -> ui::Image* {
    GameObject* c = go->FindChild(name);
    return c ? c->GetComponent<ui::Image>() : nullptr;
  };
  row->icon = image("Icon");
  row->checkmark = image("Check");
  if (GameObject* c = go->FindChild("Name")) row->nameText = c->GetComponent<ui::Text>();
  if (GameObject* c = go->FindChild("Info")) row->infoButton = c->GetComponent<ui::Button>();
  auto* drag = go->GetComponent<TrophyDragSource>();
  row->dragSource = drag ? drag : go->AddComponent<TrophyDragSource>();
  auto* hover = go->GetComponent<TrophyHoverInfoUI>();
  row->hoverTrigger = hover ? hover : go->AddComponent<TrophyHoverInfoUI>();
  return row;
}

TrophyListRowUI* TrophyListRowUI::Clone(TrophyListRowUI* templ, GameObject* parent) {
  GameObject* go = templ ? UiCopy::Copy(templ->Owner(), parent, "TrophyRow") : nullptr;
  if (!go) return nullptr;
  // The template is kept inactive, so its copy has to be switched on.
  go->SetActive(true);
  TrophyListRowUI* row = Bind(go);
  row->lockedAlpha = templ->lockedAlpha;
  return row;
}

std::string TrophyListRowUI::Line(const TrophyDefinition* def, int level, float progressFraction) {
  if (!def) return {};
  const bool unlocked = level > 0;
  const int levels = def->MaxLevel();
  std::string second;
  if (unlocked && levels > 0) {
    // Effects are indexed from 0 and levels from 1: level 2 of 3 reads effect 1. The clamp keeps a
    // level above the table's maximum on the last effect.
    second = TrophyText::Effect(def, std::clamp(level - 1, 0, levels - 1));
  } else {
    // Rounded down, so 0.456 shows 45 and 0.999 shows 99; 100 appears only when the progress is
    // complete.
    const int percent = static_cast<int>(std::floor(std::clamp(progressFraction, 0.0f, 1.0f) * 100));
    second = util::Format(TrophyText::L("TROPHY_LOCKED_PROGRESS", "Kilitli · %{0}"), percent);
    if (levels > 0) second += " · " + TrophyText::Effect(def, 0);
  }
  // The name and the second line are escaped as they go in, so the only tags in effect are those
  // of this format. The nobr keeps "2/3" from being split at a line end.
  return util::Format("<b>{0}</b>  <nobr>{1}/{2}</nobr>\n<size=80%><color=#{3}>{4}</color></size>",
                      ui::RichText::Escape(TrophyText::Name(def)), level, levels, unlocked ? "B8E0A8" : "9AA4AE",
                      ui::RichText::Escape(second));
}

void TrophyListRowUI::Setup(const TrophyDefinition* def, int level, float progressFraction) {
  if (!def) return;
  trophyId = def->trophyId;
  const bool unlocked = level > 0;
  auto sprite = IconOf(def);
  if (auto* i = icon.Get()) {
    ShowIcon(i, sprite);
    i->color = {1, 1, 1, unlocked ? 1.0f : lockedAlpha};
  }
  if (auto* t = nameText.Get()) {
    t->richText = true;
    t->text = Line(def, level, progressFraction);
  }
  if (auto* c = checkmark.Get()) c->Owner()->SetActive(unlocked);
  if (auto* d = dragSource.Get()) d->Configure(def->trophyId, sprite, unlocked);
  if (auto* h = hoverTrigger.Get()) h->SetTrophyId(def->trophyId);
  if (auto* b = infoButton.Get()) {
    // Setup may run more than once on a row; without this a single click would call the listeners
    // of earlier runs as well.
    b->onClick.RemoveAllListeners();
    const std::string id = def->trophyId;
    engine::World* w = &world();
    // Captures copies of the id, the unlocked flag and the world pointer, so it depends on neither
    // the definition nor the row.
    b->onClick.AddListener([w, id, unlocked] {
      if (!unlocked) return;
      if (auto* dialog = TrophyLevelUpDialogUI::Find(*w)) dialog->Show(id);
    });
    b->interactable = unlocked && level < def->MaxLevel();
    if (auto* caption = b->Owner()->GetComponentInChildren<ui::Text>(true)) caption->text.clear();
  }
}

// ---- the window ----

TrophyRoomPanelUI* TrophyRoomPanelUI::Find(engine::World& world) {
  if (auto* p = world.GetSingleton<TrophyRoomPanelUI>()) return p;
  auto* p = world.FindObjectOfType<TrophyRoomPanelUI>(true);
  if (p) world.SetSingleton<TrophyRoomPanelUI>(p);
  return p;
}

void TrophyRoomPanelUI::Awake() {
  world().SetSingleton<TrophyRoomPanelUI>(this);
  for (TrophyShelfUI* s : Owner()->GetComponentsInChildren<TrophyShelfUI>(true)) shelfUis.emplace_back(s);
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Hide(); });
  refreshAsked_ = ViewEvent<TrophyRoomRefreshAsked>::Subscribe(world(), [this](const TrophyRoomRefreshAsked&) { RefreshIfOpen(); });
  TrophyRoomSkin::Apply(this);
  // Only the window is hidden. This component's own object has to stay active to go on receiving
  // Update, so a root that is the same object is left as it is.
  if (GameObject* r = root.Get(); r && r != Owner()) r->SetActive(false);
}

void TrophyRoomPanelUI::OnDestroy() {
  // The callback holds a pointer to this panel and must not outlive it.
  refreshAsked_.Reset();
  world().ClearSingleton<TrophyRoomPanelUI>(this);
}

void TrophyRoomPanelUI::Update() {
  // Requests that arrive close together share one refresh: after a refresh at 10.00, requests at
  // 10.05 and 10.20 are both served by the first frame from 10.25 on. Unscaled time keeps this
  // working while the game is paused.
  if (refreshQueued && world().time().unscaledTime - lastRefreshTime >= MinRefreshInterval) Refresh();
}

bool TrophyRoomPanelUI::IsShown() const { return root.Get() && root->activeSelf(); }

void TrophyRoomPanelUI::Toggle() {
  if (!root.Get()) return;
  if (root->activeSelf()) Hide();
  else Show();
}

void TrophyRoomPanelUI::Show() {
  GameObject* r = root.Get();
  if (!r) return;
  FindLocal();
  r->SetActive(true);
  // Runs at once, whatever the interval, because requests made while the window was closed were
  // dropped.
  Refresh();
}

void TrophyRoomPanelUI::Hide() {
  if (GameObject* r = root.Get()) r->SetActive(false);
  // The row or slot under the pointer disappears with the window and may never report the pointer
  // leaving.
  if (auto* info = TrophyInfoPanelUI::Find(world())) info->HideImmediate();
}

void TrophyRoomPanelUI::RefreshIfOpen() {
  if (root.Get() && root->activeInHierarchy()) refreshQueued = true;
}

PlayerTrophyOnline* TrophyRoomPanelUI::FindLocal() {
  // The cached handle is checked on every use: it can be empty once the component is destroyed,
  // and the component must still belong to the local player.
  if (auto* t = localTrophy.Get(); t && t->isLocalPlayer()) return t;
  localTrophy = LocalTrophyOf(world());
  return localTrophy.Get();
}

void TrophyRoomPanelUI::Refresh() {
  // Cleared before the checks, so a refresh that fails logs one warning and waits for the next
  // request instead of trying again every frame.
  refreshQueued = false;
  lastRefreshTime = world().time().unscaledTime;
  PlayerTrophyOnline* local = FindLocal();
  if (!local || !Table(world())) {
    engine::Log::Warning("[Trophy] the trophy room has no local player or no trophy table");
    return;
  }
  ++refreshCount;
  for (auto& s : shelfUis)
    if (auto* shelf = s.Get()) shelf->Refresh(local);
  RefreshTrophyList();
}

// The mean of the requirements' fractions, each capped at 1 so that a surplus in one can't make up
// for another. Needs of 10 and 4 with counts 5 and 8 give 0.5 and 1, so 0.75. Missing counts are
// taken as 0.
float TrophyRoomPanelUI::ProgressFraction(const TrophyDefinition* def, const std::vector<int>& counts) {
  if (!def || def->unlockRequirements.empty()) return 0;
  float sum = 0;
  for (size_t i = 0; i < def->unlockRequirements.size(); ++i) {
    const int count = i < counts.size() ? counts[i] : 0;
    sum += std::clamp(static_cast<float>(count) / static_cast<float>(def->unlockRequirements[i].Need()), 0.0f, 1.0f);
  }
  return sum / static_cast<float>(def->unlockRequirements.size());
}

// Reads the cached player without looking for one, so FindLocal has to run first, as it does in
// Refresh. Without a player the result is 0.
float TrophyRoomPanelUI::ProgressFraction(const TrophyDefinition* def) const {
  const PlayerTrophyOnline* local = localTrophy.Get();
  return ProgressFraction(def, local ? local->GetRequirementProgress(def) : std::vector<int>{});
}

void TrophyRoomPanelUI::RefreshTrophyList() {
  ui::RectTransform* content = trophyListContent.Get();
  TrophyListRowUI* templ = trophyListRowTemplate.Get();
  const TrophyDatabase* db = Table(world());
  if (!content || !templ || !db) return;
  // Iterates over a copy of the child list, since destroying a child may change the original. The
  // template is spared in case it lives inside the list.
  for (GameObject* c : std::vector<GameObject*>(content->Owner()->children()))
    if (c != templ->Owner()) world().Destroy(c);
  PlayerTrophyOnline* local = localTrophy.Get();
  for (const TrophyDefinition& def : db->allTrophies) {
    if (TrophyListRowUI* row = TrophyListRowUI::Clone(templ, content->Owner()))
      row->Setup(&def, local ? local->GetTrophyLevel(def.trophyId) : 0, ProgressFraction(&def));
  }
}

// Does nothing without a local player. The slot isn't filled ahead of the answer, so a refused
// command leaves nothing to undo.
void TrophyRoomPanelUI::RequestAssign(const std::string& shelfId, int slotIndex, const std::string& trophyId) {
  if (auto* t = FindLocal()) t->CmdAssignTrophyToSlot(shelfId, slotIndex, trophyId);
}

void TrophyRoomPanelUI::RequestRemove(const std::string& shelfId, int slotIndex) {
  if (auto* t = FindLocal()) t->CmdRemoveTrophyFromSlot(shelfId, slotIndex);
}

}  // namespace tdw
