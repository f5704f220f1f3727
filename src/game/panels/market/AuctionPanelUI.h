#pragma once
// The auction page of the market window: one row per slot of the current cycle (read from
// the auction manager's synchronised slots), a countdown to the cycle's end at the bottom
// right, and bids sent through the manager's CmdPlaceBid. A bid of any player reaches the
// page through the manager's observer call (AuctionSlotShown), even while the page is hidden;
// a new cycle through the countdown's rebuild at zero.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "game/common/GameMessages.h"
#include "game/common/ViewEvent.h"
#include "util/Json.h"

namespace tdw {

namespace ui {
class Text;
}
class AuctionItemRow;

class AuctionPanelUI : public engine::Component {
 public:
  engine::Handle<ui::Text> timerText;
  engine::Handle<engine::GameObject> content;
  std::shared_ptr<const util::Json> rowTemplate;
  std::map<std::string, engine::Handle<AuctionItemRow>, std::less<>> rowsByItemId;
  uint64_t timerRoutine = 0;
  // Shown while the page has no rows (may be missing).
  engine::Handle<engine::GameObject> emptyNote;

  void Refresh();
  void RefreshSingleSlot(const AuctionSlot& slot);
  static bool IsHiddenForLocalPlayer(std::string_view itemId);
  void OnBidClicked(const std::string& itemId, int64_t bid);
  engine::Routine TimerLoop();
  void UpdateTimer();
  static std::string L(std::string_view key, std::string_view fallback);
  // Hears the manager's changed slots from now on, also while the page is hidden.
  void ListenForSlots();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  ViewSubscription slotShown_;
};

// Fills the market window's auction page: the page component with its row template (the
// window data's "auctionRow"), its content column and its countdown, named in `named`.
AuctionPanelUI* BuildAuctionPage(engine::GameObject* page, const std::unordered_map<std::string, engine::GameObject*>& named,
                                 const util::Json* rowTemplate);

}  // namespace tdw
