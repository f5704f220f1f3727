// The bonus map test: the item bag's green map row clicked to start the teleport channel, the
// arrival on the bonus map, the smoothness of a computer ship chasing the bot, the waves in
// pictures, the leave button and the bag again after the exit. With "-npcjump" a 40-second
// measurement of the computer ships' per-frame jumps takes the place of everything after the
// arrival.
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotLanguage.h"
#include "game/panels/bot/BotPanelSteps.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/items/ItemPanelUI.h"
#include "game/panels/maps/HuntMapLeaveButtonUI.h"
#include "net/NetworkIdentity.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

using Bot = LoadTestMode::Bot;
namespace steps = BotPanelSteps;

namespace {

std::string B(bool v) { return v ? "True" : "False"; }
std::string V3(const engine::Vec3& v) { return util::Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }
// Drops z, so the distances and steps below are measured in the map plane.
engine::Vec2 Flat(const engine::Vec3& v) { return {v.x, v.y}; }

// The green map's wave count as the loaded table has it; -1 without the table or the map.
int GreenWaveCount() {
  const auto* table = BonusMapDatabase::Load();
  const auto* map = table ? table->Get(table->IndexOfMapItem("bonus_map_green")) : nullptr;
  return map ? static_cast<int>(map->waves.size()) : -1;
}

}  // namespace

// Lists the active rows that have both a name and a description text; a missing amount becomes an
// empty string. The texts are copied, but each entry also holds a plain pointer to its row, so use
// that pointer before the coroutine waits again.
std::vector<Bot::BagRow> Bot::BagRows(const ItemPanelUI& bag) {
  std::vector<BagRow> rows;
  auto* content = bag.content.Get();
  if (!content) return rows;
  for (auto* child : content->gameObject().children()) {
    auto* row = child->GetComponent<ItemPanelRow>();
    if (!row || !child->activeInHierarchy()) continue;
    auto* name = row->nameText.Get();
    auto* description = row->descriptionText.Get();
    if (!name || !description) continue;
    auto* amount = row->amountText.Get();
    rows.push_back({row, name->text, description->text, amount ? amount->text : std::string()});
  }
  return rows;
}

// Finds the row by its progress text instead of its name, which keeps the search independent of
// the language: with 5 waves, "0/5" matches. The last match wins, and null means none. The result
// points into `rows`, so that vector must outlive it and stay unchanged.
const Bot::BagRow* Bot::GreenMapRow(const std::vector<BagRow>& rows, int waveCount) {
  // A bonus-map row shows its progress as a count, "/", the map's wave count.
  const std::string mark = "/" + std::to_string(waveCount);
  const BagRow* chosen = nullptr;
  for (const auto& row : rows)
    if (row.description.find(mark) != std::string::npos) chosen = &row;
  return chosen;
}

// Runs the whole test as one coroutine. `me` is used only before the first wait; from then on
// objects are reached through handles that are checked again, because they can disappear between
// frames. Most timeouts do not stop the run but show in the rows logged afterwards, while a
// missing bag, map row or leave button ends it early.
engine::Routine Bot::BonusMapUi(net::NetworkIdentity& me, std::string) {
  const auto E = this->E("bm_ui_");
  const engine::Handle<PlayerItemInventoryOnline> items(me.GetComponent<PlayerItemInventoryOnline>());
  const engine::Handle<MapLocationOnline> location(me.GetComponent<MapLocationOnline>());
  const engine::Handle<net::NetworkIdentity> self(&me);
  auto mapCode = [&] { return location.Get() ? location->MapCode() : std::string(); };
  // Polls twice a second for up to two minutes. If the map item never arrives the run still goes
  // on, and the row search below reports it.
  double deadline = steps::Now() + 120;
  while (steps::Now() < deadline && !(items.Get() && items->GetItemAmount("bonus_map_green") >= 1))
    co_await engine::WaitSeconds(0.5);
  co_await engine::WaitSeconds(3);

  steps::HideLoginBonus();
  engine::Handle<BottomPanelUI> bottom(world().FindObjectOfType<BottomPanelUI>(true));
  engine::Handle<ItemPanelUI> itemsBag;
  if (bottom.Get())
    if (auto* object = bottom->itemPanel.Get()) itemsBag = object->GetComponent<ItemPanelUI>();
  if (!itemsBag.Get()) {
    E("error", "no BottomPanelUI.itemPanel");
    co_return;
  }
  // The bag keeps its bonus maps on a page of their own, opened by the bottom bar's maps button.
  engine::Handle<ItemPanelUI> bag(ItemPanelUI::GetOrCreateMapsPanel(itemsBag.Get()));
  // Without a maps page the ordinary item bag is used, and OpenItems then picks that bag's button.
  if (!bag.Get()) bag = itemsBag;
  // Opens the bag through its button when it is not shown, then fills it from the inventory.
  auto OpenItems = [&]() -> engine::Routine {
    // The lambda captures locals of this coroutine by reference, so it must be awaited here and
    // not handed to something that outlives the run. An already shown bag is not clicked, only
    // refreshed.
    if (bag.Get() && !steps::ActiveInHierarchy(bag->root.Get()) && bottom.Get()) {
      ui::Button* button = bag.Get() == itemsBag.Get() ? bottom->itemPanelButton.Get() : bottom->mapsPanelButton.Get();
      if (button) ClickUi(button->Owner());
    }
    co_await engine::WaitSeconds(0.3);
    // Checked again because the bag may have gone during the wait.
    if (bag.Get()) bag->Refresh(items.Get());
  };

  co_await OpenItems();
  co_await engine::WaitSeconds(1);
  co_await Shot("bm_1_items_panel.png");
  if (!bag.Get()) co_return;
  auto rows = BagRows(*bag);
  for (const auto& row : rows) E("row", row.name + " | " + row.description + " | " + row.amount);
  const BagRow* green = GreenMapRow(rows, GreenWaveCount());
  if (!green) {
    E("error", "green map row not found");
    co_return;
  }
  // Taken as a handle at once: the waits that follow may outlast the row behind the plain pointer.
  engine::Handle<ui::Button> rowButton(green->row->button.Get());

  {
    // Logs what could keep the pointer click from landing, before the click is made: the nearest
    // canvas and canvas group above the bag, the bag's corners, the button's state and the screen
    // size.
    auto* root = bag->root.Get();
    std::string diag = "rootActive=" + B(steps::ActiveInHierarchy(root));
    ui::Canvas* canvas = nullptr;
    ui::CanvasGroup* group = nullptr;
    for (auto* up = &bag->gameObject(); up && !canvas; up = up->parent()) canvas = up->GetComponent<ui::Canvas>();
    for (auto* up = root; up && !group; up = up->parent()) group = up->GetComponent<ui::CanvasGroup>();
    // Indexed by the canvas's render mode, so the names must stay in the enum's order.
    static constexpr const char* kModes[] = {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
    diag += " canvas=" + (canvas ? canvas->Owner()->name() + "/" + B(canvas->enabled()) + "/" +
                                       kModes[static_cast<int>(canvas->renderMode)]
                                 : std::string("none"));
    diag += " group=" + (group ? util::Format("{0}", group->alpha) + "/" + B(group->interactable) : std::string("none"));
    // Stays all zero when the root has no RectTransform.
    engine::Vec3 corners[4] = {};
    if (auto* rect = root ? root->GetComponent<ui::RectTransform>() : nullptr) rect->GetWorldCorners(corners);
    diag += " corners=" + V3(corners[0]) + "-" + V3(corners[2]);
    auto* button = rowButton.Get();
    diag += " btnActive=" + B(button && button->Owner()->activeInHierarchy());
    diag += " interactable=" + B(steps::Interactable(button));
    const auto& screen = render::Screen::Of(world());
    diag += " screen=" + std::to_string(screen.width) + "x" + std::to_string(screen.height);
    E("diag", diag);
  }

  if (rowButton.Get()) ClickUi(rowButton->Owner());
  co_await engine::WaitSeconds(1.5);
  // When no channel shows 1.5 s after the click, the button's handler is called directly. The rest
  // of the test can then still run, and the click_fallback row tells that the pointer path did not
  // work.
  if (!TalismanChannelVisible()) {
    E("click_fallback", "pointer click did nothing — onClick.Invoke");
    if (auto* button = rowButton.Get()) button->onClick.Invoke();
  }
  co_await engine::WaitSeconds(5);
  co_await Shot("bm_2_channel.png");

  // After 30 s the run continues wherever the ship is; the "entered" row then carries the code of
  // that map.
  deadline = steps::Now() + 30;
  while (steps::Now() < deadline && !(location.Get() && MapRulesOnline::IsBonusMap(location->mapNumber.Value())))
    co_await engine::WaitSeconds(0.5);
  E("entered", mapCode());
  if (bag.Get()) bag->Hide();

  auto shipPosition = [&]() -> engine::Vec2 { return self.Get() ? Flat(self->transform().position()) : engine::Vec2{}; };

  if (LoadTestMode::HasArg("-npcjump")) {
    const engine::Handle<ShipMovementInput> input(self.Get() ? self->GetComponent<ShipMovementInput>() : nullptr);
    // The pointers serve only as keys and are not followed through this map.
    std::unordered_map<const NpcIdentityOnline*, engine::Vec2> previous;
    NpcJumps jumps;
    // Every aim is taken around this fixed point, so the ship circles its starting place instead
    // of wandering off.
    const engine::Vec2 home = shipPosition();
    int leg = 0;
    double nextMove = 0;
    const double start = steps::Now();
    co_await Shot("bm_jump_0_start.png");
    while (steps::Now() - start < 40) {
      // nextMove starts at 0, so the first order goes out at once and the later ones about 4.5 s
      // apart, roughly nine in the 40 s.
      if (steps::Now() - start >= nextMove) {
        // Each leg turns the aim by 1.7 radians on a circle of radius 9: leg 0 aims at home + (9,
        // 0), leg 1 at about home + (-1.16, 8.93).
        const float angle = static_cast<float>(leg++) * 1.7f;
        const engine::Vec2 aim{home.x + 9 * std::cos(angle), home.y + 9 * std::sin(angle)};
        // The aim may not be on water, so the order goes to the nearest water instead.
        const engine::Vec2 water = WorldBlocker::GetNearestWater(aim);
        if (auto* in = input.Get()) in->RequestMoveFromClient({water.x, water.y, 0});
        nextMove = steps::Now() - start + 4.5;
      }
      co_await engine::NextFrame();
      for (auto* npc : world().FindObjectsOfType<NpcIdentityOnline>(false)) {
        if (npc->currentHp.Value() <= 0) continue;
        const engine::Vec2 here = Flat(npc->transform().position());
        // A ship's first sighting only stores its position; from the next frame on, the distance
        // moved since the last stored position is one sample.
        if (auto it = previous.find(npc); it != previous.end()) jumps.Sample(std::hypot(here.x - it->second.x, here.y - it->second.y));
        previous[npc] = here;
        // Filled once, from the first living ship that has a ShipMovement, to give the measured
        // jumps a speed to compare with.
        if (jumps.speedNote.empty())
          if (auto* mover = npc->GetComponent<ShipMovement>())
            jumps.speedNote = util::Format("clientNpcSpeed={0:F2}u/s mcps={1:F2}", mover->GetCurrentMoveSpeed(),
                                           mover->microCellsPerSecond.Value());
      }
      if (std::abs(steps::Now() - start - 20) < 0.01) co_await Shot("bm_jump_1_mid.png");
    }
    E("npc_jumps", jumps.Row());
    co_await Shot("bm_jump_2_end.png");
    E("done", true);
    co_return;
  }

  // The first computer ship farther than 5.5 units: one that chases the bot across the map.
  engine::Handle<NpcIdentityOnline> chased;
  deadline = steps::Now() + 25;
  while (!chased.Get() && steps::Now() < deadline) {
    const engine::Vec2 ship = shipPosition();
    for (auto* npc : world().FindObjectsOfType<NpcIdentityOnline>(false)) {
      const engine::Vec2 p = Flat(npc->transform().position());
      if (std::hypot(p.x - ship.x, p.y - ship.y) > 5.5f) {
        chased = npc;
        break;
      }
    }
    if (!chased.Get()) co_await engine::NextFrame();
  }
  if (chased.Get()) {
    // The first Step runs in the same frame on this same position, so the report counts at least
    // one still frame even for a ship that moves smoothly.
    ChaseMotion motion(Flat(chased->transform().position()));
    const double start = steps::Now();
    // The observation ends early when the chased ship goes.
    while (steps::Now() - start < 3 && chased.Get()) {
      motion.Step(Flat(chased->transform().position()));
      co_await engine::NextFrame();
    }
    E("npc_motion", motion.Row());
  } else {
    E("npc_motion", "no chasing NPC found");
  }
  co_await engine::WaitSeconds(9);

  co_await Shot("bm_3_in_map_wave1.png");
  {
    auto* leave = HuntMapLeaveButtonUI::Instance();
    E("leave_button_visible", B(leave && leave->root && leave->root->activeInHierarchy()));
  }
  co_await engine::WaitSeconds(25);
  co_await Shot("bm_4_wave_cleared.png");
  co_await engine::WaitSeconds(7);
  co_await Shot("bm_5_wave2.png");
  co_await OpenItems();
  co_await engine::WaitSeconds(1);
  co_await Shot("bm_6_items_in_map.png");
  if (bag.Get()) bag->Hide();
  // Looked up anew because more than half a minute of waits has passed since the visibility check.
  auto* leave = HuntMapLeaveButtonUI::Instance();
  if (!leave) co_return;
  // The click goes to the object that carries the leave button.
  ClickUi(leave->leaveButton ? leave->leaveButton->Owner() : leave->Owner());
  co_await engine::WaitSeconds(17);
  E("after_exit", mapCode());
  co_await Shot("bm_7_after_exit.png");
  co_await OpenItems();
  co_await engine::WaitSeconds(1);
  if (!bag.Get()) co_return;
  // Read afresh from the bag, so these rows can be compared with the "row" lines logged before the
  // map was used.
  for (const auto& row : BagRows(*bag)) E("row_after", row.name + " | " + row.description);
  co_await Shot("bm_8_items_after_exit.png");
  if (auto* loc = LocalizationManager::Instance()) {
    // Remembered before the switch to English, so that the player's own language can be put back
    // after the picture.
    const GameLanguage players = BotLanguage::Players(*loc);
    BotLanguage::Switch(*loc, GameLanguage::English);
    co_await engine::WaitSeconds(0.5);
    co_await OpenItems();
    co_await engine::WaitSeconds(1);
    co_await Shot("bm_9_items_english.png");
    // The manager is fetched again after the waits; if it has gone, there is nothing to restore.
    if ((loc = LocalizationManager::Instance())) BotLanguage::Switch(*loc, players);
  }
  // The early exits above skip this row, except the -npcjump branch, which logs its own, so "done"
  // marks a run that reached its end.
  E("done", true);
}

// Compares each position with the one before. Squared lengths under 1e-8, which is a move of less
// than 0.0001 units, count as standing still and leave lastStep alone, so a reversal after a pause
// is still noticed.
void Bot::ChaseMotion::Step(engine::Vec2 position) {
  ++frames;
  const engine::Vec2 step{position.x - last.x, position.y - last.y};
  const float len2 = step.x * step.x + step.y * step.y;
  if (len2 < 1e-8f) {
    ++stillFrames;
  } else {
    const float lastLen2 = lastStep.x * lastStep.x + lastStep.y * lastStep.y;
    // A negative dot product means a turn of more than 90 degrees: (1, 0) followed by (-0.5, 0.1)
    // gives -0.5 and counts. The length test skips the comparison while there is no earlier step.
    if (lastLen2 > 1e-8f && step.x * lastStep.x + step.y * lastStep.y < 0) ++backwardSteps;
    lastStep = step;
  }
  last = position;
}

std::string Bot::ChaseMotion::Row() const {
  return "frames=" + std::to_string(frames) + " stillFrames=" + std::to_string(stillFrames) +
         " backwardSteps=" + std::to_string(backwardSteps) + " (smooth: few still frames while chasing, ~0 backward)";
}

void Bot::NpcJumps::Sample(float distance) {
  ++samples;
  if (distance > maxJump) maxJump = distance;
  if (distance > 0.6f) {
    ++jumpFrames;
    sumJump += distance;
  }
}

std::string Bot::NpcJumps::Row() const {
  // Averages over jump frames, not over all samples; without any jump it reports 0 instead of
  // dividing by zero.
  const float average = jumpFrames > 0 ? sumJump / static_cast<float>(jumpFrames) : 0.0f;
  return util::Format("samples={0} jumpFrames={1} maxJump={2:F2}u avgJump={3:F2}u {4}", samples, jumpFrames, maxJump,
                      average, speedNote);
}

}  // namespace tdw
