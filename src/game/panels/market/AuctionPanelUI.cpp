/*
 * Keeps the auction page's rows and countdown in step with the auction manager. Refresh rebuilds
 * all rows from the manager's slots, while RefreshSingleSlot updates one row in place and falls
 * back to Refresh when it finds no live row. Both give the row a callback that leads through
 * OnBidClicked to the manager's bid command. The countdown loop runs between OnEnable and
 * OnDisable, whereas the slot subscription lasts until OnDestroy.
 */
#include "game/panels/market/AuctionPanelUI.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/auction/AuctionManager.h"
#include "game/auction/AuctionRules.h"
#include "game/data/LocalizationManager.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/market/AuctionItemRow.h"
#include "game/panels/market/AuctionSkin.h"
#include "game/panels/market/MarketTree.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

std::string AuctionPanelUI::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

void AuctionPanelUI::ListenForSlots() {
  engine::Handle<AuctionPanelUI> self(this);
  slotShown_ = ViewEvent<AuctionSlotShown>::Subscribe(world(), [self](const AuctionSlotShown& e) {
    if (auto* p = self.Get()) p->RefreshSingleSlot(e.slot);
  });
}

void AuctionPanelUI::OnEnable() {
  AuctionSkin::ApplyPage(this);
  Refresh();
  // Stops an earlier loop first, so that two countdowns never run side by side; 0 in timerRoutine
  // means none is running.
  if (timerRoutine) StopRoutine(timerRoutine);
  timerRoutine = StartRoutine(TimerLoop());
}

void AuctionPanelUI::OnDisable() {
  if (timerRoutine) StopRoutine(timerRoutine);
  timerRoutine = 0;
}

void AuctionPanelUI::OnDestroy() { slotShown_.Reset(); }

// Hides only elite deck items, and only when the local player's deck is found and says the next
// one cannot be bought. If the manager, world or deck is missing, the item stays visible.
bool AuctionPanelUI::IsHiddenForLocalPlayer(std::string_view itemId) {
  const auto* m = AuctionManager::Instance();
  if (!m || !m->IsEliteDeckItem(itemId)) return false;
  auto* w = engine::World::Current();
  const auto* deck = w ? LocalPart<PlayerDeckOnline>(*w) : nullptr;
  return deck && !deck->CanBuyEliteDeck(deck->GetNextEliteDeckIndex());
}

void AuctionPanelUI::Refresh() {
  auto* parent = content.Get();
  if (!parent || !rowTemplate) return;
  // Copied because destroying a child can change the parent's own list while it is being walked.
  const std::vector<engine::GameObject*> old = parent->children();
  for (auto* child : old) world().DestroyImmediate(child);
  // The handles point at the rows just destroyed; ids left here would also make the loop below
  // skip their slots as duplicates.
  rowsByItemId.clear();
  const auto* m = AuctionManager::Instance();
  if (m) {
    engine::Handle<AuctionPanelUI> self(this);
    const auto bid = [self](const std::string& id, int64_t amount) {
      if (auto* p = self.Get()) p->OnBidClicked(id, amount);
    };
    for (const AuctionSlot& slot : m->slots) {
      // When two slots carry the same item id, the first one gets the row, since rows are looked
      // up by that id.
      if (IsHiddenForLocalPlayer(slot.itemId) || rowsByItemId.contains(slot.itemId)) continue;
      MarketTree::Named named;
      engine::GameObject* go = MarketTree::Build(world(), *rowTemplate, parent, named);
      if (!go) continue;
      go->SetName("AuctionRow_" + slot.itemId);
      auto* row = go->AddComponent<AuctionItemRow>();
      // A name the template lacks gives null, and the row's handle then stays empty; the row's
      // methods check each handle before using it.
      const auto part = [&named](const char* name) { auto it = named.find(name); return it == named.end() ? nullptr : it->second; };
      if (auto* o = part("Icon")) row->icon = engine::Handle<ui::Image>(o->GetComponent<ui::Image>());
      if (auto* o = part("NameText")) row->nameText = engine::Handle<ui::Text>(o->GetComponent<ui::Text>());
      if (auto* o = part("DescText")) row->descText = engine::Handle<ui::Text>(o->GetComponent<ui::Text>());
      if (auto* o = part("TopBidderText")) row->topBidderText = engine::Handle<ui::Text>(o->GetComponent<ui::Text>());
      if (auto* o = part("LastWinnerText")) row->lastWinnerText = engine::Handle<ui::Text>(o->GetComponent<ui::Text>());
      if (auto* o = part("BidInput")) row->bidInput = engine::Handle<ui::InputField>(o->GetComponent<ui::InputField>());
      if (auto* o = part("BidButton")) row->bidButton = engine::Handle<ui::Button>(o->GetComponent<ui::Button>());
      // Named per slot, so a script or a test finds one row's box and button.
      if (auto* in = row->bidInput.Get()) in->Owner()->SetName("BidInput_" + slot.itemId);
      if (auto* b = row->bidButton.Get()) b->Owner()->SetName("Bid_" + slot.itemId);
      // Must follow the handle assignments above, because Set writes the texts and wires the
      // button through them.
      row->Set(slot, bid);
      rowsByItemId.emplace(slot.itemId, engine::Handle<AuctionItemRow>(row));
    }
  }
  if (auto* note = emptyNote.Get()) note->SetActive(rowsByItemId.empty());
}

// An update for a hidden item is dropped. The fallback at the end reads the manager's slots again
// and does not use the slot passed in.
void AuctionPanelUI::RefreshSingleSlot(const AuctionSlot& slot) {
  if (IsHiddenForLocalPlayer(slot.itemId)) return;
  auto it = rowsByItemId.find(slot.itemId);
  if (it != rowsByItemId.end())
    if (auto* row = it->second.Get()) {
      engine::Handle<AuctionPanelUI> self(this);
      row->Set(slot, [self](const std::string& id, int64_t amount) {
        if (auto* p = self.Get()) p->OnBidClicked(id, amount);
      });
      return;
    }
  Refresh();
}

void AuctionPanelUI::OnBidClicked(const std::string& itemId, int64_t bid) {
  if (auto* m = AuctionManager::Instance()) m->CmdPlaceBid(itemId, bid);
}

// Has no end of its own and runs until StopRoutine. Updating before the wait spares the label a
// second of stale text.
engine::Routine AuctionPanelUI::TimerLoop() {
  for (;;) {
    UpdateTimer();
    co_await engine::WaitSeconds(1.0);
  }
}

void AuctionPanelUI::UpdateTimer() {
  auto* t = timerText.Get();
  if (!t) return;
  const auto* m = AuctionManager::Instance();
  if (!m) {
    t->text.clear();
    return;
  }
  // Seconds left, signed: an end of 1000 gives 60 at time 940 and -5 at 1005, and the negative
  // value also triggers the rebuild below.
  const auto remaining = static_cast<int64_t>(m->auctionEndUnix.Value()) - world().utc().UnixSeconds();
  t->color = AuctionSkin::TimerColor(remaining);
  t->text = util::Format(L("AUCTION_TIMER_LABEL", "Bir sonraki açık artırmanın bitişi: {0}"), AuctionRules::CountdownText(remaining));
  // The cycle's end has come: rebuilt each second until the next cycle's slots arrive.
  if (remaining <= 0) Refresh();
}

// Returns null without a page. A missing template or content column still gives a panel, but its
// Refresh returns early and builds no rows.
AuctionPanelUI* BuildAuctionPage(engine::GameObject* page, const std::unordered_map<std::string, engine::GameObject*>& named,
                                 const util::Json* rowTemplate) {
  if (!page) return nullptr;
  auto* panel = page->AddComponent<AuctionPanelUI>();
  const auto find = [&named](const char* name) { auto it = named.find(name); return it == named.end() ? nullptr : it->second; };
  panel->content = engine::Handle<engine::GameObject>(find("AuctionContent"));
  if (auto* o = find("AuctionTimerText")) panel->timerText = engine::Handle<ui::Text>(o->GetComponent<ui::Text>());
  panel->emptyNote = engine::Handle<engine::GameObject>(find("AuctionNote"));
  // The page keeps its own copy, so the caller's template need not outlive this call.
  if (rowTemplate) panel->rowTemplate = std::make_shared<const util::Json>(*rowTemplate);
  panel->ListenForSlots();
  return panel;
}

}  // namespace tdw
