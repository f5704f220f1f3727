#pragma once
// The support page of the ship window: one row per thing that now helps the local ship
// (premium, crystal blessing, hired crew, the mojo, ebony and ivory decks, the bonus-map
// prizes) with its time left, and the chest keys in the bag with their count. The rows are
// written anew on every refresh: when the page opens, 0.1 s after it is shown and then
// every second while shown, and when the timed buffs ask (SupportPageRefresh), also while
// hidden. The page sends nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "game/common/ViewEvent.h"

namespace tdw {

namespace render {
class Sprite;
}
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui

class SupportBuffSlotUI : public engine::Component {
 public:
  engine::Handle<ui::Image> icon;
  engine::Handle<ui::Text> nameText, timeText;

  void Setup(std::shared_ptr<render::Sprite> sprite, std::string_view name, int64_t remainingSeconds);
  void SetupWithCount(std::shared_ptr<render::Sprite> sprite, std::string_view name, int32_t count);
  // "∞" below 1 s, else "~Nd", "~Nh" or "~Nm", truncated.
  static std::string FormatTime(int64_t seconds);
};

class ShipSupportPageUI : public engine::Component {
 public:
  using SpritePtr = std::shared_ptr<render::Sprite>;
  static constexpr double FirstRefreshSeconds = 0.1;
  static constexpr double RefreshSeconds = 1.0;

  engine::Handle<ui::RectTransform> content;
  engine::Handle<engine::GameObject> slotTemplate;
  SpritePtr crystalBlessingIcon, gunnerSupportIcon, repairmanJohnIcon, fuseBoyIcon, gunLoaderIcon, mojoDeckIcon,
      chestKeyIcon, premiumIcon;

  // The bags keep chest keys apart from the usable items: "chest_key" and every id ending
  // in "_chest_key".
  static bool IsChestKey(std::string_view itemId) {
    return !itemId.empty() && (itemId == "chest_key" || itemId.ends_with("_chest_key"));
  }
  // The ebony and ivory deck pictures, loaded once per process.
  static SpritePtr EbonySupportIcon();
  static SpritePtr IvorySupportIcon();

  void Refresh();
  int refreshCount = 0;

  // What the rows show, top to bottom: (name, time or count text).
  struct ShownRow {
    std::string name, time;
  };
  std::vector<ShownRow> Shown() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { refresh_.Reset(); }

 private:
  engine::Routine Tick();
  SupportBuffSlotUI* NextRow(size_t& used);
  ViewSubscription refresh_;
  uint64_t tick_ = 0;
};

}  // namespace tdw
