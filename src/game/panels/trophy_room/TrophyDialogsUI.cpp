/*
 * Drives two purchase dialogs, one for a shelf slot's next level and one for raising a trophy to a
 * chosen level. In each, Show looks up the definition and the local player's progress, keeps the
 * choice in the pending fields and fills the widgets. The buy or upgrade handler turns those
 * fields into a command on PlayerTrophyOnline and then hides the dialog. Hide clears the pending
 * fields, so the command has to go out first. No level is changed here; the dialogs only read
 * levels and ask for new ones.
 */
#include "game/panels/trophy_room/TrophyDialogsUI.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "game/trophy_room/TrophyText.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

using engine::GameObject;

const TrophyDatabase* Table(engine::World& world) { return world.GetSingleton<TrophyDatabase>(); }

// An empty handle is skipped, so a layout may leave out any of these labels.
void SetText(const engine::Handle<ui::Text>& t, const std::string& text) {
  if (auto* label = t.Get()) label->text = text;
}

void Caption(const engine::Handle<ui::Button>& b, const std::string& text) {
  if (auto* button = b.Get())
    if (auto* t = button->Owner()->GetComponentInChildren<ui::Text>(true)) t->text = text;
}

// Searches the world only while no instance is registered, which covers a dialog whose Awake has
// not run. A found one is registered for later calls; a failed search is repeated next time.
template <class T>
T* FindOnce(engine::World& world) {
  if (auto* d = world.GetSingleton<T>()) return d;
  auto* d = world.FindObjectOfType<T>(true);
  if (d) world.SetSingleton<T>(d);
  return d;
}

}  // namespace

std::string TrophyPrice(int64_t amount) {
  return amount < 1 ? std::string("-") : util::ToText(amount, "N0", LocalizationManager::CurrentNumberCulture());
}

// ---- slot purchase ----

TrophyActivateShelfDialogUI* TrophyActivateShelfDialogUI::Find(engine::World& world) {
  return FindOnce<TrophyActivateShelfDialogUI>(world);
}

void TrophyActivateShelfDialogUI::Awake() {
  world().SetSingleton<TrophyActivateShelfDialogUI>(this);
  if (auto* b = buyButton.Get()) b->onClick.AddListener([this] { OnBuyClicked(); });
  if (auto* b = cancelButton.Get()) b->onClick.AddListener([this] { Hide(); });
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Hide(); });
  // A root that is the component's own object is left on, because switching it off would
  // deactivate the component along with it.
  if (GameObject* r = root.Get(); r && r != Owner()) r->SetActive(false);
}

bool TrophyActivateShelfDialogUI::IsShown() const { return root.Get() && root->activeSelf(); }

void TrophyActivateShelfDialogUI::Hide() {
  pendingShelfId.clear();
  // An index of -1 means nothing is pending; OnBuyClicked tests it, so a click after hiding sends
  // nothing.
  pendingSlotIndex = -1;
  pendingCurrentLevel = 0;
  if (GameObject* r = root.Get()) r->SetActive(false);
}

// Slots count from 0 in code and from 1 on screen. With the fallback texts, slot index 1 at level
// 2 reads "Yuva 2 — Raf yuvası seviyesi 2 → 3"; at level 0 the second part is the activation text.
// The shelf name is escaped so that it cannot disturb the size tag.
std::string TrophyActivateShelfDialogUI::Title(const std::string& shelfName, int slotIndex, int currentLevel) {
  const std::string number = util::Format(TrophyText::L("TROPHY_SLOT_NUMBER", "Yuva {0}"), slotIndex + 1);
  const std::string what =
      currentLevel < 1 ? TrophyText::L("TROPHY_SLOT_UNLOCK", "Raf yuvasını etkinleştir")
                       : util::Format(TrophyText::L("TROPHY_SLOT_UPGRADE", "Raf yuvası seviyesi {0} → {1}"), currentLevel,
                                      currentLevel + 1);
  return ui::RichText::Escape(shelfName) + "\n<size=80%>" + number + " — " + what + "</size>";
}

void TrophyActivateShelfDialogUI::Show(const std::string& shelfId, int slotIndex) {
  const TrophyDatabase* db = Table(world());
  const TrophyShelfDefinition* shelf = db ? db->GetShelf(shelfId) : nullptr;
  // A bad shelf or index is only logged: a dialog already open keeps its earlier offer.
  if (!shelf || slotIndex < 0 || slotIndex >= shelf->SlotCount()) {
    engine::Log::Warning("[Trophy] no slot {} of shelf '{}' to buy ({} slots)", slotIndex, shelfId,
                         shelf ? shelf->SlotCount() : 0);
    return;
  }
  const PlayerTrophyOnline* local = LocalTrophyOf(world());
  // Without a local player the slot counts as level 0, so the activation price is shown; a
  // purchase then ends in the warning in OnBuyClicked.
  const int current = local ? local->GetSlotLevel(shelfId, slotIndex) : 0;
  const auto cost = shelf->GetNextLevelCost(slotIndex, current);
  // No cost means there is no next level to sell. Hiding also removes an offer left over from an
  // earlier Show.
  if (!cost) {
    Hide();
    return;
  }
  pendingShelfId = shelfId;
  pendingSlotIndex = slotIndex;
  // The level the shown price belongs to. It is sent with the purchase as it was here, not read
  // again at the click.
  pendingCurrentLevel = current;
  Caption(buyButton, TrophyText::L("TROPHY_BTN_BUY", "Satın Al"));
  Caption(cancelButton, TrophyText::L("TROPHY_BTN_CANCEL", "İptal"));
  SetText(shelfNameText, Title(TrophyText::ShelfName(shelf), slotIndex, current));
  SetText(goldPriceText, TrophyPrice(cost->goldCost));
  SetText(pearlPriceText, TrophyPrice(cost->pearlCost));
  SetText(coinPriceText, TrophyPrice(cost->coinCost));
  if (GameObject* r = root.Get()) {
    r->SetActive(true);
    r->SetAsLastSibling();
  }
}

void TrophyActivateShelfDialogUI::OnBuyClicked() {
  if (pendingSlotIndex >= 0) {
    if (auto* local = LocalTrophyOf(world())) local->CmdUpgradeSlot(pendingShelfId, pendingSlotIndex, pendingCurrentLevel);
    else engine::Log::Warning("[Trophy] no local player to buy the slot");
  }
  // Must follow the command, whose arguments are the fields Hide clears. The dialog closes even
  // when nothing could be sent.
  Hide();
}

// ---- level breakdown row ----

std::string TrophyLevelBreakdownRowUI::Line(int level, const std::string& effect, bool owned) {
  // The effect is escaped before the colour tag is put around the line, so only the tag added here
  // acts as markup. An owned level 2 with the effect "+5" gives "Seviye 2: +5" in green.
  const std::string text =
      util::Format("{0} {1}: {2}", TrophyText::L("TROPHY_LEVEL_BREAKDOWN_LEVEL_WORD", "Seviye"), level, ui::RichText::Escape(effect));
  return owned ? "<color=#9BE08C>" + text + "</color>" : text;
}

void TrophyLevelBreakdownRowUI::Setup(int level, const std::string& effect, bool owned) {
  SetText(label, Line(level, effect, owned));
}

// ---- level-up ----

TrophyLevelUpDialogUI* TrophyLevelUpDialogUI::Find(engine::World& world) { return FindOnce<TrophyLevelUpDialogUI>(world); }

void TrophyLevelUpDialogUI::Awake() {
  world().SetSingleton<TrophyLevelUpDialogUI>(this);
  if (auto* b = upgradeButton.Get()) b->onClick.AddListener([this] { OnUpgradeClicked(); });
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Hide(); });
  if (GameObject* r = root.Get(); r && r != Owner()) r->SetActive(false);
}

bool TrophyLevelUpDialogUI::IsShown() const { return root.Get() && root->activeSelf(); }

void TrophyLevelUpDialogUI::Hide() {
  pendingTrophyId.clear();
  // With no definition GetSelectedTargetLevel returns 0, so a late click on the upgrade button
  // sends nothing.
  pendingDef = nullptr;
  if (GameObject* r = root.Get()) r->SetActive(false);
}

int TrophyLevelUpDialogUI::CurrentLevel() const {
  const PlayerTrophyOnline* local = LocalTrophyOf(world());
  return local && pendingDef ? local->GetTrophyLevel(pendingDef->trophyId) : 0;
}

void TrophyLevelUpDialogUI::Show(const std::string& trophyId) {
  const TrophyDatabase* db = Table(world());
  const TrophyDefinition* def = db ? db->GetTrophy(trophyId) : nullptr;
  const PlayerTrophyOnline* local = LocalTrophyOf(world());
  // A trophy that is not yet unlocked cannot be levelled, so the call ends before any pending
  // field or widget is changed.
  if (!def || !local || !local->IsTrophyUnlocked(trophyId)) return;
  pendingTrophyId = trophyId;
  // Borrowed from the database, not owned: it must not be used after the database drops its
  // definitions.
  pendingDef = def;
  const int current = local->GetTrophyLevel(trophyId), last = def->MaxLevel();
  SetText(trophyNameText, ui::RichText::Escape(TrophyText::Name(def)));
  Caption(upgradeButton, TrophyText::L("TROPHY_BTN_UPGRADE", "Yükselt"));
  if (auto* icon = trophyIcon.Get()) {
    icon->sprite = def->icon.empty() ? nullptr : render::PixelSprite::LoadPicture(def->icon);
    icon->preserveAspect = true;
    // Without a picture the whole image object is switched off, so no blank box is left.
    icon->Owner()->SetActive(icon->sprite != nullptr);
  }
  if (auto* list = levelDropdown.Get()) {
    // Otherwise each Show would add one more price listener. Dropping them first also keeps the
    // refill below from running RefreshPrice on a half-built list.
    list->onValueChanged.RemoveAllListeners();
    list->ClearOptions();
    std::vector<std::string> options;
    // Option i stands for level current + 1 + i, which GetSelectedTargetLevel relies on. At level
    // 2 of 5 the options are 3, 4 and 5.
    for (int n = current + 1; n <= last; ++n)
      options.push_back(util::Format(TrophyText::L("TROPHY_LEVEL_OPTION", "Seviye {0}"), n));
    // Decided before the "max level" entry is added, since that entry would make the list look as
    // if it offered a choice.
    list->interactable = !options.empty();
    if (options.empty()) options.push_back(TrophyText::L("TROPHY_LEVEL_MAX", "Maks. Seviye"));
    list->AddOptions(options);
    list->SetValueWithoutNotify(0);
    list->RefreshShownValue();
    list->onValueChanged.AddListener([this](int) { RefreshPrice(); });
  }
  if (auto* b = upgradeButton.Get()) b->interactable = current < last;
  RefreshBreakdown(current);
  // Needs the pending trophy and the refilled dropdown, so it comes after both.
  RefreshPrice();
  if (GameObject* r = root.Get()) {
    r->SetActive(true);
    r->SetAsLastSibling();
  }
}

void TrophyLevelUpDialogUI::RefreshBreakdown(int currentLevel) {
  ui::RectTransform* content = levelBreakdownContent.Get();
  TrophyLevelBreakdownRowUI* templ = breakdownRowTemplate.Get();
  if (!content || !templ || !pendingDef) return;
  // Walks a copy of the child list, because destroying rows may change the original. The template
  // is spared, as the new rows are copied from it.
  for (GameObject* c : std::vector<GameObject*>(content->Owner()->children()))
    if (c != templ->Owner()) world().Destroy(c);
  for (int n = 1; n <= pendingDef->MaxLevel(); ++n) {
    GameObject* go = UiCopy::Copy(templ->Owner(), content->Owner(), "LevelRow" + std::to_string(n));
    if (!go) continue;
    go->SetActive(true);
    auto* row = go->AddComponent<TrophyLevelBreakdownRowUI>();
    if (GameObject* l = go->FindChild("Label")) row->label = l->GetComponent<ui::Text>();
    if (!row->label.Get()) row->label = go->GetComponent<ui::Text>();
    // Levels count from 1 and effects from 0, so level n uses index n - 1. Levels up to the
    // current one are marked as owned.
    row->Setup(n, TrophyText::Effect(pendingDef, n - 1), n <= currentLevel);
  }
}

// Returns 0 when there is nothing to buy: no trophy, no dropdown, or the last level reached. At
// level 2 of 5 with option 1 selected, the target is 2 + 1 + 1 = 4.
int TrophyLevelUpDialogUI::GetSelectedTargetLevel() const {
  const ui::Dropdown* list = levelDropdown.Get();
  if (!pendingDef || !list) return 0;
  const int current = CurrentLevel(), last = pendingDef->MaxLevel();
  if (current >= last) return 0;
  return std::clamp(current + list->value() + 1, 0, last);
}

int64_t TrophyLevelUpDialogUI::PearlsBetween(const TrophyDefinition* def, int currentLevel, int target) {
  int64_t sum = 0;
  if (!def) return 0;
  // levels[n - 1] holds the price of reaching level n, so going from 1 to 3 adds levels[1] and
  // levels[2]. A target past the last level is cut off there, and one not above the current level
  // costs 0.
  for (int n = currentLevel + 1; n <= target && n <= def->MaxLevel(); ++n)
    if (n >= 1) sum += def->levels[static_cast<size_t>(n - 1)].pearlCost;
  return sum;
}

void TrophyLevelUpDialogUI::RefreshPrice() {
  const int target = GetSelectedTargetLevel();
  const int from = LocalTrophyOf(world()) ? CurrentLevel() : 0;
  // The dash stands for "no target" only; a real target that costs nothing shows 0, unlike in
  // TrophyPrice.
  SetText(pearlPriceText, target > 0 ? util::ToText(PearlsBetween(pendingDef, from, target), "N0",
                                                    LocalizationManager::CurrentNumberCulture())
                                     : std::string("-"));
}

void TrophyLevelUpDialogUI::OnUpgradeClicked() {
  const int target = GetSelectedTargetLevel();
  auto* local = LocalTrophyOf(world());
  if (pendingTrophyId.empty() || target < 1 || !local) return;
  // Sends the level to reach, not the number of steps.
  local->CmdUpgradeTrophy(pendingTrophyId, target);
  Hide();
}

}  // namespace tdw
