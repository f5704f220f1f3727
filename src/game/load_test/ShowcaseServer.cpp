/*
 * Prepares two bot ships for filming and then steers the scene from commands read out of a file.
 * Start opens the report, clears the command file and launches Run, which waits for the hero,
 * dresses it and starts the command and keep-alive loops before it waits for the rival. Commands
 * reach Handle, which acts at once or sets the flags chasing and fighting; the Chase routine reads
 * both at each step, and "end" stops it by clearing them. The other link between the routines is
 * keepingAfloat, which holds back the damage handler until the hero is dressed.
 */
#include "game/load_test/ShowcaseServer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/GameEvent.h"
#include "game/guild/GuildData.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/maps/MapBox.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerEvents.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/ranking/ServerRestartManager.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "util/DateFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {

using engine::Vec2;
using engine::WaitSecondsRealtime;

// Each grant goes with a limit: it is added only while the balance is at or below the limit. As a
// grant is larger than its limit, one is enough to pass it: 400000000 gold becomes 1250000000, and
// a later preparation adds nothing while the balance stays above 499999999.
constexpr int64_t kGoldAtMost = 499999999, kGoldGrant = 850000000;
constexpr int64_t kPearlsAtMost = 4999999, kPearlGrant = 12500000;
constexpr int64_t kBankAtMost = 99999999, kBankGold = 240000000, kBankPearls = 1500000;
constexpr int kGuildTax = 10;
constexpr int kRivalIce = 20000;

Vec2 Pos(engine::GameObject& g) {
  const auto p = g.transform().position();
  return {p.x, p.y};
}

// Scales v to length 1. A vector of almost no length has no direction, and dividing by it would
// give useless numbers, so the fallback is returned instead; by default that is the zero vector,
// which callers can add without effect.
Vec2 Norm(Vec2 v, Vec2 fallback = {0, 0}) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y);
  return l > 1e-6f ? Vec2{v.x / l, v.y / l} : fallback;
}

// Gives 0 for an object without a wallet.
int AccountOf(engine::GameObject& g) {
  auto* wallet = g.GetComponent<PlayerWalletOnline>();
  return wallet ? wallet->accountId.Value() : 0;
}

std::string Point(Vec2 p) { return fmt::format("({}, {})", util::ToText(p.x, "0.00"), util::ToText(p.y, "0.00")); }

// A design the film names, as the shipped design that plays its part.
int Design(int id) { return util::ParseInt(ServerLogger::Fixture(fmt::format("skin {}", id))).value_or(id); }

// Goes through the admin console's operation, which takes an account rather than an object. A
// refusal is only logged as a warning, so callers carry on with the ship wherever it is.
void Teleport(engine::GameObject& g, Vec2 at, int map, int layer) {
  auto result = AdminConsoleOps::Teleport(AccountOf(g), at.x, at.y, map, layer, "showcase");
  if (!result.ok) engine::Log::Warning("[Showcase] teleport: {}", result.messageEn);
}

}  // namespace

// A row with an npc is completed in PrepHero: the key "hit:" is joined with the fixture for that
// name. A row with nullptr uses its key as it stands, so "pvp_kill" gets 57 directly.
const std::array<ShowcaseServer::Progress, 14>& ShowcaseServer::HeroProgress() {
  static const std::array<Progress, 14> p{{{"hit:", "Los Renegados", 1000},
                                           {"hit:", "Sinclairs Men", 1000},
                                           {"hit:", "Red Korsar", 1000},
                                           {"hit:", "Ironjaw", 640},
                                           {"hit:", "Sea Serpent", 1000},
                                           {"hit:", "Iceclaw", 500},
                                           {"hit:", "Shadowfin", 1000},
                                           {"hit:", "Tortuga Gang", 800},
                                           {"hit:", "Morgan's Buccaneer", 1000},
                                           {"quest_complete", nullptr, 41},
                                           {"hit_tower", nullptr, 380},
                                           {"tower_destroy", nullptr, 12},
                                           {"pvp_kill", nullptr, 57},
                                           {"boarding_win", nullptr, 23}}};
  return p;
}

// PrepHero compares the count held with the amount and, if it is lower, adds the whole amount, not
// the difference: 10 of "shield" become 40, while 30 stay 30.
const std::array<ShowcaseServer::Stock, 8>& ShowcaseServer::HeroItems() {
  static const std::array<Stock, 8> s{{{"speed_stone", 25},
                                       {"eagle_eye", 40},
                                       {"bonus_map_red", 3},
                                       {"bonus_map_blue", 3},
                                       {"bonus_map_green", 3},
                                       {"chest_key", 12},
                                       {"shield", 30},
                                       {"powder", 30}}};
  return s;
}

// The value comes last in the row because it may hold commas itself, as the points written by
// Chase do; a reader should split at the first two commas only.
void ShowcaseServer::L(std::string_view key, std::string_view value) {
  const std::string at = util::FormatLocal(world().utc().Now(), "HH:mm:ss.fff");
  log.Line(fmt::format("{},{},{}", at, key, value));
}

engine::GameObject* ShowcaseServer::Hero() { return ServerLogger::FindPlayer(LoadTestMode::BotAccountBase + HeroBot); }
engine::GameObject* ShowcaseServer::Rival() {
  return ServerLogger::FindPlayer(LoadTestMode::BotAccountBase + RivalBot);
}

void ShowcaseServer::Start() {
  log = ServerLogger::OpenReport(ReportFile);
  cmd.emplace(LoadTestMode::LogDir() / CommandFile);
  // This must come before Run starts, since the polling loop would otherwise read the old commands
  // from offset 0.
  cmd->DeleteLeftover();
  // The loop's quarter second is too slow for one heavy broadside: a hit that leaves either
  // ship below the mark is topped up before it can sink the ship.
  GameEvent<PlayerShipDamaged>::Subscribe(world(), [self = engine::Handle<ShowcaseServer>(this)](const PlayerShipDamaged& e) {
    // The handler holds a handle, not a bare pointer, and checks it on each event, because an
    // event can arrive when this component is gone.
    auto* s = self.Get();
    if (s && s->keepingAfloat && s->keepAlive && e.ship && (e.ship == Hero() || e.ship == Rival())) KeepAfloat(*e.ship);
  });
  StartRoutine(Run());
}

// --- preparation ---

engine::Routine ShowcaseServer::Run() {
  // Without a hero there is nothing to film: after the deadline the routine ends here, so neither
  // the command loop nor the keep-alive loop is ever started.
  double deadline = world().time().unscaledTime + HeroWaitSeconds;
  while (!Hero()) {
    if (world().time().unscaledTime >= deadline) {
      L("error", "hero never joined");
      co_return;
    }
    co_await WaitSecondsRealtime(FindEverySeconds);
  }
  // The daily restart and its warnings would break off the film.
  ServerRestartManager* restart = ServerRestartManager::Instance();
  if (!restart) restart = world().FindObjectOfType<ServerRestartManager>(true);
  if (restart) restart->StopAllRoutines();
  co_await WaitSecondsRealtime(4);
  // The hero is looked up again, as the ship may have gone during the wait of 4 seconds.
  if (auto* hero = Hero()) PrepHero(*hero);
  // The commands start before the wait for the rival, which can last 300 seconds, so the hero's
  // stage commands work in the meantime. A "chase" without a rival writes a "chase_error" row.
  StartRoutine(Commands());
  keepingAfloat = true;
  StartRoutine(KeepAlive());

  deadline = world().time().unscaledTime + RivalWaitSeconds;
  bool rivalReady = false;
  for (;;) {
    if (Rival()) {
      co_await WaitSecondsRealtime(3);
      // A rival that goes during the 3 seconds is not waited for again: the loop ends and the
      // "ready" row reports it as not ready.
      if (auto* rival = Rival()) {
        PrepRival(*rival);
        rivalReady = true;
      }
      break;
    }
    if (world().time().unscaledTime >= deadline) break;
    co_await WaitSecondsRealtime(FindEverySeconds);
  }
  L("ready", std::string("rival=") + util::ToText(rivalReady));
}

// Changes only what is shown. Lookups by account, such as Hero and AccountOf, do not use
// displayAccountId and go on working.
void ShowcaseServer::Rename(engine::GameObject& player, std::string_view name, int shownNumber) {
  auto* profile = player.GetComponent<PlayerShipProfileOnline>();
  if (!profile) return;
  profile->playerName = std::string(name);
  profile->displayAccountId = shownNumber;
}

void ShowcaseServer::FillHp(engine::GameObject& player) {
  if (auto* stats = player.GetComponent<PlayerStatsOnline>()) stats->currentHp = stats->maxHp.Value();
}

// Shared by both ships. The order matters: the level is set before the invite is refreshed, the
// design is unlocked before it is selected, and the cannons are in the depot before the strongest
// are equipped. Hit points come last, so that they are filled to the maximum that holds after the
// other changes. A missing component skips only its own step.
void ShowcaseServer::Arm(engine::GameObject& player, int design, int level, const char* caller) {
  if (auto* lv = player.GetComponent<PlayerLevelOnline>()) {
    // Stored as well, so that what reads the account's level agrees with the ship: a captain
    // of this level is past the invite's code entry, whose window then no longer opens.
    lv->currentLevel = level;
    lv->ServerSave();
  }
  if (auto* invite = player.GetComponent<PlayerInviteOnline>()) invite->ServerRefresh();
  if (auto* skins = player.GetComponent<PlayerShipSkinOnline>()) {
    skins->ServerUnlockSpecialSkin(design);
    skins->ServerSelectSkin(design);
  }
  if (auto* cannons = player.GetComponent<PlayerCannonInventoryOnline>()) {
    cannons->ServerAddCannonToDepot(ServerLogger::Fixture("cannon_60"), 40, caller, __FILE__);
    cannons->ServerAutoEquipStrongestCannons();
  }
  if (auto* ammo = player.GetComponent<PlayerAmmoInventoryOnline>()) {
    ammo->ServerAddAmmo(ServerLogger::Fixture("sharapnel"), 300000, caller, __FILE__);
    ammo->ServerAddAmmo(ServerLogger::Fixture("burning_ice"), 50000, caller, __FILE__);
    ammo->ServerAddAmmo(ServerLogger::Fixture("flares"), 50000, caller, __FILE__);
  }
  FillHp(player);
}

void ShowcaseServer::PrepHero(engine::GameObject& hero) {
  Rename(hero, HeroName, HeroShownId);
  if (auto* skins = hero.GetComponent<PlayerShipSkinOnline>())
    for (int id : ShowSkins) skins->ServerUnlockSpecialSkin(Design(id));
  const int design = Design(HeroSkin);
  Arm(hero, design, ArmLevel, "PrepHero");
  if (auto* wallet = hero.GetComponent<PlayerWalletOnline>()) {
    if (wallet->gold.Value() <= kGoldAtMost) wallet->ServerAddGold(kGoldGrant, "PrepHero", __FILE__);
    if (wallet->pearl.Value() <= kPearlsAtMost) wallet->ServerAddPearl(kPearlGrant, "PrepHero", __FILE__);
  }
  if (auto* items = hero.GetComponent<PlayerItemInventoryOnline>())
    for (const Stock& s : HeroItems()) {
      const std::string id = ServerLogger::Fixture(s.id);
      if (items->GetItemAmount(id) < s.amount) items->ServerAddItem(id, s.amount, "PrepHero", __FILE__);
    }
  // These come after Arm has equipped the ship, so its choice of the strongest cannons was made
  // without them and they stay in the depot as extra stock.
  if (auto* cannons = hero.GetComponent<PlayerCannonInventoryOnline>()) {
    cannons->ServerAddCannonToDepot(ServerLogger::Fixture("cannon_55"), 20, "PrepHero", __FILE__);
    cannons->ServerAddCannonToDepot(ServerLogger::Fixture("cannon_50"), 12, "PrepHero", __FILE__);
  }
  if (auto* sails = hero.GetComponent<PlayerShipInventoryOnline>()) {
    sails->ServerAddSail(ServerLogger::Fixture("square_sail"), 4, "PrepHero", __FILE__);
    sails->ServerAddSail(ServerLogger::Fixture("rig_sail"), 4, "PrepHero", __FILE__);
  }
  ResetBonusRuns(hero);
  if (auto* trophies = hero.GetComponent<PlayerTrophyOnline>())
    for (const Progress& p : HeroProgress())
      trophies->ServerAddProgress(p.npc ? std::string(p.key) + ServerLogger::Fixture(p.npc) : std::string(p.key),
                                  p.amount);
  PrepGuild(hero);
  L("hero_prepped", fmt::format("skin={}", design));
}

// Finds or creates the hero's guild, fills it with members, then sets bank and tax. It can run
// again on a guild kept from before: present members are skipped and a full enough bank gets no
// donation. Failures with a member, the donation or the tax are logged and the rest goes on; only
// a guild that cannot be created or found ends the work.
void ShowcaseServer::PrepGuild(engine::GameObject& hero) {
  auto* guilds = GuildManagerOnline::Instance();
  if (!guilds) return;
  const int leader = LoadTestMode::BotAccountBase + HeroBot;
  std::string error;
  GuildData* guild = guilds->ServerGetPlayerGuild(leader);
  if (!guild && !guilds->ServerCreateGuild(leader, HeroName, ArmLevel, GuildName, GuildTag, guild, error)) {
    L("guild_error", error);
    return;
  }
  if (!guild) return;
  // The id is copied because the pointer may go stale when the guild changes; with it the record
  // can be fetched afresh.
  const int guildId = guild->guildId;
  for (int j = 0; j < static_cast<int>(MemberNames.size()); ++j) {
    // The members need no bots: their accounts are just numbers, here 980090000 to 980090015 for
    // the 16 names.
    const int member = MemberAccountBase + j;
    if (guild->HasMember(member)) continue;
    // The expression j % 7 + 8 spreads the values from 8 to 14: j = 0 gives 8, j = 6 gives 14 and
    // j = 7 starts again at 8. An application that fails is not followed by the leader's
    // acceptance.
    if (!guilds->ServerApplyToGuild(member, MemberNames[j], j % 7 + 8, guildId, error) ||
        !guilds->ServerAcceptApplication(leader, member, error))
      engine::Log::Warning("[Showcase] member {}: {}", MemberNames[j], error);
    guild = guilds->ServerGetGuildById(guildId);  // the store may have moved the record
    if (!guild) return;
  }
  if (guild->bankGold <= kBankAtMost && !guilds->ServerDonate(leader, kBankGold, kBankPearls, error))
    engine::Log::Warning("[Showcase] donation: {}", error);
  if (!guilds->ServerSetTax(leader, kGuildTax, error)) engine::Log::Warning("[Showcase] tax: {}", error);
  // Fetched again after the donation and the tax, so that the hero's own component and the report
  // row get the current record.
  guild = guilds->ServerGetGuildById(guildId);
  if (!guild) return;
  if (auto* own = hero.GetComponent<PlayerGuildOnline>()) own->ServerApplyGuild(guild, leader);
  L("guild", fmt::format("{} members={} bank={}", guild->guildTag, guild->members.size(), guild->bankGold));
}

void ShowcaseServer::PrepRival(engine::GameObject& rival) {
  Rename(rival, RivalName, RivalShownId);
  Arm(rival, Design(RivalSkin), ArmLevel, "PrepRival");
  L("rival_prepped");
  Park(rival);
}

// Keeps the rival on another map than the chase until it is needed. The middle of the map may be
// land, hence the search for the nearest water.
void ShowcaseServer::Park(engine::GameObject& player) {
  auto* layout = MapGridLayout::Instance();
  if (!layout) return;
  const MapBox box = layout->GetMapBounds(ParkMap, ParkLayer);
  Teleport(player, WorldBlocker::GetNearestWater({box.center.x, box.center.y}), ParkMap, ParkLayer);
}

// Called at the hero's dressing, for "resetruns" and before each "enter", so that runs already
// made today do not count against a further take.
void ShowcaseServer::ResetBonusRuns(engine::GameObject& player) {
  auto* maps = player.GetComponent<PlayerBonusMapOnline>();
  if (!maps) return;
  maps->runsToday0 = 0;
  maps->runsToday1 = 0;
  maps->runsToday2 = 0;
  maps->runsToday3 = 0;
}

// --- commands ---

engine::Routine ShowcaseServer::Commands() {
  co_await WaitSecondsRealtime(PollSeconds);
  for (;;) {
    PollCommands();
    co_await WaitSecondsRealtime(PollSeconds);
  }
}

// A missing file passes through with no lines. The refusal row is written on the first refused
// poll only; at ten polls a second it would otherwise flood the report. The flag is cleared by a
// successful read, not by a missing file, so a file refused, deleted and refused again still gives
// one row.
void ShowcaseServer::PollCommands() {
  if (!cmd) return;
  ShowcaseCommandFile::Poll poll = cmd->Read();
  if (poll.status == ShowcaseCommandFile::Status::Refused) {
    if (!cmdRefused) L("cmd_refused", poll.why);
    cmdRefused = true;
    return;
  }
  if (poll.status == ShowcaseCommandFile::Status::Error) {
    engine::Log::Warning("[Showcase] command file: {}", poll.why);
    return;  // the next poll reads from the same offset
  }
  if (poll.status == ShowcaseCommandFile::Status::Read) cmdRefused = false;
  for (const std::string& line : poll.lines) {
    // Only the report gets the cleaned text; Handle works on the line as it was read.
    L("cmd", util::SanitizeUtf8(line));
    Handle(line);
  }
}

std::optional<int> ShowcaseServer::EnterIndex(std::string_view arg) {
  const std::optional<int> idx = util::ParseInt(arg);
  if (!idx || *idx < 0 || *idx >= PlayerBonusMapOnline::MaxMaps) return std::nullopt;
  return idx;
}

// Splits at the first colon: "enter:1" gives the word "enter" and the argument "1". Without a
// colon, find returns npos and substr takes the whole line as the word. Words are compared
// exactly, case included, and an unknown one does nothing beyond its "cmd" row.
void ShowcaseServer::Handle(std::string_view line) {
  const size_t colon = line.find(':');
  const std::string_view word = line.substr(0, colon);
  if (word == "enter") {
    Enter(colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1));
  } else if (word == "leave") {
    if (auto* hero = Hero())
      if (auto* items = hero->GetComponent<PlayerItemInventoryOnline>()) items->ServerReturnFromSpecialMapNow();
  } else if (word == "resetruns") {
    if (auto* hero = Hero()) ResetBonusRuns(*hero);
  } else if (word == "chase") {
    StartRoutine(Chase());
  } else if (word == "fight") {
    // Only sets the flag, which a running Chase reads at its next step. Without a chase it has no
    // effect, and a new chase clears it.
    fighting = true;
  } else if (word == "end") {
    // Chase sees the cleared flag when its current wait ends, up to 0.6 seconds later. The attack
    // is stopped here directly, because the loop does not do so when it leaves.
    chasing = false;
    fighting = false;
    if (auto* rival = Rival())
      if (auto* combat = rival->GetComponent<PlayerCombatOnline>()) combat->ServerForceStopAttack();
  }
}

void ShowcaseServer::Enter(std::string_view arg) {
  // Up to the next colon: "enter:1" is the director's form.
  const std::string_view first = arg.substr(0, arg.find(':'));
  const std::optional<int> idx = EnterIndex(first);
  if (!idx) {
    L("enter_refused", fmt::format("bad index {}", util::SanitizeUtf8(first)));
    return;
  }
  auto* hero = Hero();
  auto* maps = hero ? hero->GetComponent<PlayerBonusMapOnline>() : nullptr;
  if (!maps) return;
  ResetBonusRuns(*hero);
  // The check serves the report row; ServerEnter is called whatever it answers.
  if (auto refused = maps->ServerCanEnter(*idx)) L("enter_refused", *refused);
  maps->ServerEnter(*idx);
}

// --- keep-alive and chase ---

engine::Routine ShowcaseServer::KeepAlive() {
  for (;;) {
    co_await WaitSecondsRealtime(KeepAliveSeconds);
    // Turning keepAlive off pauses the loop without ending it, so it can be turned on again; the
    // damage handler obeys the same flag.
    if (!keepAlive) continue;
    for (engine::GameObject* ship : {Hero(), Rival()})
      if (ship) KeepAfloat(*ship);
  }
}

// With a maximum of 1000 the mark is 450: a ship at 440 goes back to 1000, one at 460 is left as
// it is.
void ShowcaseServer::KeepAfloat(engine::GameObject& ship) {
  auto* stats = ship.GetComponent<PlayerStatsOnline>();
  // A ship that sank is left alone; one just hit to nothing has not sunk yet.
  if (!stats || stats->isDead.Value()) return;
  if (stats->currentHp.Value() < KeepAliveBelow * stats->maxHp.Value()) stats->currentHp = stats->maxHp.Value();
}

// The order of min and max decides the case lo > hi: with v 3, lo 4 and hi 2, min gives 2 and max
// then gives 4. std::clamp must not be used here, as its behaviour is undefined when the bounds
// cross.
float ShowcaseServer::ClampLowWins(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// Blends the direction away from the hero with 0.8 of the chase direction, so the rival escapes
// but keeps to its general course, and aims 6 units ahead. With the hero at (0, 0), the rival at
// (5, 0), dir (1, 0) and t = 0 the point is (11, 0), before the clamp to the map.
Vec2 ShowcaseServer::FleeTarget(Vec2 rival, Vec2 hero, Vec2 dir, float t, const MapBox& box, float margin) {
  const Vec2 d{rival.x - hero.x, rival.y - hero.y};
  // Ships within 0.1 of each other give no dependable direction, so the chase direction stands in.
  const Vec2 a = d.x * d.x + d.y * d.y > 0.01f ? Norm(d) : dir;
  const Vec2 v = Norm({a.x + 0.8f * dir.x, a.y + 0.8f * dir.y}, dir);
  // A slow weave: w swings between -0.35 and 0.35 about every 7 seconds of t and is applied at
  // right angles to the course, turning it by at most some 19 degrees.
  const float w = std::sin(0.9f * t) * 0.35f;
  const Vec2 v2 = Norm({v.x + w * -v.y, v.y + w * v.x}, v);
  const Vec2 target{rival.x + 6 * v2.x, rival.y + 6 * v2.y};
  const float cx = box.center.x, cy = box.center.y, ex = box.extents.x, ey = box.extents.y;
  return {ClampLowWins(target.x, cx - ex + margin, cx + ex - margin),
          ClampLowWins(target.y, cy - ey + margin, cy + ey - margin)};
}

// With the rival at (0, 0) and the hero at (10, 0), n is (1, 0) and the point is (6.5, 1.5): short
// of the hero as seen from the rival, and to one side. If both are at the same place, n is zero
// and the hero's own position comes back.
Vec2 ShowcaseServer::FightTarget(Vec2 rival, Vec2 hero) {
  const Vec2 n = Norm({hero.x - rival.x, hero.y - rival.y});
  return {hero.x - 3.5f * n.x + 1.5f * -n.y, hero.y - 3.5f * n.y + 1.5f * n.x};
}

// FightTarget lies about 3.8 from the hero, inside this distance, so a rival that has reached it
// gets no new order until the hero moves off.
bool ShowcaseServer::FightClosesIn(Vec2 rival, Vec2 hero) {
  return std::hypot(hero.x - rival.x, hero.y - rival.y) > FightCloseInDistance;
}

engine::Routine ShowcaseServer::Chase() {
  auto* layout = MapGridLayout::Instance();
  if (!Rival()) {
    L("chase_error", "no rival");
    co_return;
  }
  if (!layout) co_return;
  const MapBox box = layout->GetMapBounds(ChaseMap, ChaseLayer);
  const Vec2 c{box.center.x, box.center.y};
  // The hero starts behind the centre, against the chase direction, to leave room ahead. The x
  // extent scales both axes, which keeps the offset on the line of chaseDir. The rival is set 7.5
  // units further on.
  const Vec2 heroStart = WorldBlocker::GetNearestWater({c.x - chaseDir.x * 0.45f * box.extents.x,
                                                        c.y - chaseDir.y * 0.45f * box.extents.x});
  const Vec2 rivalStart = WorldBlocker::GetNearestWater({heroStart.x + chaseDir.x * 7.5f, heroStart.y + chaseDir.y * 7.5f});
  for (auto [ship, at] : {std::pair{Hero(), heroStart}, std::pair{Rival(), rivalStart}}) {
    if (!ship) continue;
    Teleport(*ship, at, ChaseMap, ChaseLayer);
    if (auto* mover = ship->GetComponent<ShipMovement>()) mover->SetFacingOnly(chaseDir);
    FillHp(*ship);
  }
  if (auto* rival = Rival())
    if (auto* ammo = rival->GetComponent<PlayerAmmoInventoryOnline>()) {
      const std::string ice = ServerLogger::Fixture("burning_ice");
      ammo->ServerAddAmmo(ice, kRivalIce, "Chase", __FILE__);
      ammo->selectedAmmoId = ice;
    }
  // Set only after both ships are placed; fighting is cleared so that a new chase begins with the
  // flight.
  chasing = true;
  fighting = false;
  // Counts steps of 0.6, not measured time, and feeds the weave in FleeTarget. It also advances
  // while a ship is missing or the rival fights.
  float t = 0;
  L("chase_start", Point(heroStart) + " rival " + Point(rivalStart));
  while (chasing) {
    auto* hero = Hero();
    auto* rival = Rival();
    auto* mover = rival ? rival->GetComponent<ShipMovement>() : nullptr;
    // If a ship or the rival's mover is missing, the step is skipped but the loop goes on, so the
    // chase resumes when the ship is found again.
    if (hero && rival && mover) {
      const Vec2 hp = Pos(*hero), rp = Pos(*rival);
      if (!fighting) {
        // The clamped point can still be on land, so the nearest water is taken last.
        const Vec2 to = WorldBlocker::GetNearestWater(FleeTarget(rp, hp, chaseDir, t, box, EdgeMargin));
        mover->MoveToWorld({to.x, to.y, 0}, false);
      } else {
        if (FightClosesIn(rp, hp)) {
          const Vec2 to = WorldBlocker::GetNearestWater(FightTarget(rp, hp));
          mover->MoveToWorld({to.x, to.y, 0}, false);
        }
        // The attack is started only when none is running, since this point is reached at each
        // step of the fight.
        if (auto* combat = rival->GetComponent<PlayerCombatOnline>(); combat && !combat->IsAutoAttacking())
          combat->ServerStartAutoAttack(hero, false);
      }
    }
    t += static_cast<float>(ChaseStepSeconds);
    co_await WaitSecondsRealtime(ChaseStepSeconds);
  }
}

}  // namespace tdw
