/*
 * Runs the skill point window on two sets of levels: the saved ones last read from the local
 * player's tree, and a working copy that the plus and minus buttons edit. Awake connects buttons
 * and events to the methods below. A change of server state goes through LoadFromServer, which
 * merges both sets and recomputes the counters, while a point click changes the copy and counters
 * directly. Both paths end in RefreshSlots, which redraws the slots from the copy. Saving, buying
 * and resetting send a command and leave both sets of levels alone until an event arrives.
 */
#include "game/panels/skill_tree/SkillTreePanelUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/hud/TopBarLayout.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/player/PlayerViewEvents.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/AudioManager.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/skill_tree/SkillTreeViewEvents.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using DB = SkillTreeDatabase;

// Indexed by the numeric value of the current language, so the order must match that enumeration.
// The names are also folder names under SkillTreeLoc, so changing one here means renaming its
// folder.
constexpr std::array<std::string_view, kGameLanguageCount> kLanguageNames = {
    "Turkish", "English", "Portuguese", "German", "Italian", "French", "Spanish", "Romanian"};

// One level costs one point, so this sum is the number of points in use: levels 3 and 2 give 5.
int Sum(const DB::Levels& levels) {
  int sum = 0;
  for (const auto& [id, level] : levels) sum += level;
  return sum;
}

void SetText(const engine::Handle<ui::Text>& h, const std::string& text) {
  if (auto* t = h.Get()) t->text = text;
}

}  // namespace

// ---- one slot ----

std::string SkillSlotUI::BuildTooltip(const DB::Skill* def, int level) {
  const DB* db = DB::Load();
  std::vector<std::string> lines;
  lines.push_back(DB::DescriptionOf(def, level));
  lines.emplace_back();
  lines.push_back(DB::L("SKILLTREE_LEVEL", "Level: {0} / {1}", {level, DB::MaxLevel}));
  // At the top level there is no next value to show, so the line is left out.
  if (level <= DB::MaxLevel - 1) {
    std::string next = DB::ValueOf(def, level + 1);
    // A skill may have a second stat. When its text is empty the line shows the first value alone,
    // without the slash.
    const std::string second = def ? DB::FormatStat(def->stat2, def->Stat2At(level + 1)) : std::string();
    if (!second.empty()) next += " / " + second;
    lines.push_back(DB::L("SKILLTREE_NEXT_LEVEL", "Next level: {0}", {next}));
  }
  const std::string req = db ? db->RequirementOf(def) : def ? def->requirementText : std::string();
  lines.push_back(DB::L("SKILLTREE_REQUIREMENTS", "Requirements: {0}", {req}));
  std::string body;
  for (size_t i = 0; i < lines.size(); ++i) body += (i ? "\n" : "") + lines[i];
  return body;
}

void SkillSlotUI::Show(const DB::Skill* def, int level, bool unlocked, bool canAdd, bool canRemove) {
  if (auto* i = icon.Get()) {
    // The sprite is replaced only when a picture loads, so a missing file leaves the icon that the
    // slot was built with.
    if (def && !def->icon.empty())
      if (auto pic = render::PixelSprite::LoadPicture(def->icon)) i->sprite = pic;
    // The grey tint needs both conditions: a skill that already holds a level stays white even if
    // its requirements are not met.
    i->color = level < 1 && !unlocked ? LockedTint : render::Color::White();
  }
  if (auto* t = nameText.Get(); t && def) t->text = DB::NameOf(def);
  if (auto* t = levelText.Get()) t->text = std::to_string(level) + " / " + std::to_string(DB::MaxLevel);
  if (auto* b = plusButton.Get()) b->interactable = canAdd;
  if (auto* b = minusButton.Get()) b->interactable = canRemove;
  if (auto* tip = tooltip.Get(); tip && def) tip->SetContent(DB::NameOf(def), BuildTooltip(def, level));
}

// ---- the window's hook ----

void SkillTreeWindowHook::OnEnable() {
  // Runs when the window object becomes active, whoever activated it, so the refresh does not
  // depend on Toggle.
  if (auto* p = panel.Get()) p->OnWindowShown();
}
void SkillTreeWindowHook::OnDisable() {
  if (auto* p = panel.Get()) p->OnWindowHidden();
}

// ---- wiring ----

SkillTreePanelUI* SkillTreePanelUI::Find(engine::World& world) { return world.FindObjectOfType<SkillTreePanelUI>(true); }

// Reads the tabs, slots and button handles once, so they must be filled in before the component
// wakes. A slot added later would be redrawn, but its buttons would do nothing.
void SkillTreePanelUI::Awake() {
  for (size_t k = 0; k < tabs.size(); ++k)
    if (auto* b = tabs[k].button.Get()) b->onClick.AddListener([this, k] { SelectTab(static_cast<int>(k)); });
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Close(); });
  if (auto* b = getSkillPointsButton.Get()) b->onClick.AddListener([this] { OnGetSkillPointsClicked(); });
  if (auto* b = saveButton.Get()) b->onClick.AddListener([this] { OnSaveClicked(); });
  if (auto* b = resetButton.Get()) b->onClick.AddListener([this] { OnResetClicked(); });
  for (auto& h : slots) {
    SkillSlotUI* s = h.Get();
    if (!s) continue;
    // The listeners keep their own copy of the id, so a click does not reach back into the slot.
    const std::string id = s->skillId;
    if (auto* b = s->plusButton.Get()) b->onClick.AddListener([this, id] { TryAddPoint(id); });
    if (auto* b = s->minusButton.Get()) b->onClick.AddListener([this, id] { TryRemovePoint(id); });
  }
  crystals_ = ViewEvent<CrystalsShown>::Subscribe(world(), [this](const CrystalsShown& e) { SetCrystals(e.crystals); });
  state_ = ViewEvent<SkillTreeStateChanged>::Subscribe(world(), [this](const SkillTreeStateChanged&) { LoadFromServer(); });
  // Empties the working copy but draws nothing itself. The flag makes the next LoadFromServer
  // follow the saved levels instead of merging them.
  reset_ = ViewEvent<SkillTreeSkillsReset>::Subscribe(world(), [this](const SkillTreeSkillsReset&) {
    levels.clear();
    resetPending = true;
  });
}

void SkillTreePanelUI::OnDestroy() {
  crystals_.Reset();
  state_.Reset();
  reset_.Reset();
  // The language callbacks capture the panel's raw pointer, so they must be gone before the panel
  // is. An id of zero means not subscribed.
  if (auto* lm = LocalizationManager::Instance()) {
    if (windowLanguage_) lm->OnLanguageChanged.Unsubscribe(windowLanguage_);
    if (buttonLanguage_) lm->OnLanguageChanged.Unsubscribe(buttonLanguage_);
  }
  windowLanguage_ = buttonLanguage_ = 0;
}

PlayerSkillTreeOnline* SkillTreePanelUI::LocalTree() const { return LocalPart<PlayerSkillTreeOnline>(world()); }

// ---- opening ----

bool SkillTreePanelUI::IsOpen() const {
  GameObject* w = window.Get();
  return w && w->activeSelf();
}

void SkillTreePanelUI::Toggle() {
  GameObject* w = window.Get();
  if (!w) return;
  // Closing comes before the opening check, so a window that was shown some other way can still be
  // closed.
  if (w->activeSelf()) {
    w->SetActive(false);
    UIAudioManager::PlayClose();
    return;
  }
  if (OpeningDisabled) return;
  w->SetActive(true);
  w->SetAsLastSibling();
  // Sibling order counts only under a common parent. There the tooltip must be moved behind the
  // window in the list, or the window just raised would cover it.
  if (auto* tip = TooltipUI::Instance(); tip && tip->Owner()->parent() == w->parent()) tip->Owner()->SetAsLastSibling();
  UIAudioManager::PlayOpen();
}

void SkillTreePanelUI::Close() {
  if (IsOpen()) Toggle();
}

void SkillTreePanelUI::OnWindowShown() {
  // The stored id guards against a second subscription if the window is shown again without having
  // been hidden.
  if (auto* lm = LocalizationManager::Instance(); lm && !windowLanguage_)
    windowLanguage_ = lm->OnLanguageChanged.Subscribe([this] {
      if (IsOpen()) ApplyLanguage();
    });
  // A selectedTab of -1 means no tab was chosen yet. Afterwards the last choice survives closing
  // and reopening.
  SelectTab(selectedTab < 0 ? defaultTab : selectedTab);
  ApplyLanguage();
  // Draws the stored numbers first, because LoadFromServer returns early without a local tree and
  // would leave the read-outs unset.
  SetInvested(invested);
  SetSkillPoints(skillPoints);
  LoadFromServer();
  RefreshSlots();
  auto* wallet = LocalPart<PlayerWalletOnline>(world());
  SetCrystals(wallet ? wallet->crystal.Value() : 0);
}

void SkillTreePanelUI::OnWindowHidden() {
  if (auto* lm = LocalizationManager::Instance(); lm && windowLanguage_) lm->OnLanguageChanged.Unsubscribe(windowLanguage_);
  // Language changes are ignored while hidden; OnWindowShown calls ApplyLanguage and so catches
  // up.
  windowLanguage_ = 0;
}

void SkillTreePanelUI::SelectTab(int index) {
  // Without tabs the upper bound below would be -1, under the lower bound, which std::clamp does
  // not allow. With four tabs, index 7 becomes 3 and -2 becomes 0.
  if (tabs.empty()) return;
  selectedTab = std::clamp(index, 0, static_cast<int>(tabs.size()) - 1);
  for (size_t k = 0; k < tabs.size(); ++k) {
    const bool on = static_cast<int>(k) == selectedTab;
    if (auto* l = tabs[k].label.Get()) l->color = on ? selectedLabelColor : dimLabelColor;
    if (GameObject* g = tabs[k].glow.Get()) g->SetActive(on);
  }
  for (size_t k = 0; k < pages.size(); ++k)
    if (GameObject* p = pages[k].Get()) p->SetActive(static_cast<int>(k) == selectedTab);
  if (static_cast<size_t>(selectedTab) < TitleNames.size()) SetLocSprite(titleImage.Get(), TitleNames[static_cast<size_t>(selectedTab)]);
}

// ---- the working distribution ----

void SkillTreePanelUI::LoadFromServer() {
  PlayerSkillTreeOnline* tree = LocalTree();
  if (!tree) return;
  savedLevels = tree->GetLevels();
  // The reset's answer comes before its emptied levels: until they arrive the saved levels
  // are the old ones and must not come back as unsaved points.
  if (resetPending) {
    levels = savedLevels;
    if (Sum(savedLevels) == 0) resetPending = false;
  }
  for (const auto& [id, level] : savedLevels)
    if (DB::Level(&levels, id) < level) levels[id] = level;
  purchasedPoints = tree->purchasedPoints;
  int sum = Sum(levels);
  // More points in use than the player owns: the unsaved additions are void.
  if (sum > purchasedPoints) {
    levels = savedLevels;
    sum = Sum(levels);
  }
  // Must come before SetInvested, which clamps to this total and prints it.
  if (tree->MaxPoints() >= 1) totalSkills = tree->MaxPoints();
  SetInvested(sum);
  SetSkillPoints(purchasedPoints - sum);
  RefreshCostText();
  if (auto* b = getSkillPointsButton.Get()) b->interactable = tree->NextPointCost() > 0;
  RefreshSlots();
}

void SkillTreePanelUI::SetInvested(int v) {
  // The inner max keeps the upper bound from dropping below zero, as std::clamp requires.
  invested = std::clamp(v, 0, std::max(totalSkills, 0));
  SetText(investedText, DB::L("SKILLTREE_INVESTED_VALUE", "{0} of {1}", {invested, totalSkills}));
}

void SkillTreePanelUI::SetSkillPoints(int v) {
  skillPoints = std::max(v, 0);
  SetText(skillPointsValueText, std::to_string(skillPoints));
  // Redraws the slots because their plus buttons depend on the free points. A hidden window is
  // left alone, since OnWindowShown redraws it.
  if (IsOpen()) RefreshSlots();
}

void SkillTreePanelUI::SetCrystals(int64_t amount) {
  shownCrystals = std::max<int64_t>(0, amount);
  SetText(crystalsValueText, DB::FormatNumber(static_cast<double>(shownCrystals)));
}

void SkillTreePanelUI::RefreshCostText() {
  PlayerSkillTreeOnline* tree = LocalTree();
  // No local tree counts as cost 0 and shows the same text as having nothing left to buy.
  const int64_t cost = tree ? tree->NextPointCost() : 0;
  SetText(getSkillPointsCostText, cost > 0 ? DB::L("SKILLTREE_COST", "({0} crystals)", {DB::FormatNumber(static_cast<double>(cost))})
                                           : DB::L("SKILLTREE_COST_MAX", "(max)"));
}

void SkillTreePanelUI::RefreshSlots() {
  const DB* db = DB::Load();
  if (!db || slots.empty()) return;
  for (auto& h : slots) {
    SkillSlotUI* s = h.Get();
    if (!s) continue;
    const DB::Skill* skill = db->Get(s->skillId);
    const int level = DB::Level(&levels, s->skillId);
    const bool unlocked = skill && db->RequirementsMet(skill, levels);
    // The same three conditions that TryAddPoint checks; keep them in step, or a button would look
    // usable and do nothing.
    const bool canAdd = unlocked && skillPoints > 0 && level < DB::MaxLevel;
    s->Show(skill, level, unlocked, canAdd, CanRemove(s->skillId));
  }
}

// Moves one free point into the skill, in the working copy alone. With 3 free and 7 invested it
// leaves 2 and 8. The conditions are checked again here because the method is public and does not
// rely on the button state.
bool SkillTreePanelUI::TryAddPoint(const std::string& skillId) {
  const DB* db = DB::Load();
  const DB::Skill* skill = db ? db->Get(skillId) : nullptr;
  if (!skill || skillPoints <= 0) return false;
  const int level = DB::Level(&levels, skillId);
  if (level >= DB::MaxLevel || !db->RequirementsMet(skill, levels)) return false;
  // Changed before the counters, because SetSkillPoints may redraw the slots from these levels.
  levels[skillId] = level + 1;
  SetSkillPoints(skillPoints - 1);
  SetInvested(invested + 1);
  RefreshSlots();
  return true;
}

// Allows taking back unsaved points only: with a saved level of 2, level 3 can drop to 2 but no
// further. At level 0 the comparison already fails, so the trial copy never goes negative.
bool SkillTreePanelUI::CanRemove(const std::string& skillId) const {
  const DB* db = DB::Load();
  const int level = DB::Level(&levels, skillId);
  if (!db || DB::Level(&savedLevels, skillId) >= level) return false;
  // The removal is tried on a copy, which keeps this method const and lets the slots ask about it
  // on each redraw.
  DB::Levels after = levels;
  after[skillId] = level - 1;
  // Every skill that keeps a level must still have its requirements met without this point.
  for (const DB::Skill& s : db->skills)
    if (DB::Level(&after, s.id) > 0 && !db->RequirementsMet(&s, after)) return false;
  return true;
}

bool SkillTreePanelUI::TryRemovePoint(const std::string& skillId) {
  if (!CanRemove(skillId)) return false;
  levels[skillId] = DB::Level(&levels, skillId) - 1;
  SetSkillPoints(skillPoints + 1);
  SetInvested(invested - 1);
  RefreshSlots();
  return true;
}

void SkillTreePanelUI::OnGetSkillPointsClicked() {
  if (auto* tree = LocalTree()) tree->CmdBuySkillPoint();
}

// Sends one number per skill in table order, zeros included, because the list carries no ids and
// position alone identifies a skill: levels 2, 0 and 1 go out as {2, 0, 1}. Returns false without
// sending when nothing differs from the saved levels.
bool SkillTreePanelUI::OnSaveClicked() {
  PlayerSkillTreeOnline* tree = LocalTree();
  const DB* db = DB::Load();
  if (!tree || !db || db->skills.empty()) return false;
  std::vector<int32_t> list;
  bool changed = false;
  for (const DB::Skill& s : db->skills) {
    const int level = DB::Level(&levels, s.id);
    list.push_back(level);
    changed |= level != DB::Level(&savedLevels, s.id);
  }
  if (!changed) return false;
  tree->CmdSaveSkills(list);
  return true;
}

void SkillTreePanelUI::SetResetResting() {
  const DB* db = DB::Load();
  const int64_t price = db ? db->resetCrystalCost : 0;
  if (auto* t = resetText.Get()) {
    t->text = DB::L("SKILLTREE_RESET", "» Reset All Skills ({0} crystals)", {DB::FormatNumber(static_cast<double>(price))});
    t->color = ResetRestColor;
  }
}

void SkillTreePanelUI::OnResetClicked() {
  // Unscaled time keeps the confirmation period the same when game time is slowed or paused.
  const double now = world().time().unscaledTime;
  // The first click only arms the button. A click at 10.0 sets the limit to 14.0; a second one up
  // to and including 14.0 sends the reset, a later one arms it again. The resting value -1 lies
  // below any running time, so it counts as expired.
  if (now > resetConfirmUntil) {
    const DB* db = DB::Load();
    const int64_t price = db ? db->resetCrystalCost : 0;
    resetConfirmUntil = now + ResetConfirmSeconds;
    if (auto* t = resetText.Get()) {
      t->text = DB::L("SKILLTREE_RESET_CONFIRM", "» All skills will be reset ({0} crystals). Click again to confirm.",
                      {DB::FormatNumber(static_cast<double>(price))});
      t->color = ResetConfirmColor;
    }
    return;
  }
  resetConfirmUntil = -1;
  SetResetResting();
  if (auto* tree = LocalTree()) tree->CmdResetSkills();
}

void SkillTreePanelUI::Update() {
  // Restores the resting text when no second click came in time. The test for a non-negative limit
  // keeps this from running on each frame at rest.
  if (resetConfirmUntil >= 0 && world().time().unscaledTime > resetConfirmUntil) {
    resetConfirmUntil = -1;
    SetResetResting();
  }
}

// ---- language ----

std::string SkillTreePanelUI::LanguageName() {
  auto* lm = LocalizationManager::Instance();
  // An unknown language number falls back to index 0, which keeps the table access in range.
  const int n = lm ? static_cast<int>(lm->CurrentLanguage()) : 0;
  return std::string(kLanguageNames[static_cast<size_t>(IsGameLanguage(n) ? n : 0)]);
}

void SkillTreePanelUI::SetLocSprite(ui::Image* image, std::string_view name) {
  if (!image) return;
  auto pic = render::PixelSprite::LoadPicture("SkillTreeLoc/" + LanguageName() + "/" + std::string(name));
  if (!pic) pic = render::PixelSprite::LoadPicture("SkillTreeLoc/English/" + std::string(name));
  if (pic) {
    image->sprite = pic;
    // Replaces the size given in the layout by the picture's own; the position stays.
    image->SetNativeSize();
  }
  // Without a picture of its own the image stays out of sight rather than a blank box.
  image->SetEnabled(image->sprite != nullptr);
}

void SkillTreePanelUI::ApplyLanguage() {
  SetText(getSkillPointsTitle, DB::L("SKILLTREE_GET_POINTS", "Get Skill Points"));
  SetText(getCrystalsTitle, DB::L("SKILLTREE_GET_CRYSTALS", "Get Crystals"));
  SetText(skillPointsLabel, DB::L("SKILLTREE_POINTS_LABEL", "Skill points:"));
  SetText(crystalsLabel, DB::L("SKILLTREE_CRYSTALS_LABEL", "Crystals:"));
  // The reset text is rewritten below, so a waiting confirmation is cancelled with it. Otherwise
  // the next click would reset without the warning on screen.
  resetConfirmUntil = -1;
  SetResetResting();
  SetText(saveText, DB::L("SKILLTREE_SAVE", "Save"));
  SetInvested(invested);
  RefreshCostText();
  SetLocSprite(bannerImage.Get(), "Banner");
  SetLocSprite(investedHeaderImage.Get(), "InvestedHeader");
  // The first path picture belongs to the second tab's page, as the first page has none. Both
  // limits are checked because the list and the name table are filled separately.
  for (size_t k = 0; k < pathImages.size() && k < PathNames.size(); ++k) SetLocSprite(pathImages[k].Get(), PathNames[k]);
  for (size_t k = 0; k < tabs.size(); ++k) SetText(tabs[k].name, DB::TabName(static_cast<SkillTreeTab>(k)));
  if (!tabs.empty()) {
    SetLocSprite(tabs[0].label.Get(), "TabBasic_Label");
    if (GameObject* g = tabs[0].glow.Get())
      if (auto* img = g->GetComponent<ui::Image>()) SetLocSprite(img, "TabBasic_Glow");
  }
  if (selectedTab >= 0 && static_cast<size_t>(selectedTab) < TitleNames.size())
    SetLocSprite(titleImage.Get(), TitleNames[static_cast<size_t>(selectedTab)]);
  RefreshSlots();
}

// ---- the top-bar button ----

void SkillTreePanelUI::SetButtonTip() {
  GameObject* button = openButton.Get();
  auto* tip = button ? button->GetComponent<ItemTooltipTrigger>() : nullptr;
  if (tip)
    tip->SetContent(DB::L("SKILLTREE_TITLE", "Skill Tree"),
                    DB::L("SKILLTREE_BUTTON_TIP", "Spend skill points to strengthen your ship."));
}

// Can be called repeatedly: it does nothing until the table is active and both the top bar's
// trophy button and the panel exist, and nothing more once openButton is set.
void SkillTreePanelUI::EnsureOpenButton() {
  engine::World* w = engine::World::Current();
  const DB* db = DB::Load();
  if (!w || !db || !db->active) return;
  TopPanelUI* top = TopPanelUI::Find(*w);
  if (!top || !top->trophyButton.Get()) return;
  SkillTreePanelUI* panel = Find(*w);
  if (!panel || panel->openButton.Get()) return;
  ui::Button* b = SocialUi::TopBarButton(top, "SkillTreeButton", "TopBarIcons/SkillTreeButton", "", "",
                                         [h = engine::Handle<SkillTreePanelUI>(panel)] {
                                           if (auto* p = h.Get()) p->Toggle();
                                         });
  if (!b) return;
  panel->openButton = b->Owner();
  panel->SetButtonTip();
  // Stays subscribed while the window is closed, because the button is visible then. OnDestroy
  // ends it.
  if (auto* lm = LocalizationManager::Instance(); lm && !panel->buttonLanguage_)
    panel->buttonLanguage_ = lm->OnLanguageChanged.Subscribe([panel] { panel->SetButtonTip(); });
  if (OpeningDisabled) {
    b->interactable = false;
    auto* group = b->Owner()->GetComponent<ui::CanvasGroup>();
    if (!group) group = b->Owner()->AddComponent<ui::CanvasGroup>();
    group->alpha = DimmedAlpha;
    group->interactable = false;
    // The dimmed button still receives the pointer, so its tooltip can appear although clicks are
    // off.
    group->blocksRaycasts = true;
  }
}

}  // namespace tdw
