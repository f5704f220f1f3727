/*
 * Drives one test bot through a fixed script of castle purchases, activations and removals, and
 * writes what happened beside what was expected to a CSV report. The coroutine prepares the skill
 * table and the saved state, waits for the bot and grants it pearls; the interface run ends there.
 * The numbered steps of the full run build on each other: levels bought and skills slotted in one
 * step are what later steps rely on, so they cannot be reordered freely. A wrong result does not
 * stop the script, since the expectations are text for whoever reads the report.
 */
#include "game/load_test/CastleRun.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/castles/CastleDatabase.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/combat/CombatRules.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using util::ToText;

constexpr int kAccountBase = 990000000;
constexpr int kAvgRounds = 6000;
// The source file of the run's grant (a coroutine body cannot name it on this compiler).
constexpr std::string_view kSource = __FILE__;

std::string Join(const net::SyncList<int32_t>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + std::to_string(list[i]);
  return out;
}

// Puts slot levels, slotted skills and skill levels into one line, such as "2,1|0,1|2,1", so that
// step 15 can compare the whole castle state with a single string comparison.
std::string StateText(const PlayerCastleOnline& c) {
  return Join(c.slotLevels) + "|" + Join(c.slotSkills) + "|" + Join(c.skillLevels);
}

}  // namespace

CastleDatabase CastleRunTable(const CastleDatabase& shipped) {
  CastleDatabase table = shipped;
  table.active = true;
  table.skills.clear();
  // Level n gives n steps of the value and costs n times the first price.
  auto add = [&](const char* id, int castle, CastleStat stat, float step, int64_t firstCost) {
    CastleDatabase::Skill s;
    s.id = id;
    s.displayName = id;
    s.description = "{0}";
    s.castle = castle;
    s.stat = stat;
    for (size_t i = 0; i < s.values.size(); ++i) {
      // For reinforced_hull level 1 gives 5000 for 15000 pearls, and level 2 gives 10000 for
      // 30000.
      s.values[i] = step * static_cast<float>(i + 1);
      s.costs[i] = firstCost * static_cast<int64_t>(i + 1);
    }
    table.skills.push_back(std::move(s));
  };
  // Slots 0 to 2 are the fore castle's, 3 to 5 the main one's, 6 to 8 the aft one's.
  add("reinforced_hull", 0, CastleStat::MaxHpFlat, 5000, 15000);
  // Speed is in the mover's bonus points (0.005 of speed each): a centerboard level is 4 points,
  // the ship 2 % faster.
  add("centerboard", 0, CastleStat::SpeedFlat, 4, 20000);
  add("adamantine_hull", 0, CastleStat::DamageTakenReductionPercent, 2, 20000);
  add("cannon_loader", 0, CastleStat::CannonReloadSeconds, 1, 20000);
  add("gunpowder_flask", 1, CastleStat::DamagePercent, 1, 20000);
  add("astrolabe", 1, CastleStat::HitChancePercent, 1, 20000);
  add("carpentry_expertise", 1, CastleStat::RepairSpeedPercent, 5, 20000);
  add("cannon_storage", 2, CastleStat::WeaponSlotsFlat, 2, 20000);
  return table;
}

namespace {

engine::Routine CastleServerTest(ServerLogger& logger, int firstBot, bool uiMode) {
  ReportWriter r = ServerLogger::OpenReport(uiMode ? "castleui_server.csv" : "castle_server.csv");
  auto T = [&r](std::string_view key, const ReportValue& v) { ServerLogger::T(r, key, v); };
  const int account = kAccountBase + firstBot;
  engine::World& w = logger.world();

  // The full run installs its own skills, laid out as its slot order needs (the shipped castle
  // names, slot prices and activation price stay); the interface run keeps the shipped table.
  if (const CastleDatabase* db = CastleDatabase::Load(); db && !uiMode) {
    CastleDatabase::Install(w, CastleRunTable(*db));
  } else if (db && !db->active) {
    // An inactive shipped table is copied and switched on, since the loaded one is const.
    CastleDatabase on = *db;
    on.active = true;
    CastleDatabase::Install(w, std::move(on));
  }
  // These saves are overwritten and flushed before the run starts looking for the bot. The steps
  // assume a castle with nothing bought: step 1, for instance, expects the hull skill to be
  // unowned.
  PlayerSaveUtility::SaveString(account, PlayerCastleOnline::SlotLevelsKey, "");
  PlayerSaveUtility::SaveString(account, PlayerCastleOnline::SlotSkillsKey, "");
  PlayerSaveUtility::SaveString(account, PlayerCastleOnline::SkillLevelsKey, "");
  PlayerSaveUtility::FlushNow(account);

  const double deadline = w.time().unscaledTime + ServerLogger::BotWaitSeconds;
  engine::Handle<engine::GameObject> bot;
  while (!(bot = ServerLogger::FindPlayer(account)) && w.time().unscaledTime < deadline) co_await engine::NextFrame();
  if (!bot) {
    T("error", "bot never joined");
    co_return;
  }
  // The bot can leave during this wait, so the handle is tested again before it is used.
  co_await engine::WaitSecondsRealtime(8);
  if (!bot) {
    T("error", "bot never joined");
    co_return;
  }

  // Fetched again because the table may have been replaced by Install above.
  const CastleDatabase* db = CastleDatabase::Load();
  auto* castles = bot->GetComponent<PlayerCastleOnline>();
  // Written before the early return, so a missing component or table (skills=-1) still shows in
  // the report.
  T("0_component", fmt::format("{} loaded={} skills={}", castles ? "PlayerCastleOnline present" : "MISSING",
                               ToText(castles && castles->Loaded()), db ? db->SkillCount() : -1));
  if (!castles || !db) co_return;
  auto* wallet = bot->GetComponent<PlayerWalletOnline>();
  auto* stats = bot->GetComponent<PlayerStatsOnline>();
  // The grant has to cover the purchases up to step 16, because a purchase refused for lack of
  // pearls would upset the steps that build on it.
  wallet->ServerAddPearl(5000000, "CastleServerTest", kSource);
  auto P = [&] { return wallet->pearl.Value(); };
  if (uiMode) {
    T("given", fmt::format("pearls={}", P()));
    {
    T("done", true);
    co_return;
  }
  }

  // Finds a skill's index by its id, or -1 if the table lacks it, so the steps do not depend on
  // the order of the table.
  auto Sk = [&](std::string_view id) {
    for (int i = 0; i < db->SkillCount(); ++i)
      if (db->skills[static_cast<size_t>(i)].id == id) return i;
    return -1;
  };
  const int hull = Sk("reinforced_hull"), gunpowder = Sk("gunpowder_flask"), centerboard = Sk("centerboard"),
            adamantine = Sk("adamantine_hull"), storage = Sk("cannon_storage"), carpentry = Sk("carpentry_expertise"),
            astrolabe = Sk("astrolabe"), loader = Sk("cannon_loader");
  // What the loaded table says a skill gives and costs at a level.
  auto value = [&](int skill, int level) { return CastleDatabase::ValueAt(db->GetSkill(skill), level); };
  auto cost = [&](int skill, int level) {
    const auto* s = db->GetSkill(skill);
    return s ? CastleDatabase::CostAt(s->costs, level) : 0;
  };
  const int max0 = stats->maxHp.Value();
  int64_t before = P();
  // Returns the pearls spent since the last reading and moves the baseline. After a purchase for
  // 15000 it gives 15000, and a second call straight away gives 0, so it may be called only once
  // per step.
  auto spent = [&] {
    const int64_t s = before - P();
    before = P();
    return s;
  };
  // Moves the baseline without reporting, which keeps a preparatory purchase out of the next
  // step's figure.
  auto mark = [&] { before = P(); };

  mark();
  std::string res = castles->ServerActivate(hull, 0);
  T("1_activate_unowned", fmt::format("{} (expect CASTLE_SKILL_NOT_OWNED) pearls -{}", res, spent()));
  res = castles->ServerBuySkillLevel(hull);
  T("2_buy_skill_L1", fmt::format("{} pearls -{} (expect {}) level={}", res, spent(), cost(hull, 1),
                                  castles->GetSkillLevel(hull)));
  // The skill is owned now but slot 0 has not been bought, so the refusal must come from the slot
  // and cost nothing.
  res = castles->ServerActivate(hull, 0);
  T("3_activate_locked_slot", fmt::format("{} (expect CASTLE_SLOT_LOCKED) pearls -{} (expect 0)", res, spent()));
  res = castles->ServerBuySlotLevel(0);
  T("4_buy_slot_L1", fmt::format("{} pearls -{} (expect {})", res, spent(), CastleDatabase::CostAt(db->slotCosts, 1)));
  // With both bought the activation goes through: its own price is charged and maximum hit points
  // rise by the level 1 value, 5000.
  res = castles->ServerActivate(hull, 0);
  T("5_activate", fmt::format("{} pearls -{} (expect {}) maxHp {}->{} (expect +{})", res, spent(), db->activationCost,
                              max0, stats->maxHp.Value(), ToText(value(hull, 1))));
  // Skill and slot are both at level 1, so level 2 of a slotted skill has to wait for the slot.
  res = castles->ServerBuySkillLevel(hull);
  T("6_upgrade_past_slot", fmt::format("{} (expect CASTLE_SLOT_TOO_LOW) pearls -{} (expect 0)", res, spent()));
  // Raises slot 0 to level 2; mark() then drops the slot's price, so step 7 reports only the
  // skill's 30000. The expected hit points are the starting value plus 10000, not plus 15000, as a
  // level replaces the one before.
  castles->ServerBuySlotLevel(0);
  mark();
  res = castles->ServerBuySkillLevel(hull);
  T("7_upgrade_after_slot_L2",
    fmt::format("{} pearls -{} (expect {}) maxHp={} (expect {})", res, spent(), cost(hull, 2), stats->maxHp.Value(),
                ToText(max0 + value(hull, 2))));
  // Gunpowder belongs to castle 1 and slot 1 to castle 0. Slot 1 is also still unbought, so the
  // expected answer needs the castle check to come before the lock check. The level bought here is
  // used again in step 11.
  castles->ServerBuySkillLevel(gunpowder);
  res = castles->ServerActivate(gunpowder, 1);
  T("8_wrong_castle", fmt::format("{} (expect CASTLE_WRONG_CASTLE — gunpowder is Orta)", res));

  auto* mover = bot->GetComponent<ShipMovement>();
  // Read before the centerboard is slotted, as the base of the comparison. With 4 points and a
  // scale of 0.005 the expected factor is 1 + 0.005 * 4 = 1.02.
  const float speed0 = mover ? mover->GetCurrentMoveSpeed() : 0;
  castles->ServerBuySlotLevel(1);
  castles->ServerBuySkillLevel(centerboard);
  res = castles->ServerActivate(centerboard, 1);
  const float scale = mover ? mover->sailSpeedBonusScale : 0.0f;
  T("9_speed", fmt::format("{} castleSpeedBonus={} speed {}->{} (expect x{}) panelPoints={}", res,
                           ToText(mover ? mover->castleSpeedBonus.Value() : 0.0f), ToText(speed0, "0.000"),
                           ToText(mover ? mover->GetCurrentMoveSpeed() : 0.0f, "0.000"),
                           ToText(1.0f + scale * value(centerboard, 1), "0.00"),
                           ToText(mover ? mover->TotalFlatSpeedBonus() : 0.0f)));

  castles->ServerBuySlotLevel(2);
  castles->ServerBuySkillLevel(adamantine);
  castles->ServerActivate(adamantine, 2);
  // Hit points are filled up first so that the loss is not cut short at zero. At 2 percent
  // reduction a hit of 10000 should take 9800.
  stats->currentHp = stats->maxHp.Value();
  const int hpBefore = stats->currentHp.Value();
  stats->ServerTakeDamage(10000, nullptr);
  T("10_damage_taken", fmt::format("hit 10000 -> lost {} (expect {}, plus any trophy reduction)",
                                   hpBefore - stats->currentHp.Value(),
                                   ToText(10000.0 * (1.0 - value(adamantine, 1) / 100.0), "0")));
  stats->currentHp = stats->maxHp.Value();

  auto* combat = bot->GetComponent<PlayerCombatOnline>();
  const auto* cannonTable = CannonDatabase::Instance();
  const auto* ammoTable = AmmoDatabase::Instance();
  const CannonDefinition* cannon =
      cannonTable && !cannonTable->cannons.empty() ? &cannonTable->cannons.front() : nullptr;
  const AmmoDefinition* ammo = ammoTable && !ammoTable->allAmmos.empty() ? &ammoTable->allAmmos.front() : nullptr;
  const std::vector<SalvoMember> members{{cannon, 10}};
  // Averages many damage calculations, because level 1 of gunpowder and astrolabe is worth 1
  // percent each and a change that small is lost in a few random rolls. Without a cannon,
  // ammunition or the combat component it returns 0, and ratio below then avoids the division.
  auto Avg = [&] {
    if (!combat || !cannon || !ammo) return 0.0;
    double sum = 0;
    for (int i = 0; i < kAvgRounds; ++i) sum += combat->CalculateGroupDamage(members, *ammo);
    return sum / kAvgRounds;
  };
  // The three averages are taken with one more skill slotted each time, so the second ratio shows
  // the astrolabe alone, on top of gunpowder.
  const double base = Avg();
  castles->ServerBuySlotLevel(3);
  castles->ServerActivate(gunpowder, 3);
  const double withGunpowder = Avg();
  castles->ServerBuySlotLevel(4);
  castles->ServerBuySkillLevel(astrolabe);
  castles->ServerActivate(astrolabe, 4);
  const double withAstrolabe = Avg();
  auto ratio = [](double a, double b) { return b != 0 ? a / b : 0.0; };
  T("11_cannon_damage",
    fmt::format("base {} +gunpowder{}% {} (x{}) +astrolabe(hit {}%+{}) {} (x{})", ToText(base, "0.0"),
                ToText(value(gunpowder, 1)), ToText(withGunpowder, "0.0"), ToText(ratio(withGunpowder, base), "0.000"),
                cannon ? cannon->hitChancePercent : 0, ToText(value(astrolabe, 1)), ToText(withAstrolabe, "0.0"),
                ToText(ratio(withAstrolabe, withGunpowder), "0.000")));

  castles->ServerBuySkillLevel(loader);
  // Slot 0 still holds the hull skill, and the loader takes its place. Maximum hit points should
  // therefore fall back to the starting value, which this step checks along with the reload time.
  castles->ServerActivate(loader, 0);
  const float reload = cannon ? cannon->reloadSeconds : 0;
  T("12_reload", fmt::format("cannon {}s -> {}s (L1 = -{}) maxHp after hull moved out={} (expect {})", ToText(reload),
                             ToText(CombatRules::CastleReload(reload, castles->GetValue(CastleStat::CannonReloadSeconds))),
                             ToText(value(loader, 1)), stats->maxHp.Value(), max0));

  castles->ServerBuySkillLevel(carpentry);
  castles->ServerBuySlotLevel(5);
  castles->ServerActivate(carpentry, 5);
  auto* repair = bot->GetComponent<PlayerRepairOnline>();
  // Compares the configured heal with the current one without running a repair; 5 percent gives an
  // expected factor of 1.05.
  T("13_repair", fmt::format("heal per tick {} -> {} (expect x{})", repair ? repair->healPerTick : 0,
                             repair ? repair->GetCurrentHealPerTick() : 0, ToText(1.0 + value(carpentry, 1) / 100.0)));

  auto* cannons = bot->GetComponent<PlayerCannonInventoryOnline>();
  // Taken before the storage skill is slotted; steps 14 and 14b both measure against it, with 2
  // more cannons expected.
  const int slots0 = cannons ? cannons->CurrentMaxEquippedCannons() : 0;
  castles->ServerBuySkillLevel(storage);
  castles->ServerBuySlotLevel(6);
  castles->ServerActivate(storage, 6);
  T("14_weapon_slots", fmt::format("max cannons {} -> {} (expect +{})", slots0,
                                   cannons ? cannons->CurrentMaxEquippedCannons() : 0, ToText(value(storage, 1))));
  // The limit is read a second time after a pause, to show whether something resets it later. The
  // component pointers belong to the bot, so they may be used again only if the handle still
  // resolves.
  co_await engine::WaitSecondsRealtime(1.5);
  if (!bot) {
    T("error", "bot never joined");
    co_return;
  }
  T("14b_weapon_slots_later",
    fmt::format("max cannons 1.5s later {} (expect {} — must not be overwritten)",
                cannons ? cannons->CurrentMaxEquippedCannons() : 0, ToText(slots0 + value(storage, 1))));

  // Loads the castle again over the live one. Text and maximum hit points must both stay the same,
  // which would show a level lost in saving or a bonus applied twice.
  const std::string state0 = StateText(*castles);
  const int hp0 = stats->maxHp.Value();
  castles->ServerLoadWithAccountId(account);
  const std::string state1 = StateText(*castles);
  T("15_reload_from_disk", fmt::format("{} maxHp {}->{} (expect same)",
                                       state0 == state1 ? "same" : "DIFFERENT " + state0 + " vs " + state1, hp0,
                                       stats->maxHp.Value()));
  // The hull skill is at level 2 and slot 2 at level 1, so by the rule below this is refused and
  // the adamantine skill stays. That one gives no hit points, so the expected loss is 0; had the
  // hull been slotted, it would count at level 1, or 5000.
  castles->ServerActivate(hull, 2);
  const int hp16 = stats->maxHp.Value();
  // What slot 2 holds now gives the hit points the removal takes: a skill above the slot's
  // level is refused there, and a slotted skill counts at the lower of its and the slot's level.
  const int held = castles->GetSlotSkill(2);
  const auto* heldDef = db->GetSkill(held);
  const float removed = heldDef && heldDef->stat == CastleStat::MaxHpFlat
                            ? value(held, std::min(castles->GetSkillLevel(held), castles->GetSlotLevel(2)))
                            : 0.0f;
  res = castles->ServerRemove(2);
  T("16_remove", fmt::format("{} maxHp {}->{} (expect -{})", res, hp16, stats->maxHp.Value(), ToText(removed)));
  // Emptying the wallet comes last because no purchase can succeed afterwards. Slot 7 has not been
  // bought in this run, so its level should stay 0.
  wallet->pearl = 0;
  res = castles->ServerBuySlotLevel(7);
  T("17_no_pearls", fmt::format("{} slot7 level={} (expect CASTLE_NO_PEARL, 0)", res, castles->GetSlotLevel(7)));
  T("done", true);
}

}  // namespace

// Not a coroutine itself: it reads args before returning and passes plain values on, so the
// routine holds no reference to args. The logger is passed by reference and must outlive the
// routine.
engine::Routine StartCastleServerTest(ServerLogger& logger, const RunArgs& args) {
  return CastleServerTest(logger, args.bot, args.uiMode);
}

}  // namespace tdw
