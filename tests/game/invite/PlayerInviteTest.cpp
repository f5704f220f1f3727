// The referral invites on a server world with client worlds over a temporary save folder, on
// the real "Player" template: the checks of a code entry in their order, the welcome reward
// and the audit, an offline inviter's file, qualification once, claims of the tiers, the pacing
// the two commands share, and the stored friend list.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/common/AtomicFileUtility.h"
#include "game/common/GameEvent.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ViewEvent.h"
#include "game/invite/InviteCodes.h"
#include "game/invite/InviteDatabase.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/loadout/LoadoutEvents.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/player/ConnectionIp.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using test::Part;
using PSU = PlayerSaveUtility;
using Friend = PlayerInviteOnline::Friend;

// One server world with any number of joined clients. Server() and Local() give the two copies of
// a player's invite component: changes are made on the server's copy, and the client's copy shows
// them after a Sync.
struct InviteSea {
  test::PlayerWorld w;
  struct Player {
    int account = 0;
    test::PlayerWorld::Client* client = nullptr;
    engine::GameObject* ship = nullptr;
    std::vector<InviteStatusShown> heard;
    ViewSubscription sub;
  };
  // A deque, because emplace_back at its end leaves references to earlier elements valid. Join
  // returns such references and the subscription captures one, so a vector that grew would leave
  // both dangling.
  std::deque<Player> players;

  InviteSea() { w.world().EnableLogCapture(true); }

  Player& Join(int account, const std::string& name) {
    test::CountedToday(w.world(), account);
    Player& p = players.emplace_back();
    p.account = account;
    // The subscription is made in the client's own world, so heard collects what this player is
    // shown and nothing meant for another client.
    p.client = &w.AddClient(
        account,
        [&p](engine::World& cw) {
          p.sub = ViewEvent<InviteStatusShown>::Subscribe(cw, [&p](const InviteStatusShown& e) { p.heard.push_back(e); });
        },
        name);
    p.ship = w.ServerShipOf(*p.client);
    // The save must be loaded on the server before a code or claim can be answered with anything
    // but not ready. The Sync that follows brings the loaded values to the client's copy.
    EXPECT_TRUE(w.StepUntil([&] { return Server(p)->loaded.Value(); }));
    w.Sync();
    return p;
  }
  PlayerInviteOnline* Server(const Player& p) { return Part<PlayerInviteOnline>(p.ship); }
  PlayerInviteOnline* Local(const Player& p) { return Part<PlayerInviteOnline>(p.client->localPlayer()); }
  // Calls the server method directly and returns its result key, so the pacing of the commands
  // does not apply and a test can make many entries without letting time pass. Claim below works
  // the same way.
  std::string Enter(const Player& p, std::string_view code) {
    engine::World::Scope s(w.world());
    return Server(p)->ServerEnterCode(code);
  }
  std::string Claim(const Player& p, int tier) {
    engine::World::Scope s(w.world());
    return Server(p)->ServerClaim(tier);
  }
  std::vector<ServerAuditLog::Entry> Audit(std::string_view kind) {
    engine::World::Scope s(w.world());
    ServerAuditLog::Filter f;
    f.kind = std::string(kind);
    return ServerAuditLog::Latest(100, &f);
  }
  // The account's file once the writer has written what it was handed (what merely waits in
  // memory for a flush is not there).
  std::string OnDisk(int account) {
    engine::World::Scope s(w.world());
    EXPECT_TRUE(AtomicFileUtility::FlushPendingWrites(20000));
    return test::ReadText(PSU::FilePath(account));
  }
};

// Copies the synchronised list into a plain vector for comparing. Each entry is the name, a bar
// and the state, as in "Brill|0" for waiting and "Brill|1" for counted; the account id is not part
// of it.
std::vector<std::string> Friends(const PlayerInviteOnline* c) {
  std::vector<std::string> out;
  for (size_t i = 0; i < c->friends.size(); ++i) out.push_back(c->friends[i]);
  return out;
}

// Runs one shared sequence of entries, then follows the accepted link through the saves, the
// reward, the journal, the audit and the clients. Later blocks depend on the state the earlier
// steps left.
TEST(PlayerInviteWorld, ACodeEntryRunsItsChecksInOrderAndLinksTheNewcomer) {
  InviteSea sea;
  engine::World& server = sea.w.world();
  {
    engine::World::Scope s(server);
    // Marlin and Brill share an address; Cora plays from another.
    ConnectionIp::Current()->TestOverride = [](int account) {
      // Account 105 alone gets a different address, which makes Brill's entry with Marlin's code a
      // same-address one and Cora's entry with Brill's code an ordinary one.
      return account == 105 ? std::string("198.51.100.7") : std::string("203.0.113.9");
    };
    // These saves must precede the joins, since whether an account is new is settled from what its
    // file already holds when it loads.
    PSU::SaveInt(103, "HasSave", 1);  // an account that played before the invites existed
    // No HasSave here, so the account still counts as new and is refused for its level, with
    // TOO_LATE and not NOT_NEW.
    PSU::SaveInt(104, "Level", 5);    // a new account that reached the required level
  }
  auto& marlin = sea.Join(101, "Marlin");
  auto& brill = sea.Join(102, "Brill");
  auto& old = sea.Join(103, "Oldsalt");
  auto& levelled = sea.Join(104, "Quick");
  auto& cora = sea.Join(105, "Cora");
  // Late joins now, although it enters a code only at the end, so that its 72 hours start with the
  // others'.
  auto& late = sea.Join(106, "Late");
  // A ship that was never bound to an account answers not ready.
  engine::GameObject* stray = sea.w.NewShip();
  sea.w.Spawn(stray);
  {
    engine::World::Scope s(server);
    // The code is well formed and its owner is online, so the missing account is what gives this
    // answer.
    EXPECT_EQ(Part<PlayerInviteOnline>(stray)->ServerEnterCode(InviteCodes::Encode(101)), "INVITE_ERR_NOT_READY");
  }
  const std::string a = InviteCodes::Encode(101), b = InviteCodes::Encode(102);
  EXPECT_EQ(sea.Server(marlin)->myCode.Value(), a);
  EXPECT_EQ(sea.Local(marlin)->myCode.Value(), a) << "synchronised to the owner";
  EXPECT_TRUE(sea.Local(brill)->CanEnterCode());
  EXPECT_EQ(sea.Local(brill)->codeDeadline.Value(), test::PlayerWorld::kStartUnix + 72 * 3600);
  EXPECT_EQ(sea.Local(old)->codeDeadline.Value(), 0) << "no entry window for an account that is not new";

  // Balances are taken before the entry because joining may already have given something; the
  // reward is checked as a difference.
  const int64_t gold = Part<PlayerWalletOnline>(brill.ship)->gold.Value();
  const int64_t pearl = Part<PlayerWalletOnline>(brill.ship)->pearl.Value();
  const int potions = Part<PlayerItemInventoryOnline>(brill.ship)->GetItemAmount("healing_potion");
  struct Step {
    InviteSea::Player* who;
    std::string code;
    std::string key;
  };
  // The order of the rows matters. Brill's three refused tries must leave it unlinked, or the
  // fourth could not succeed. ALREADY needs that success, and CIRCULAR needs Brill to be linked to
  // Marlin first. The accepted code is typed with a leading space and a hyphen after its fourth
  // character, so the entry must go through the forgiving decoder.
  const std::vector<Step> steps{
      {&old, a, "INVITE_ERR_NOT_NEW"},
      {&levelled, a, "INVITE_ERR_TOO_LATE"},
      {&brill, "ZZZZZZZ", "INVITE_ERR_BAD_CODE"},
      {&brill, InviteCodes::Encode(777777), "INVITE_ERR_BAD_CODE"},  // well formed, no such account
      {&brill, b, "INVITE_ERR_OWN_CODE"},
      {&brill, " " + a.substr(0, 4) + "-" + a.substr(4), "INVITE_OK_ENTERED"},
      {&brill, a, "INVITE_ERR_ALREADY"},
      {&marlin, b, "INVITE_ERR_CIRCULAR"},
      {&cora, b, "INVITE_OK_ENTERED"},  // a chain: Cora invited by Brill, Brill by Marlin
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(std::to_string(st.who->account) + " enters " + st.code);
    EXPECT_EQ(sea.Enter(*st.who, st.code), st.key);
  }
  {
    engine::World::Scope s(server);
    // A link is stored on both sides: the newcomer's save names the inviter and the time, and the
    // inviter's save lists the newcomer as id:state:name.
    EXPECT_EQ(PSU::LoadInt(102, "Invite_By", 0), 101);
    EXPECT_EQ(PSU::LoadString(102, "Invite_ByName", ""), "Marlin");
    EXPECT_EQ(PSU::LoadLong(102, "Invite_At", 0), test::PlayerWorld::kStartUnix);
    // The fallback is -1 so that a stored 0 can be told from a key that was never written.
    EXPECT_EQ(PSU::LoadInt(102, "Invite_Qualified", -1), 0);
    EXPECT_EQ(PSU::LoadString(101, "Invite_Friends", ""), "102:0:Brill");
    EXPECT_EQ(PSU::LoadString(102, "Invite_Friends", ""), "105:0:Cora");
    EXPECT_EQ(PSU::LoadInt(101, "Invite_By", 0), 0) << "the refused circular entry changed nothing";
  }
  EXPECT_NE(sea.OnDisk(101).find("Invite_Friends"), std::string::npos) << "the inviter's file is written at once";

  // The welcome reward, journalled under the invites.
  const InviteDatabase* db = InviteDatabase::Load(server);
  ASSERT_NE(db, nullptr);
  // Gold and pearls are compared with the loaded settings, while the three potions are a fixed
  // number: changing that item in the shipped file means changing this test.
  EXPECT_EQ(Part<PlayerWalletOnline>(brill.ship)->gold.Value(), gold + db->welcomeReward.gold);
  EXPECT_EQ(Part<PlayerWalletOnline>(brill.ship)->pearl.Value(), pearl + db->welcomeReward.pearl);
  EXPECT_EQ(Part<PlayerItemInventoryOnline>(brill.ship)->GetItemAmount("healing_potion"), potions + 3);
  {
    engine::World::Scope s(server);
    int underInvite = 0;
    for (const auto& e : ServerAuditLog::ForAccount(102, 100))
      if (e.unit && e.dataJson && e.dataJson->find(R"("src":"invite")") != std::string::npos &&
          e.dataJson->find("invite.welcome") != std::string::npos)
        ++underInvite;
    EXPECT_EQ(underInvite, 3) << "gold, pearls and the item";
  }
  // The audit: the same address is noted, another is plain information.
  const auto entered = sea.Audit("invite.entered");
  // Two entries for two accepted codes: the seven refusals above leave nothing under this kind.
  ASSERT_EQ(entered.size(), 2u);
  // Rows are told apart by account, so the test does not depend on the order in which the log
  // returns them.
  for (const auto& e : entered) {
    SCOPED_TRACE(e.accountId);
    if (e.accountId == 102) {
      EXPECT_EQ(e.message.value_or(""), "Davet kodu girdi: davet eden #101 (Marlin) — AYNI IP");
      EXPECT_EQ(e.severity, AuditSeverity::Notice);
      EXPECT_EQ(e.dataJson.value_or(""), R"({"inviter":101,"sameIp":true})");
    } else {
      EXPECT_EQ(e.accountId, 105);
      EXPECT_EQ(e.message.value_or(""), "Davet kodu girdi: davet eden #102 (Brill)");
      EXPECT_EQ(e.severity, AuditSeverity::Info);
      EXPECT_EQ(e.dataJson.value_or(""), R"({"inviter":102,"sameIp":false})");
    }
  }

  // What the clients see: the inviter a waiting friend and a notice, the newcomer the inviter.
  sea.w.Sync();
  EXPECT_EQ(sea.Local(marlin)->pendingCount.Value(), 1);
  EXPECT_EQ(sea.Local(marlin)->qualifiedCount.Value(), 0);
  EXPECT_EQ(Friends(sea.Local(marlin)), std::vector<std::string>{"Brill|0"});
  ASSERT_FALSE(marlin.heard.empty());
  EXPECT_TRUE(marlin.heard.back().good);
  EXPECT_EQ(marlin.heard.back().text, "Bir arkadaşın davet kodunu girdi! Seviye 5'e ulaşınca davetin sayılacak.");
  EXPECT_EQ(sea.Local(brill)->invitedByName.Value(), "Marlin");
  // Being linked closes the window at once: the deadline drops to 0 although the 72 hours have not
  // passed.
  EXPECT_EQ(sea.Local(brill)->codeDeadline.Value(), 0);
  EXPECT_FALSE(sea.Local(brill)->CanEnterCode());

  // The window closes with the hours: 72 hours after the first session it is too late.
  server.utc().Advance(std::chrono::hours(72));
  // Late is still new and unlinked and the code is a good one, so the elapsed hours are what
  // refuses it.
  EXPECT_EQ(sea.Enter(late, a), "INVITE_ERR_TOO_LATE");
  {
    engine::World::Scope s(server);
    EXPECT_EQ(PSU::LoadInt(106, "Invite_By", 0), 0);
  }
}

// The inviters start with their saves out of memory, so both the link and the later qualification
// have to load, change and write the file of an account that has no ship in the world.
TEST(PlayerInviteWorld, AnOfflineInviterFindsItsFriendsInItsFileAndQualificationCountsOnce) {
  InviteSea sea;
  engine::World& server = sea.w.world();
  {
    engine::World::Scope s(server);
    // Two sailors who played before and are offline now.
    for (int account : {201, 301}) {
      PSU::SaveInt(account, "HasSave", 1);
      PSU::SaveInt(account, "Level", 8);
      PSU::FlushNow(account);
      PSU::ReleaseFromMemory(account);
    }
    // Saving to an account that was just released brings its store back into memory, which is why
    // both are flushed and released a second time below.
    PSU::SaveString(201, "PlayerName", "Marlin");
    // Skate has two saved names and Marlin only PlayerName, so the two entries cover the preferred
    // name and the fallback.
    PSU::SaveString(301, "Invite_MyName", "Skate");
    PSU::SaveString(301, "PlayerName", "Old name");
    PSU::FlushNow(201);
    PSU::FlushNow(301);
    PSU::ReleaseFromMemory(201);
    PSU::ReleaseFromMemory(301);
  }
  auto& brill = sea.Join(202, "Brill");
  auto& ray = sea.Join(302, "Ray");
  EXPECT_EQ(sea.Enter(brill, InviteCodes::Encode(201)), "INVITE_OK_ENTERED");
  EXPECT_EQ(sea.Enter(ray, InviteCodes::Encode(301)), "INVITE_OK_ENTERED");
  {
    engine::World::Scope s(server);
    // The check comes before anything else reads these accounts: a load here would put the store
    // back in memory and hide whether the request had released it.
    EXPECT_FALSE(PSU::IsLoaded(201)) << "the offline inviter's store is released after the request";
    EXPECT_FALSE(PSU::IsLoaded(301));
    EXPECT_EQ(PSU::LoadString(202, "Invite_ByName", ""), "Marlin");
    EXPECT_EQ(PSU::LoadString(302, "Invite_ByName", ""), "Skate") << "the saved display name comes first";
  }
  EXPECT_NE(sea.OnDisk(201).find("202:0:Brill"), std::string::npos);

  // Ray reaches the top level by the staff's set-to-maximum while Skate is offline.
  {
    engine::World::Scope s(server);
    // The level jumps straight to the maximum without stopping at the required one, so
    // qualification must test for reaching or passing it. The audit then records the level
    // actually reached, not 5.
    Part<PlayerLevelOnline>(ray.ship)->ServerAdminSetMaxLevel();
    EXPECT_EQ(PSU::LoadInt(302, "Invite_Qualified", 0), 1);
    EXPECT_FALSE(PSU::IsLoaded(301));
    // Once only: a later step counts nothing again.
    Part<PlayerInviteOnline>(ray.ship)->ServerCheckQualification(PlayerLevelOnline::MaxLevel);
  }
  // The state in Skate's list has gone from 0 to 1, and it has to be in the file because no ship
  // holds it.
  EXPECT_NE(sea.OnDisk(301).find("302:1:Ray"), std::string::npos);
  const auto qualified = sea.Audit("invite.qualified");
  // One entry after two checks: the stored Invite_Qualified flag stopped the second one.
  ASSERT_EQ(qualified.size(), 1u);
  EXPECT_EQ(qualified[0].accountId, 302);
  EXPECT_EQ(qualified[0].message.value_or(""),
            "Davet sayıldı (seviye " + std::to_string(PlayerLevelOnline::MaxLevel) + "): davet eden #301");
  EXPECT_EQ(qualified[0].dataJson.value_or(""),
            R"({"inviter":301,"level":)" + std::to_string(PlayerLevelOnline::MaxLevel) + "}");
  sea.w.Sync();
  EXPECT_TRUE(sea.Local(ray)->myInviteQualified.Value());

  // At their next logins the inviters see them: Marlin one waiting friend, Skate one counted.
  auto& marlin = sea.Join(201, "Marlin");
  // Marlin was offline when the code was entered, so this count can come only from the list in the
  // save.
  EXPECT_EQ(sea.Local(marlin)->pendingCount.Value(), 1);
  EXPECT_EQ(Friends(sea.Local(marlin)), std::vector<std::string>{"Brill|0"});
  EXPECT_TRUE(marlin.heard.empty()) << "no notice waits for an offline inviter";
  auto& skate = sea.Join(301, "Skate");
  EXPECT_EQ(sea.Local(skate)->qualifiedCount.Value(), 1);
  EXPECT_EQ(sea.Local(skate)->pendingCount.Value(), 0);
  EXPECT_EQ(Friends(sea.Local(skate)), std::vector<std::string>{"Ray|1"});

  // Brill levels up while Marlin is online: Marlin hears it at once.
  {
    engine::World::Scope s(server);
    // The same step as Ray's, but the inviter now has a ship, so its counts and a notice must
    // reach it without a new login.
    Part<PlayerLevelOnline>(brill.ship)->ServerAdminSetMaxLevel();
  }
  sea.w.Sync();
  // Qualifying moves a friend from one count to the other, so the sum of the two stays the same.
  EXPECT_EQ(sea.Local(marlin)->qualifiedCount.Value(), 1);
  EXPECT_EQ(sea.Local(marlin)->pendingCount.Value(), 0);
  ASSERT_FALSE(marlin.heard.empty());
  EXPECT_EQ(marlin.heard.back().text, "Davet ettiğin bir arkadaşın seviye 5'e ulaştı — davetin sayıldı!");
}

// Uses its own settings so that each answer follows from known counts, then checks that the claim
// is stored before the reward is given and what remains when the settings are gone.
TEST(PlayerInviteWorld, EachTierIsClaimedOnceWithItsCountedFriendsAndTheBitIsStoredFirst) {
  InviteSea sea;
  engine::World& server = sea.w.world();
  InviteDatabase settings;
  // Two friends for a design, none for the next, then a descending pair; 31 tiers in all.
  settings.tiers.push_back({2, {100, 0, {}, 52}});
  // A reward lists gold, pearls, items and the design's id, in that order. This tier needs no
  // friends and gives 7 gold.
  settings.tiers.push_back({0, {7, 0, {}, 0}});
  settings.tiers.push_back({3, {}});
  settings.tiers.push_back({1, {}});
  while (settings.tiers.size() < 31) settings.tiers.push_back({1, {}});
  // Set puts the list in place without parsing it, so all 31 tiers are in the vector and the limit
  // of thirty has to hold when a tier is looked up.
  InviteDatabase::Set(server, settings);
  {
    engine::World::Scope s(server);
    // Counted and waiting friends alternate in the save. The client's list puts the counted ones
    // first and keeps the stored order within each group: a, c, then b, d.
    PSU::SaveString(401, "Invite_Friends", "11:1:a;12:0:b;13:1:c;14:0:d");
  }
  auto& p = sea.Join(401, "Claimer");
  EXPECT_EQ(sea.Local(p)->qualifiedCount.Value(), 2);
  EXPECT_EQ(Friends(sea.Local(p)), (std::vector<std::string>{"a|1", "c|1", "b|0", "d|0"}));

  // At the design's grant the claimed bit is already in the file.
  auto bitOnDiskAtGrant = std::make_shared<std::vector<bool>>();
  std::filesystem::path file;
  {
    engine::World::Scope s(server);
    file = PSU::FilePath(401);
  }
  // The handler runs during the grant. Flushing there writes only what was already handed to the
  // writer, so the bit is found only if the claim stored it before granting. In the opposite
  // order, a stop between the two steps would leave a reward that could be claimed again.
  GameEvent<SpecialSkinsChanged>::Subscribe(server, [bitOnDiskAtGrant, file](const SpecialSkinsChanged& e) {
    if (e.grantedSkinId != 52) return;
    EXPECT_TRUE(AtomicFileUtility::FlushPendingWrites(20000));
    bitOnDiskAtGrant->push_back(test::ReadText(file).find("Invite_Claimed") != std::string::npos);
  });
  struct Case {
    int tier;
    std::string key;
  };
  // Each tier is judged on its own count, not on the tiers before it: tier 2 stays locked while
  // tier 3 opens. Indexes -1 and 30 lie outside the range 0 to 29 and get the same answer as a
  // player who is not loaded.
  const std::vector<Case> cases{
      {2, "INVITE_ERR_LOCKED"},   // 3 needed, 2 counted
      {0, "INVITE_OK_CLAIMED"},   // exactly 2
      {0, "INVITE_ERR_CLAIMED"},  // once
      {1, "INVITE_OK_CLAIMED"},   // no friend needed
      {3, "INVITE_OK_CLAIMED"},   // a later tier with a smaller count
      {-1, "INVITE_ERR_NOT_READY"},
      {30, "INVITE_ERR_NOT_READY"},  // past the thirty that exist
      {29, "INVITE_OK_CLAIMED"},
  };
  const int64_t gold = Part<PlayerWalletOnline>(p.ship)->gold.Value();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tier);
    EXPECT_EQ(sea.Claim(p, c.tier), c.key);
  }
  // One element means the design was granted once, and its value means the bit was in the file by
  // then.
  EXPECT_EQ(*bitOnDiskAtGrant, std::vector<bool>{true});
  // 100 from tier 0 and 7 from tier 1; tiers 3 and 29 give nothing but are still marked and
  // audited as claimed.
  EXPECT_EQ(Part<PlayerWalletOnline>(p.ship)->gold.Value(), gold + 107);
  {
    engine::World::Scope s(server);
    // One bit for each tier index, so the highest is bit 29 and the mask stays a positive 32-bit
    // int. The refused tier 2 leaves its bit clear.
    EXPECT_EQ(PSU::LoadInt(401, "Invite_Claimed", 0), (1 << 0) | (1 << 1) | (1 << 3) | (1 << 29));
    // The two gold grants are journalled under the invites' claim.
    int underClaim = 0;
    for (const auto& e : ServerAuditLog::ForAccount(401, 100))
      if (e.unit && *e.unit == "gold" && e.dataJson && e.dataJson->find(R"("src":"invite")") != std::string::npos &&
          e.dataJson->find("invite.claim") != std::string::npos)
        ++underClaim;
    EXPECT_EQ(underClaim, 2);
  }
  sea.w.Sync();
  EXPECT_TRUE(sea.Local(p)->IsClaimed(0));
  EXPECT_FALSE(sea.Local(p)->IsClaimed(2));
  EXPECT_TRUE(sea.Local(p)->IsClaimed(29));
  const auto claims = sea.Audit("invite.claim");
  ASSERT_EQ(claims.size(), 4u);
  bool first = false;
  // The friends figure is the tier's own requirement. Both the text and the data are compared, so
  // a change of wording or of key order fails here.
  for (const auto& e : claims)
    first |= e.message == "Davet ödülü alındı: 2 arkadaş" && e.dataJson == R"({"tier":0,"friends":2})";
  EXPECT_TRUE(first);

  // Without tiers, or without settings, nothing can be claimed.
  InviteDatabase::Set(server, InviteDatabase{});
  // Tier 0 is already claimed, yet the answer is not ready: whether the tier exists is checked
  // before its bit.
  EXPECT_EQ(sea.Claim(p, 0), "INVITE_ERR_NOT_READY");
  test::WriteText(sea.w.dir() / "res" / InviteDatabase::kFile, "{ broken");
  // Clearing the set value makes the next use read the file again, which by now is the broken one,
  // so there are no settings at all. Tier 2 was never claimed, so its bit cannot explain the
  // answer.
  InviteDatabase::Set(server, std::nullopt);
  EXPECT_EQ(sea.Claim(p, 2), "INVITE_ERR_NOT_READY");
  EXPECT_EQ(sea.Enter(p, InviteCodes::Encode(11)), "INVITE_ERR_NOT_READY");
  // The summary then takes level 5 and 72 hours.
  {
    engine::World::Scope s(server);
    // Writes the start of the window by hand, so the deadline can be worked out without settings:
    // start plus 72 * 3600, or 259200, seconds.
    PSU::SaveLong(401, "Invite_NewAt", test::PlayerWorld::kStartUnix);
    PSU::SaveInt(401, "Level", 4);
    sea.Server(p)->ServerRefresh();
    EXPECT_EQ(sea.Server(p)->codeDeadline.Value(), test::PlayerWorld::kStartUnix + 72 * 3600);
    PSU::SaveInt(401, "Level", 5);
    sea.Server(p)->ServerRefresh();
    // Level 4 kept the window open and level 5 closes it, so the required level itself is already
    // too late.
    EXPECT_EQ(sea.Server(p)->codeDeadline.Value(), 0);
  }
}

// Goes through the client's commands this time, so the pacing applies and the answers arrive as
// notices to the owner.
TEST(PlayerInviteWorld, BothCommandsShareThePacingAndAnswerTheOwner) {
  InviteSea sea;
  {
    engine::World::Scope s(sea.w.world());
    PSU::SaveInt(501, "HasSave", 1);
    // One counted friend is enough for the first shipped tier. A stored list does not make Guest
    // an old account, so it may still enter a code.
    PSU::SaveString(502, "Invite_Friends", "9:1:x");
  }
  auto& inviter = sea.Join(501, "Host");
  auto& p = sea.Join(502, "Guest");
  {
    engine::World::Scope s(*p.client->world);
    sea.Local(p)->CmdEnterCode(sea.Local(inviter)->myCode.Value());
    sea.Local(p)->CmdClaim(0);  // within 1.0 s of the entry: dropped without an answer
  }
  // The wait stays below the 1.0 s pause. One notice after it shows that the claim sent right
  // behind the entry was dropped, not held back for later.
  sea.w.StepSeconds(0.9, 0.05);
  ASSERT_EQ(p.heard.size(), 1u);
  EXPECT_TRUE(p.heard[0].good);
  EXPECT_TRUE(p.heard[0].text.starts_with("Davet kodu kabul edildi! Hoş geldin hediyen: ")) << p.heard[0].text;
  // Brings the time since the entry to about 1.1 s, past the pause, so the next claim is taken.
  sea.w.StepSeconds(0.2, 0.05);
  {
    engine::World::Scope s(*p.client->world);
    sea.Local(p)->CmdClaim(0);
    sea.Local(p)->CmdClaim(1);  // within 0.5 s of a claim
  }
  // At 0.4 s the second claim would have been answered if it had been accepted, so two notices in
  // all show it was dropped. Another 0.2 s then passes the 0.5 s pause that follows a claim.
  sea.w.StepSeconds(0.4, 0.05);
  ASSERT_EQ(p.heard.size(), 2u);
  EXPECT_TRUE(p.heard[1].good);
  EXPECT_TRUE(p.heard[1].text.starts_with("Ödül alındı: ")) << p.heard[1].text;
  sea.w.StepSeconds(0.2, 0.05);
  {
    engine::World::Scope s(*p.client->world);
    sea.Local(p)->CmdClaim(0);
  }
  sea.w.StepSeconds(0.3, 0.05);
  // A claim refused by the rules is answered, unlike one dropped by the pacing, and its notice is
  // marked as not good.
  ASSERT_EQ(p.heard.size(), 3u);
  EXPECT_FALSE(p.heard[2].good);
  EXPECT_EQ(p.heard[2].text, "Bu ödülü zaten aldın.");
}

TEST(PlayerInviteRules, TheFriendListIsStoredAsIdStateAndCleanedName) {
  // An empty name is written as "?", so writing and reading back returns "?" and not the empty
  // name.
  const std::vector<Friend> two{{812, true, "Marlin"}, {907, false, ""}};
  EXPECT_EQ(PlayerInviteOnline::FormatFriends(two), "812:1:Marlin;907:0:?");
  EXPECT_EQ(PlayerInviteOnline::ParseFriends("812:1:Marlin;907:0:?"), (std::vector<Friend>{{812, true, "Marlin"}, {907, false, "?"}}));
  struct Case {
    std::string text;
    std::vector<Friend> want;
  };
  // A record needs a whole positive id and a state, so "5", "0:1:a" and "7x:1:d" are skipped
  // without spoiling their neighbours. A state other than 1 reads as waiting, a missing name as
  // empty, and whatever follows the second colon belongs to the name.
  const std::vector<Case> cases{
      {"", {}},
      {";;5:1:a;;", {{5, true, "a"}}},
      {"5", {}},
      {"0:1:a;-3:1:b;x:1:c;7x:1:d", {}},
      {"6:2:e;7:1", {{6, false, "e"}, {7, true, ""}}},
      {"8:1:a:b", {{8, true, "a:b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayerInviteOnline::ParseFriends(c.text), c.want) << c.text;

  struct Name {
    std::string raw, clean;
  };
  const std::string forty(40, 'k');
  // Semicolons and colons part the stored list and the bar parts the synchronised entry, so a name
  // may hold none of them; they and line breaks become spaces, and the ends are trimmed. The limit
  // is 40 bytes: after 39 letters a four-byte character would end at byte 43, so it is dropped
  // whole instead of being cut into invalid UTF-8.
  const std::vector<Name> names{
      {"", "?"},          {"   ", "?"},          {"a;b:c|d", "a b c d"}, {"line\nbreak\r", "line break"},
      {" ;Marlin; ", "Marlin"}, {forty + "xyz", forty}, {std::string(39, 'k') + "\xF0\x9F\x90\x9F", std::string(39, 'k')},
      {";;", "?"},
  };
  for (const Name& n : names) EXPECT_EQ(PlayerInviteOnline::CleanName(n.raw), n.clean) << n.raw;
}

TEST(PlayerInviteRules, ResultKeysReadAsTheirTurkishTexts) {
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"INVITE_ERR_NOT_READY", "Bilgilerin yükleniyor, birazdan tekrar dene."},
      {"INVITE_ERR_ALREADY", "Zaten bir davet kodu kullandın."},
      {"INVITE_ERR_NOT_NEW", "Davet kodu sadece yeni açılan hesaplarda girilebilir."},
      {"INVITE_ERR_TOO_LATE", "Davet kodu girme süren doldu (sadece hesabın yeniyken ve seviye 5'ten önce)."},
      {"INVITE_ERR_BAD_CODE", "Geçersiz davet kodu."},
      {"INVITE_ERR_OWN_CODE", "Kendi davet kodunu giremezsin."},
      {"INVITE_ERR_CIRCULAR", "Bu oyuncuyu sen davet ettin — onun kodunu giremezsin."},
      {"INVITE_ERR_CLAIMED", "Bu ödülü zaten aldın."},
      {"INVITE_ERR_LOCKED", "Bu ödül için yeterli sayılan arkadaşın yok."},
      {"INVITE_OK_ENTERED", "Davet kodu kabul edildi! Hoş geldin hediyen:"},  // no settings: no reward text
      {"SOMETHING_ELSE", "SOMETHING_ELSE"},
  };
  test::TempDir dir;  // a data folder without settings
  engine::WorldOptions o;
  o.dataPath = dir.path();
  engine::World world(o);
  engine::World::Scope scope(world);
  // The tier is -1 because none of these keys speaks of one. An unknown key comes back unchanged.
  for (const Case& c : cases) EXPECT_EQ(PlayerInviteOnline::Message(c.key, -1), c.text) << c.key;
  InviteDatabase db;
  db.welcomeReward = {12500, 3, {{"repair_kit", 3}, {" ", 4}, {"x", 0}}, 0};
  db.tiers.push_back({1, {0, 0, {}, 51}});
  InviteDatabase::Set(world, db);
  // Pearls come before gold, thousands are grouped with a dot, and the items with a blank id or an
  // amount of 0 are left out, so one of the three remains.
  EXPECT_EQ(PlayerInviteOnline::Message("INVITE_OK_ENTERED", -1),
            "Davet kodu kabul edildi! Hoş geldin hediyen: 3 İnci + 12.500 Altın + 3x repair_kit");
  // Gold and pearls of 0 are not mentioned, which leaves the design alone.
  EXPECT_EQ(PlayerInviteOnline::Message("INVITE_OK_CLAIMED", 0), "Ödül alındı: Özel Tasarım: #51");
  // There is no tier 5, so no reward can be named and the text ends at the colon without a
  // trailing space.
  EXPECT_EQ(PlayerInviteOnline::Message("INVITE_OK_CLAIMED", 5), "Ödül alındı:");
}

}  // namespace
}  // namespace tdw
