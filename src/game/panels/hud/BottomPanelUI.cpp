/*
 * Drives the main action bar of the local player: bars, ammo and harpoon slots, cooldown circles,
 * attack, repair and boarding buttons, and the folding of the bar. Values arrive by two routes:
 * view events subscribed in Awake call the setters, and Update polls the player's components for
 * what must follow the state frame by frame. Setters that print numbers keep their last input in
 * shown_, so a language change can print it again. Clicks go through Wire to small actions that
 * ask the player's components to act. Start adds a maps button and builds the elite point bar by
 * copying the battle point bar.
 */
#include "game/panels/hud/BottomPanelUI.h"

#include "game/panels/hud/ActionBarTooltips.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/HitPoints.h"
#include "game/combat/CombatRange.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/level/LevelViewEvents.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/common/DedicatedServer.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/panels/common/CooldownLabel.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/panels/items/AmmoPanelUI.h"
#include "game/panels/items/BuffPanelUI.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/items/ItemPanelUI.h"
#include "game/panels/hud/HudConfigManager.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/loadout/BoardingViewEvents.h"
#include "game/loadout/PlayerBoardingOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "game/shell/SeaCameraController.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {
namespace {

using ui::RectTransform;

// A maximum of zero or less gives an empty bar instead of a division by zero, and overshoot is
// cut: 150 of 200 gives 0.75, 250 of 200 gives 1.
float Fraction(float current, float max) { return max <= 0 ? 0.0f : std::clamp(current / max, 0.0f, 1.0f); }

void SetFill(ui::Image* img, float amount) {
  if (img) img->fillAmount = amount;
}
void SetText(ui::Text* t, std::string s) {
  if (t) t->text = std::move(s);
}
bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}
// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. `from` must not be empty, or the loop would match at every step and never
// end.
std::string Replace(std::string s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

// A bar's default place: that of its entry in the movable HUD, else where it stands now.
engine::Vec2 DefaultPosition(RectTransform* bar) {
  if (auto* m = HudConfigManager::Instance())
    for (const auto& e : m->panels)
      if (e && e->panelRoot.Get() == bar) return e->defaultAnchoredPosition;
  return bar->anchoredPosition;
}

}  // namespace

std::string BottomPanelUI::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::string BottomPanelUI::FormatNumber(int64_t value) { return LocalizationManager::Amount(value); }

// Rounds to a whole number first, so fractional hit points are never printed and both overloads
// share one number format.
std::string BottomPanelUI::FormatNumber(float value) {
  return FormatNumber(util::RoundToLong(static_cast<double>(value)));
}

// --- life cycle ---

void BottomPanelUI::Awake() {
  cameraController = world().FindObjectOfType<SeaCameraController>(true);
  cooldown_ = ViewEvent<AttackCooldownShown>::Subscribe(world(), [this](const AttackCooldownShown& e) {
    // A harpoon firing drives the attack circle itself.
    auto* player = LocalPlayer();
    auto* harpoon = player ? player->GetComponent<PlayerHarpoonOnline>() : nullptr;
    // While the harpoon fires by itself, UpdateHarpoonCooldown writes the circle each frame.
    // Letting this event through as well would make two sources overwrite each other.
    if (!harpoon || !harpoon->autoFiring) SetAttackCooldown(e.value, e.remainingSeconds);
  });
  ammo_ = ViewEvent<SelectedAmmoShown>::Subscribe(world(), [this](const SelectedAmmoShown& e) {
    // An empty icon name becomes a null picture, which SetSelectedAmmo takes as "keep the present
    // one" while still updating the amount.
    SetSelectedAmmo(e.icon.empty() ? nullptr : render::PixelSprite::LoadPicture(e.icon), e.amount);
  });
  hp_ = ViewEvent<LocalHpShown>::Subscribe(world(), [this](const LocalHpShown& e) { SetHp(e.current, e.max); });
  battlePoint_ = ViewEvent<LocalBattlePointShown>::Subscribe(
      world(), [this](const LocalBattlePointShown& e) { SetBattlePoint(e.points); });
  elite_ = ViewEvent<LocalElitePointShown>::Subscribe(world(), [this](const LocalElitePointShown& e) {
    SetElitePoint(e.points);
  });
  level_ = ViewEvent<LevelInfoShown>::Subscribe(world(), [this](const LevelInfoShown& e) {
    SetQuestXp(e.questXp, e.required, e.level);
  });
  // The owner's boarding scan lights the board button and shows its cooldown.
  // Clicking the same target twice within its window attacks it when it is in reach.
  doubleClick_ = ViewEvent<TargetDoubleClicked>::Subscribe(world(), [this](const TargetDoubleClicked&) {
    // The range is tested here because StartAttack itself does not test it; for the attack button,
    // the same test is made in UpdateAttackButtons.
    if (IsCurrentTargetInAttackRange()) StartAttack();
  });
  board_ = ViewEvent<BoardButtonShown>::Subscribe(world(), [this](const BoardButtonShown& e) {
    SetBoardButtonInteractable(e.interactable);
    SetBoardCooldown(e.cooldownRemaining, e.cooldownTotal);
  });
}

void BottomPanelUI::OnDestroy() {
  // The handlers capture `this`, so they have to be gone before the object is. The language
  // subscription is a plain id held by the manager and is released separately, with 0 meaning not
  // subscribed.
  for (auto* s : {&cooldown_, &ammo_, &hp_, &elite_, &level_, &board_, &doubleClick_, &battlePoint_}) s->Reset();
  if (auto* loc = LocalizationManager::Instance(); loc && languageSub_) loc->OnLanguageChanged.Unsubscribe(languageSub_);
  languageSub_ = 0;
}

// Replays the last shown values through the setters, which look up their labels and number format
// afresh. It works on a copy because those setters write shown_ while it is being read. Values
// that were never set are skipped. For ammo only the text is rewritten, so icon and visibility
// stay as they are.
void BottomPanelUI::RewriteNumbers() {
  const Shown s = shown_;
  if (s.hp) SetHp(s.hp->first, s.hp->second);
  if (s.questXp) SetQuestXp((*s.questXp)[0], (*s.questXp)[1], (*s.questXp)[2]);
  if (s.ep) SetXp(s.ep->first, s.ep->second);
  if (s.battlePoint) SetBattlePoint(*s.battlePoint);
  if (s.elitePoint) SetElitePoint(*s.elitePoint);
  if (auto* t = selectedAmmoAmountText.Get(); t && s.ammoAmount) t->text = FormatNumber(int64_t{*s.ammoAmount});
}

// Binds a button to a member action and drops the UI selection after each click. A missing button
// is skipped, so a scene may leave buttons out. The listener holds a bare `this`, so this object
// must be alive whenever the button can be clicked.
void BottomPanelUI::Wire(ui::Button* b, void (BottomPanelUI::*action)()) {
  if (!b) return;
  b->onClick.AddListener([this, action] {
    (this->*action)();
    AfterClick();
  });
}

void BottomPanelUI::AfterClick() {
  // Keyboard keys must not press the button again.
  if (auto* es = ui::EventSystem::Current()) es->SetSelectedGameObject(nullptr);
}

void BottomPanelUI::Start() {
  Wire(centerShipButton.Get(), &BottomPanelUI::CenterShip);
  Wire(attackButton.Get(), &BottomPanelUI::StartAttack);
  Wire(stopAttackButton.Get(), &BottomPanelUI::StopAttack);
  Wire(cannonPanelButton.Get(), &BottomPanelUI::OpenAmmoPanel);
  Wire(itemPanelButton.Get(), &BottomPanelUI::OpenItemPanel);
  Wire(buffPanelButton.Get(), &BottomPanelUI::OpenBuffPanel);
  Wire(repairButton.Get(), &BottomPanelUI::Repair);
  MakeMapsButton();
  gameObject().AddComponent<ActionBarTooltips>()->Attach(
      gameObject(), centerShipButton.Get() ? &centerShipButton->gameObject() : nullptr);
  RestyleSlider();
  Wire(boardButton.Get(), &BottomPanelUI::Board);
  SetAttackCooldown(0);
  SetRepairCooldown(0);
  // Does nothing if an elite point event has already built the bar: the subscriptions exist from
  // Awake on, so SetElitePoint can run before Start.
  MakeElitePointBar();
  // Zero stands until the next battle point event or the half-second refresh in
  // UpdateBattleRefresh supplies the real points.
  SetBattlePoint(0);
  SetBoardButtonInteractable(false);
}

engine::GameObject* BottomPanelUI::LocalPlayer() const {
  auto* id = net::NetworkClient::For(world()).localPlayer();
  return id ? id->Owner() : nullptr;
}

// Null when there is no local player yet, when the player has no targeting component, or when
// nothing is targeted. Callers treat these cases alike.
engine::GameObject* BottomPanelUI::CurrentTarget() const {
  auto* player = LocalPlayer();
  auto* targeting = player ? player->GetComponent<PlayerTargeting>() : nullptr;
  return targeting ? targeting->currentTarget.Get() : nullptr;
}

// --- setters ---

void BottomPanelUI::SetHp(float current, float max) {
  const float f = Fraction(current, max);
  if (auto* fill = hpBarFill.Get()) {
    fill->fillAmount = f;
    // Both limits are exclusive: 501 of 1000 is green, exactly 500 is already yellow, and exactly
    // 250 is red. A maximum of zero gives fraction 0 and so red.
    fill->color = f > 0.5f ? hpGreen : (f > 0.25f ? hpYellow : hpRed);
  }
  SetText(hpText.Get(), util::Format(L("UI_HP_LABEL", "HP: {0} / {1}"), FormatNumber(current), FormatNumber(max)));
  shown_.hp = {current, max};
}

void BottomPanelUI::SetQuestXp(int32_t current, int32_t required, int32_t level) {
  // The experience text shows one of the two at a time: the one set last.
  shown_.questXp = std::array<int32_t, 3>{current, required, level};
  // Quest XP and EP share one bar and one text. Only the latest may stay recorded, or
  // RewriteNumbers would run both setters and the EP line would win whatever was on screen before.
  shown_.ep.reset();
  // A requirement below 1 means there is no further level: the bar is full and the label says MAX.
  // The values were recorded above, so this form survives a language change too.
  if (required < 1) {
    SetFill(xpBarFill.Get(), 1);
    SetText(xpText.Get(), util::Format(L("UI_XP_MAX_LABEL", "XP: {0} / MAX"), FormatNumber(int64_t{current})));
    return;
  }
  SetFill(xpBarFill.Get(), Fraction(static_cast<float>(current), static_cast<float>(required)));
  SetText(xpText.Get(), util::Format(L("UI_XP_LABEL", "XP: {0} / {1}"), FormatNumber(int64_t{current}),
                                     FormatNumber(int64_t{required})));
}

void BottomPanelUI::SetXp(float current, float max) {
  shown_.ep = {current, max};
  shown_.questXp.reset();
  SetFill(xpBarFill.Get(), Fraction(current, max));
  SetText(xpText.Get(), util::Format(L("UI_EP_BAR_LABEL", "EP: {0} / 1.000"), FormatNumber(current)));
}

// Shows points against the next rank's requirement: 1500 points with the next rank at 2000 fill
// 0.75. Without a next rank the current rank's requirement is the goal, so the clamp holds the bar
// at full. Without a rank database the goal stays 0, which leaves the bar empty and prints the
// points alone.
void BottomPanelUI::SetBattlePoint(int64_t b) {
  shown_.battlePoint = b;
  int64_t goal = 0;
  float fill = 0;
  if (const auto* db = BattleRankDatabase::Instance()) {
    const BattleRankDefinition* next = db->GetNextRank(b);
    if (!next) next = db->GetRankByPoint(b);
    goal = next ? next->requiredBattlePoint : b;
    // Divides in double because the points are 64-bit and a float would lose digits of large
    // values before the division.
    fill = goal < 1 ? 0.0f : std::clamp(static_cast<float>(static_cast<double>(b) / static_cast<double>(goal)), 0.0f, 1.0f);
  }
  SetFill(battlePointBarFill.Get(), fill);
  SetText(battlePointText.Get(), goal < 1 ? util::Format(L("UI_BP_LABEL", "BP: {0}"), FormatNumber(b))
                                          : util::Format(L("UI_BP_REQUIRED_LABEL", "BP: {0} / {1}"), FormatNumber(b),
                                                         FormatNumber(goal)));
}

void BottomPanelUI::SetElitePoint(int32_t p) {
  shown_.elitePoint = p;
  // An event may arrive before Start has built the bar. Building it here first gives the lines
  // below a fill and a text to write to.
  if (!barsStyled) MakeElitePointBar();
  const int level = PlayerStatsOnline::CalculateEliteLevel(p);
  if (level < PlayerStatsOnline::MaxEliteLevel) {
    // The goal is the table entry of the level above the present one, so level 2 reads entry 3.
    // The points are compared whole, not from the last level up: 300 points towards 500 fill 0.6,
    // and the bar does not restart at zero on a new level. The level check above keeps the index
    // within the table's top level.
    const int goal = PlayerStatsOnline::EliteLevelRequirements[static_cast<size_t>(level + 1)];
    SetFill(elpBarFill.Get(), goal < 1 ? 0.0f : Fraction(static_cast<float>(p), static_cast<float>(goal)));
    SetText(elpText.Get(), util::Format(L("UI_ELP_REQUIRED_LABEL", "ELP: {0} / {1}"), FormatNumber(int64_t{p}),
                                        FormatNumber(int64_t{goal})));
  } else {
    SetFill(elpBarFill.Get(), 1);
    SetText(elpText.Get(), util::Format(L("UI_ELP_MAX_LABEL", "ELP: {0} / MAX"), FormatNumber(int64_t{p})));
  }
}

void BottomPanelUI::SetSelectedAmmo(std::shared_ptr<render::Sprite> icon, int32_t amount) {
  // A null icon leaves the previous picture in place.
  if (auto* img = selectedAmmoIcon.Get(); img && icon) {
    img->sprite = std::move(icon);
    img->SetEnabled(true);
  }
  if (auto* t = selectedAmmoAmountText.Get()) {
    // One million or more counts as unlimited: the number is hidden and the infinity icon shown.
    // The two tests complement each other, so 999999 shows the number, 1000000 the icon, and never
    // both. Change them together.
    t->gameObject().SetActive(amount < 1000000);
    t->text = FormatNumber(int64_t{amount});
    shown_.ammoAmount = amount;
  }
  if (auto* inf = selectedAmmoInfinityIcon.Get()) inf->SetActive(amount > 999999);
}

void BottomPanelUI::SetAttackCooldown(float value) { SetFill(attackCooldownImage.Get(), std::clamp(value, 0.0f, 1.0f)); }

void BottomPanelUI::SetAttackCooldown(float value, float remainingSeconds) {
  SetAttackCooldown(value);
  auto* img = attackCooldownImage.Get();
  if (!img) return;
  // The last 0.05 seconds are not counted down, so the label disappears instead of lingering at
  // zero. A zero fill hides it as well.
  const bool show = remainingSeconds > 0.05f && value > 0;
  if (!attackCooldownLabel && show) {
    auto* rt = img->rectTransform();
    // The label is made once, when a cooldown first has to be shown. Its size is 42 percent of the
    // circle's height but at least 22: a height of 100 gives 42, a height of 40 would give 16.8
    // and gets 22.
    attackCooldownLabel = CooldownLabel::Create(rt, StyleText(), std::max(22.0f, 0.42f * rt->rect().height));
  }
  CooldownLabel::Set(attackCooldownLabel.Get(), remainingSeconds, show);
}

void BottomPanelUI::SetRepairCooldown(float value) { SetFill(repairCooldownImage.Get(), std::clamp(value, 0.0f, 1.0f)); }

void BottomPanelUI::SetBoardButtonInteractable(bool canBoard) {
  if (auto* b = boardButton.Get()) b->interactable = canBoard;
}

// Shows the boarding cooldown as a shrinking overlay with a seconds label on the board button.
// Both are created on the first running cooldown and then reused, hidden in between. 3 seconds
// left of 12 fill 0.25. The overlay takes its look from the attack circle; without that circle
// only the label appears.
void BottomPanelUI::SetBoardCooldown(float remainingSeconds, float totalSeconds) {
  auto* board = boardButton.Get();
  if (!board) return;
  const bool show = totalSeconds > 0 && remainingSeconds > 0.05f;
  if (!boardCooldownImage && show)
    if (auto* attack = attackCooldownImage.Get()) {
      auto* go = ui::CreateUiObject(world(), "BoardCooldown", &board->gameObject());
      RectTransform::Of(go)->Stretch();
      auto* img = go->AddComponent<ui::Image>();
      img->sprite = attack->sprite;
      img->color = attack->color;
      // fillAmount has an effect only on a filled image. The method, origin and direction come
      // from the attack circle so that both cooldowns sweep the same way.
      img->type = ui::ImageType::Filled;
      img->fillMethod = attack->fillMethod;
      img->fillOrigin = attack->fillOrigin;
      img->fillClockwise = attack->fillClockwise;
      // The overlay covers the whole button, so it is kept out of pointer hits and leaves them to
      // the button beneath.
      img->raycastTarget = false;
      boardCooldownImage = img;
    }
  if (auto* img = boardCooldownImage.Get()) {
    img->gameObject().SetActive(show);
    img->fillAmount = show ? Fraction(remainingSeconds, totalSeconds) : 0.0f;
  }
  if (!boardCooldownLabel && show)
    if (auto* rt = ui::RectTransform::Of(&board->gameObject()))
      boardCooldownLabel = CooldownLabel::Create(rt, StyleText(), std::max(22.0f, 0.42f * rt->rect().height));
  CooldownLabel::Set(boardCooldownLabel.Get(), remainingSeconds, show);
}

// The first text found under the bar, inactive ones included, serves as the style model for the
// cooldown labels.
ui::Text* BottomPanelUI::StyleText() const { return gameObject().GetComponentInChildren<ui::Text>(true); }

// --- range and attack ---

float BottomPanelUI::MaxEquippedCannonRange(const engine::GameObject* player) { return CombatRange::MaxCannonRange(player); }

namespace {

// Null when the player has no harpoon component, when no database is loaded, or when the selected
// id yields no entry. Callers must check the result.
const HarpoonDefinition* SelectedHarpoon(const engine::GameObject& player) {
  auto* harpoon = player.GetComponent<PlayerHarpoonOnline>();
  const auto* db = HarpoonDatabase::Instance();
  return harpoon && db ? db->Get(harpoon->selectedHarpoonId.Value()) : nullptr;
}

// A player without a location component counts as not being on a PvE map, so ReachOf then forbids
// nothing and judges by distance.
bool OnPveMap(const engine::GameObject& player) {
  auto* loc = player.GetComponent<MapLocationOnline>();
  return loc && !MapRulesOnline::IsPvpMap(loc->mapNumber, loc->mapLayer);
}

// The range verdict for a target: in range, out of range, or a player ship where no one may fight.
enum class Reach { In, Out, Forbidden };

// Picks the weapon by the kind of target. A living sea monster is measured against the selected
// harpoon, and with none selected it is out of reach. A player ship on a PvE map is forbidden at
// any distance. The rest, including a sea monster with less than 1 hit point, is measured against
// the longest cannon range.
Reach ReachOf(const engine::GameObject& player, const engine::GameObject& target) {
  const float d = CombatRange::Distance(player.transform().position(), target.transform().position());
  const HitPoints* hp = HitPoints::Of(&target);
  if (hp && hp->HpKind() == HitPointKind::SeaMonster && hp->HpCurrent() >= 1) {
    // The same reach the server checks the throw against.
    const HarpoonDefinition* h = SelectedHarpoon(player);
    // A definition is found only through the harpoon component, so once `h` is set the component
    // looked up here exists.
    return h && d <= player.GetComponent<PlayerHarpoonOnline>()->HarpoonRange(*h) ? Reach::In : Reach::Out;
  }
  if (hp && hp->HpKind() == HitPointKind::PlayerShip && OnPveMap(player)) return Reach::Forbidden;
  const float range = CombatRange::MaxCannonRange(&player);
  // A negative range means no usable cannon and must not match. The limit itself counts as in
  // reach: range 12 at distance 12 is In.
  return range >= 0 && range >= d ? Reach::In : Reach::Out;
}

}  // namespace

bool BottomPanelUI::IsCurrentTargetInAttackRange() {
  auto* player = LocalPlayer();
  auto* target = CurrentTarget();
  if (!player || !target) return false;
  return ReachOf(*player, *target) == Reach::In;
}

// Starts the weapon that fits the target and stops the other one first, so harpoon and cannons do
// not fire side by side. A sea monster gets the harpoon, and a further call while it is firing
// changes nothing. Any other target gets the cannons. The range is left to the callers.
void BottomPanelUI::StartAttack() {
  auto* player = LocalPlayer();
  if (!player) return;
  auto* target = CurrentTarget();
  auto* harpoon = player->GetComponent<PlayerHarpoonOnline>();
  auto* combat = player->GetComponent<PlayerCombatOnline>();
  if (const HitPoints* hp = HitPoints::Of(target); hp && hp->HpKind() == HitPointKind::SeaMonster) {
    if (!harpoon || harpoon->autoFiring) return;
    if (combat) combat->RequestStopAttack();
    harpoon->RequestFire();
    return;
  }
  if (!combat) return;
  if (harpoon && harpoon->autoFiring) harpoon->RequestStop();
  combat->RequestAttackCurrentTarget();
}

void BottomPanelUI::StopAttack() {
  auto* player = LocalPlayer();
  if (!player) return;
  // Both weapons are told to stop without asking which one is active, so the stop button works for
  // either.
  if (auto* harpoon = player->GetComponent<PlayerHarpoonOnline>()) harpoon->RequestStop();
  if (auto* combat = player->GetComponent<PlayerCombatOnline>()) combat->RequestStopAttack();
}

// --- buttons ---

void BottomPanelUI::CenterShip() {
  // The camera may not have existed when Awake looked for it, so the lookup is repeated on use
  // until it succeeds.
  if (!cameraController) cameraController = world().FindObjectOfType<SeaCameraController>(true);
  if (auto* cam = cameraController.Get()) cam->ReturnToLocalPlayerNow();
}

void BottomPanelUI::OpenAmmoPanel() {
  auto* player = LocalPlayer();
  auto* inv = player ? player->GetComponent<PlayerAmmoInventoryOnline>() : nullptr;
  auto* bag = ammoPanel ? ammoPanel->GetComponent<AmmoPanelUI>() : nullptr;
  if (inv && bag) bag->Toggle(inv);
}

void BottomPanelUI::OpenItemPanel() {
  auto* player = LocalPlayer();
  auto* inv = player ? player->GetComponent<PlayerItemInventoryOnline>() : nullptr;
  auto* bag = itemPanel ? itemPanel->GetComponent<ItemPanelUI>() : nullptr;
  if (inv && bag) bag->Toggle(inv);
}

void BottomPanelUI::OpenBuffPanel() {
  if (auto* bag = buffPanel ? buffPanel->GetComponent<BuffPanelUI>() : nullptr) bag->Toggle();
}

void BottomPanelUI::OpenMapsPanel() {
  auto* player = LocalPlayer();
  auto* inv = player ? player->GetComponent<PlayerItemInventoryOnline>() : nullptr;
  auto* items = itemPanel ? itemPanel->GetComponent<ItemPanelUI>() : nullptr;
  // The maps panel is obtained through the item panel and opened on the same item inventory.
  // Without an inventory it is not even created.
  if (ItemPanelUI* maps = inv ? ItemPanelUI::GetOrCreateMapsPanel(items) : nullptr) maps->Toggle(inv);
}

void BottomPanelUI::Repair() {
  auto* player = LocalPlayer();
  if (auto* repair = player ? player->GetComponent<PlayerRepairOnline>() : nullptr) repair->CmdStartRepair();
}

void BottomPanelUI::Board() {
  auto* player = LocalPlayer();
  if (auto* boarding = player ? player->GetComponent<PlayerBoardingOnline>() : nullptr) boarding->TryBoard();
}

// --- restyle ---

void BottomPanelUI::MakeMapsButton() {
  ui::Button* buff = buffPanelButton.Get();
  if (!buff || mapsPanelButton) return;
  engine::GameObject* parentGo = buff->gameObject().parent();
  RectTransform* parent = parentGo ? RectTransform::Of(parentGo) : nullptr;
  if (!parent) return;
  // A child that already has this name is adopted as it stands: it is not wired again and the row
  // is not laid out a second time.
  if (auto* existing = parentGo->FindChild(MapsButtonName)) {
    mapsPanelButton = existing->GetComponent<ui::Button>();
    return;
  }
  engine::GameObject* copy = UiCopy::Copy(&buff->gameObject(), parentGo, MapsButtonName);
  while (!copy->children().empty()) world().DestroyImmediate(copy->children().back());
  // The copied tooltip trigger would describe the buff button, so it is removed from the copy.
  if (auto* tip = copy->GetComponent<ItemTooltipTrigger>()) world().Destroy(tip);
  if (auto* img = copy->GetComponent<ui::Image>())
    if (auto pic = render::PixelSprite::LoadPicture("Hotbar/maps_button")) {
      img->sprite = std::move(pic);
      img->preserveAspect = true;
      img->color = render::Color::White();
    }
  auto* button = copy->GetComponent<ui::Button>();
  mapsPanelButton = button;
  Wire(button, &BottomPanelUI::OpenMapsPanel);

  // Nine cells: the background picture's proportions at the bar's height.
  const float scale = parent->sizeDelta.y / 239.0f;
  if (auto* bg = parentGo->GetComponent<ui::Image>())
    if (auto pic = render::PixelSprite::LoadPicture("Hotbar/hotbar9_bg")) bg->sprite = std::move(pic);
  // The old width is read before it is overwritten, because the slider shift at the end needs the
  // difference. A height of 119.5 gives scale 0.5 and a new width of 981.
  const float oldWidth = parent->sizeDelta.x;
  parent->sizeDelta.x = scale * 1962.0f;
  // The position in RowOrder is the cell number. A name with no matching child leaves its cell
  // empty and the following buttons keep their places.
  for (size_t i = 0; i < RowOrder.size(); ++i)
    if (auto* child = parentGo->FindChild(RowOrder[i]))
      if (auto* rt = RectTransform::Of(child)) {
        // The buttons stand on the left edge; the cells count from the picture's centre.
        rt->anchoredPosition.x = HotbarPanelUI::NineCellX(static_cast<int>(i), scale) + parent->sizeDelta.x * 0.5f;
      }
  // The slider moves left by half of what the row gained: growing from 881 to 981 shifts it by
  // -50.
  if (auto* slider = parentGo->FindChild("BottomActionPanelSlider"))
    if (auto* rt = RectTransform::Of(slider)) rt->anchoredPosition.x += (parent->sizeDelta.x - oldWidth) * -0.5f;
}

// Gives the fold button its own picture and a width that fits it. If the picture cannot be loaded,
// the old look and size remain. A repeated call finds the picture by name and computes a shift of
// zero.
void BottomPanelUI::RestyleSlider() {
  ui::Button* buff = buffPanelButton.Get();
  engine::GameObject* parentGo = buff ? buff->gameObject().parent() : nullptr;
  engine::GameObject* slider = parentGo ? parentGo->FindChild("BottomActionPanelSlider") : nullptr;
  auto* rt = slider ? RectTransform::Of(slider) : nullptr;
  auto* img = slider ? slider->GetComponent<ui::Image>() : nullptr;
  if (!rt || !img) return;
  if (!img->sprite || img->sprite->name != "Hotbar/hotbar_toggle") {
    auto pic = render::PixelSprite::LoadPicture("Hotbar/hotbar_toggle");
    if (!pic) return;
    img->sprite = std::move(pic);
    img->type = ui::ImageType::Simple;
    img->preserveAspect = false;
  }
  const render::Rect r = img->sprite->rect();
  if (r.height <= 0) return;
  const float oldWidth = rt->sizeDelta.x;
  // The height is kept and the width follows the picture's proportions: height 60 with a 40 by 120
  // picture gives width 20.
  const float newWidth = rt->sizeDelta.y * r.width / r.height;
  rt->sizeDelta.x = newWidth;
  // Keeps the right edge in place whatever the pivot. With pivot 0.5, going from width 30 to 20
  // adds 15 - 10 = 5, so the edge stays 15 from the old position.
  rt->anchoredPosition.x += oldWidth * (1 - rt->pivot.x) - newWidth * (1 - rt->pivot.x);
}

// Builds the elite point bar as a copy of the battle point bar. The flag is set before the checks,
// so it is tried once only; if a needed part is missing, elpBarFill and elpText stay as they are
// and SetElitePoint skips whichever is null.
void BottomPanelUI::MakeElitePointBar() {
  if (barsStyled) return;
  barsStyled = true;
  ui::Image* bpFill = battlePointBarFill.Get();
  if (bpFill) bpFill->color = BpTurquoise;
  ui::Image* hpFill = hpBarFill.Get();
  ui::Image* xpFill = xpBarFill.Get();
  if (!bpFill || !hpFill || !xpFill) return;
  auto barOf = [](ui::Image* fill) -> RectTransform* {
    engine::GameObject* p = fill->gameObject().parent();
    return p ? RectTransform::Of(p) : nullptr;
  };
  RectTransform* bpBar = barOf(bpFill);
  RectTransform* hpBar = barOf(hpFill);
  RectTransform* xpBar = barOf(xpFill);
  if (!bpBar || !hpBar || !xpBar) return;
  auto* manager = HudConfigManager::Instance();
  engine::GameObject* home = manager ? manager->GetHomeParent(bpBar) : bpBar->gameObject().parent();
  engine::GameObject* copy = UiCopy::Copy(&bpBar->gameObject(), home, "ElpBar");
  if (!copy) return;
  // The new bar follows directly after its model, which makes sense only under the same parent.
  // The loop below walks a copy of the child list, since destroying a child changes the original
  // list.
  if (home == bpBar->gameObject().parent()) copy->SetSiblingIndex(bpBar->gameObject().GetSiblingIndex() + 1);
  // The copy's texts are set by this bar, never by a translator; its toggles belong to the original.
  for (auto* child : std::vector<engine::GameObject*>(copy->children()))
    if (EndsWith(child->name(), "_OrientationToggle")) world().DestroyImmediate(child);
  auto* hpFillRt = hpFill->rectTransform();
  auto* xpFillRt = xpFill->rectTransform();
  const engine::Vec2 bpDefault = DefaultPosition(bpBar);
  // Places the new bar as far from the battle point bar as the HP fill is from the XP fill. With
  // the battle point bar at x 400, the HP fill at 100 + 10 and the XP fill at 250 + 10, x becomes
  // 400 + 110 - 260 = 250. The height is that of the battle point bar.
  const engine::Vec2 pos{bpDefault.x + (DefaultPosition(hpBar).x + hpFillRt->anchoredPosition.x) -
                             (DefaultPosition(xpBar).x + xpFillRt->anchoredPosition.x),
                         bpDefault.y};
  auto* copyRt = RectTransform::Of(copy);
  if (manager)
    manager->RegisterRuntimePanel("elp_bar", L("HUD_PANEL_ELP_BAR", "Elit Puan Barı"), copyRt, pos);
  else
    copyRt->anchoredPosition = pos;
  // Fill and label are looked up by the original's names, so this has to happen before the
  // renaming below turns "Bp" into "Elp".
  engine::GameObject* fillGo = copy->FindChild(bpFill->gameObject().name());
  ui::Text* label = battlePointText.Get();
  engine::GameObject* labelGo = label ? copy->FindChild(label->gameObject().name()) : nullptr;
  for (auto* child : copy->children()) child->SetName(Replace(child->name(), "Bp", "Elp"));
  if (fillGo) {
    if (auto* img = fillGo->GetComponent<ui::Image>()) {
      img->color = ElpGold;
      img->fillAmount = 0;
      elpBarFill = img;
    }
  }
  if (labelGo)
    if (auto* t = labelGo->GetComponent<ui::Text>()) {
      t->text = util::Format(L("UI_ELP_LABEL", "ELP: {0}"), "0");
      elpText = t;
    }
}

// --- every frame ---

void BottomPanelUI::Update() {
  // Tested once, on the first frame, and ahead of everything else, so a dedicated server leaves
  // before any of the display work.
  if (!dedicatedChecked_) {
    dedicatedChecked_ = true;
    if (DedicatedServer::DisableIfDedicated(this)) return;
  }
  // The localisation manager may start after the bar.
  if (auto* loc = LocalizationManager::Instance(); loc && !languageSub_)
    languageSub_ = loc->OnLanguageChanged.Subscribe([this] { RewriteNumbers(); });
  UpdateHarpoon();
  UpdateRepairButton();
  UpdateBattleRefresh();
  UpdateAttackButtons();
  UpdateHarpoonCooldown();
}

void BottomPanelUI::UpdateHarpoon() {
  auto* player = LocalPlayer();
  auto* harpoon = player ? player->GetComponent<PlayerHarpoonOnline>() : nullptr;
  const HarpoonDefinition* def = player ? SelectedHarpoon(*player) : nullptr;
  ui::Image* img = selectedHarpoonIcon.Get();
  if (harpoon && def) {
    if (img) {
      // The name comparison avoids loading the picture every frame; it is loaded again only when
      // another harpoon is selected or no picture is set. If loading gives nothing, the icon is
      // hidden.
      if (!img->sprite || img->sprite->name != def->icon) img->sprite = render::PixelSprite::LoadPicture(def->icon);
      img->SetEnabled(img->sprite != nullptr);
    }
    SetText(selectedHarpoonAmountText.Get(), std::to_string(harpoon->GetCount(def->harpoonId)));
  } else {
    if (img) img->SetEnabled(false);
    SetText(selectedHarpoonAmountText.Get(), {});
  }
}

// Shows three states: undamaged is plain and not clickable, damaged blinks red and white, and
// repairing shows the active picture. The button depends on damage alone, so it stays clickable
// during a repair. The components are cached and looked up again once either handle is empty.
void BottomPanelUI::UpdateRepairButton() {
  if (!localRepair || !localStats) {
    if (auto* player = LocalPlayer()) {
      localRepair = player->GetComponent<PlayerRepairOnline>();
      localStats = player->GetComponent<PlayerStatsOnline>();
    }
  }
  auto* repair = localRepair.Get();
  auto* stats = localStats.Get();
  ui::Button* button = repairButton.Get();
  if (!repair || !stats || !button) return;
  const HitPoints& hp = *stats;
  const bool damaged = hp.HpCurrent() < hp.HpMax();
  button->interactable = damaged;
  ui::Image* img = repairButtonImage.Get();
  if (!img) return;
  if (!damaged) {
    if (repairNormalSprite) img->sprite = repairNormalSprite;
    img->color = render::Color::White();
  } else if (!repair->isRepairing) {
    if (repairNormalSprite) img->sprite = repairNormalSprite;
    repairBlinkTimer += world().time().deltaTime;
    // repairBlinkSpeed is the number of seconds between changes, not a rate: 0.5 gives half a
    // second red, then half a second white. A larger value blinks more slowly.
    if (repairBlinkTimer >= repairBlinkSpeed) {
      repairBlinkTimer = 0;
      repairBlinkState = !repairBlinkState;
    }
    img->color = repairBlinkState ? render::Color{1, 0, 0, 1} : render::Color::White();
  } else {
    if (repairActiveSprite) img->sprite = repairActiveSprite;
    else if (repairNormalSprite) img->sprite = repairNormalSprite;
    img->color = render::Color::White();
  }
}

// Reads the battle points from the ranking component every half second, next to the event that
// also sets them. The cached component is replaced when its owner is no longer the local player.
// Without one, the last shown points stay.
void BottomPanelUI::UpdateBattleRefresh() {
  battleRefreshTimer += world().time().deltaTime;
  if (battleRefreshTimer < 0.5f) return;
  battleRefreshTimer = 0;
  auto* player = LocalPlayer();
  auto* kept = localRanking.Get();
  if (!kept || !player || kept->Owner() != player)
    localRanking = player ? player->GetComponent<PlayerRankingStatsOnline>() : nullptr;
  if (auto* r = localRanking.Get()) SetBattlePoint(r->battlePoint);
}

void BottomPanelUI::UpdateAttackButtons() {
  auto* player = LocalPlayer();
  if (!player) return;
  ui::Button* attack = attackButton.Get();
  ui::Button* stop = stopAttackButton.Get();
  auto* target = CurrentTarget();
  bool inRange = false;
  if (target) {
    const Reach reach = ReachOf(*player, *target);
    // A forbidden target switches both buttons off and returns before the weapons are looked at.
    if (reach == Reach::Forbidden) {
      if (attack) attack->interactable = false;
      if (stop) stop->interactable = false;
      return;
    }
    inRange = reach == Reach::In;
  }
  auto* harpoon = player->GetComponent<PlayerHarpoonOnline>();
  auto* combat = player->GetComponent<PlayerCombatOnline>();
  localCombat = combat;
  // Either weapon firing counts as busy, so attack and stop are never enabled together. Without a
  // target attack is off, but stop still works for an attack in progress.
  const bool busy = (harpoon && harpoon->autoFiring) || (combat && combat->IsAutoAttacking());
  if (attack) attack->interactable = !busy && inRange;
  if (stop) stop->interactable = busy;
}

void BottomPanelUI::UpdateHarpoonCooldown() {
  auto* player = LocalPlayer();
  auto* harpoon = player ? player->GetComponent<PlayerHarpoonOnline>() : nullptr;
  // Otherwise the combat component drives the circle through its own refresh.
  if (harpoon && harpoon->autoFiring) SetAttackCooldown(harpoon->GetCooldownFill01(), harpoon->GetCooldownRemaining());
}

// --- folding ---

void BottomPanelSlideToggleUI::Start() {
  if (auto* content = panelToToggle.Get()) panelOwnGraphic = content->GetComponent<ui::Graphic>();
  if (auto* b = toggleButton.Get()) b->onClick.AddListener([this] { Toggle(); });
}

// The panel's own graphic decides if it has one. Otherwise the first child that is neither the
// slider nor an orientation toggle speaks for the rest, since Toggle gives them all the same
// state. A panel with no such child counts as visible, a missing panel as hidden.
bool BottomPanelSlideToggleUI::IsContentVisible() const {
  engine::GameObject* content = panelToToggle.Get();
  if (!content) return false;
  if (auto* g = panelOwnGraphic.Get()) return g->enabled();
  engine::GameObject* slider = toggleButton ? toggleButton->Owner() : nullptr;
  for (auto* child : content->children())
    if (child != slider && !EndsWith(child->name(), "_OrientationToggle")) return child->activeSelf();
  return true;
}

// Folds by switching the background graphic and the children, not the panel object: deactivating
// that would also take away a slider that sits inside it, and nothing could unfold the bar. The
// state is read before the first change because IsContentVisible looks at the same graphic and
// children. The children's individual states are not remembered.
void BottomPanelSlideToggleUI::Toggle() {
  engine::GameObject* content = panelToToggle.Get();
  if (!content) return;
  const bool show = !IsContentVisible();
  if (auto* g = panelOwnGraphic.Get()) g->SetEnabled(show);
  engine::GameObject* slider = toggleButton ? toggleButton->Owner() : nullptr;
  for (auto* child : content->children())
    if (child != slider && !EndsWith(child->name(), "_OrientationToggle")) child->SetActive(show);
}

}  // namespace tdw
