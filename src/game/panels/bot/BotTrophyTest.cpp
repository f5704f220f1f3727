// The bot's trophy room test: the window opened from the top bar, shelf slots bought through
// their activation dialog, trophies dragged from the list onto slots, a level raised through
// the level-up dialog, a trophy taken off with a right click and put back; after each action
// a row of what the views and the player's synchronised state say.
#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/load_test/RunFixtures.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/trophy_room/TrophyDialogsUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "net/NetworkIdentity.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/Text.h"

namespace tdw {

using Bot = LoadTestMode::Bot;

namespace {

constexpr std::string_view kRenegade = "t_renegade_colours";
constexpr std::string_view kFrozen = "t_frozen_heart";
constexpr std::string_view kLedger = "t_buccaneer_ledger";
constexpr std::string_view kNpcDamage = "NpcDamagePercent";
// Seconds between an action and the rows that read its outcome. The outcome is read from
// synchronised state, which need not have changed yet when the click returns.
constexpr double kActionWait = 2.5;

// Keeps a text of several lines in a single row; the argument is a copy, so the view's own text is
// not touched.
std::string Blanked(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// The test's names of shelves and trophies as the shipped tables name them (the runs' fixture
// table: "shelf_1" is the hunter's shelf of this build).
std::string Shipped(std::string_view name) {
  // Without the fixture table the name passes through unchanged. Ids from the constants above and
  // the shelf names must go through here before they are compared with game data.
  const auto* fixtures = RunFixtures::Instance();
  return fixtures ? fixtures->Resolve(name) : std::string(name);
}

std::string TextOf(const engine::Handle<ui::Text>& t) { return t.Get() ? t->text : std::string(); }

// Expects the test's own shelf name and translates it itself. An empty result can mean an empty
// slot or a missing component.
std::string InSlot(const PlayerTrophyOnline* trophy, std::string_view shelf, int slot) {
  return trophy ? trophy->GetTrophyInSlot(Shipped(shelf), slot).value_or("") : std::string();
}

std::string ProgressText(const PlayerTrophyOnline& trophy) {
  const auto* table = TrophyDatabase::Instance();
  std::string text;
  // Joins the counts with slashes, so 3 and 0 become "3/0"; no counts give an empty text.
  for (int32_t n : trophy.GetRequirementProgress(table ? table->GetTrophy(Shipped(kLedger)) : nullptr)) {
    if (!text.empty()) text += '/';
    text += std::to_string(n);
  }
  return text;
}

}  // namespace

// One snapshot of wallet, hit points, slots and trophies in a fixed field order, so rows taken at
// different moments can be compared field by field. The bonus goes through ReportValue to be
// written like the other report values.
std::string Bot::State(const PlayerTrophyOnline& t, const PlayerStatsOnline& stats, const PlayerWalletOnline& wallet) {
  return fmt::format("pearl={} maxHp={} s1_0={} s2_0={} s2_1={} renegade=L{} frozen=L{} in_s2_0={} in_s2_1={} in_s1_0={} npcDmg%={}",
                     wallet.pearl.Value(), stats.maxHp.Value(), t.GetSlotLevel(Shipped("shelf_1"), 0),
                     t.GetSlotLevel(Shipped("shelf_2"), 0), t.GetSlotLevel(Shipped("shelf_2"), 1),
                     t.GetTrophyLevel(Shipped(kRenegade)), t.GetTrophyLevel(Shipped(kFrozen)),
                     InSlot(&t, "shelf_2", 0), InSlot(&t, "shelf_2", 1), InSlot(&t, "shelf_1", 0),
                     ReportValue(t.SumSlottedBonus(Shipped(kNpcDamage))).text);
}

// Serves both for opening a slot and for raising it, as both go through the same button and
// dialog. It does not judge the outcome: the caller compares slot level and pearls before and
// after. Arguments are taken by value because they are used after a wait.
engine::Routine Bot::ClickSlotUpgrade(std::string shelfId, int slotIndex, std::string tag) {
  auto* slot = SlotUi(Shipped(shelfId), slotIndex);
  auto* activate = slot ? slot->activateButton.Get() : nullptr;
  if (!activate) {
    K(tag + "_error", "slot ui missing");
    co_return;
  }
  // The visibility is only recorded; the click is sent whatever it says.
  K(tag + "_button_visible", activate->gameObject().activeInHierarchy());
  activate->onClick.Invoke();
  // The dialog gets a frame to open and is looked up only then.
  co_await engine::NextFrame();
  auto* dialog = TrophyActivateShelfDialogUI::Find(world());
  K(tag + "_dialog_open", dialog && dialog->root.Get() && dialog->root->activeInHierarchy());
  // Leaves without buying and without the action wait, so the caller's next rows show the state as
  // it was.
  if (!dialog || !dialog->buyButton.Get()) co_return;
  K(tag + "_dialog_text", Blanked(TextOf(dialog->shelfNameText)));
  K(tag + "_dialog_price", TextOf(dialog->pearlPriceText));
  dialog->buyButton->onClick.Invoke();
  co_await engine::WaitSeconds(kActionWait);
}

// Same course as ClickSlotUpgrade, but it starts at the trophy's list row and confirms in the
// level-up dialog.
engine::Routine Bot::ClickTrophyUpgrade(std::string trophyId, std::string tag) {
  auto* row = RowUi(Shipped(trophyId));
  auto* info = row ? row->infoButton.Get() : nullptr;
  if (!info) {
    K(tag + "_error", "row missing");
    co_return;
  }
  // Read before the click, so it shows the button as the player would find it. A false value does
  // not stop the routine; the test also uses it for an upgrade expected to be blocked.
  K(tag + "_row_button_interactable", info->interactable);
  info->onClick.Invoke();
  co_await engine::NextFrame();
  auto* dialog = TrophyLevelUpDialogUI::Find(world());
  K(tag + "_dialog_open", dialog && dialog->root.Get() && dialog->root->activeInHierarchy());
  if (!dialog || !dialog->upgradeButton.Get()) co_return;
  K(tag + "_dialog_price", TextOf(dialog->pearlPriceText));
  dialog->upgradeButton->onClick.Invoke();
  co_await engine::WaitSeconds(kActionWait);
}

engine::Routine Bot::DragToSlot(std::string trophyId, std::string shelfId, int slotIndex) {
  auto* row = RowUi(Shipped(trophyId));
  auto* slot = SlotUi(Shipped(shelfId), slotIndex);
  auto* source = row ? row->dragSource.Get() : nullptr;
  // Both ends are checked before the drag begins, so a drag is never left half done. The error key
  // carries the test's name of the trophy, not the shipped one.
  if (!source || !slot) {
    K("drag_error_" + trophyId, "row/slot missing");
    co_return;
  }
  // One pointer event through the whole drag, as the toolkit hands it on.
  auto e = Ped(ui::InputButton::Left);
  source->OnBeginDrag(e);
  source->OnDrag(e);
  // The drop comes before the end of the drag, while the source still has its drag open. Swapping
  // the two would give the slot a drag that is already over.
  slot->OnDrop(e);
  source->OnEndDrag(e);
  co_await engine::WaitSeconds(kActionWait);
}

engine::Routine Bot::TrophyTest(net::NetworkIdentity& me, std::string step) {
  // The owner is kept as a handle over the wait below and read again after it. If it is gone, the
  // three component handles stay empty and the test aborts.
  engine::Handle<engine::GameObject> hero(me.Owner());
  co_await engine::WaitSeconds(6);
  auto* owner = hero.Get();
  engine::Handle<PlayerTrophyOnline> trophy(owner ? owner->GetComponent<PlayerTrophyOnline>() : nullptr);
  engine::Handle<PlayerStatsOnline> stats(owner ? owner->GetComponent<PlayerStatsOnline>() : nullptr);
  engine::Handle<PlayerWalletOnline> wallet(owner ? owner->GetComponent<PlayerWalletOnline>() : nullptr);
  // Must come before the first use of Shipped that matters, since names are left untranslated
  // while there is no fixture table.
  RunFixtures::Ensure(world());
  K("step", step);
  if (!trophy.Get() || !stats.Get() || !wallet.Get()) {
    K("result", "ABORT components");
    // Aborts quit with the same exit code as a finished run, so only the result row tells them
    // apart.
    world().RequestQuit(ExitDone);
    co_return;
  }
  auto* top = world().FindObjectOfType<TopPanelUI>(true);
  auto* topButton = top ? top->trophyButton.Get() : nullptr;
  K("topbar_button_active", topButton && topButton->gameObject().activeInHierarchy());
  if (topButton) topButton->onClick.Invoke();
  co_await engine::WaitSeconds(1);
  auto* room = TrophyRoomPanelUI::Find(world());
  // Judged after one click and one second, with no second try: a window that opens later counts as
  // not opened.
  const bool open = room && room->root.Get() && room->root->activeInHierarchy();
  K("panel_open_first_click", open);
  if (!open) {
    K("result", "ABORT panel did not open");
    world().RequestQuit(ExitDone);
    co_return;
  }
  // Each read takes the components anew: a lost connection ends the rows, not the process.
  auto state = [&] {
    // The lambdas hold references to the handles, which live as long as this routine. A lost
    // component gives an empty text here and 0 in the number readers below.
    return trophy.Get() && stats.Get() && wallet.Get() ? State(*trophy, *stats, *wallet) : std::string();
  };
  auto pearls = [&] { return wallet.Get() ? wallet->pearl.Value() : int64_t{0}; };
  auto maxHp = [&] { return stats.Get() ? stats->maxHp.Value() : 0; };
  auto slotLevel = [&](std::string_view shelf, int i) { return trophy.Get() ? trophy->GetSlotLevel(Shipped(shelf), i) : 0; };
  auto level = [&](std::string_view id) { return trophy.Get() ? trophy->GetTrophyLevel(Shipped(id)) : 0; };
  auto inSlot = [&](std::string_view shelf, int i) { return InSlot(trophy.Get(), shelf, i); };
  // Used where an empty slot is a possible result, so the row says "empty" instead of ending in a
  // blank column.
  auto orEmpty = [](std::string id) { return id.empty() ? std::string("empty") : id; };
  auto bonus = [&] { return trophy.Get() ? trophy->SumSlottedBonus(Shipped(kNpcDamage)) : 0.0f; };
  // Reads the label drawn on the slot, to set against the level in the synchronised state.
  auto slotLabel = [&](std::string_view shelf, int i) {
    auto* s = SlotUi(Shipped(shelf), i);
    return s ? TextOf(s->levelText) : std::string();
  };
  // The check step only reads and spends nothing. A step name that is neither check nor unlock
  // skips both branches and goes straight to the done row.
  if (step == "check") {
    co_await engine::WaitSeconds(2);
    K("state_after_login", state());
    K("partial_progress_ledger", trophy.Get() ? ProgressText(*trophy) : std::string());
    K("slot_label_s2_0", slotLabel("shelf_2", 0));
  } else if (step == "unlock") {
    // Waits up to 240 seconds until both trophies have reached level 1. On a timeout the steps
    // still run, and the two unlocked rows show what was missing.
    const double deadline = world().time().unscaledTime + 240;
    while (world().time().unscaledTime < deadline && !(level(kRenegade) >= 1 && level(kFrozen) > 0))
      co_await engine::WaitSeconds(0.5);
    co_await engine::WaitSeconds(2);
    K("unlocked_renegade", level(kRenegade));
    K("unlocked_frozen", level(kFrozen));
    K("partial_progress_ledger", trophy.Get() ? ProgressText(*trophy) : std::string());
    auto* renegadeRow = RowUi(Shipped(kRenegade));
    // "NO ROW" is also written when the row exists but has no name text.
    K("row_renegade_text", renegadeRow && renegadeRow->nameText.Get() ? Blanked(renegadeRow->nameText->text) : "NO ROW");
    int activeRows = 0;
    // Adds true as 1 and false as 0, so only the rows shown in the hierarchy are counted.
    for (auto* r : world().FindObjectsOfType<TrophyListRowUI>(true)) activeRows += r->gameObject().activeInHierarchy();
    K("row_count", activeRows);
    K("state_start", state());

    // Taken anew before each purchase, so each spent row covers one action: 500 before and 380
    // after gives 120, and a refused purchase gives 0.
    int64_t before = pearls();
    co_await ClickSlotUpgrade("shelf_2", 0, "a_open_s2_0");
    K("a_slot_level", slotLevel("shelf_2", 0));
    K("a_pearl_spent", before - pearls());

    // Needs the slot opened in step a. Steps a to h build on one another, so moving or dropping
    // one changes what the later rows mean.
    co_await DragToSlot(std::string(kRenegade), "shelf_2", 0);
    K("b_in_slot", inSlot("shelf_2", 0));
    K("b_npcdmg_bonus", bonus());
    K("b_slot_label", slotLabel("shelf_2", 0));

    before = pearls();
    // The same upgrade is tried twice, here before the slot is raised in step d and again in step
    // e after it. The keys expect the first to be blocked and the second to succeed, so the slot
    // upgrade has to stay between them.
    co_await ClickTrophyUpgrade(std::string(kRenegade), "c_upgrade_blocked");
    K("c_level_after", level(kRenegade));
    K("c_pearl_spent", before - pearls());

    before = pearls();
    co_await ClickSlotUpgrade("shelf_2", 0, "d_upgrade_s2_0");
    K("d_slot_level", slotLevel("shelf_2", 0));
    K("d_pearl_spent", before - pearls());

    before = pearls();
    co_await ClickTrophyUpgrade(std::string(kRenegade), "e_upgrade_ok");
    K("e_level_after", level(kRenegade));
    K("e_pearl_spent", before - pearls());
    K("e_npcdmg_bonus", bonus());

    co_await ClickSlotUpgrade("shelf_2", 1, "f_open_s2_1");
    // The trophy already lies in the first slot from step b. Reading both slots afterwards shows
    // whether it moved, stayed or ended up in two places.
    co_await DragToSlot(std::string(kRenegade), "shelf_2", 1);
    K("f_s2_1_level", slotLevel("shelf_2", 1));
    K("f_in_s2_1", orEmpty(inSlot("shelf_2", 1)));
    K("f_still_in_s2_0", inSlot("shelf_2", 0));

    // Base for all hit point rows of steps g and h, taken before the slot is opened and not
    // renewed. If 1000 rises to 1100, g shows 100, the removal should bring it back to 0 and
    // putting the trophy back to 100.
    const int hpBefore = maxHp();
    before = pearls();
    co_await ClickSlotUpgrade("shelf_1", 0, "g_open_s1_0");
    K("g_pearl_spent", before - pearls());
    co_await DragToSlot(std::string(kFrozen), "shelf_1", 0);
    K("g_in_s1_0", inSlot("shelf_1", 0));
    K("g_maxhp_delta", maxHp() - hpBefore);

    // The right click goes straight to the slot's handler, without a raycast. If the slot is not
    // found nothing is clicked, and the row after the wait still shows the trophy in place.
    if (auto* s = SlotUi(Shipped("shelf_1"), 0)) {
      auto e = Ped(ui::InputButton::Right);
      s->OnPointerClick(e);
    }
    co_await engine::WaitSeconds(kActionWait);
    K("h_in_s1_0_after_remove", orEmpty(inSlot("shelf_1", 0)));
    K("h_maxhp_delta_after_remove", maxHp() - hpBefore);

    // The slot is still open from step g, so no second purchase is needed before the trophy goes
    // back.
    co_await DragToSlot(std::string(kFrozen), "shelf_1", 0);
    K("h_maxhp_delta_after_replace", maxHp() - hpBefore);
    K("state_end", state());
  }
  // Written for every step that got past the aborts, even if single actions failed, so success has
  // to be read from the rows above.
  K("done", step);
  co_await engine::WaitSeconds(1);
  world().RequestQuit(ExitDone);
}

}  // namespace tdw
