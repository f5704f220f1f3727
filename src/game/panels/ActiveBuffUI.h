#pragma once
// The client's active-buff display: the premium entry, the dynamic slots (gain boosts,
// winter buffs, the frost) and the fixed slots ("repair"), and the hunt slots' reset after
// leaving a special map. The slots' widgets come with the HUD; until then the display keeps
// what it was told to show.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"

namespace tdw::render {
class Sprite;
}

namespace tdw {

// One shown item slot of the strip. Outside the class so that it is complete where the
// class's optional members need it.
struct ActiveBuffItemSlot {
  std::string icon;
  int count = 0;
  double seconds = 0;
  std::string title, body;
  int updates = 0;
};

class ActiveBuffUI : public engine::Component {
 public:
  // The display of the current world, inactive or not; none when the scene has none.
  static ActiveBuffUI* Instance() {
    auto* w = engine::World::Current();
    return w ? w->FindObjectOfType<ActiveBuffUI>(true) : nullptr;
  }
  // Hides the hunt counter, the hunt-admiral icon and the hunt and kraken slots.
  void HideHunt();
  void ShowPremium(int64_t remainingSeconds) {
    premiumShown = true;
    premiumSeconds = remainingSeconds;
  }
  void HidePremium() {
    premiumShown = false;
    premiumSeconds = 0;
  }
  bool premiumShown = false;
  int64_t premiumSeconds = 0;

  struct Slot {
    std::shared_ptr<render::Sprite> icon;
    std::string shortText, title, body;
    int updates = 0;
  };
  void ShowEventBoost(const std::string& key, std::shared_ptr<render::Sprite> icon, std::string shortText,
                      std::string title, std::string body);
  void HideEventBoost(const std::string& key) { dynamicSlots.erase(key); }
  void ShowFrost(std::shared_ptr<render::Sprite> icon, double secondsLeft);
  void HideFrost() { dynamicSlots.erase("frost"); }
  void ShowSpecial(const std::string& slot, int count, std::string title, std::string body);
  void HideSpecial(const std::string& slot) { specialSlots.erase(slot); }
  // The slots showing now, by key.
  std::map<std::string, Slot> dynamicSlots;
  std::map<std::string, Slot> specialSlots;

  // The item slots: the salvo items' count slots, the invisibility slot and the single timed
  // item slot (a speed boost). Icons are picture paths under data/.
  using ItemSlot = ActiveBuffItemSlot;
  void ShowItemCountSlot(const std::string& itemId, std::string icon, int count, std::string title, std::string body);
  void HideItemCountSlot(const std::string& itemId) { itemCountSlots.erase(itemId); }
  void ShowTortuga(double remainingSeconds);
  void HideTortuga() { tortuga.reset(); }
  void ShowBuff(std::string icon, float durationSeconds, std::string title, std::string body);
  std::map<std::string, ItemSlot> itemCountSlots;
  std::optional<ItemSlot> tortuga;
  std::optional<ItemSlot> itemBuff;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ViewSubscription premium_, map_, slotShown_, slotHidden_, frostShown_, frostHidden_, specialShown_, specialHidden_,
      itemCountShown_, tortugaShown_, itemBuffShown_;
};

}  // namespace tdw
