/*
 * Rebuilds the list of buff rows from the inventory's stacks when the bag is shown, or when a
 * refresh event arrives while it is open. A rebuild removes the old rows, copies the template row
 * for each stack that passes the filter and hands the copy to Setup, which ties it to a click and
 * a hotbar drag. Between rebuilds a row looks after itself: its Update compares the item's next
 * use time with the network clock and writes the countdown and the button state. Clicks change
 * nothing here directly; they send commands through the inventory.
 */
#include "game/panels/items/BuffPanelUI.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/items/ItemPanelUI.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/UiCopy.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using engine::GameObject;
using ui::RectTransform;

// --- BuffPanelRow ---

std::string BuffPanelRow::FormatTimer(double seconds) {
  // Rounding up keeps the label above zero while any time is left: 0.2 s gives "00:01". Minutes do
  // not roll over into hours, so 3600 s gives "60:00".
  const long long s = static_cast<long long>(std::ceil(seconds));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
  return buf;
}

void BuffPanelRow::WriteTexts() {
  NoteLanguage();
  if (auto* t = nameText.Get()) t->text = ItemPanelRow::GetLocalizedName(item);
  if (auto* t = amountText.Get()) t->text = CountText(currentAmount, true);
}

void BuffPanelRow::Setup(const UsableItemDefinition* def, int32_t amount, bool active, PlayerItemInventoryOnline* inv) {
  item = def;
  currentAmount = amount;
  inventory = inv;
  // No countdown has been written by this setup yet. If the item is already on cooldown, the next
  // Update writes the time and sets the flag.
  wasCoolingDown = false;
  ShowIcon(def ? def->GetMainIcon() : std::string());
  WriteTexts();
  if (auto* t = timerText.Get()) t->text.clear();
  Tint(amount, active);
  // The click holds a handle rather than a bare pointer, because a rebuild destroys the row; a
  // click that finds no row does nothing.
  engine::Handle<BuffPanelRow> self = this;
  Bind(
      [self] {
        if (BuffPanelRow* r = self.Get()) r->OnClick();
      },
      amount > 0);
  // Refresh adds the drag source before it calls Setup; one added later would stay without an
  // action, id and icon.
  if (auto* drag = GetComponent<HotbarDragSource>()) {
    const std::string icon = def ? def->GetMainIcon() : std::string();
    drag->Configure(def && def->isToggleBuffItem ? HotbarSlot::ActionType::BuffItem : HotbarSlot::ActionType::Item,
                    def ? def->itemId : std::string(), icon.empty() ? nullptr : render::PixelSprite::LoadPicture(icon));
  }
}

void BuffPanelRow::OnClick() {
  PlayerItemInventoryOnline* inv = inventory.Get();
  if (!item || !inv) return;
  if (item->isToggleBuffItem)
    inv->CmdToggleBuffItem(item->itemId);
  else
    ItemPanelRow::Activate(item, inv);
}

void BuffPanelRow::Update() {
  BagRow::Update();
  const PlayerItemInventoryOnline* inv = inventory.Get();
  // Toggles have no countdown, so their button keeps the state Bind gave it from the amount.
  if (!item || !inv || item->isToggleBuffItem) return;
  // Both times are read on the network clock: a next use at 130 with the clock at 118.4 leaves
  // 11.6 s, shown as "00:12".
  const double remaining = inv->GetNextUseTime(item->itemId) - NetworkTimeNow();
  if (remaining > 0) {
    if (auto* t = timerText.Get()) t->text = FormatTimer(remaining);
  } else if (wasCoolingDown) {
    if (auto* t = timerText.Get()) t->text.clear();
  }
  // Remembering the last frame's state lets the text be cleared once, in the first frame after the
  // cooldown ends.
  wasCoolingDown = remaining > 0;
  if (auto* b = button.Get()) b->interactable = remaining <= 0 && currentAmount > 0;
}

// --- BuffPanelUI ---

bool BuffPanelUI::IsOpen() const {
  // The state in the hierarchy counts, so a bag under a switched-off parent is closed even if its
  // own flag is on.
  const GameObject* r = root ? root.Get() : &gameObject();
  return r->activeInHierarchy();
}

// Powder and shield are recognised by the inventory's own tests, the other two by a fixed id. An
// item that fits none of the four is never highlighted.
bool BuffPanelUI::IsActive(const UsableItemDefinition& def, const PlayerItemInventoryOnline& inv) {
  const std::string& id = def.itemId;
  return (PlayerItemInventoryOnline::IsPowderItem(id, &def) && inv.powderEnabled) ||
         (PlayerItemInventoryOnline::IsShieldItem(id, &def) && inv.shieldEnabled) ||
         (id == PlayerItemInventoryOnline::ShrapnelRainItemId && inv.shrapnelEnabled) ||
         (id == PlayerItemInventoryOnline::EagleEyeItemId && inv.eagleEyeEnabled);
}

void BuffPanelUI::Awake() {
  // Events that come while the bag is closed can be dropped, because Show always refreshes.
  refresh_ = ViewEvent<BuffBagRefreshRequested>::Subscribe(world(), [this](const BuffBagRefreshRequested&) {
    if (IsOpen()) {
      ++refreshCount;
      Refresh();
    }
  });
}

void BuffPanelUI::Start() {
  // Show calls Start itself, possibly before the engine does. Without the guard a second run would
  // add another close listener and hide the bag that was just opened.
  if (started_) return;
  started_ = true;
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Hide(); });
  if (rowHeight <= 0)
    if (auto* row = rowPrefab.Get()) rowHeight = RectTransform::Of(&row->gameObject())->sizeDelta.y;
  if (root) Hide();
}

// The local player is looked up at each call, so a new player object replaces the stored
// inventory. A player without the component leaves it null, and Refresh then stops early.
PlayerItemInventoryOnline* BuffPanelUI::FindInventory() {
  auto* local = net::NetworkClient::For(world()).localPlayer();
  GameObject* player = local ? local->Owner() : nullptr;
  // Without a local player yet, the one given is kept.
  if (PlayerItemInventoryOnline* kept = inventory.Get(); kept && (!player || &kept->gameObject() == player)) return kept;
  inventory = player ? player->GetComponent<PlayerItemInventoryOnline>() : nullptr;
  return inventory.Get();
}

void BuffPanelUI::Show() {
  // Start comes before the activation, because its first run ends by hiding the root.
  Start();
  FindInventory();
  if (auto* r = root.Get()) r->SetActive(true);
  Refresh();
}

void BuffPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
}

void BuffPanelUI::Toggle() {
  if (!root) return;
  if (IsOpen())
    Hide();
  else
    Show();
}

void BuffPanelUI::Refresh() {
  PlayerItemInventoryOnline* inv = FindInventory();
  if (!inv || !content || !rowPrefab) return;
  // The loop walks a copy of the child list, since destroying children may change the original.
  // Switching a row off first keeps it from showing beside the new ones until it is gone.
  for (GameObject* child : std::vector<GameObject*>(content->gameObject().children())) {
    child->SetActive(false);
    world().Destroy(child);
  }
  const ItemDatabase* table = ItemDatabase::Instance();
  BuffPanelRow* tpl = rowPrefab.Get();
  int rows = 0;
  const auto stacks = inv->itemAmounts.items();  // a copy: a row's use may change the stacks
  for (const auto& [id, amount] : stacks) {
    const UsableItemDefinition* def = table ? table->GetItem(id) : nullptr;
    if (amount < 1 || !def || !def->IsBuffPanelItem() || ItemDatabase::IsDisabled(id)) continue;
    GameObject* go = UiCopy::Copy(&tpl->gameObject(), &content->gameObject(), tpl->gameObject().name());
    go->SetActive(true);
    auto* row = go->AddComponent<BuffPanelRow>();
    // The parts must be in place before Setup, which writes the icon, texts and tint into them.
    row->TakePartsFrom(*tpl);
    if (tpl->GetComponent<HotbarDragSource>()) go->AddComponent<HotbarDragSource>();
    row->Setup(def, amount, IsActive(*def, *inv), inv);
    ++rows;
  }
  // Made once and kept, because building it moves the content into a viewport.
  if (!grid) grid = std::make_unique<InventoryGridLayout>(RectTransform::Of(&gameObject()), content.Get(), GridTopInset,
                                                          GridBottomInset, 0);
  // This bag has no search, so the visible and the total count are the same.
  grid->Apply(rows, rows);
  if (RectTransform* bg = backgroundRect.Get(); bg && !GetComponent<PanelAutoSizeToContent>()) {
    const float n = static_cast<float>(rows);
    // There is one gap fewer than rows: with the default paddings and spacing, three rows of
    // height 60 need 24 + 180 + 8 = 212. No rows is a case of its own, as the formula would count
    // a gap of minus one.
    bg->sizeDelta.y =
        rows == 0 ? minHeight : std::max(minHeight, topPadding + bottomPadding + n * rowHeight + (n - 1) * rowSpacing);
  }
}

}  // namespace tdw
