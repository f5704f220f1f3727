// The skin bonus run ("-skintest"): the extra maximum hit points of a special skin, given once
// and not again on a second load and gone after changing back, and the extra damage of
// another special skin against computer ships, measured on one test hit.
#include <fmt/format.h>

#include "engine/World.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/data/CannonDatabase.h"
#include "game/data/ShipSkinDefinition.h"
#include "game/load_test/CombatRuns.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using engine::WaitSecondsRealtime;
using util::ToText;

// Both comparisons are measured against this skin, so its own bonuses have to be taken out of the
// expected values: subtracted for hit points, divided out for damage.
constexpr int kBaseSkin = 1;
// The two test hits share this raw damage, which lets their ratio stand for the change of skin.
constexpr int kTestHitRaw = 10000;
// This is 5000 times the raw test hit, so the target stays far from zero, where the hit points
// left would cut a measured loss short.
constexpr int kNpcHp = 50000000;

// A fixture text that does not parse as an integer yields the fallback, so the run still has a
// skin to test.
int SkinId(std::string_view role, int fallback) {
  return util::ParseInt(ServerLogger::Fixture(role)).value_or(fallback);
}

engine::Routine SkinServerTest(ServerLogger& logger, int firstBot) {
  ReportWriter w = ServerLogger::OpenReport("skin_server.csv");
  const int account = 990000000 + firstBot;
  std::vector<engine::GameObject*> found;
  std::vector<int> accounts{account};
  co_await logger.WaitForBots(w, accounts, found);
  if (found.empty()) co_return;
  // The component pointers fetched below belong to this object and hold only while it lives, so
  // the handle is tested after a wait before they are used again.
  engine::Handle<engine::GameObject> bot = found.front();
  co_await WaitSecondsRealtime(8);
  if (!bot) co_return;

  auto* skin = bot->GetComponent<PlayerShipSkinOnline>();
  auto* stats = bot->GetComponent<PlayerStatsOnline>();
  auto* bonus = bot->GetComponent<ShipSkinBonusManager>();
  auto* combat = bot->GetComponent<PlayerCombatOnline>();
  if (!skin || !stats || !bonus || !combat) {
    ServerLogger::T(w, "error", "bot components missing");
    co_return;
  }
  const int hpSkin = SkinId("skin 109", 109);
  const int npcSkin = SkinId("skin 126", 126);
  stats->adminGodMode = true;
  // Kept so that the bot can be put back into this skin at the end.
  const int before = skin->selectedSkinId.Value();
  skin->ServerSelectSkin(kBaseSkin);
  co_await WaitSecondsRealtime(0.5);
  if (!bot) co_return;
  const int h0 = stats->maxHp.Value();
  // The unlock comes before the selection, so that the bot already owns the special skin when it
  // is asked to wear it.
  skin->ServerUnlockSpecialSkin(hpSkin);
  skin->ServerSelectSkin(hpSkin);
  co_await WaitSecondsRealtime(0.5);
  if (!bot) co_return;
  const int h1 = stats->maxHp.Value();
  const auto* hpDef = skin->GetSkin(hpSkin);
  const auto* baseDef = skin->GetSkin(kBaseSkin);
  // The expectation is the table's difference of the two skins' hit-point bonuses.
  const int expected = (hpDef ? hpDef->bonusHp : 0) - (baseDef ? baseDef->bonusHp : 0);
  // A skin absent from the table counts as a bonus of 0 and prints as "?". With bonuses of 500 and
  // 0 the row expects +500, and "selected" tells a refused selection from a missing bonus.
  ServerLogger::T(w, "1_hp_bonus",
                  fmt::format("skin1 maxHp={} -> {}({}) maxHp={} diff={} (expect +{}) selected={}", h0,
                              hpDef ? hpDef->skinName : std::string("?"), hpSkin, h1, h1 - h0, expected,
                              skin->selectedSkinId.Value()));

  // Loading again must rebuild the maximum and not add to it: from 1000 with a bonus of 500 the
  // row should read 1500 again, while 2000 would mean the bonus went in twice.
  skin->ServerLoadSkinNow();
  co_await WaitSecondsRealtime(1);
  if (!bot) co_return;
  ServerLogger::T(w, "2_reload",
                  fmt::format("after reload maxHp={} (expect {} — not added twice)", stats->maxHp.Value(), h1));

  skin->ServerSelectSkin(kBaseSkin);
  co_await WaitSecondsRealtime(0.5);
  if (!bot) co_return;
  ServerLogger::T(w, "3_back", fmt::format("back to skin1 maxHp={} (expect {})", stats->maxHp.Value(), h0));

  engine::Handle<engine::GameObject> target = CombatRunHelpers::FirstNpc([](engine::GameObject& g, NpcIdentityOnline& n) {
    return n.currentHp.Value() > 0 && g.GetComponent<MapLocationOnline>() != nullptr;
  });
  if (!target) {
    ServerLogger::T(w, "error", "no npc");
    co_return;
  }
  auto* npc = target->GetComponent<NpcIdentityOnline>();
  // The maximum is raised first, so the current value is at no moment above it.
  npc->maxHp = kNpcHp;
  npc->currentHp = kNpcHp;
  // A random critical on just one of the two hits would spoil their ratio.
  combat->critChance = 0;
  const CannonDefinition* cannon = nullptr;
  if (const auto* table = CannonDatabase::Instance(); table && !table->cannons.empty()) cannon = &table->cannons.front();

  // Damage lands after the projectile's flight, so the lambda returns the hit points from before
  // the shot and the caller subtracts what is left after waiting.
  auto hit = [&]() {
    const int hp = npc->currentHp.Value();
    combat->TestStartHit(*target, kTestHitRaw, cannon);
    return hp;
  };
  const int b1 = hit();
  co_await WaitSecondsRealtime(combat->projectileFlyDuration + 0.5);
  if (!target || !bot) co_return;
  const int d0 = b1 - npc->currentHp.Value();
  skin->ServerUnlockSpecialSkin(npcSkin);
  skin->ServerSelectSkin(npcSkin);
  co_await WaitSecondsRealtime(0.5);
  if (!target || !bot) co_return;
  const int b2 = hit();
  co_await WaitSecondsRealtime(combat->projectileFlyDuration + 0.5);
  if (!target || !bot) co_return;
  const int d1 = b2 - npc->currentHp.Value();
  const auto* npcDef = skin->GetSkin(npcSkin);
  const auto* base = skin->GetSkin(kBaseSkin);
  // The first hit already carries the base skin's bonus, hence the division: 20 percent against 5
  // percent gives 1.20 / 1.05, about 1.143.
  const double expectedRatio = (1.0 + (npcDef ? npcDef->bonusNpcDamagePercent : 0) / 100.0) /
                               (1.0 + (base ? base->bonusNpcDamagePercent : 0) / 100.0);
  // A first hit without damage prints "?" as the ratio instead of dividing by zero. "mult" is the
  // bonus manager's own figure, read while the second skin is still on.
  ServerLogger::T(w, "4_npc_damage",
                  fmt::format("skin1 hit={} {}({}) hit={} ratio={} (expect {}) mult={}", d0,
                              npcDef ? npcDef->skinName : std::string("?"), npcSkin, d1,
                              d0 < 1 ? std::string("?") : ToText(static_cast<double>(d1) / d0, "0.000"),
                              ToText(expectedRatio, "0.000"), ToText(bonus->GetNpcDamageMultiplier(), "0.00")));
  skin->ServerSelectSkin(before);
  co_await WaitSecondsRealtime(0.5);
  ServerLogger::T(w, "done", true);
}

}  // namespace

engine::Routine StartSkinServerTest(ServerLogger& logger, const RunArgs& args) { return SkinServerTest(logger, args.bot); }

}  // namespace tdw
