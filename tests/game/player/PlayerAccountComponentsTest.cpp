/*
 * Drives the profile, premium and stats components of a player ship and compares their fields with
 * the save data, the audit log and what clients display. A test spawns a ship in a PlayerWorld,
 * gives it an account id, at the spawn or through a login, and then acts on it. Restart() keeps
 * the saved values, so a ship spawned afterwards shows what was really stored. utc().Advance moves
 * the clock behind expiries and cooldowns, while StepSeconds and Step run the world so that
 * delayed loads, guards and network messages take effect.
 */
#include <gtest/gtest.h>

#include "game/common/ServerAuditLog.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/panels/hud/GameHud.h"
#include "ui/Text.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "ui/Text.h"
#include "net/NetworkIdentity.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"

using namespace tdw;
using tdw::test::PlayerWorld;

namespace {
constexpr int64_t kDay = 86400;

// A ship of the real template on the server, and its component T.
template <typename T>
T* ShipWith(PlayerWorld& w, int accountId, engine::GameObject** out = nullptr) {
  // With accountId 0 the ship spawns without a known account, which the tests of delayed loading
  // rely on.
  auto* go = w.NewShip();
  w.Spawn(go, accountId);
  if (out) *out = go;
  return test::Part<T>(go);
}

// Spawns without an account id, so the test itself binds the account through ServerApplyLoginInfo.
PlayerShipProfileOnline* NewProfile(PlayerWorld& w) {
  auto* go = w.NewShip();
  w.Spawn(go);
  return go->GetComponent<PlayerShipProfileOnline>();
}
}  // namespace

// ---- profile ----

TEST(PlayerProfile, LoginKeepsLoginNameStoresRegisterDateAndRenamesObeyCooldown) {
  PlayerWorld w;
  auto* p = NewProfile(w);
  EXPECT_EQ(p->accountId, 0);
  p->ServerApplyLoginInfo("Deckhand", 42);
  EXPECT_EQ(p->accountId, 42);
  EXPECT_EQ(p->playerName.Value(), "Deckhand");
  EXPECT_EQ(p->registerDateText.Value(), PlayerShipProfileOnline::FormatRegisterDate(1'800'000'000));
  EXPECT_EQ(PlayerSaveUtility::LoadString(42, "RegisterDate", ""), p->registerDateText.Value());
  EXPECT_FALSE(PlayerSaveUtility::HasKey(42, "PlayerName"));  // the login name is not stored

  // Trimmed to "ab", which is too short. A refused rename must not start the cooldown either.
  p->ServerChangePlayerName("  ab ");  // refused by the rules: nothing changes
  EXPECT_EQ(p->playerName.Value(), "Deckhand");
  EXPECT_EQ(p->nameChangeCooldownUntil, 0);
  p->ServerChangePlayerName("Sea  Wolf");
  EXPECT_EQ(p->playerName.Value(), "Sea Wolf");
  // The cooldown is 172,800 seconds, or 48 hours, from the accepted rename. The double space in
  // the request was reduced to one.
  EXPECT_EQ(p->nameChangeCooldownUntil, 1'800'000'000 + 172800);
  auto events = ServerAuditLog::ForAccount(42, 10);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().kind, "player.rename");
  EXPECT_EQ(events.front().message.value_or(""), "İsim değiştirdi: Deckhand → Sea Wolf");
  EXPECT_EQ(events.front().dataJson.value_or(""), R"({"old":"Deckhand","new":"Sea Wolf"})");

  // 47 of the 48 hours have passed, which leaves 60 minutes.
  w.world().utc().Advance(std::chrono::hours(47));
  p->ServerChangePlayerName("Storm");
  EXPECT_EQ(p->playerName.Value(), "Sea Wolf");
  EXPECT_EQ(p->GetRemainingCooldownMinutes(), 60);
  // 30 seconds remain, and the minutes round down to 0 while the cooldown still runs. Zero minutes
  // therefore does not mean that a rename is allowed; IsNameChangeCooldownOver decides that.
  w.world().utc().Advance(std::chrono::minutes(59) + std::chrono::seconds(30));
  EXPECT_EQ(p->GetRemainingCooldownMinutes(), 0);
  EXPECT_FALSE(p->IsNameChangeCooldownOver());
  w.world().utc().Advance(std::chrono::seconds(30));
  EXPECT_TRUE(p->IsNameChangeCooldownOver());

  auto staff = p->ServerRenameByStaff("[Crew]Mate", "Admiral");  // staff ignore the cooldown
  ASSERT_TRUE(staff);
  EXPECT_EQ(*staff, "[Crew]Mate");
  // A refused staff rename returns an empty result and leaves the name as it was.
  EXPECT_FALSE(p->ServerRenameByStaff("--", "Admiral"));
  EXPECT_EQ(p->playerName.Value(), "[Crew]Mate");

  // Copied out before the restart, so that nothing is read through p afterwards.
  const std::string registered = p->registerDateText.Value();
  w.Restart();
  auto* p2 = NewProfile(w);
  // The login offers "Deckhand" again, but a name set by a rename is stored and wins over it. The
  // cooldown survives the restart too.
  p2->ServerApplyLoginInfo("Deckhand", 42);
  EXPECT_EQ(p2->playerName.Value(), "[Crew]Mate");
  EXPECT_EQ(p2->registerDateText.Value(), registered);
  EXPECT_GT(p2->nameChangeCooldownUntil, 1'800'000'000);
}

// A name whose comparison key (compatibility forms, case, invisible characters and look-alike
// letters folded) is a staff member's is refused: for a player's rename, a first name and a
// staff rename alike. The staff member keeps the name, and ordinary names pass.
TEST(PlayerProfile, NamesThatReadAsAStaffMembersAreRefused) {
  PlayerWorld w;
  // Lists "Amiral" for account 7. It has to be written before the names below are tried, as they
  // are compared with it.
  test::WriteText(w.world().persistentDataPath() / "staff_list.txt", "7|Amiral|2\n");
  struct Case {
    const char* name;
    // True when the rename is accepted, not when somebody else holds the name.
    bool taken;
  };
  const Case cases[] = {
      {"\u0410miral", false},                          // Cyrillic capital A
      {"\u0430m\u0456r\u0430l", false},              // Cyrillic а, і
      {"\u0391m\u03b9r\u03b1l", false},              // Greek Alpha, iota, alpha
      {"\uff21\uff4d\uff49\uff52\uff41\uff4c", false},  // full width
      {"AMIRAL", false},                                // case
      {"AmiraI", false},                                // capital I for l
      {"Am\u0131ral", false},                          // dotless i
      {"Ami\u034Fral", false},                         // combining grapheme joiner, invisible
      {"Ami\u200Bral", false},                         // zero-width space
      {"Ami\u0307ral", false},                         // a lone combining dot
      {"Amiral\uFE0F", false},                         // variation selector
      {"Amiral Bey", true},
      {"\u015e\u00fckr\u00fc I\u015f\u0131k", true},  // Şükrü Işık: an ordinary Turkish name
      {"Re\u0301mi", true},                            // e + accent: composed to é
  };
  auto* p = NewProfile(w);
  p->ServerApplyLoginInfo("Deckhand", 42);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the cooldown left by the previous case, so that the return to "Deckhand" can go
    // through.
    p->nameChangeCooldownUntil = 0;
    p->ServerChangePlayerName("Deckhand");
    // Going back to "Deckhand" may itself have started a cooldown, which would refuse the name
    // under test for the wrong reason.
    p->nameChangeCooldownUntil = 0;
    p->ServerChangePlayerName(c.name);
    const bool renamed = p->playerName.Value() != "Deckhand";
    EXPECT_EQ(renamed, c.taken) << p->playerName.Value();
    // Staff get the same verdict on the name as the player, so both paths are checked against one
    // expected value.
    EXPECT_EQ(p->ServerRenameByStaff(c.name, "Boss").has_value(), c.taken);
  }
  // The last case was sent as e plus a combining accent and is held in its composed form.
  EXPECT_EQ(p->playerName.Value(), "R\u00e9mi");

  auto* fresh = NewProfile(w);
  // At a first login there is no earlier name to keep, so a refused name becomes "Player".
  fresh->ServerApplyLoginInfo("\u0430miral", 43);  // a first name in look-alikes
  EXPECT_EQ(fresh->playerName.Value(), "Player");
  auto* staff = NewProfile(w);
  // Account 7 is the one in the staff list, so its own name is not held against it, nor is a
  // change of case below.
  staff->ServerApplyLoginInfo("Amiral", 7);  // the staff member's own name is his
  EXPECT_EQ(staff->playerName.Value(), "Amiral");
  staff->ServerChangePlayerName("amiral");
  EXPECT_EQ(staff->playerName.Value(), "amiral");
}

TEST(PlayerProfile, VisibleIdAndFallbackName) {
  PlayerWorld w;
  auto* p = NewProfile(w);
  p->ServerApplyLoginInfo("   ", 43);
  EXPECT_EQ(p->playerName.Value(), "Player");
  EXPECT_EQ(p->VisibleAccountId(), 43);
  // A display id other than 0 replaces the account id for viewers only: GetSaveId still gives 43,
  // so the saves stay with the real account.
  p->displayAccountId = 5;
  EXPECT_EQ(p->VisibleAccountId(), 5);
  EXPECT_EQ(PlayerShipProfileOnline::NameplateIdText(43), "ID/43");
  EXPECT_EQ(p->GetSaveId(), "43");
  EXPECT_EQ(PlayerShipProfileOnline::RemainingCooldownMinutes(100, 100), 0);
}

// ---- premium ----

TEST(PlayerPremium, GrantsDuringTheLoadGuardAreAppliedOnceOnTopOfTheStoredExpiry) {
  PlayerWorld w;
  auto* prem = ShipWith<PlayerPremiumOnline>(w, 42);
  const int64_t now = 1'800'000'000;
  // The stored expiry is not known yet, so the days are added up in pendingPremiumDays and the
  // expiry stays untouched.
  prem->AddPremiumDays(7);
  prem->AddPremiumDays(7);
  EXPECT_EQ(prem->premiumExpireUnix, 0);
  EXPECT_EQ(prem->pendingPremiumDays, 14);
  // The 10 stored days and the 14 held back make 24. Clearing the pending count keeps them from
  // being added a second time.
  prem->ServerApplyLoadedExpiry(now + 10 * kDay);  // the session load
  EXPECT_EQ(prem->premiumExpireUnix, now + 24 * kDay);
  EXPECT_EQ(prem->pendingPremiumDays, 0);
  EXPECT_EQ(prem->RemainingDays(), 24);
  // A negative number of days changes nothing; RemovePremium is the way to take premium away.
  prem->AddPremiumDays(-3);
  EXPECT_EQ(prem->premiumExpireUnix, now + 24 * kDay);
  prem->RemovePremium();
  EXPECT_FALSE(prem->IsPremium());
}

TEST(PlayerPremium, GuardEndsAfterNineSecondsWithoutASessionLoad) {
  PlayerWorld w;
  auto* prem = ShipWith<PlayerPremiumOnline>(w, 42);
  prem->AddPremiumDays(30);
  // Still inside the nine seconds. The next step brings the total to 9.5, which ends the guard and
  // applies the held days without a session load.
  w.StepSeconds(8.5);
  EXPECT_TRUE(prem->premiumLoadGuardActive);
  EXPECT_EQ(prem->premiumExpireUnix, 0);
  w.StepSeconds(1.0);
  EXPECT_FALSE(prem->premiumLoadGuardActive);
  EXPECT_EQ(prem->premiumExpireUnix, 1'800'000'000 + 30 * kDay);
  // At the very second of the expiry premium already counts as over.
  w.world().utc().Advance(std::chrono::hours(24 * 30));
  EXPECT_FALSE(prem->IsPremium());
  EXPECT_EQ(prem->RemainingDays(), 0);
}

TEST(PlayerPremium, DaysHeldBackAreKeptWhenTheShipGoesBeforeItsSessionLoads) {
  PlayerWorld w;
  // Two days are stored and five more are held back, so the save must end at seven although the
  // session never loaded.
  PlayerSaveUtility::SaveLong(42, "PremiumExpire", 1'800'000'000 + 2 * kDay);
  engine::GameObject* go = nullptr;
  auto* prem = ShipWith<PlayerPremiumOnline>(w, 42, &go);
  prem->AddPremiumDays(5);
  w.server().Destroy(go);
  // Lets the destruction run, and with it the save of the held days, before the restart.
  w.Step();
  w.Restart();
  EXPECT_EQ(PlayerSaveUtility::LoadLong(42, "PremiumExpire", 0), 1'800'000'000 + 7 * kDay);
}

TEST(PlayerPremium, ClientDisplayFollowsTheExpiryAndTheNoticeArrives) {
  PlayerWorld w;
  ActiveBuffUI* buffs = nullptr;
  RewardMessageUI* notice = nullptr;
  // The callback builds the client's panels in its own world and hands out pointers to them for
  // the checks below.
  auto& client = w.AddClient(42, [&](engine::World& cw) {
    BuildGameHud(cw);
    buffs = ActiveBuffUI::Instance();
    notice = cw.CreateObject("Notice")->AddComponent<RewardMessageUI>();
  });
  auto* prem = w.ServerShipOf(client)->GetComponent<PlayerPremiumOnline>();
  // Applying an expiry of 0 ends the load guard, so the day granted next takes effect at once
  // instead of being held back.
  prem->ServerApplyLoadedExpiry(0);
  prem->AddPremiumDays(1);
  w.Step(3);
  ASSERT_NE(buffs, nullptr);
  EXPECT_TRUE(buffs->premiumIcon->activeSelf());
  EXPECT_EQ(buffs->premiumTimerText->text, "1G");
  ASSERT_FALSE(notice->shown.empty());
  EXPECT_EQ(notice->shown.back(), "1 Gün Premium hesabına eklendi.");
  // Moves the client's clock alone. 86,400 - 40 = 86,360 seconds is just under 24 hours, and the
  // display rounds that up to "24S".
  client.world->utc().Advance(std::chrono::seconds(40));
  w.Step();
  EXPECT_EQ(buffs->premiumTimerText->text, "24S");  // the timer follows: less than a day is hours
  prem->RemovePremium();
  w.Sync();
  EXPECT_FALSE(buffs->premiumIcon->activeSelf());
  EXPECT_EQ(buffs->premiumTimerText->text, "");
  auto* mine = client.localPlayer()->GetComponent<PlayerPremiumOnline>();
  {
    // The client's world has to be current, since the call is meant to run where there is no
    // server.
    engine::World::Scope s(*client.world);
    mine->AddPremiumDays(3);  // not a server: refused with a warning
  }
  EXPECT_TRUE(client.world->LogContains("[PlayerPremiumOnline] AddPremiumDays"));
}

// ---- experience and elite points ----

TEST(PlayerStats, GrantsBeforeTheLoadAreKeptAndAppliedOnce) {
  PlayerWorld w;
  // A total of 0 beside an old counter of 500 is the case in which the load takes the old counter
  // over.
  PlayerSaveUtility::SaveLong(42, "TotalXp", 0);
  PlayerSaveUtility::SaveInt(42, "CurrentXp", 500);
  engine::GameObject* go = nullptr;
  auto* stats = ShipWith<PlayerStatsOnline>(w, 42, &go);
  // The level receives the granted points only: 300 + 200 = 500 wait there, without the 500 taken
  // over from the old counter.
  auto* level = test::Part<PlayerLevelOnline>(go);
  stats->ServerAddXp(300, true);
  stats->ServerAddElitePoint(1000, true);
  // Held apart from totalXp, so that the load cannot overwrite the grant.
  EXPECT_EQ(stats->pendingXpAdd, 300);
  EXPECT_EQ(stats->totalXp, 0);
  w.StepSeconds(1.0);  // the loads run 0.7 s after the start
  ASSERT_TRUE(stats->IsStatsLoaded());
  EXPECT_EQ(stats->totalXp, 800);  // 500 taken over from the old counter, then the 300
  EXPECT_EQ(stats->elitePoint, 1000);
  stats->ServerAddXp(200, false);
  EXPECT_EQ(stats->totalXp, 1000);
  // The level is not bound to the account here: its share waits for the level's load.
  EXPECT_EQ(level->pendingQuestXpAdd, 500);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(42, "TotalXp", -1), 1000);
  // A grant of zero or less is ignored, so the total stays at 1,000.
  stats->ServerAddElitePoint(0, false);
  stats->ServerAddXp(-5, false);
  EXPECT_EQ(stats->totalXp, 1000);
}

TEST(PlayerStats, LoadsWaitForTheAccountId) {
  PlayerWorld w;
  engine::GameObject* go = nullptr;
  auto* stats = ShipWith<PlayerStatsOnline>(w, 0, &go);
  // Held back while the account is unknown. It is one point short of the second elite level.
  stats->ServerAddElitePoint(99999, false);
  w.StepSeconds(2.0);
  EXPECT_FALSE(stats->IsStatsLoaded());
  // The wait ends when the id appears, and the load follows within the next 0.6 seconds.
  go->GetComponent<PlayerShipProfileOnline>()->accountId = 42;
  w.StepSeconds(0.6);
  EXPECT_TRUE(stats->IsStatsLoaded());
  EXPECT_EQ(stats->eliteLevel, 1);
  // 99,999 + 1 = 100,000 reaches level 2 exactly, so the threshold itself counts as reached. The
  // next one is 300,000.
  stats->ServerAddElitePoint(1, false);
  EXPECT_EQ(stats->eliteLevel, 2);
  EXPECT_EQ(stats->totalElitePoint, 100000);
  EXPECT_EQ(stats->GetNextEliteRequirement(), 300000);
}

TEST(PlayerStats, NeverRollsBackButStaffMayLower) {
  PlayerWorld w;
  {
    auto* stats = ShipWith<PlayerStatsOnline>(w, 42);
    w.StepSeconds(1.0);
    stats->ServerAddXp(1000, false);
    stats->ServerAddElitePoint(5000, false);
  }
  w.Restart();
  // An older session's file comes back from the disk...
  PlayerSaveUtility::SaveLong(42, "TotalXp", 400);
  PlayerSaveUtility::SaveInt(42, "ElitePoint", 100);
  PlayerSaveUtility::SaveLong(42, "TotalElitePoint", 100);
  auto* stats = ShipWith<PlayerStatsOnline>(w, 42);
  w.StepSeconds(1.0);
  // The load accepts whatever is stored; lower totals are refused only when saving.
  EXPECT_EQ(stats->totalXp, 400);
  // ...while a newer session of the account has meanwhile stored higher totals.
  PlayerSaveUtility::SaveLong(42, "TotalXp", 1000);
  PlayerSaveUtility::SaveInt(42, "ElitePoint", 5000);
  // Memory now holds 410 points and 110 elite points, both below the stored 1,000 and 5,000, so
  // the forced save must leave the stored values alone.
  stats->ServerAddXp(10, false);
  stats->ServerAddElitePoint(10, false);
  stats->ServerForceSaveNow();
  EXPECT_EQ(PlayerSaveUtility::LoadLong(42, "TotalXp", -1), 1000);  // the lower total is refused
  EXPECT_EQ(PlayerSaveUtility::LoadInt(42, "ElitePoint", -1), 5000);

  // A negative value is raised to 0, and the save goes through although 5,000 was stored.
  stats->ServerSetElitePoint(-5);  // staff: plain saves, may lower
  EXPECT_EQ(stats->elitePoint, 0);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(42, "ElitePoint", -1), 0);
  stats->ServerSetTotalXp(50);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(42, "TotalXp", -1), 50);
  // The old value in the log is 410, the total in memory, not the 1,000 that was in the save.
  EXPECT_TRUE(w.world().LogContains("Toplam XP ELLE ayarlandı: accountId=42 410 -> 50 (admin işlemi)."));
}

TEST(PlayerStats, ElitePointsSaturateAtTheIntLimit) {
  PlayerWorld w;
  auto* stats = ShipWith<PlayerStatsOnline>(w, 42);
  w.StepSeconds(1.0);
  // One below the int limit, so adding 100 would overflow. The sum stops at 2,147,483,647 instead
  // of turning negative.
  stats->ServerAddElitePoint(std::numeric_limits<int>::max() - 1, false);
  stats->ServerAddElitePoint(100, false);
  EXPECT_EQ(stats->elitePoint, std::numeric_limits<int>::max());
  EXPECT_EQ(stats->eliteLevel, 15);
}

TEST(PlayerProfile, RenameReachesTheGuildRoster) {
  PlayerWorld w;
  auto* guilds = GuildManagerOnline::Instance();
  ASSERT_NE(guilds, nullptr) << "the server's module list makes the guild store";
  GuildData* guild = nullptr;
  std::string error;
  ASSERT_TRUE(guilds->ServerCreateGuild(42, "Deckhand", 1, "Harbor", "HB", guild, error)) << error;
  auto* go = w.NewShip();
  // Set before the spawn, so the ship is already in the guild when the rename looks for a roster
  // entry to update.
  go->GetComponent<PlayerGuildOnline>()->guildId = guild->guildId;
  w.Spawn(go);
  auto* p = go->GetComponent<PlayerShipProfileOnline>();
  p->ServerApplyLoginInfo("Deckhand", 42);
  p->ServerChangePlayerName("Quartermaster");
  EXPECT_EQ(guild->members[0].playerName, "Quartermaster");
  // Saved at once: the stored member list carries the new name.
  EXPECT_EQ(w.world().prefs().GetString("Season_1_Guild_" + std::to_string(guild->guildId) + "_Members"),
            "42:Quartermaster:2:1");
}

TEST(PlayerProfile, RenameCommandComesOnlyFromTheOwnerAndClientsSeeTheName) {
  PlayerWorld w;
  auto& a = w.AddClient(42, {}, "Deckhand");
  auto& b = w.AddClient(43);
  auto* serverA = w.ServerShipOf(a)->GetComponent<PlayerShipProfileOnline>();
  auto* aOnA = a.localPlayer()->GetComponent<PlayerShipProfileOnline>();
  // The netId is the same in every world, so it finds A's ship among the objects spawned on B's
  // client.
  auto idA = w.ServerShipOf(a)->GetComponent<net::NetworkIdentity>()->netId();
  auto* aOnB = net::NetworkClient::For(*b.world).FindSpawned(idA)->Owner()->GetComponent<PlayerShipProfileOnline>();
  EXPECT_EQ(aOnB->playerName.Value(), "Deckhand");
  EXPECT_EQ(aOnA->accountId, 42);

  {
    // The command is sent from the world that is current, so B's has to be entered for the call to
    // come from B.
    engine::World::Scope s(*b.world);
    aOnB->CmdChangePlayerName(std::string("Hijacker"));  // not B's ship
  }
  // Gives the command time to reach the server and an accepted name time to come back; the
  // unchanged name then means a refusal, not a delay.
  w.Step(3);
  EXPECT_EQ(serverA->playerName.Value(), "Deckhand");
  {
    engine::World::Scope s(*a.world);
    // An overlong name is shortened and accepted, unlike one that breaks the rules, which is
    // refused.
    aOnA->CmdChangePlayerName(std::string(5000, 'Z'));  // overlong: cut to 16 letters
  }
  w.Step(3);
  EXPECT_EQ(serverA->playerName.Value(), std::string(16, 'Z'));
  EXPECT_EQ(aOnB->playerName.Value(), std::string(16, 'Z'));
  EXPECT_EQ(aOnA->nameChangeCooldownUntil, PlayerWorld::kStartUnix + 172800);
}

TEST(PlayerProfile, NameplateShowsNameAndIdOnceTheAccountIsKnown) {
  // The labels are the drawing client's: the template's nameplate under its copy of the ship.
  PlayerWorld w;
  auto& c = w.AddClient(42, {}, "Deckhand");
  w.Sync();
  ui::Text* name = nullptr;
  ui::Text* id = nullptr;
  // The labels are told apart by the names of their objects, so renaming either one in the
  // template would leave its pointer null here.
  for (ui::Text* t : c.localPlayer()->GetComponentsInChildren<ui::Text>(true)) {
    if (t->gameObject().name() == "NameText") name = t;
    if (t->gameObject().name() == "IdText") id = t;
  }
  ASSERT_TRUE(name && id);
  EXPECT_EQ(name->text, "Deckhand");
  EXPECT_EQ(id->text, "ID/42");
  EXPECT_FLOAT_EQ(id->fontSize, 1.8f);
  EXPECT_FALSE(id->enableWordWrapping);
  {
    // The display id is written on the server's copy with the server's world current; Sync then
    // carries it to the client's label.
    engine::World::Scope server(w.world());
    w.ServerShipOf(c)->GetComponent<PlayerShipProfileOnline>()->displayAccountId = 7;
  }
  w.Sync();
  EXPECT_EQ(id->text, "ID/7");
  // A copy whose account is not known shows no name.
  engine::World::Scope client(*c.world);
  auto* p = c.localPlayer()->GetComponent<PlayerShipProfileOnline>();
  // Changed on the client's copy alone. An id of 0 marks the account as unknown, which blanks the
  // name label.
  p->accountId = 0;
  p->RefreshWorldName();
  EXPECT_EQ(name->text, "");
}

TEST(PlayerProfile, StaffRenameTellsThePlayer) {
  PlayerWorld w;
  RewardMessageUI* notice = nullptr;
  auto& a = w.AddClient(
      42, [&](engine::World& cw) { notice = cw.CreateObject("Notice")->AddComponent<RewardMessageUI>(); }, "Deckhand");
  auto* serverA = w.ServerShipOf(a)->GetComponent<PlayerShipProfileOnline>();
  // Spaces are trimmed and reduced as in a player's own rename, and the result holds the name as
  // applied, not as typed.
  auto applied = serverA->ServerRenameByStaff("  Sea   Dog ", "Admiral");
  ASSERT_TRUE(applied);
  EXPECT_EQ(*applied, "Sea Dog");
  w.Step(3);
  ASSERT_FALSE(notice->shown.empty());
  EXPECT_EQ(notice->shown.back(), "İsmin bir yetkili tarafından \"Sea Dog\" olarak değiştirildi.");
  auto events = ServerAuditLog::ForAccount(42, 5);
  ASSERT_FALSE(events.empty());
  // A staff rename has its own kind of record and also names the staff member, which sets it apart
  // from a "player.rename".
  EXPECT_EQ(events.front().kind, "player.rename_by_staff");
  EXPECT_EQ(events.front().dataJson.value_or(""), R"({"old":"Deckhand","new":"Sea Dog","staff":"Admiral"})");
}
