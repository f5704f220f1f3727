#pragma once
// One ship design on the ship window's design page: the design's picture in a frame, its name
// on a dark shade, a lock with the reason when the player cannot sail it, a favourite star, a
// select button and a glowing frame while it is the design in use, and a tooltip with the
// design's bonuses. The card copied from the scene's template carries a few plain parts and
// lays itself out in code on its first setup; its lock, shade, button and glow pictures are
// drawn pixel by pixel once per process (CardSprites). Client main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"

namespace tdw {

namespace render {
class Sprite;
}
namespace ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace ui

class ItemTooltipTrigger;
class PlayerShipSkinOnline;
class ShipPanelUI;
struct ShipSkinDefinition;

class ShipSkinButtonUI : public engine::Component {
 public:
  // --- template parts (any may be missing) ---
  engine::Handle<ui::Image> previewImage;
  engine::Handle<ui::Text> skinNameText;
  engine::Handle<ui::Button> button;
  engine::Handle<engine::GameObject> lockObject;
  engine::Handle<ui::Text> lockText;
  engine::Handle<ui::CanvasGroup> canvasGroup;
  engine::Handle<ItemTooltipTrigger> tooltipTrigger;
  engine::Handle<ui::Button> favoriteButton;
  engine::Handle<ui::Image> favoriteIcon;
  std::shared_ptr<render::Sprite> starEmpty, starFull;

  int32_t skinId = 0;
  engine::Handle<ShipPanelUI> panel;
  bool isUnlocked = false;

  static constexpr float CardW = 150, ImageH = 150, ButtonH = 24, ButtonGap = 5;
  static constexpr float CardH() { return ImageH + ButtonGap + ButtonH; }

  // A star clicked and not answered within this time shows the synchronised state again: a
  // toggle the server refuses (the 31st favourite) changes nothing it would send.
  static constexpr double FavoriteAnswerSeconds = 1.0;

  static constexpr render::Color InUseLabel = render::Color::FromBytes(150, 230, 120, 255);
  static constexpr render::Color LockedLabel{0.55f, 0.55f, 0.55f, 1};

  // Made in the layout.
  engine::Handle<ui::Image> selectImage;
  engine::Handle<ui::Image> inUseFrame;
  engine::Handle<ui::Text> selectLabel;
  bool cardBuilt = false;

  // A copy of the template card under `parent`, named `name`, with its parts found by their
  // names ("Preview", "Name", "Lock" > "LockText", "FavoriteButton" > "Icon") and the
  // template's stars.
  static ShipSkinButtonUI* CopyOf(const ShipSkinButtonUI& tmpl, engine::GameObject* parent, const std::string& name);
  // Finds the parts of this card's own object by those names.
  void BindParts();

  void Setup(ShipPanelUI* owner, const ShipSkinDefinition& def, int32_t eliteLevel, bool specialUnlocked);
  void SetInUse(int32_t usedId);
  void OnClick();
  void OnFavoriteClicked();
  void RefreshFavoriteIcon();
  bool inUse() const { return inUse_; }
  std::string BuildTooltipBody(const ShipSkinDefinition& def, int32_t eliteLevel) const;

  PlayerShipSkinOnline* LocalSkins() const;
  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void BuildCardLayout();
  void ShowUse();
  ViewSubscription favorites_;
  bool inUse_ = false;
  double favoriteSentAt_ = -1;
};

// The card pictures drawn in code, shared by every card and kept for the process.
class CardSprites {
 public:
  CardSprites() = delete;
  static std::shared_ptr<render::Sprite> Lock();
  static std::shared_ptr<render::Sprite> Shade();
  static std::shared_ptr<render::Sprite> Button();
  static std::shared_ptr<render::Sprite> Glow();
  // Times the four were drawn (once per process).
  static int drawCount();

  // --- pixel rules (x, y from the bottom left) ---
  static render::Color LockPixel(int x, int y, int w, int h);
  static render::Color ShadePixel(int x, int y, int w, int h);
  static render::Color ButtonPixel(int x, int y, int w, int h);
  static render::Color GlowPixel(int x, int y, int w, int h);
  static float RoundRect(float x, float y, float w, float h, float r);
};

}  // namespace tdw
