#pragma once
// One row of the auction page: the slot's icon, name and quantity, a line of description,
// the top bidder, the previous winner, a whole-number bid box and the bid button. Built from
// the page's row template; the texts follow the language.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/auction/AuctionDefinition.h"
#include "game/common/GameMessages.h"

namespace tdw {

namespace ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace ui

class AuctionItemRow : public engine::Component {
 public:
  using BidCallback = std::function<void(const std::string& itemId, int64_t bid)>;

  engine::Handle<ui::Image> icon;
  engine::Handle<ui::Text> nameText, descText, topBidderText;
  engine::Handle<ui::InputField> bidInput;
  engine::Handle<ui::Button> bidButton;
  engine::Handle<ui::Text> lastWinnerText;  // made in code when the template lacks it
  std::string itemId;
  BidCallback onBid;
  AuctionSlot currentSlot;
  bool hasSlot = false;

  void Set(const AuctionSlot& slot, BidCallback callback);
  void RefreshLocalizedTexts();
  void PlaceBid();
  const AuctionDefinition* FindDefinition(std::string_view id) const;
  static std::string GetLocalizedName(const AuctionDefinition* definition);
  static std::string L(std::string_view key, std::string_view fallback);
  // The look was drawn (ApplyRow ran).
  bool skinned = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void EnsureLastWinnerText();
  uint64_t languageSub_ = 0;
  bool typing_ = false;
};

}  // namespace tdw
