#pragma once
// One offer of the market window's grid: a framed picture, the name, the unit price after the
// local player's discounts, the amount to buy, the total coloured by whether the player can
// afford it, and a buy button that opens the window's confirmation. A card is built from the
// card template and arranges its parts once into a fixed 184 x 268 layout. Prices shown here
// decide nothing: the server prices every purchase.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/market/MarketItemDefinition.h"

namespace tdw {

namespace render {
class Sprite;
}
namespace ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace ui
class ItemTooltipTrigger;
class MarketPanelUI;

class MarketItemCardUI : public engine::Component {
 public:
  static constexpr float CardW = 184;
  static constexpr float CardH = 268;

  // Parts of the template (any may be missing).
  engine::Handle<ui::Image> icon;
  engine::Handle<ui::Text> nameText, priceText;
  engine::Handle<ui::InputField> amountInput;
  engine::Handle<ui::Button> minusButton, plusButton, buyButton;
  engine::Handle<ItemTooltipTrigger> tooltipTrigger;
  // Made by the layout step.
  engine::Handle<ui::Image> currencyIcon;
  engine::Handle<ui::Text> perPurchaseText, totalText;

  // Shows an offer; called once, right after the card is made.
  void Setup(const MarketItemDefinition& newItem, MarketPanelUI* owner, bool isVipMarketItem);
  // Price and total again (the window reuses the card for an unchanged list).
  void RefreshState();
  const MarketItemDefinition& Item() const { return item_; }
  // The amount typed: 1 without a field or a number, else clamped to 1..the buyable maximum.
  int32_t GetAmount() const;
  void RequestBuy();
  // The total again when the frame number is a multiple of 30 (what every frame asks).
  void RefreshTotalIfDue(uint64_t frame);

  static std::string GetLocalizedName(const MarketItemDefinition* offer);
  static std::string GetLocalizedDescription(const MarketItemDefinition* offer);
  // The ship design a "ship_skin_" offer or a design pack shows (0 for none).
  static int SkinFor(const MarketItemDefinition& offer);
  // The picture's size in its 166 x 144 mask: a ship design is fitted whole into 154 x 136,
  // an item picture covers the mask (and is cropped by it). No sprite: the default box.
  static engine::Vec2 FitIcon(const render::Sprite* sprite);
  static engine::Vec2 CoverIcon(const render::Sprite* sprite);

 protected:
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ApplyReferenceStyle();
  void ApplyOneTimeLayout(bool oneTime);
  void RefreshPriceText();
  void RefreshTotal();
  void RefreshTexts();

  MarketItemDefinition item_;
  engine::Handle<MarketPanelUI> market_;
  bool isVipItem_ = false;
  bool setUp_ = false;
  bool styled_ = false;
  bool typing_ = false;
  int64_t unitPrice_ = 0;
  uint64_t languageSub_ = 0;
  std::string totalLine_;  // the last total written, so an unchanged one costs no text work
  int32_t shownAmount_ = 0;
  int64_t shownUnit_ = -1;
  const render::Sprite* shownCoin_ = nullptr;
  int shownLanguage_ = -2;
  int32_t shownMaxDays_ = -1;
  int64_t shownTotal_ = 0;
};

}  // namespace tdw
