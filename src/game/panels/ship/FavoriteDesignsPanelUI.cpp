/*
 * Fills the favourites list and keeps the panel's header state. The list changes through Rebuild,
 * which throws the rows away and makes them again from the local player's skins; it runs on the
 * three subscribed events, on enabling, showing and minimising, and from Update while the panel
 * waits for a player. It does nothing while the panel is hidden, so the root must be active first.
 * Awake reads the stored state, and SaveState writes all of it back after each change by the user.
 */
#include "game/panels/ship/FavoriteDesignsPanelUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/data/ShipSkinDefinition.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/ShipDesignFeatures.h"
#include "game/loadout/SkinViewEvents.h"
#include "game/loadout/view/ShipSkinPictures.h"
#include "game/panels/common/DraggablePanel.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/shell/AudioManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutElement.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"

namespace tdw {

using engine::GameObject;
using render::Color;

namespace {

PlayerShipSkinOnline* LocalSkins(engine::World& w) {
  return LocalPart<PlayerShipSkinOnline>(w);
}

constexpr Color kSelectedName{1, 0.82f, 0.45f, 1};

}  // namespace

std::string FavoriteDesignsPanelUI::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

ui::RectTransform* FavoriteDesignsPanelUI::Root() const {
  if (auto* r = root.Get()) return r;
  return ui::RectTransform::Of(Owner());
}

bool FavoriteDesignsPanelUI::IsOpen() const {
  auto* r = Root();
  return r && r->gameObject().activeSelf();
}

void FavoriteDesignsPanelUI::Awake() {
  if (!root.Get()) root = engine::Handle<ui::RectTransform>(ui::RectTransform::Of(Owner()));
  if (auto* t = rowTemplate.Get()) t->SetActive(false);
  if (auto* b = minimizeButton.Get()) b->onClick.AddListener([this] { ToggleMinimized(); });
  if (auto* b = lockButton.Get()) b->onClick.AddListener([this] { ToggleLocked(); });
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Hide(); });
  if (auto* d = dragHandle.Get()) d->onDragEnded = [this] { SaveState(); };
  auto& prefs = world().prefs();
  // The stored state is read before ApplyHeaderState uses it, and the root is switched on or off
  // last. Without a stored x the authored position stays.
  minimized = prefs.GetInt(PrefMin, 0) == 1;
  locked = prefs.GetInt(PrefLock, 0) == 1;
  if (prefs.HasKey(PrefX)) Root()->anchoredPosition = {prefs.GetFloat(PrefX), prefs.GetFloat(PrefY)};
  ApplyHeaderState();
  Root()->gameObject().SetActive(prefs.GetInt(PrefOpen, 0) == 1);
}

void FavoriteDesignsPanelUI::OnEnable() {
  // One handler serves all three events, since it ignores what they carry and reads the current
  // state anew. The direct call at the end catches up on changes missed while disabled.
  auto rebuild = [this](const auto&) { Rebuild(); };
  favorites_ = ViewEvent<FavoriteSkinsChanged>::Subscribe(world(), rebuild);
  features_ = ViewEvent<DesignFeaturesChanged>::Subscribe(world(), rebuild);
  selected_ = ViewEvent<SelectedSkinChanged>::Subscribe(world(), rebuild);
  Rebuild();
}

void FavoriteDesignsPanelUI::OnDisable() {
  favorites_.Reset();
  features_.Reset();
  selected_.Reset();
}

void FavoriteDesignsPanelUI::Update() {
  // A list built without a local player is empty, so it is built again once the player is there.
  // Rebuild then sets builtForPlayer, which ends the retry.
  if (!builtForPlayer && IsOpen() && LocalSkins(world())) Rebuild();
}

void FavoriteDesignsPanelUI::Toggle() {
  if (IsOpen()) Hide();
  else Show();
}

void FavoriteDesignsPanelUI::Show() {
  ui::RectTransform* r = Root();
  // Rebuild returns early on an inactive root, so activation comes first. Clamping follows it
  // because the rows change the panel's height, and saving comes last to store the final position
  // and the open state.
  r->gameObject().SetActive(true);
  r->gameObject().SetAsLastSibling();
  Rebuild();
  DraggablePanel::ClampToParent(r);
  UIAudioManager::PlayOpen();
  SaveState();
}

void FavoriteDesignsPanelUI::Hide() {
  Root()->gameObject().SetActive(false);
  UIAudioManager::PlayClose();
  // Saved after the root is off, because SaveState takes the open flag from IsOpen.
  SaveState();
}

// Minimising changes the panel's height, which Rebuild sets; locking does not, so it skips the
// rebuild.
void FavoriteDesignsPanelUI::ToggleMinimized() { FlipHeaderState(minimized, true); }

void FavoriteDesignsPanelUI::ToggleLocked() { FlipHeaderState(locked, false); }

void FavoriteDesignsPanelUI::FlipHeaderState(bool& state, bool rebuild) {
  state = !state;
  UIAudioManager::PlayClick();
  ApplyHeaderState();
  if (rebuild) Rebuild();
  SaveState();
}

void FavoriteDesignsPanelUI::SaveState() {
  auto& prefs = world().prefs();
  const engine::Vec2 at = Root()->anchoredPosition;
  prefs.SetFloat(PrefX, at.x);
  prefs.SetFloat(PrefY, at.y);
  prefs.SetInt(PrefMin, minimized ? 1 : 0);
  prefs.SetInt(PrefLock, locked ? 1 : 0);
  prefs.SetInt(PrefOpen, IsOpen() ? 1 : 0);
  prefs.Save();
}

void FavoriteDesignsPanelUI::ApplyHeaderState() {
  if (auto* b = body.Get()) b->SetActive(!minimized);
  if (auto* icon = minimizeIcon.Get()) icon->gameObject().transform().localEulerAngles.z = minimized ? 180.0f : 0.0f;
  if (auto* icon = lockIcon.Get()) {
    const auto& sprite = locked ? lockClosedSprite : lockOpenSprite;
    if (sprite) {
      icon->sprite = sprite;
      icon->color = Color::White();
    } else {
      // Without a picture for the state, opacity alone tells locked (1) from unlocked (0.35).
      icon->color = Color(1, 1, 1, locked ? 1.0f : 0.35f);
    }
  }
  if (auto* d = dragHandle.Get()) d->dragLocked = locked;
  if (auto* t = titleText.Get()) t->text = L("FAV_PANEL_TITLE", "FAVORİLER");
}

void FavoriteDesignsPanelUI::Rebuild() {
  ui::RectTransform* r = Root();
  if (!r || !r->gameObject().activeInHierarchy()) return;
  ++rebuildCount;
  // Old rows are destroyed at once, so that they do not share the list with the new ones added
  // below.
  for (auto& row : rows)
    if (auto* g = row.Get()) world().DestroyImmediate(g);
  rows.clear();
  PlayerShipSkinOnline* skins = LocalSkins(world());
  builtForPlayer = skins != nullptr;
  std::vector<const ShipSkinDefinition*> favorites;
  if (skins) favorites = skins->GetFavoriteSkinDefs();
  float total = 6;
  const int32_t selectedId = skins ? skins->selectedSkinId.Value() : 0;
  for (const ShipSkinDefinition* def : favorites)
    if (def) AddRow(*def, selectedId, total);
  if (auto* t = emptyText.Get()) {
    t->Owner()->SetActive(rows.empty());
    t->text = L("FAV_PANEL_EMPTY", "Henüz favori tasarım yok.\nTasarımların sağ altındaki yıldıza bas.");
  }
  // Three rows of 62 give 6 + 186 = 192, and the root becomes 30 + 192 = 222 high, or 30 when
  // minimised; six rows would give 378 and stop at 320. The rows made decide, not the number of
  // favourites, since AddRow can skip a design.
  bodyHeight_ = rows.empty() ? emptyBodyHeight : std::min(maxBodyHeight, total);
  r->sizeDelta = {r->sizeDelta.x, headerHeight + (minimized ? 0 : bodyHeight_)};
  if (auto* b = body.Get()) {
    auto* br = ui::RectTransform::Of(b);
    br->sizeDelta = {br->sizeDelta.x, bodyHeight_};
  }
  if (auto* s = scroll.Get()) s->SetVerticalNormalizedPosition(1);
}

void FavoriteDesignsPanelUI::AddRow(const ShipSkinDefinition& def, int32_t selectedId, float& total) {
  GameObject* tmpl = rowTemplate.Get();
  auto* content = listContent.Get();
  if (!tmpl || !content) return;
  GameObject* row = UiCopy::Copy(tmpl, &content->gameObject(), "Fav_" + std::to_string(def.skinId));
  if (!row) return;
  row->SetActive(true);
  if (GameObject* g = row->FindChild("Icon"))
    if (auto* img = g->GetComponent<ui::Image>()) {
      img->sprite = ShipSkinPictures::Loaded(world(), def).UiSprite();
      img->preserveAspect = true;
      img->SetEnabled(img->sprite != nullptr);
    }
  if (GameObject* g = row->FindChild("Name"))
    if (auto* t = g->GetComponent<ui::Text>()) {
      t->text = ShipSkinDatabase::ShownName(def);
      t->color = def.skinId == selectedId ? kSelectedName : Color::White();
    }
  float height = rowHeight;
  if (GameObject* g = row->FindChild("Features"))
    if (auto* t = g->GetComponent<ui::Text>()) {
      PlayerShipSkinOnline* skins = LocalSkins(world());
      const auto features = skins ? skins->GetFeatures(def.skinId) : ShipDesignFeatures::Native(&def);
      std::string lines;
      for (const auto& f : features) lines += (lines.empty() ? "" : "\n") + ShipDesignFeatures::Describe(f);
      t->text = features.empty() ? L("FAV_PANEL_NO_FEATURE", "Özellik yok") : lines;
      // The text for no features also takes a line, hence at least 1. At font size 14, four
      // features need 14 * 1.2 * 4 + 30 = 97.2, while one needs 46.8 and gets the 62 of rowHeight.
      const float n = static_cast<float>(std::max<size_t>(features.size(), 1));
      height = std::max(rowHeight, t->fontSize * 1.2f * n + 30);
    }
  if (auto* layout = row->GetComponent<ui::LayoutElement>()) layout->preferredHeightValue = height;
  auto* bg = row->GetComponent<ui::Image>();
  if (bg) bg->color = Color(1, 0.82f, 0.45f, 0.14f);
  auto* button = row->GetComponent<ui::Button>();
  if (!button) button = row->AddComponent<ui::Button>();
  if (bg) button->targetGraphic = engine::Handle<ui::Graphic>(bg);
  // The normal and selected tints have alpha 0, so the row's background shows only when
  // highlighted or pressed.
  button->colors.normalColor = Color(1, 1, 1, 0);
  button->colors.highlightedColor = Color(1, 1, 1, 1);
  button->colors.pressedColor = Color(1, 1, 1, 0.6f);
  button->colors.selectedColor = Color(1, 1, 1, 0);
  button->colors.fadeDuration = 0.08f;
  button->onClick.RemoveAllListeners();
  // The click keeps the id, not the definition, and looks up player and design again, so it does
  // not depend on pointers from the time the row was built.
  const int32_t id = def.skinId;
  button->onClick.AddListener([this, id] {
    PlayerShipSkinOnline* skins = LocalSkins(world());
    SelectDesign(skins ? skins->GetSkinById(id) : nullptr);
  });
  rows.emplace_back(row);
  total += height;
}

void FavoriteDesignsPanelUI::SelectDesign(const ShipSkinDefinition* def) {
  PlayerShipSkinOnline* skins = LocalSkins(world());
  // A missing player or design, the design already in use and one not owned are dropped without a
  // sound or a command.
  if (!skins || !def || def->skinId == skins->selectedSkinId || !skins->OwnsDesign(def->skinId)) return;
  UIAudioManager::PlayClick();
  skins->CmdSelectSkin(def->skinId);
  // The ship window, if one is found, is told directly here rather than through the selection
  // event.
  if (auto* panel = world().FindObjectOfType<ShipPanelUI>(true)) panel->ShowSelectedDesign(def);
}

}  // namespace tdw
