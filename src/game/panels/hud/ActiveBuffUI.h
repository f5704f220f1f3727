#pragma once
// The client's active-buff strip: small icons that tell the local player which effects act on
// the ship now and for how long, each with a short text and a hover tooltip. The owner of an
// effect shows and hides it; the strip holds no game state. Fixed slots come from the scene;
// dynamic slots are copies of a fixed slot made on first use of their key and kept. Four slots
// count down by themselves (the timed item buff, tortuga, slow and the pearl event).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Image;
class Text;
}  // namespace tdw::ui

namespace tdw {

class ItemTooltipTrigger;
class PlayerBonusMapOnline;

class ActiveBuffUI : public engine::Component {
 public:
  using Sprite = std::shared_ptr<render::Sprite>;
  using Object = engine::Handle<engine::GameObject>;
  using TextRef = engine::Handle<ui::Text>;
  using Tooltip = engine::Handle<ItemTooltipTrigger>;

  // --- scene data (any may be missing) ---
  Object root;  // the timed item-buff slot
  engine::Handle<ui::Image> icon;
  TextRef timerText;
  Object powderIcon, shieldIcon, repairIcon, tortugaIcon;
  TextRef tortugaTimerText;
  Object premiumIcon;
  TextRef premiumTimerText;
  Object islandDiscountIcon;
  TextRef islandDiscountText;
  Tooltip islandDiscountTooltip, timedBuffTooltip, powderTooltip, shieldTooltip, repairTooltip, tortugaTooltip;
  Object slowIcon;
  TextRef slowTimerText;
  Tooltip slowTooltip, premiumTooltip;
  Object huntCounterIcon;
  TextRef huntCounterText;
  Object huntAdmiralIcon;
  Tooltip huntCounterTooltip, huntAdmiralTooltip;
  Object pearlEventIcon;
  TextRef pearlEventTimerText;
  Tooltip pearlEventTooltip;

  // --- run time ---
  uint64_t timerRoutine = 0, tortugaRoutine = 0, slowRoutine = 0, pearlEventRoutine = 0;
  struct DynSlot {
    Object root;
    engine::Handle<ui::Image> image;
    TextRef text;
    Tooltip tooltip;
  };
  std::map<std::string, DynSlot> dynSlots;
  double tortugaLocalEndTime = 0, slowLocalEndTime = 0;

  // The strip of the current world, inactive or not; none when the scene has none.
  static ActiveBuffUI* Instance() {
    auto* w = engine::World::Current();
    return w ? w->FindObjectOfType<ActiveBuffUI>(true) : nullptr;
  }
  static std::string L(std::string_view key, std::string_view fallback);

  // --- fixed slots ---
  void ShowBuff(Sprite buffIcon, float duration, std::string tooltipTitle, std::string tooltipBody);
  void HideTimedBuff();
  void ShowSpecial(const std::string& type, int amount, std::string tooltipTitle = {}, std::string tooltipBody = {});
  void HideSpecial(const std::string& type);
  void ShowTortuga(float durationSeconds, std::string tooltipTitle = {}, std::string tooltipBody = {});
  void HideTortuga();
  void ShowSlow(float durationSeconds, std::string tooltipTitle = {}, std::string tooltipBody = {});
  void HideSlow();
  void ShowPremium(int64_t remainingSeconds);
  void HidePremium();
  void ShowIslandDiscount(int discountPercent);
  void HideIslandDiscount();
  void ShowPearlEvent(float secondsRemaining);
  void HidePearlEvent();
  void ShowHuntCounter(int remaining);
  void ShowHuntAdmiralActive();
  void HideHunt();

  // --- dynamic slots ---
  void ShowScout(Sprite icon, double secondsLeft);
  void HideScout() { HideDynSlot("scout"); }
  void ShowItemCountSlot(const std::string& key, Sprite icon, int amount, std::string title, std::string body);
  void HideItemCountSlot(const std::string& key) { HideDynSlot("item_" + key); }
  void ShowBloodlust(Sprite icon, double secondsLeft);
  void HideBloodlust() { HideDynSlot("bloodlust"); }
  void ShowSnowman(Sprite icon, double secondsLeft, float xpPercent);
  void HideSnowman() { HideDynSlot("snowman"); }
  void ShowSmoke(Sprite icon, double secondsLeft);
  void HideSmoke() { HideDynSlot("smoke"); }
  void ShowFrost(Sprite icon, double secondsLeft);
  void HideFrost() { HideDynSlot("frost"); }
  void ShowCandle(Sprite icon, float percent);
  void HideCandle() { HideDynSlot("candle"); }
  void ShowEventBoost(const std::string& key, Sprite icon, std::string text, std::string title, std::string body) {
    ShowDynSlot(key, std::move(icon), text, title, body);
  }
  void HideEventBoost(const std::string& key) { HideDynSlot(key); }
  void ShowBonusWave(int mapIndex, int wave, int total, int aliveCount);
  void ShowBonusMapBuffs(const PlayerBonusMapOnline* p);

  DynSlot* GetDynSlot(const std::string& key);
  void ShowDynSlot(const std::string& key, Sprite picture, const std::string& text, const std::string& title,
                   const std::string& body);
  void HideDynSlot(const std::string& key);
  engine::GameObject* GetSpecialObject(std::string_view type) const;
  ItemTooltipTrigger* GetSpecialTooltip(std::string_view type) const;
  void SetSlotActive(engine::GameObject* slot, bool on);

  // --- formats ---
  static std::string FormatAmount(int32_t amount);
  static std::string FormatLeft(int64_t seconds);
  static std::string FormatPremium(int64_t seconds);
  static std::string ShortNumber(float value);
  static std::string FormatMmSs(double secondsLeft);
  static int64_t WholeSecondsLeft(double secondsLeft);
  static std::string GetDefaultSpecialTitle(std::string_view type);
  static std::string GetDefaultSpecialBody(std::string_view type, int amount);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine TimerRoutine(float duration);
  engine::Routine TortugaTimerRoutine(float duration);
  engine::Routine SlowTimerRoutine(float duration);
  engine::Routine PearlEventTimerRoutine(float duration);
  void AutoResolveTortugaReferences();
  double Now() const;
  // Starts a countdown routine into `slot`, left empty when it ends within the start.
  void StartCountdown(uint64_t& slot, engine::Routine r);

  ViewSubscription premium_, map_, slotShown_, slotHidden_, frostShown_, frostHidden_, specialShown_, specialHidden_,
      itemCountShown_, tortugaShown_, itemBuffShown_, huntHidden_, slowShown_, slowHidden_, candleShown_, candleHidden_,
      bonusMapState_, bonusWave_, effectShown_, effectHidden_, pearlEvent_;
  ViewSubscription islandDiscount_;
  ViewSubscription huntCounter_, huntAdmiral_;
};

}  // namespace tdw
