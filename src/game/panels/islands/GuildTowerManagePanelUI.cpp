/*
 * Builds the tower window from its layout file, hides it on its own canvas and keeps it in step
 * with the server's record of one slot. Open notes the island and slot and sends a request; the
 * answers come in as view events subscribed in Awake, and ReceiveSlotInfo stores the record in
 * currentSnapshot and redraws from it. The build and repair clicks just send commands, so the
 * display changes when the answering record arrives. dropdownTiers links a dropdown index to a
 * tier and has to be refilled before the preview, the buttons or the skin are refreshed, because
 * they read the selected tier through it.
 */
#include "game/panels/islands/GuildTowerManagePanelUI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/islands/TowerPanelSkin.h"
#include "game/panels/market/MarketTree.h"
#include "game/shell/ServerTextTranslator.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Json.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

// A handle with no live label behind it is skipped, so a layout may leave out a text without the
// refresh code having to check.
void SetText(engine::Handle<ui::Text>& t, const std::string& s) {
  if (auto* text = t.Get()) text->text = s;
}

std::string N0(int64_t v) { return util::ToText(v, "N0", LocalizationManager::CurrentNumberCulture()); }

}  // namespace

std::vector<IslandTowerDefinition> GuildTowerManagePanelUI::LoadTowerFolder(const engine::World& world) {
  std::vector<IslandTowerDefinition> out;
  // The definitions keep the order of the folder listing, which need not be tier order, so lookups
  // compare towerTier rather than use an index.
  for (const std::string& path : engine::Resources::ListFolder(world, IslandManager::TowerFolder, ".json")) {
    // A file that cannot be loaded becomes empty text, which is not a JSON object, so it is
    // skipped below like a malformed one and the rest still load.
    auto doc = util::ParseJson(engine::Resources::LoadText(world, path).value_or(""));
    if (!doc || !doc->is_object()) continue;
    IslandTowerDefinition d;
    d.towerTier = util::GetOr<int32_t>(*doc, "towerTier", 0);
    d.towerName = util::GetOr(*doc, "towerName", "");
    d.towerIcon = util::GetOr(*doc, "towerIcon", "");
    d.previewImage = util::GetOr(*doc, "previewImage", "");
    d.maxHp = util::GetOr<int32_t>(*doc, "maxHp", 0);
    d.damage = util::GetOr<int32_t>(*doc, "damage", 0);
    d.reloadTime = util::GetOr<float>(*doc, "reloadTime", 0.f);
    d.goldCost = util::GetOr<int64_t>(*doc, "goldCost", 0);
    d.pearlCost = util::GetOr<int64_t>(*doc, "pearlCost", 0);
    d.buildMinutes = util::GetOr<int32_t>(*doc, "buildMinutes", 0);
    out.push_back(std::move(d));
  }
  return out;
}

namespace {

template <class T>
engine::Handle<T> Named(const MarketTree::Named& named, const char* name) {
  // A name the layout does not hold, or one mapped to null, gives an empty handle, and the users
  // of these handles test Get() before touching the element.
  auto it = named.find(name);
  return it != named.end() && it->second ? engine::Handle<T>(it->second->GetComponent<T>()) : engine::Handle<T>();
}

}  // namespace

std::string GuildTowerManagePanelUI::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

GuildTowerManagePanelUI* GuildTowerManagePanelUI::Find(engine::World& world) {
  return world.FindObjectOfType<GuildTowerManagePanelUI>(true);
}

GuildTowerManagePanelUI* GuildTowerManagePanelUI::Build(engine::World& world, engine::GameObject* parent) {
  auto doc = MarketTree::Load(world, LayoutFile);
  const util::Json* window = doc ? util::FindMember(*doc, "window") : nullptr;
  if (!window) {
    engine::Log::Error("[GuildTowerManagePanelUI] {} okunamadı", LayoutFile);
    return nullptr;
  }
  MarketTree::Named named;
  engine::GameObject* go = MarketTree::Build(world, *window, parent, named);
  if (!go) return nullptr;
  // The tier choice: a dropdown over its box, its caption the box's label.
  if (auto it = named.find("TowerDropdown"); it != named.end()) {
    auto* dd = it->second->AddComponent<ui::Dropdown>();
    dd->targetGraphic = it->second->GetComponent<ui::Image>();
    if (auto label = named.find("TowerDropdownLabel"); label != named.end())
      dd->captionText = label->second->GetComponent<ui::Text>();
  }
  // The panel wakes (and takes its skin) with its references in place.
  const bool active = go->activeSelf();
  // Adding the component to an active object would run Awake at once, and the skin would then be
  // applied while the handles below are still empty.
  go->SetActive(false);
  auto* panel = go->AddComponent<GuildTowerManagePanelUI>();
  panel->towerNameText = Named<ui::Text>(named, "TowerNameText");
  panel->hpText = Named<ui::Text>(named, "HpText");
  panel->damageText = Named<ui::Text>(named, "DamageText");
  panel->reloadText = Named<ui::Text>(named, "ReloadText");
  panel->currentTowerIcon = Named<ui::Image>(named, "CurrentTowerIcon");
  panel->selectedTowerNameText = Named<ui::Text>(named, "SelectedTowerNameText");
  panel->selectedHpText = Named<ui::Text>(named, "SelectedHpText");
  panel->selectedDamageText = Named<ui::Text>(named, "SelectedDamageText");
  panel->selectedReloadText = Named<ui::Text>(named, "SelectedReloadText");
  panel->buildTimeText = Named<ui::Text>(named, "BuildTimeText");
  panel->selectedTowerIcon = Named<ui::Image>(named, "SelectedTowerIcon");
  panel->goldCostText = Named<ui::Text>(named, "GoldCostText");
  panel->pearlCostText = Named<ui::Text>(named, "PearlCostText");
  panel->repairCostText = Named<ui::Text>(named, "RepairCostText");
  panel->messageText = Named<ui::Text>(named, "MessageText");
  panel->towerDropdown = Named<ui::Dropdown>(named, "TowerDropdown");
  panel->buildButton = Named<ui::Button>(named, "BuildButton");
  panel->repairButton = Named<ui::Button>(named, "RepairButton");
  panel->closeButton = Named<ui::Button>(named, "TowerCloseButton");
  // Puts back the state the layout gave the object; if that was active, Awake runs from here.
  go->SetActive(active);
  return panel;
}

void GuildTowerManagePanelUI::InstallClientScene(engine::World& world) {
  // Find also sees hidden panels, so a repeated call does not stack a second window on the first.
  if (Find(world)) return;
  // A canvas of its own above the HUD's, where the guild window's islands page that opens it
  // lies: the first canvas of the scene may be a hidden one or lie under that window.
  ui::Canvas* canvas = ui::CreateCanvas(world, "TowerCanvas", CanvasOrder);
  if (auto* panel = Build(world, canvas->Owner())) panel->Root()->SetActive(false);
}

// Build leaves panelRoot empty and Awake fills it, so a call that comes before Awake, such as
// hiding the new window or the first Open, falls back to the owner object.
engine::GameObject* GuildTowerManagePanelUI::Root() const { return panelRoot.Get() ? panelRoot.Get() : Owner(); }

void GuildTowerManagePanelUI::Awake() {
  if (!panelRoot.Get()) panelRoot = Owner();
  skin = TowerPanelSkin::Apply(this);
  // Both subscriptions last until OnDestroy, not until Close, so a hidden panel that has woken
  // still takes in records. The callbacks capture this, which is why OnDestroy resets them.
  slot_ = ViewEvent<GuildTowerSlotShown>::Subscribe(world(), [this](const GuildTowerSlotShown& e) { ReceiveSlotInfo(e.snapshot); });
  action_ = ViewEvent<GuildTowerActionAnswered>::Subscribe(world(), [this](const GuildTowerActionAnswered& e) {
    // The record goes first because RefreshButtons may write a block reason into messageText; the
    // result text of the action then replaces it.
    ReceiveSlotInfo(e.snapshot);
    ShowMessage(e.message, e.success);
  });
}

void GuildTowerManagePanelUI::Start() {
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Close(); });
  if (auto* b = buildButton.Get()) b->onClick.AddListener([this] { OnBuildClicked(); });
  if (auto* b = repairButton.Get()) b->onClick.AddListener([this] { OnRepairClicked(); });
  if (auto* dd = towerDropdown.Get()) dd->onValueChanged.AddListener([this](int i) { OnDropdownChanged(i); });
  if (!opened) Root()->SetActive(false);
}

void GuildTowerManagePanelUI::OnDestroy() {
  slot_.Reset();
  action_.Reset();
}

void GuildTowerManagePanelUI::Update() {
  // Only a slot under construction changes by itself: its countdown. After Open on another
  // slot the old record's countdown would overwrite the loading text until the answer comes.
  if (!currentSnapshot.isBuilding || !IsShown()) return;
  if (currentSnapshot.islandId != currentIslandId || currentSnapshot.slotIndex != currentSlotIndex) return;
  RefreshCurrentTower();
  // The skin is told that this is a per-frame redraw, unlike the full refresh made after a new
  // record or a new choice of tier.
  RefreshSkin(true);
  ++frameRefreshes;
}

bool GuildTowerManagePanelUI::IsShown() const { return Root()->activeInHierarchy(); }

void GuildTowerManagePanelUI::Open(int32_t islandId, int32_t slotIndex) {
  currentIslandId = islandId;
  currentSlotIndex = slotIndex;
  // Set before the object is activated, because the first activation leads to Start, which hides
  // the window unless this flag is up.
  opened = true;
  Root()->SetActive(true);
  // Wipes the texts of the slot shown before, so its numbers do not stand under the new slot while
  // the request is on its way.
  ClearTexts();
  auto* guild = LocalPart<PlayerGuildOnline>(world());
  if (!guild) {
    ShowMessage(L("GUILD_INFO_NOT_FOUND", "Filo bilgisi bulunamadı."), false);
    return;
  }
  guild->CmdRequestGuildTowerSlotInfo(islandId, slotIndex);
}

void GuildTowerManagePanelUI::Close() { Root()->SetActive(false); }

void GuildTowerManagePanelUI::ReceiveSlotInfo(const GuildTowerSlotSnapshot& snapshot) {
  // A late answer for another slot is dropped while the window is shown: open slot 2, then slot 3,
  // and the record for slot 2 changes nothing. A hidden window takes whichever record comes and
  // adopts its island and slot below.
  if (IsShown() && (snapshot.islandId != currentIslandId || snapshot.slotIndex != currentSlotIndex)) return;
  currentSnapshot = snapshot;
  currentIslandId = snapshot.islandId;
  currentSlotIndex = snapshot.slotIndex;
  RefreshAll();
}

// The order matters: RefreshDropdown rebuilds dropdownTiers and picks the default entry, and the
// three steps after it read that choice through GetSelectedTier.
void GuildTowerManagePanelUI::RefreshAll() {
  RefreshCurrentTower();
  RefreshDropdown();
  RefreshSelectedTower();
  RefreshButtons();
  RefreshSkin();
}

void GuildTowerManagePanelUI::ShowMessage(std::string_view message, bool) {
  SetText(messageText, message.empty() ? std::string() : ServerTextTranslator::Translate(message));
}

// Moves the dropdown silently and then calls the change handler itself, so the preview, buttons
// and skin refresh once. A tier the record does not offer is ignored and the choice stays as it
// was.
void GuildTowerManagePanelUI::SelectTier(int32_t tier) {
  auto it = std::find(dropdownTiers.begin(), dropdownTiers.end(), tier);
  auto* dd = towerDropdown.Get();
  if (it == dropdownTiers.end() || !dd) return;
  const int index = static_cast<int>(it - dropdownTiers.begin());
  dd->SetValueWithoutNotify(index);
  dd->RefreshShownValue();
  OnDropdownChanged(index);
}

// The index is not needed, since GetSelectedTier reads the dropdown's own value. The current tower
// is left alone because it does not depend on the choice.
void GuildTowerManagePanelUI::OnDropdownChanged(int) {
  RefreshSelectedTower();
  RefreshButtons();
  RefreshSkin();
}

void GuildTowerManagePanelUI::OnBuildClicked() {
  const int32_t tier = GetSelectedTier();
  auto* guild = LocalPart<PlayerGuildOnline>(world());
  // GetSelectedTier gives -1 when the record offers no tiers, and then no command is sent.
  if (tier >= 0 && guild) guild->CmdBuildOrChangeGuildTower(currentIslandId, currentSlotIndex, tier);
}

void GuildTowerManagePanelUI::OnRepairClicked() {
  if (auto* guild = LocalPart<PlayerGuildOnline>(world())) guild->CmdRepairGuildTower(currentIslandId, currentSlotIndex);
}

void GuildTowerManagePanelUI::ClearTexts() {
  SetText(towerNameText, L("UI_LOADING", "Yükleniyor..."));
  const std::string hp = SafeFormat(L("TOWER_HP_LABEL", "HP: {0}"), "-");
  const std::string damage = SafeFormat(L("TOWER_DAMAGE_LABEL", "Damage: {0}"), "-");
  const std::string reload = SafeFormat(L("TOWER_RELOAD_LABEL", "Reload: {0}"), "-");
  // The handles are walked by pointer so that the members themselves are passed to SetText; the
  // current tower and the preview start from the same placeholder.
  for (auto* t : {&hpText, &selectedHpText}) SetText(*t, hp);
  for (auto* t : {&damageText, &selectedDamageText}) SetText(*t, damage);
  for (auto* t : {&reloadText, &selectedReloadText}) SetText(*t, reload);
  SetText(buildTimeText, SafeFormat(L("TOWER_BUILD_TIME", "Süre: {0}"), "-"));
  SetText(goldCostText, SafeFormat(L("TOWER_GOLD_COST", "Altın: {0}"), "-"));
  SetText(pearlCostText, SafeFormat(L("TOWER_PEARL_COST", "İnci: {0}"), "-"));
  SetText(repairCostText, SafeFormat(L("TOWER_REPAIR_LABEL", "Tamir: {0}"), "-"));
  SetText(selectedTowerNameText, "-");
  // The build button in the language shown now, until the slot's record says more.
  if (auto* b = buildButton.Get())
    if (auto* t = b->Owner()->GetComponentInChildren<ui::Text>(true)) t->text = L("TOWER_SKIN_BTN_BUILD", "İnşa Et");
  SetText(messageText, "");
}

std::shared_ptr<render::Sprite> GuildTowerManagePanelUI::Picture(const std::string& path) {
  if (path.empty()) return nullptr;
  auto it = pictures_.find(path);
  // The result is stored even when it is null, so a path is loaded once per panel. The countdown
  // asks for the empty-slot picture on each frame and would otherwise go back to the loader every
  // time.
  if (it == pictures_.end()) it = pictures_.emplace(path, render::PixelSprite::LoadPicture(path)).first;
  return it->second;
}

std::shared_ptr<render::Sprite> GuildTowerManagePanelUI::EmptySlotSprite() {
  auto* islands = IslandManager::Instance();
  if (islands && !islands->sharedEmptySlotIcon.empty()) return Picture(islands->sharedEmptySlotIcon);
  return Picture(EmptySlotPicture);
}

void GuildTowerManagePanelUI::ShowPicture(engine::Handle<ui::Image>& image, std::shared_ptr<render::Sprite> sprite) {
  auto* im = image.Get();
  if (!im) return;
  // Without a sprite the image is switched off instead of drawn as a plain rectangle. The test has
  // to come before the move on the next line, which empties the pointer.
  im->SetEnabled(sprite != nullptr);
  im->sprite = std::move(sprite);
  im->color = render::Color::White();
}

void GuildTowerManagePanelUI::RefreshCurrentTower() {
  const GuildTowerSlotSnapshot& s = currentSnapshot;
  if (s.isBuilding) {
    // A finish time already past is held at zero, so the clock rests at 00:00 until a new record
    // ends the building state.
    const double remaining = std::max(0.0, s.buildFinishTime - static_cast<double>(world().utc().UnixSeconds()));
    // Minutes are not split into hours: 3725 seconds left give floor(3725 / 60) = 62 minutes and a
    // remainder of 5 seconds, shown as 62:05 by the fallback format.
    const auto minutes = static_cast<int64_t>(std::floor(remaining / 60));
    const auto seconds = static_cast<int64_t>(std::fmod(remaining, 60.0));
    SetText(towerNameText, SafeFormat(L("ISLAND_TOWER_BUILDING", "İnşa Ediliyor... {0:00}:{1:00}"), minutes, seconds));
    SetText(hpText, SafeFormat(L("TOWER_HP_LABEL", "HP: {0}"), "-"));
    SetText(damageText, SafeFormat(L("TOWER_DAMAGE_LABEL", "Damage: {0}"), "-"));
    SetText(reloadText, SafeFormat(L("TOWER_RELOAD_LABEL", "Reload: {0}"), "-"));
    SetText(repairCostText, SafeFormat(L("TOWER_REPAIR_LABEL", "Tamir: {0}"), "-"));
    ShowPicture(currentTowerIcon, EmptySlotSprite());
    return;
  }
  SetText(towerNameText, s.hasTower ? s.towerName : L("ISLAND_EMPTY_SLOT", "Boş Slot"));
  SetText(hpText, s.hasTower ? SafeFormat("{0:N0} / {1:N0}", s.currentHp, s.maxHp) : "-");
  SetText(damageText, s.hasTower ? N0(s.damage) : "-");
  SetText(reloadText, s.hasTower ? SafeFormat("{0:0.0}s", s.reloadTime) : "-");
  std::string repair;
  // The first match wins. A running repair hides the attack notice, and the notice needs a repair
  // cost above zero, so a tower under attack with nothing to pay shows the ordinary cost line with
  // 0.
  if (!s.hasTower)
    repair = SafeFormat(L("TOWER_REPAIR_LABEL", "Tamir: {0}"), "-");
  else if (s.isRepairing)
    repair = SafeFormat(L("TOWER_REPAIRING_LABEL", "Tamir ediliyor: +{0} / {1} sn"), N0(s.repairHpPerTick),
                        s.repairTickSeconds);
  else if (s.underAttack && s.repairGoldCost > 0)
    repair = L("TOWER_UNDER_ATTACK_LABEL", "Saldırı altında — tamir edilemez");
  else
    repair = SafeFormat(L("TOWER_REPAIR_COST", "Tamir: {0} Altın"), N0(s.repairGoldCost));
  SetText(repairCostText, repair);
  std::shared_ptr<render::Sprite> icon;
  if (s.hasTower)
    if (auto* islands = IslandManager::Instance())
      if (const IslandTowerDefinition* def = islands->GetTowerDataDefinition(s.towerTier)) icon = Picture(def->towerIcon);
  // An empty slot, a missing registry, a tier it does not know and a picture that gave no sprite
  // all end in the empty-slot picture.
  ShowPicture(currentTowerIcon, icon ? icon : EmptySlotSprite());
}

void GuildTowerManagePanelUI::RefreshDropdown() {
  // Cleared before the early return, so a panel without a dropdown has no tiers and
  // GetSelectedTier answers -1 instead of a tier from an older record.
  dropdownTiers.clear();
  auto* dd = towerDropdown.Get();
  if (!dd) return;
  dd->ClearOptions();
  // Tiers and names are parallel lists; the shorter one sets the count, so an index stays valid in
  // both.
  const size_t n = std::min(currentSnapshot.availableTiers.size(), currentSnapshot.availableNames.size());
  std::vector<std::string> names;
  for (size_t i = 0; i < n; ++i) {
    dropdownTiers.push_back(currentSnapshot.availableTiers[i]);
    names.push_back(currentSnapshot.availableNames[i]);
  }
  // The dash gives the dropdown something to show but adds nothing to dropdownTiers, so choosing
  // it still counts as no tier.
  if (names.empty()) names.push_back("-");
  dd->AddOptions(names);
  // Set without notifying, since RefreshAll refreshes the preview and buttons right after. A fresh
  // record therefore also puts the player's choice back to the default.
  dd->SetValueWithoutNotify(DefaultDropdownIndex());
  dd->RefreshShownValue();
}

int GuildTowerManagePanelUI::DefaultDropdownIndex() const {
  if (dropdownTiers.empty() || !currentSnapshot.hasTower) return 0;
  const int32_t current = currentSnapshot.towerTier;
  int best = -1;
  // Looks for the lowest tier above the current one without assuming sorted input. With tiers 0,
  // 2, 1 and current tier 0, index 1 is taken first, then index 2 replaces it because 1 < 2, so
  // tier 1 is preselected. With current tier 2 nothing is higher and the search below returns its
  // own index, 1.
  for (size_t i = 0; i < dropdownTiers.size(); ++i)
    if (dropdownTiers[i] > current && (best < 0 || dropdownTiers[i] < dropdownTiers[static_cast<size_t>(best)]))
      best = static_cast<int>(i);
  if (best >= 0) return best;
  auto same = std::find(dropdownTiers.begin(), dropdownTiers.end(), current);
  return same != dropdownTiers.end() ? static_cast<int>(same - dropdownTiers.begin()) : 0;
}

int32_t GuildTowerManagePanelUI::GetSelectedTier() const {
  if (dropdownTiers.empty()) return -1;
  const int value = towerDropdown.Get() ? towerDropdown.Get()->value() : 0;
  // The clamp keeps a dropdown value outside the list from reading past it; the empty case has
  // already returned, so the upper bound is at least 0.
  return dropdownTiers[static_cast<size_t>(std::clamp(value, 0, static_cast<int>(dropdownTiers.size()) - 1))];
}

const std::vector<IslandTowerDefinition>& GuildTowerManagePanelUI::AllDefs() {
  if (auto* islands = IslandManager::Instance(); islands && !islands->towerDataDefinitions.empty())
    return islands->towerDataDefinitions;
  // Loaded on first need and kept. The optional tells an empty folder apart from one not read yet,
  // so an empty result is not read again on each call.
  if (!fallbackDefs_) fallbackDefs_ = LoadTowerFolder(world());
  return *fallbackDefs_;
}

const IslandTowerDefinition* GuildTowerManagePanelUI::GetDef(int32_t tier) {
  if (tier < 0) return nullptr;
  // The registry is asked first and the list from AllDefs after it. The pointer returned leads
  // into one of those lists, so use it at once rather than store it.
  if (auto* islands = IslandManager::Instance())
    if (const IslandTowerDefinition* def = islands->GetTowerDataDefinition(tier)) return def;
  for (const IslandTowerDefinition& d : AllDefs())
    if (d.towerTier == tier) return &d;
  return nullptr;
}

void GuildTowerManagePanelUI::RefreshSelectedTower() {
  // A selected tier of -1, or one without a definition, gives null, and the lines below then show
  // dashes and the empty-slot picture.
  const IslandTowerDefinition* def = GetDef(GetSelectedTier());
  SetText(selectedTowerNameText, def ? def->towerName : "-");
  SetText(selectedHpText, SafeFormat(L("TOWER_HP_LABEL", "HP: {0}"), def ? N0(def->maxHp) : "-"));
  SetText(selectedDamageText, SafeFormat(L("TOWER_DAMAGE_LABEL", "Damage: {0}"), def ? N0(def->damage) : "-"));
  SetText(selectedReloadText,
          SafeFormat(L("TOWER_RELOAD_LABEL", "Reload: {0}"), def ? SafeFormat("{0:0.0}s", def->reloadTime) : "-"));
  SetText(buildTimeText,
          SafeFormat(L("TOWER_BUILD_TIME", "Süre: {0}"), def ? std::to_string(def->buildMinutes) + " dk" : "-"));
  SetText(goldCostText, SafeFormat(L("TOWER_GOLD_COST", "Altın: {0}"), def ? N0(def->goldCost) : "-"));
  SetText(pearlCostText, SafeFormat(L("TOWER_PEARL_COST", "İnci: {0}"), def ? N0(def->pearlCost) : "-"));
  std::shared_ptr<render::Sprite> icon = def ? Picture(def->towerIcon) : nullptr;
  ShowPicture(selectedTowerIcon, icon ? icon : EmptySlotSprite());
}

void GuildTowerManagePanelUI::RefreshButtons() {
  const GuildTowerSlotSnapshot& s = currentSnapshot;
  // An existing tower may not be changed while the island still has unbuilt slots. An empty slot
  // is not held back by this rule, or the island could not be filled.
  const bool fillFirst = s.hasTower && !s.allIslandSlotsBuilt;
  auto* islands = IslandManager::Instance();
  const std::string blockReason = islands ? islands->GetTowerChangeBlockReason(s) : std::string();
  // Building needs an offered tier, no construction under way and no block reason. On a slot with
  // a tower the tier must also differ: tier 1 standing and tier 1 chosen leaves the button
  // disabled. This is why a dropdown change has to come back here.
  if (auto* b = buildButton.Get())
    b->interactable = !dropdownTiers.empty() && !s.isBuilding && !fillFirst && blockReason.empty() &&
                      (!s.hasTower || GetSelectedTier() != s.towerTier);
  if (auto* b = repairButton.Get())
    b->interactable = s.hasTower && !s.isBuilding && !s.isRepairing && !s.underAttack && s.repairGoldCost > 0;
  // The fill-first notice takes precedence over the block reason. When neither applies the message
  // is left as it is, so the result of an earlier action is not wiped by a change of tier.
  if (fillFirst && !s.isBuilding)
    SetText(messageText, L("GUILD_TOWER_FILL_EMPTY_SLOTS_FIRST",
                           "Önce adadaki boş kule slotlarını doldurmalısın. Tüm slotlar dolmadan mevcut kuleler "
                           "geliştirilemez."));
  else if (!blockReason.empty())
    SetText(messageText, blockReason);
}

void GuildTowerManagePanelUI::RefreshSkin(bool frameOnly) {
  if (!skin) return;
  // The skin gets the lookup as a callback, so it resolves a tier by the same rules as the
  // preview. The callback captures this and is good for as long as the panel lives.
  skin->Refresh(currentSnapshot, GetSelectedTier(), AllDefs(), [this](int32_t tier) { return GetDef(tier); }, frameOnly);
}

}  // namespace tdw
