#include "game/panels/hud/ActiveBuffUI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/BonusMapViewEvents.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/events/EventNpcManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/ItemViewEvents.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/MapViewEvents.h"
#include "game/market/PearlEventNetworkOnline.h"
#include "game/panels/hud/ActiveBuffPanelResizer.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/player/PlayerViewEvents.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {
namespace {

constexpr uint64_t kStarting = ~uint64_t{0};

void SetText(ui::Text* t, std::string s) {
  if (t) t->text = std::move(s);
}
void SetTip(ItemTooltipTrigger* tip, std::string_view title, std::string_view body) {
  if (tip) tip->SetContent(title, body);
}
std::string OneDecimal(double v) { return util::ToText(v, "0.#", LocalizationManager::CurrentNumberCulture()); }
std::string Seconds(double secondsLeft) { return std::to_string(ActiveBuffUI::WholeSecondsLeft(secondsLeft)) + "s"; }

}  // namespace

std::string ActiveBuffUI::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

// --- formats ---

int64_t ActiveBuffUI::WholeSecondsLeft(double secondsLeft) {
  const double up = std::ceil(secondsLeft);
  return up > 0 ? static_cast<int64_t>(up) : 0;
}

std::string ActiveBuffUI::FormatAmount(int32_t amount) {
  if (amount > 999999) return "∞";
  return RewardMessageUI::FormatNumber(amount);
}

std::string ActiveBuffUI::FormatPremium(int64_t s) {
  auto up = [](int64_t v, int64_t unit) { return v > 0 ? (v + unit - 1) / unit : v / unit; };
  if (s >= 86400) return util::Format(L("BUFF_PREMIUM_TIMER_DAYS", "{0}G"), up(s, 86400));
  if (s >= 3600) return util::Format(L("BUFF_PREMIUM_TIMER_HOURS", "{0}S"), up(s, 3600));
  return util::Format(L("BUFF_PREMIUM_TIMER_MINUTES", "{0}D"), up(s, 60));
}

std::string ActiveBuffUI::FormatLeft(int64_t seconds) { return FormatPremium(std::max<int64_t>(0, seconds)); }

std::string ActiveBuffUI::ShortNumber(float value) {
  if (value >= 1000) return util::ToText(value / 1000.0f, "0.#") + "K";
  return util::ToText(value, "0");
}

std::string ActiveBuffUI::FormatMmSs(double secondsLeft) {
  const double left = std::max(0.0, secondsLeft);
  const auto m = static_cast<int64_t>(std::floor(left / 60.0));
  const auto s = static_cast<int64_t>(std::floor(std::fmod(left, 60.0)));
  return util::Format("{0:00}:{1:00}", m, s);
}

std::string ActiveBuffUI::GetDefaultSpecialTitle(std::string_view type) {
  if (type == "powder") return L("BUFF_TOOLTIP_POWDER_TITLE", "Barut");
  if (type == "shield") return L("BUFF_TOOLTIP_SHIELD_TITLE", "Kalkan");
  if (type == "repair") return L("BUFF_TOOLTIP_REPAIR_TITLE", "Tamir Ediliyor");
  if (type == "tortuga") return L("BUFF_TOOLTIP_TORTUGA_TITLE", "Tortuga Işığı");
  return {};
}

std::string ActiveBuffUI::GetDefaultSpecialBody(std::string_view type, int amount) {
  std::string body;
  if (type == "powder") body = L("BUFF_TOOLTIP_POWDER_BODY", "Aktif barut bonusun.");
  else if (type == "shield") body = L("BUFF_TOOLTIP_SHIELD_BODY", "Aktif kalkan bonusun.");
  else if (type == "repair") body = L("BUFF_TOOLTIP_REPAIR_BODY", "Gemin şu an tamir ediliyor.");
  else if (type == "tortuga")
    body = L("BUFF_TOOLTIP_TORTUGA_BODY", "Gizlilik aktif — bu süre boyunca haritada görünmezsin.");
  else return {};
  if (amount >= 0) body += util::Format(L("BUFF_TOOLTIP_REMAINING_USES_LINE", "\nKalan hak: {0}"), FormatAmount(amount));
  return body;
}

// --- start ---

void ActiveBuffUI::Awake() {
  // The pearl-pack promotion's networked object tells every value it receives.
  pearlEvent_ = ViewEvent<PearlEventShown>::Subscribe(world(), [this](const PearlEventShown& e) {
    if (e.secondsRemaining > 0) ShowPearlEvent(e.secondsRemaining);
    else HidePearlEvent();
  });
  islandDiscount_ = ViewEvent<IslandDiscountShown>::Subscribe(
      world(), [this](const IslandDiscountShown& e) { ShowIslandDiscount(e.percent); });
  premium_ = ViewEvent<PremiumShown>::Subscribe(world(), [this](const PremiumShown& e) {
    if (e.premium) ShowPremium(e.remainingSeconds);
    else HidePremium();
  });
  // Off a hunt, bonus or kraken map its slots have nothing to show.
  map_ = ViewEvent<LocalMapShown>::Subscribe(world(), [this](const LocalMapShown& e) {
    if (!MapRulesOnline::IsSpecialMap(e.mapNumber, e.mapLayer)) HideHunt();
  });
  slotShown_ = ViewEvent<BuffSlotShown>::Subscribe(
      world(), [this](const BuffSlotShown& e) { ShowEventBoost(e.key, e.icon, e.shortText, e.title, e.body); });
  slotHidden_ = ViewEvent<BuffSlotHidden>::Subscribe(world(), [this](const BuffSlotHidden& e) { HideEventBoost(e.key); });
  frostShown_ = ViewEvent<FrostShown>::Subscribe(world(), [this](const FrostShown& e) {
    ShowFrost(e.icon ? e.icon : render::PixelSprite::LoadPicture("BuffIcons/frost_debuff"), e.secondsLeft);
  });
  frostHidden_ = ViewEvent<FrostHidden>::Subscribe(world(), [this](const FrostHidden&) { HideFrost(); });
  specialShown_ = ViewEvent<SpecialSlotShown>::Subscribe(
      world(), [this](const SpecialSlotShown& e) { ShowSpecial(e.slot, e.count, e.title, e.body); });
  specialHidden_ =
      ViewEvent<SpecialSlotHidden>::Subscribe(world(), [this](const SpecialSlotHidden& e) { HideSpecial(e.slot); });
  itemCountShown_ = ViewEvent<ActiveBuffItemCountShown>::Subscribe(world(), [this](const ActiveBuffItemCountShown& e) {
    if (e.shown) ShowItemCountSlot(e.itemId, render::PixelSprite::LoadPicture(e.icon), e.count, e.title, e.body);
    else HideItemCountSlot(e.itemId);
  });
  tortugaShown_ = ViewEvent<ActiveBuffTortugaShown>::Subscribe(world(), [this](const ActiveBuffTortugaShown& e) {
    if (e.shown) ShowTortuga(static_cast<float>(e.remainingSeconds));
    else HideTortuga();
  });
  itemBuffShown_ = ViewEvent<ActiveBuffItemBuffShown>::Subscribe(world(), [this](const ActiveBuffItemBuffShown& e) {
    ShowBuff(render::PixelSprite::LoadPicture(e.icon), e.durationSeconds, e.title, e.body);
  });
  huntHidden_ = ViewEvent<HuntBuffHidden>::Subscribe(world(), [this](const HuntBuffHidden&) { HideHunt(); });
  // The hunt map's counter, and the admiral once it is out.
  huntCounter_ =
      ViewEvent<HuntCounterShown>::Subscribe(world(), [this](const HuntCounterShown& e) { ShowHuntCounter(e.remaining); });
  huntAdmiral_ = ViewEvent<HuntAdmiralShown>::Subscribe(world(), [this](const HuntAdmiralShown&) { ShowHuntAdmiralActive(); });
  slowShown_ =
      ViewEvent<SlowBuffShown>::Subscribe(world(), [this](const SlowBuffShown& e) { ShowSlow(e.durationSeconds, e.title); });
  slowHidden_ = ViewEvent<SlowBuffHidden>::Subscribe(world(), [this](const SlowBuffHidden&) { HideSlow(); });
  candleShown_ = ViewEvent<CandleBuffShown>::Subscribe(world(), [this](const CandleBuffShown& e) {
    ShowCandle(render::PixelSprite::LoadPicture(e.icon), e.percent);
  });
  candleHidden_ = ViewEvent<CandleBuffHidden>::Subscribe(world(), [this](const CandleBuffHidden&) { HideCandle(); });
  bonusMapState_ = ViewEvent<BonusMapBuffsDue>::Subscribe(
      world(), [this](const BonusMapBuffsDue& e) { ShowBonusMapBuffs(&e.bonus); });
  bonusWave_ = ViewEvent<BonusMapWaveState>::Subscribe(world(), [this](const BonusMapWaveState& e) {
    ShowBonusWave(e.mapIndex, e.wave, e.totalWaves, e.aliveCount);
  });
  effectShown_ = ViewEvent<ItemEffectSlotShown>::Subscribe(world(), [this](const ItemEffectSlotShown& e) {
    if (e.slot == "scout") ShowScout(e.icon, e.secondsLeft);
    else if (e.slot == "bloodlust") ShowBloodlust(e.icon, e.secondsLeft);
    else if (e.slot == "snowman") ShowSnowman(e.icon, e.secondsLeft, e.xpPercent);
    else if (e.slot == "smoke") ShowSmoke(e.icon, e.secondsLeft);
  });
  effectHidden_ = ViewEvent<ItemEffectSlotHidden>::Subscribe(world(), [this](const ItemEffectSlotHidden& e) {
    if (e.slot == "scout") HideScout();
    else if (e.slot == "bloodlust") HideBloodlust();
    else if (e.slot == "snowman") HideSnowman();
    else if (e.slot == "smoke") HideSmoke();
  });
}

void ActiveBuffUI::Start() {
  AutoResolveTortugaReferences();
  ActiveBuffPanelResizer::Attach(&gameObject());
  HideTimedBuff();
  for (const char* t : {"powder", "shield", "repair"}) HideSpecial(t);
  HideTortuga();
  HidePremium();
  HideSlow();
  HidePearlEvent();
  HideIslandDiscount();
  HideHunt();
}

void ActiveBuffUI::OnDestroy() {
  for (auto* s : {&premium_, &map_, &slotShown_, &slotHidden_, &frostShown_, &frostHidden_, &specialShown_,
                  &specialHidden_, &itemCountShown_, &tortugaShown_, &itemBuffShown_})
    s->Reset();
}

void ActiveBuffUI::AutoResolveTortugaReferences() {
  if (!tortugaIcon) tortugaIcon = gameObject().FindChild("TortugaIcon");
  engine::GameObject* slot = tortugaIcon.Get();
  if (!slot) return;
  if (!tortugaTimerText) {
    if (auto* child = slot->FindChild("TimerText")) tortugaTimerText = child->GetComponent<ui::Text>();
    else tortugaTimerText = slot->GetComponentInChildren<ui::Text>(true);
  }
  if (!tortugaTooltip) tortugaTooltip = slot->GetComponent<ItemTooltipTrigger>();
}

double ActiveBuffUI::Now() const { return world().time().time; }

void ActiveBuffUI::SetSlotActive(engine::GameObject* slot, bool on) {
  if (!slot) return;
  slot->SetActive(on);
  engine::GameObject* parent = slot->parent();
  if (parent && parent != &gameObject()) parent->SetActive(on);
}

void ActiveBuffUI::StartCountdown(uint64_t& slot, engine::Routine r) {
  slot = kStarting;
  const uint64_t id = StartRoutine(std::move(r));
  if (slot == kStarting) slot = id;  // still running after its first step
}

// --- timed item buff ---

void ActiveBuffUI::ShowBuff(Sprite buffIcon, float duration, std::string tooltipTitle, std::string tooltipBody) {
  if (timerRoutine) StopRoutine(timerRoutine);
  timerRoutine = 0;
  if (auto* r = root.Get()) r->SetActive(true);
  if (auto* img = icon.Get()) {
    img->SetEnabled(buffIcon != nullptr);
    if (buffIcon) img->sprite = buffIcon;
  }
  if (tooltipBody.empty())
    tooltipBody = util::Format(L("BUFF_TOOLTIP_TIMED_REMAINING_BODY", "Kalan süre: {0}s"), WholeSecondsLeft(duration));
  SetTip(timedBuffTooltip.Get(), tooltipTitle, tooltipBody);
  StartCountdown(timerRoutine, TimerRoutine(duration));
}

void ActiveBuffUI::HideTimedBuff() {
  if (auto* r = root.Get()) r->SetActive(false);
  if (auto* t = timerText.Get()) t->text.clear();
}

engine::Routine ActiveBuffUI::TimerRoutine(float duration) {
  float t = duration;
  while (true) {
    if (t <= 0) {
      timerRoutine = 0;
      HideTimedBuff();
      co_return;
    }
    SetText(timerText.Get(), std::to_string(WholeSecondsLeft(t)) + "s");
    t -= world().time().deltaTime;
    co_await engine::NextFrame();
  }
}

// --- special slots ---

engine::GameObject* ActiveBuffUI::GetSpecialObject(std::string_view type) const {
  if (type == "powder") return powderIcon.Get();
  if (type == "shield") return shieldIcon.Get();
  if (type == "repair") return repairIcon.Get();
  if (type == "tortuga") return tortugaIcon.Get();
  return nullptr;
}

ItemTooltipTrigger* ActiveBuffUI::GetSpecialTooltip(std::string_view type) const {
  if (type == "powder") return powderTooltip.Get();
  if (type == "shield") return shieldTooltip.Get();
  if (type == "repair") return repairTooltip.Get();
  if (type == "tortuga") return tortugaTooltip.Get();
  return nullptr;
}

void ActiveBuffUI::ShowSpecial(const std::string& type, int amount, std::string tooltipTitle, std::string tooltipBody) {
  engine::GameObject* slot = GetSpecialObject(type);
  if (!slot) {
    engine::Log::Warning("[ActiveBuffUI] '{}' için yuva nesnesi atanmamış.", type);
    return;
  }
  SetSlotActive(slot, true);
  if (auto* img = slot->GetComponentInChildren<ui::Image>(true)) {
    img->SetEnabled(true);
    img->color = render::Color::White();
    img->preserveAspect = true;
  }
  if (auto* sr = slot->GetComponentInChildren<render::SpriteRenderer>(true)) {
    sr->SetEnabled(true);
    sr->color = render::Color::White();
    sr->sortingOrder = 9999;
  }
  SetText(slot->GetComponentInChildren<ui::Text>(true), amount < 0 ? std::string() : FormatAmount(amount));
  SetTip(GetSpecialTooltip(type), tooltipTitle.empty() ? GetDefaultSpecialTitle(type) : tooltipTitle,
         tooltipBody.empty() ? GetDefaultSpecialBody(type, amount) : tooltipBody);
}

void ActiveBuffUI::HideSpecial(const std::string& type) {
  engine::GameObject* slot = GetSpecialObject(type);
  if (!slot) return;
  if (auto* t = slot->GetComponentInChildren<ui::Text>(true)) t->text.clear();
  SetSlotActive(slot, false);
}

// --- tortuga, slow, pearl event: countdowns on the game clock ---

void ActiveBuffUI::ShowTortuga(float durationSeconds, std::string tooltipTitle, std::string tooltipBody) {
  engine::GameObject* slot = tortugaIcon.Get();
  if (!slot) return;
  // The longer countdown wins.
  if (tortugaRoutine && tortugaLocalEndTime - Now() >= durationSeconds) return;
  SetSlotActive(slot, true);
  SetTip(tortugaTooltip.Get(), tooltipTitle.empty() ? L("BUFF_TOOLTIP_TORTUGA_TITLE", "Tortuga Işığı") : tooltipTitle,
         tooltipBody.empty()
             ? L("BUFF_TOOLTIP_TORTUGA_BODY", "Gizlilik aktif — bu süre boyunca haritada görünmezsin.")
             : tooltipBody);
  if (tortugaRoutine) StopRoutine(tortugaRoutine);
  tortugaRoutine = 0;
  const float d = std::max(0.5f, durationSeconds);
  tortugaLocalEndTime = Now() + d;
  StartCountdown(tortugaRoutine, TortugaTimerRoutine(d));
}

void ActiveBuffUI::HideTortuga() {
  if (tortugaRoutine) StopRoutine(tortugaRoutine);
  tortugaRoutine = 0;
  SetSlotActive(tortugaIcon.Get(), false);
  if (auto* t = tortugaTimerText.Get()) t->text.clear();
}

engine::Routine ActiveBuffUI::TortugaTimerRoutine(float duration) {
  const double end = Now() + duration;
  while (true) {
    const double left = end - Now();
    if (left <= 0) {
      tortugaRoutine = 0;
      HideTortuga();
      co_return;
    }
    SetText(tortugaTimerText.Get(), FormatMmSs(left));
    co_await engine::NextFrame();
  }
}

void ActiveBuffUI::ShowSlow(float durationSeconds, std::string tooltipTitle, std::string tooltipBody) {
  engine::GameObject* slot = slowIcon.Get();
  if (!slot) return;
  if (slowRoutine && slowLocalEndTime - Now() >= durationSeconds) return;
  slot->SetActive(true);
  SetTip(slowTooltip.Get(), tooltipTitle.empty() ? L("BUFF_TOOLTIP_SLOW_TITLE", "Yavaşlatıldın") : tooltipTitle,
         tooltipBody.empty() ? L("BUFF_TOOLTIP_SLOW_BODY", "Bir süreliğine hızın düştü.") : tooltipBody);
  if (slowRoutine) StopRoutine(slowRoutine);
  slowRoutine = 0;
  const float d = std::max(0.5f, durationSeconds);
  slowLocalEndTime = Now() + d;
  StartCountdown(slowRoutine, SlowTimerRoutine(d));
}

void ActiveBuffUI::HideSlow() {
  if (slowRoutine) StopRoutine(slowRoutine);
  slowRoutine = 0;
  if (auto* s = slowIcon.Get()) s->SetActive(false);
  if (auto* t = slowTimerText.Get()) t->text.clear();
}

engine::Routine ActiveBuffUI::SlowTimerRoutine(float duration) {
  const double end = Now() + duration;
  while (true) {
    const double left = end - Now();
    if (left <= 0) {
      slowRoutine = 0;
      HideSlow();
      co_return;
    }
    SetText(slowTimerText.Get(), Seconds(left));
    co_await engine::NextFrame();
  }
}

void ActiveBuffUI::ShowPearlEvent(float secondsRemaining) {
  engine::GameObject* slot = pearlEventIcon.Get();
  if (!slot) return;
  SetSlotActive(slot, true);
  SetTip(pearlEventTooltip.Get(), L("BUFF_TOOLTIP_PEARL_EVENT_TITLE", "x3 İnci Etkinliği"),
         L("BUFF_TOOLTIP_PEARL_EVENT_BODY", "Sınırlı süreliğine! İnci Paketi satın alırsan x3 İnci kazanırsın."));
  if (pearlEventRoutine) StopRoutine(pearlEventRoutine);
  pearlEventRoutine = 0;
  StartCountdown(pearlEventRoutine, PearlEventTimerRoutine(std::max(0.5f, secondsRemaining)));
}

void ActiveBuffUI::HidePearlEvent() {
  if (pearlEventRoutine) StopRoutine(pearlEventRoutine);
  pearlEventRoutine = 0;
  SetSlotActive(pearlEventIcon.Get(), false);
  if (auto* t = pearlEventTimerText.Get()) t->text.clear();
}

engine::Routine ActiveBuffUI::PearlEventTimerRoutine(float duration) {
  const double end = Now() + duration;
  while (true) {
    const double left = end - Now();
    if (left <= 0) {
      pearlEventRoutine = 0;
      HidePearlEvent();
      co_return;
    }
    SetText(pearlEventTimerText.Get(), FormatMmSs(left));
    co_await engine::NextFrame();
  }
}

// --- premium, island discount, hunt ---

void ActiveBuffUI::ShowPremium(int64_t remainingSeconds) {
  SetSlotActive(premiumIcon.Get(), true);
  SetTip(premiumTooltip.Get(), L("BUFF_TOOLTIP_PREMIUM_TITLE", "Premium Üyelik"),
         L("BUFF_TOOLTIP_PREMIUM_BODY", "Market alışverişlerinde %10 indirim ve diğer premium avantajlar aktif."));
  SetText(premiumTimerText.Get(), FormatPremium(remainingSeconds));
}

void ActiveBuffUI::HidePremium() {
  SetSlotActive(premiumIcon.Get(), false);
  if (auto* t = premiumTimerText.Get()) t->text.clear();
}

void ActiveBuffUI::ShowIslandDiscount(int discountPercent) {
  if (discountPercent < 1) {
    HideIslandDiscount();
    return;
  }
  SetSlotActive(islandDiscountIcon.Get(), true);
  SetText(islandDiscountText.Get(), util::Format("%{0}", discountPercent));
  SetTip(islandDiscountTooltip.Get(), L("BUFF_TOOLTIP_ISLAND_DISCOUNT_TITLE", "Ada Pazar İndirimi"),
         util::Format(L("BUFF_TOOLTIP_ISLAND_DISCOUNT_BODY",
                        "Filonun sahip olduğu adalar sayesinde Normal Market ve Karaborsa alışverişlerinde %{0} indirim "
                        "kazanıyorsun.\nHer ada %3 indirim sağlar, en fazla 3 ada (%9) sayılır — daha fazla adan olsa "
                        "bile artmaz.\nVIP Market bu indirime dahil değildir."),
                      discountPercent));
}

void ActiveBuffUI::HideIslandDiscount() {
  SetSlotActive(islandDiscountIcon.Get(), false);
  if (auto* t = islandDiscountText.Get()) t->text.clear();
}

void ActiveBuffUI::ShowHuntCounter(int remaining) {
  remaining = std::max(0, remaining);
  if (auto* a = huntAdmiralIcon.Get()) a->SetActive(false);
  if (auto* c = huntCounterIcon.Get()) c->SetActive(true);
  SetText(huntCounterText.Get(), std::to_string(remaining));
  SetTip(huntCounterTooltip.Get(), L("BUFF_TOOLTIP_HUNT_COUNTER_TITLE", "Av Haritası"),
         util::Format(L("BUFF_TOOLTIP_HUNT_COUNTER_BODY", "Didaro'yu ortaya çıkarmak için {0} Sunflare daha batırılmalı."),
                      remaining));
}

void ActiveBuffUI::ShowHuntAdmiralActive() {
  if (auto* c = huntCounterIcon.Get()) c->SetActive(false);
  if (auto* a = huntAdmiralIcon.Get()) a->SetActive(true);
  SetTip(huntAdmiralTooltip.Get(), L("BUFF_TOOLTIP_HUNT_ADMIRAL_TITLE", "Didaro Ortaya Çıktı!"),
         L("BUFF_TOOLTIP_HUNT_ADMIRAL_BODY",
           "Didaro haritada aktif — son vuruşu yapan kaptan özel bir gemi tasarımı kazanır."));
}

void ActiveBuffUI::HideHunt() {
  if (auto* c = huntCounterIcon.Get()) c->SetActive(false);
  if (auto* t = huntCounterText.Get()) t->text.clear();
  if (auto* a = huntAdmiralIcon.Get()) a->SetActive(false);
  for (const char* key : {"wave", "kraken_inside", "kraken_tentacles", "kraken_dead"}) HideDynSlot(key);
}

// --- dynamic slots ---

ActiveBuffUI::DynSlot* ActiveBuffUI::GetDynSlot(const std::string& key) {
  if (auto it = dynSlots.find(key); it != dynSlots.end() && it->second.root) return &it->second;
  engine::GameObject* tpl = premiumIcon.Get();
  if (!tpl) tpl = islandDiscountIcon.Get();
  if (!tpl) tpl = pearlEventIcon.Get();
  if (!tpl) return nullptr;
  engine::GameObject* parent = tpl->parent();
  const bool wrapped = parent && parent != &gameObject();
  engine::GameObject* unit = wrapped ? parent : tpl;
  engine::GameObject* copy = UiCopy::Copy(unit, unit->parent(), "BonusMap_" + key);
  if (!copy) return nullptr;
  copy->SetAsLastSibling();
  engine::GameObject* iconObject = copy;
  if (wrapped)
    if (auto* named = copy->FindChild(tpl->name())) iconObject = named;
  iconObject->SetActive(true);
  DynSlot slot;
  slot.root = copy;
  ui::Image* img = iconObject->GetComponent<ui::Image>();
  slot.image = img ? img : iconObject->GetComponentInChildren<ui::Image>(true);
  slot.text = copy->GetComponentInChildren<ui::Text>(true);
  ItemTooltipTrigger* tip = iconObject->GetComponent<ItemTooltipTrigger>();
  slot.tooltip = tip ? tip : copy->GetComponentInChildren<ItemTooltipTrigger>(true);
  copy->SetActive(false);
  return &(dynSlots[key] = slot);
}

void ActiveBuffUI::ShowDynSlot(const std::string& key, Sprite picture, const std::string& text,
                               const std::string& title, const std::string& body) {
  DynSlot* s = GetDynSlot(key);
  if (!s) return;
  if (auto* r = s->root.Get(); r && !r->activeSelf()) r->SetActive(true);
  if (auto* img = s->image.Get(); img && picture) {
    img->sprite = std::move(picture);
    img->SetEnabled(true);
    img->preserveAspect = true;
    img->color = render::Color::White();
  }
  SetText(s->text.Get(), text);
  SetTip(s->tooltip.Get(), title, body);
}

void ActiveBuffUI::HideDynSlot(const std::string& key) {
  auto it = dynSlots.find(key);
  if (it == dynSlots.end()) return;
  if (auto* r = it->second.root.Get(); r && r->activeSelf()) r->SetActive(false);
}

void ActiveBuffUI::ShowScout(Sprite picture, double secondsLeft) {
  const int64_t s = WholeSecondsLeft(secondsLeft);
  ShowDynSlot("scout", std::move(picture), util::Format("{0}:{1:00}", s / 60, s % 60),
              L("ITEM_SCOUTS_KNOWLEDGE", "Gözcü Bilgisi"),
              L("SCOUT_TOOLTIP", "Top, zıpkın ve ele geçirme menzillerin geminin etrafında görünüyor."));
}

void ActiveBuffUI::ShowItemCountSlot(const std::string& key, Sprite picture, int amount, std::string title,
                                     std::string body) {
  ShowDynSlot("item_" + key, std::move(picture), FormatAmount(amount), title, body);
}

void ActiveBuffUI::ShowBloodlust(Sprite picture, double secondsLeft) {
  ShowDynSlot("bloodlust", std::move(picture), Seconds(secondsLeft), L("ITEM_BLOODLUST", "Kana Susamışlık"),
              util::Format(L("BLOODLUST_TOOLTIP", "Tüm top atışların kritik vuruyor.\nKalan süre: {0}s"),
                           WholeSecondsLeft(secondsLeft)));
}

void ActiveBuffUI::ShowSnowman(Sprite picture, double secondsLeft, float xpPercent) {
  ShowDynSlot("snowman", std::move(picture), Seconds(secondsLeft), L("ITEM_SNOWMAN", "Kardan Adam"),
              util::Format(L("SNOWMAN_TOOLTIP",
                             "Kazandığın tüm EXP %{0} artıyor.\nAksiyon haritalarında geçerli değil.\nKalan süre: {1}s"),
                           OneDecimal(xpPercent), WholeSecondsLeft(secondsLeft)));
}

void ActiveBuffUI::ShowSmoke(Sprite picture, double secondsLeft) {
  ShowDynSlot("smoke", std::move(picture), Seconds(secondsLeft), L("BUFF_TOOLTIP_SMOKE_TITLE", "Sise Yakalandın"),
              util::Format(L("BUFF_TOOLTIP_SMOKE_BODY",
                             "Hareket edemez, saldıramazsın; kimse seni hedef alamaz.\nKalan süre: {0}s"),
                           WholeSecondsLeft(secondsLeft)));
}

void ActiveBuffUI::ShowFrost(Sprite picture, double secondsLeft) {
  ShowDynSlot("frost", std::move(picture), Seconds(secondsLeft), L("BUFF_TOOLTIP_FROST_TITLE", "Kırağı"),
              util::Format(L("BUFF_TOOLTIP_FROST_BODY",
                             "Buz güllesiyle vuruldun; kırağı her birkaç saniyede ek hasar veriyor.\nKalan süre: {0}s"),
                           WholeSecondsLeft(secondsLeft)));
}

void ActiveBuffUI::ShowCandle(Sprite picture, float percent) {
  ShowDynSlot("candle", std::move(picture), "%" + OneDecimal(percent), L("CANDLE_BUFF_TITLE", "Mum Işığı"),
              util::Format(L("CANDLE_BUFF_BODY",
                             "Halkanın içinde NPC ve etkinlik gemilerinden %{0} fazla EXP kazanıyorsun.\nHer ek mum +%1 "
                             "ekler, en fazla %20.\nHalkadan çıkarsan etki kaybolur."),
                           OneDecimal(percent)));
}

void ActiveBuffUI::ShowBonusWave(int mapIndex, int wave, int total, int aliveCount) {
  const auto* db = BonusMapDatabase::Load();
  const auto* def = db ? db->Get(mapIndex) : nullptr;
  ShowDynSlot("wave", def ? render::PixelSprite::LoadPicture(def->mapIcon) : nullptr,
              util::Format("{0}/{1}", wave, total), PlayerBonusMapOnline::MapName(mapIndex),
              util::Format(L("BONUSMAP_WAVE_TOOLTIP", "Dalga {0}/{1}\nKalan NPC: {2}"), wave, total,
                           std::max(0, aliveCount)));
}

void ActiveBuffUI::ShowBonusMapBuffs(const PlayerBonusMapOnline* p) {
  const auto* db = BonusMapDatabase::Load();
  if (!p || !db) return;
  const int64_t now = PlayerBonusMapOnline::UnixNow();
  const float total = p->DamageBonusPercent();
  const int maps = std::min(db->Count(), 4);
  if (total > 0) {
    std::string lines;
    for (int i = 0; i < maps; ++i) {
      const int64_t end = p->GetDamageEnd(i);
      if (end <= now) continue;
      lines += util::Format(
          L("BONUSMAP_DMG_LINE", "{0}: %{1} ({2})"), PlayerBonusMapOnline::MapName(i),
          OneDecimal(PlayerBonusMapOnline::PrizeValue(db->Get(i), BonusMapDatabase::PrizeType::Damage)),
          FormatLeft(end - now));
      lines += "\n";
    }
    while (!lines.empty() && lines.back() == '\n') lines.pop_back();
    ShowDynSlot("dmg", render::PixelSprite::LoadPicture(db->damageIcon), "%" + OneDecimal(total),
                L("BONUSMAP_DMG_TITLE", "Ekstra Hasar"), lines);
  } else {
    HideDynSlot("dmg");
  }
  for (int i = 0; i < maps; ++i) {
    const std::string key = "hull" + std::to_string(i);
    const int64_t end = p->GetHullEnd(i);
    const auto* def = db->Get(i);
    if (end <= now || !def) {
      HideDynSlot(key);
      continue;
    }
    const float value = PlayerBonusMapOnline::PrizeValue(def, BonusMapDatabase::PrizeType::HullHp);
    ShowDynSlot(key, render::PixelSprite::LoadPicture(def->hullIcon), "+" + ShortNumber(value),
                util::Format(L("BONUSMAP_HULL_TITLE", "{0} Gövdesi"), PlayerBonusMapOnline::MapName(i)),
                util::Format(L("BONUSMAP_HULL_BODY", "+{0} Can\nKalan süre: {1}"),
                             RewardMessageUI::FormatNumber(util::RoundToLong(static_cast<double>(value))),
                             FormatLeft(end - now)));
  }
}

}  // namespace tdw
