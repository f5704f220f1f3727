// End-to-end cases against the real dedicated server and the website stand-in, over UDP on
// loopback: towers' fire, staff rights and bans, a stop within its bound, the website's top lists,
// invite codes, event quests, a new captain's first day, groups and spying.
#include "e2e/E2eSteps.h"

// ---- the guild islands' towers: with an owners file naming the guild "AB" owner of island 3,
// a guildless player at level 5 on map 5/1 learns the owner from its world-map request, sees
// the island's towers with the guild's prefix, and within 10 units of one loses hit points ----
TEST_F(PlayerEndToEnd, AGuildlessPlayerSeesAnOwnedIslandsTowersAndTakesTheirFire) {
  constexpr int kIslandMap = 5, kIslandLayer = 1, kIsland = 3;
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("kuleci");
  ASSERT_TRUE(player);
  // The island's first default tower stands at its first anchor; the ship waits on the
  // nearest water.
  auto islands = nlohmann::json::parse(
      engine::ReadFileText(engine::SourceDataDir() / "world" / "guild_islands.json").value_or(""), nullptr, false);
  ASSERT_TRUE(islands.is_object());
  engine::Vec2 anchor{};
  bool found = false;
  for (const auto& i : islands["islands"])
    if (i.value("map", 0) == kIslandMap && i.value("layer", 0) == kIslandLayer) {
      const engine::Vec2 corner = protocol.MapCorner(kIslandMap, kIslandLayer);
      anchor = {corner.x + i["slots"][0][0].get<float>(), corner.y + i["slots"][0][1].get<float>()};
      found = true;
    }
  ASSERT_TRUE(found) << "no guild island on map 5/1";
  const engine::Vec2 home = WaterNear(protocol, anchor, kIslandMap, kIslandLayer);
  ASSERT_LT(engine::Vec2::Distance(home, anchor), 8.0f);
  {
    std::filesystem::create_directories(std::filesystem::path(serverData) / "islands");
    test::WriteText(std::filesystem::path(serverData) / "islands" / "island_owners.dat",
                    IslandRules::WriteOwnerLine({.islandId = kIsland, .ownerGuildId = 900, .towerTier = 0, .tag = "AB",
                                                 .captureTime = 1700000000}) + "\n");
    bot::AccountFiles files(serverData, "e2e-accounts");
    PlayerSaveUtility::SaveInt(player->id, "Level", 5);
    files.AtSea(player->id, kIslandMap, kIslandLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Sailor sailor(protocol, "kuleci", player->token);
  Crew until{rig, {&sailor}};
  ASSERT_TRUE(sailor.client.Start("127.0.0.1", rig.port(), now(), 60000)) << "connect: no connection" << report();
  ASSERT_TRUE(until(60, [&] { return sailor.client.loggedIn() && sailor.sea.OwnShip() && sailor.sea.OwnShip()->hp > 0; }))
      << "log in: no ship" << report();

  // --- step: the world map's owners ---
  const auto guild = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerGuildOnline"));
  double nextAsk = 0;
  ASSERT_TRUE(until(20, [&] { return sailor.sea.worldMapOwners().has_value(); }, [&] {
    if (now() < nextAsk) return;
    nextAsk = now() + 3;
    sailor.client.Command(guild, net::RemoteCallId("PlayerGuildOnline", "CmdRequestWorldMapOwners"));
  })) << "no world-map answer" << report();
  EXPECT_EQ(sailor.sea.worldMapOwners()->islandIds, (std::vector<int32_t>{kIsland}));
  EXPECT_EQ(sailor.sea.worldMapOwners()->tags, (std::vector<std::string>{"AB"}));

  // --- step: the island's towers carry the owner's prefix ---
  auto nearestTower = [&]() -> const bot::SeaView::Object* {
    const bot::SeaView::Object* best = nullptr;
    for (const auto& [id, o] : sailor.sea.objects())
      if (o.visible() && o.info && o.info->kind == ObjectKind::Tower &&
          (!best || engine::Vec2::Distance(o.position, home) < engine::Vec2::Distance(best->position, home)))
        best = &o;
    return best;
  };
  ASSERT_TRUE(until(20, [&] { return nearestTower() && !nearestTower()->name.empty(); })) << "no tower in sight" << report();
  const bot::SeaView::Object* tower = nearestTower();
  EXPECT_TRUE(tower->name.starts_with("<color=yellow>[AB]</color> ")) << tower->name;
  EXPECT_LT(engine::Vec2::Distance(tower->position, sailor.sea.OwnShip()->position), 10.0f);

  // --- step: its shots take hit points off the guildless ship ---
  const int hp = sailor.sea.OwnShip()->hp;
  EXPECT_TRUE(until(20, [&] { return sailor.sea.OwnShip() && sailor.sea.OwnShip()->hp < hp; }))
      << "the tower's shots did not land: hp " << hp << report();

  Finish({&sailor.client});
}

namespace {
// What a staff member's or a refused player's client hears of the staff component: the ban
// notice and the staff list.
struct StaffView : bot::SeaView {
  using bot::SeaView::SeaView;
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kBan = net::RemoteCallId("AdminSystem", "TargetBanNotice");
    static constexpr uint32_t kList = net::RemoteCallId("AdminSystem", "TargetAdminStaffList");
    if (h.functionId == kBan) {
      int64_t until = 0;
      std::string reason, by;
      if (net::Read(args, until) && net::Read(args, reason) && net::Read(args, by))
        banNotices.push_back(std::to_string(until) + "|" + reason + "|" + by);
      return;
    }
    if (h.functionId == kList) {
      std::vector<int32_t> ids, roles;
      std::vector<std::string> names;
      if (net::Read(args, ids) && net::Read(args, names) && net::Read(args, roles) && ids.size() == roles.size())
        for (size_t i = 0; i < ids.size(); ++i) staff.emplace_back(ids[i], roles[i]);
      listed = true;
      return;
    }
    bot::SeaView::OnRpc(h, args, now);
  }
  std::vector<std::string> banNotices;
  std::vector<std::pair<int32_t, int32_t>> staff;
  bool listed = false;
};
}  // namespace

// An account in the operator's default admins logs in as Admin (its staff list answer says so);
// a banned account gets the ban notice, is dropped, and its login never ran ("player.login").
TEST_F(PlayerEndToEnd, ADefaultAdminLogsInAsAdminAndABannedAccountIsTurnedAway) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto admin = Register("amiral");
  ASSERT_TRUE(admin);
  const auto banned = Register("yasakli");
  ASSERT_TRUE(banned);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {admin->id, banned->id}, [&] {
    PlayerSaveUtility::SaveLong(banned->id, "StaffBanUntil", -1);
    PlayerSaveUtility::SaveString(banned->id, "StaffBanReason", "hile");
    PlayerSaveUtility::SaveString(banned->id, "StaffBannedBy", "Amiral");
  })) << "account files: not written";
  test::WriteText(std::filesystem::path(serverData) / "default_admin_ids.txt", " " + std::to_string(admin->id) + " \n");

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  bot::BotClient a(protocol, "amiral", admin->token), b(protocol, "yasakli", banned->token);
  StaffView viewA(protocol, a), viewB(protocol, b);
  bot::BotCounters counters;
  ServerClock clock;
  clock.next = &viewA;
  const auto step = [&] { a.Step(now(), counters, &clock); b.Step(now(), counters, &viewB); };
  auto until = [&](double seconds, const std::function<bool()>& done, const std::function<void()>& act = {}) {
    return rig.Until(seconds, step, done, act);
  };

  // --- step: the default admin logs in as Admin ---
  ASSERT_TRUE(a.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(60, [&] { return a.loggedIn() && viewA.OwnShip(); })) << "admin: log in" << report();
  const auto staff = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("AdminSystem"));
  double nextAsk = 0;
  ASSERT_TRUE(until(20, [&] { return viewA.listed; }, [&] {
    if (now() < nextAsk) return;
    nextAsk = now() + 3;
    a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminListStaff"));
  })) << "no staff list answer (refused: not staff)" << report();
  EXPECT_EQ(viewA.staff, (std::vector<std::pair<int32_t, int32_t>>{{admin->id, 2}})) << "listed as Admin";

  // --- step: the banned account gets the notice and is dropped; its login never ran ---
  ASSERT_TRUE(b.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(30, [&] { return !viewB.banNotices.empty(); })) << "no ban notice" << report();
  EXPECT_EQ(viewB.banNotices[0], "-1|hile|Amiral");
  const double noticed = now();
  ASSERT_TRUE(until(15, [&] { return b.state() == bot::BotClient::State::Dropped; })) << "not dropped" << report();
  EXPECT_GE(now() - noticed, 1.0) << "the notice had time to arrive before the drop";
  EXPECT_FALSE(b.loggedIn());
  // The audit is written in batches: the admin's login line stands for the batch.
  ASSERT_TRUE(until(15, [&] { return AuditLinesFor(serverData, "player.login", admin->id) == 1; }))
      << "no \"player.login\" for the admin" << report();
  ServerSeconds(rig, a, clock, step, 2);
  EXPECT_EQ(AuditLinesFor(serverData, "player.login", banned->id), 0u) << "the banned login never ran";

  EXPECT_EQ(counters.malformed, 0u);
  Finish({&a, &b});
}

// The admin panel's ban field holds "60dk": no number of minutes, so the panel sends nothing
// (read as the default 0 it would have been a ban without end), and the sailor still logs in.
TEST_F(PlayerEndToEnd, ABanFieldThatHoldsNoNumberSendsNothingAndTheSailorStillLogsIn) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto admin = Register("kaptanpasa");
  ASSERT_TRUE(admin);
  const auto sailor = Register("tayfa");
  ASSERT_TRUE(sailor);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {admin->id, sailor->id})) << "account files: not written";
  test::WriteText(std::filesystem::path(serverData) / "default_admin_ids.txt", std::to_string(admin->id) + "\n");

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  bot::BotClient a(protocol, "kaptanpasa", admin->token), b(protocol, "tayfa", sailor->token);
  StaffView viewA(protocol, a), viewB(protocol, b);
  bot::BotCounters counters;
  auto until = [&](double seconds, const std::function<bool()>& done, const std::function<void()>& act = {}) {
    return rig.Until(seconds, [&] { a.Step(now(), counters, &viewA); b.Step(now(), counters, &viewB); }, done, act);
  };
  ASSERT_TRUE(a.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(60, [&] { return a.loggedIn() && viewA.OwnShip(); })) << "admin: log in" << report();

  // --- step: the admin types "60dk" into the ban field and presses ban: the panel's reading
  // gives no minutes, so no ban command goes out ---
  const auto staff = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("AdminSystem"));
  const std::optional<int32_t> minutes = AdminPanelUI::ParseInt32Field("60dk", 0);
  EXPECT_FALSE(minutes) << "read as " << minutes.value_or(0) << " minutes";
  if (minutes) a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminBan"), sailor->id, *minutes, std::string("e2e"));

  // --- step: the account still logs in, and no ban was audited ---
  ASSERT_TRUE(b.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(60, [&] { return b.loggedIn() && viewB.OwnShip(); })) << "sailor: log in" << report();
  EXPECT_TRUE(viewB.banNotices.empty());
  ASSERT_TRUE(until(15, [&] { return AuditLinesFor(serverData, "player.login", sailor->id) == 1; }))
      << "no \"player.login\" for the sailor" << report();
  EXPECT_EQ(AuditLinesFor(serverData, "staff.ban", sailor->id), 0u);

  // --- step: the admin's staff restart of 5 s ends the server with the restart status (75),
  // on which whatever runs it starts it again ---
  a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminRestartServer"), int32_t{5});
  ASSERT_TRUE(rig.Until(60, [&] { a.Step(now(), counters, &viewA); b.Step(now(), counters, &viewB); },
                        [&] { return !server.Pump(); }))
      << "the server did not end itself" << report();
  const int ended = server.exitDescription();
  EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 75) << "wait status " << ended << report();

  EXPECT_EQ(counters.malformed, 0u);
  a.Stop();
  b.Stop();
  EXPECT_EQ(rig.StopWebsite(), 0) << "website: not a clean stop";
}

// ---- the stop: twenty times over, a busy server (two players at sea, one of them fighting a
// computer ship, the other just charged for a purchase) stops on SIGTERM within its ten-second
// bound, and every purchase is on disk afterwards ----
TEST_F(PlayerEndToEnd, StopsWithinItsBoundTwentyTimesWhileBusyAndKeepsEveryPurchase) {
  engine::World shipped;
  engine::World::Scope scope(shipped);
  auto* catalogue = MarketDatabase::EnsureSceneObject(shipped);
  ASSERT_NE(catalogue, nullptr);
  const auto offer = std::find_if(catalogue->items.begin(), catalogue->items.end(),
                                  [](const MarketItemDefinition& d) { return d.itemId == "cannon_iron"; });
  ASSERT_NE(offer, catalogue->items.end());
  const int32_t marketIndex = MarketListing::MarketOf(*offer);
  const int64_t price = MarketPanelUI::TotalFor(*offer, 1, false, false);

  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto buyerAccount = Register("durdurmaalici");
  ASSERT_TRUE(buyerAccount);
  const auto fighterAccount = Register("durdurmasavasci");
  ASSERT_TRUE(fighterAccount);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {buyerAccount->id, fighterAccount->id}, [&] {
    PlayerSaveUtility::SaveLong(buyerAccount->id, "Wallet_Gold", 10000000);
  })) << "account files: not written";
  const auto market = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerMarketBuyerOnline"));
  constexpr uint32_t kBuy = net::RemoteCallId("PlayerMarketBuyerOnline", "CmdBuyMarketItemFrom");
  constexpr uint32_t kStartAttack = net::RemoteCallId("PlayerCombatOnline", "CmdStartAutoAttack");
  const auto combat = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerCombatOnline"));

  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    ASSERT_TRUE(startServer()) << "server start: not listening" << report();
    Sailor buyer(protocol, "durdurmaalici", buyerAccount->token);
    Sailor fighter(protocol, "durdurmasavasci", fighterAccount->token);
    Crew until{rig, {&buyer, &fighter}};
    ASSERT_TRUE(Board(rig, buyer, until)) << report();
    ASSERT_TRUE(Board(rig, fighter, until)) << report();
    if (round == 0) {
      ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
    }
    // The fight: the second player opens fire on the nearest computer ship once one is in sight.
    until(5, [&] { return fighter.sea.Nearest(ObjectKind::ComputerShip) != 0; });
    if (const uint32_t target = fighter.sea.Nearest(ObjectKind::ComputerShip))
      fighter.client.Command(combat, kStartAttack, target);
    // The purchase, answered; the stop comes at once after it.
    const int64_t gold = *buyer.sea.gold();
    double nextBuy = 0;
    ASSERT_TRUE(until(20, [&] { return buyer.sea.gold() != gold; }, [&] {
      if (now() < nextBuy) return;
      nextBuy = now() + 2;
      buyer.client.Command(market, kBuy, offer->itemId, int32_t{1}, marketIndex);
    })) << "buy: no answer" << report();
    ASSERT_EQ(*buyer.sea.gold(), gold - price);
    ASSERT_TRUE(rig.StopServer()) << "stop " << round << " of 20";
    buyer.client.Stop();
    fighter.client.Stop();
    bot::AccountFiles files(serverData, "e2e-check");
    EXPECT_EQ(PlayerSaveUtility::LoadLong(buyerAccount->id, "Wallet_Gold", -1), gold - price) << "the charge is on disk";
  }
  EXPECT_EQ(rig.StopWebsite(), 0) << "website: not a clean stop";
}

// ---- rankings: the server pushes its top lists to the website with the key both hold, and a
// sailor's request for the battle-point list is answered with its own row ----
TEST_F(PlayerEndToEnd, TheWebsiteReceivesTheTopListsAndASailorReadsItsOwnRankingRow) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto sailor = Register("siralama");
  ASSERT_TRUE(sailor);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, rig.serverData(), "e2e-accounts", {sailor->id})) << "account files: not written";
  // The sailor's standing from an earlier session, and the same key in both data folders.
  const std::filesystem::path ranking = std::filesystem::path(rig.serverData()) / "ranking";
  std::filesystem::create_directories(ranking);
  test::WriteText(ranking / "accounts.dat", std::to_string(sailor->id) + "\n");
  test::WriteText(ranking / ("score_" + std::to_string(sailor->id) + ".dat"), "Name\tsiralama\nXp\t4200\nBattle\t77\n");
  test::WriteText(std::filesystem::path(rig.serverData()) / "game_api_key.txt", "e2e-push-key\n");
  test::WriteText(std::filesystem::path(rig.websiteData()) / "game_api_key.txt", "e2e-push-key");
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  // The first push goes out on the server's first frame.
  const std::filesystem::path pushed = std::filesystem::path(rig.websiteData()) / "leaderboard_update.json";
  Sailor s(protocol, "siralama", sailor->token);
  Crew until{rig, {&s}};
  ASSERT_TRUE(until(30, [&] { return std::filesystem::exists(pushed); })) << "the website got no push" << report();
  const auto doc = nlohmann::json::parse(test::ReadText(pushed), nullptr, false);
  ASSERT_TRUE(doc.is_object()) << test::ReadText(pushed);
  ASSERT_TRUE(doc["battle"].is_array() && doc["battle"].size() == 1u) << doc.dump();
  EXPECT_EQ(doc["battle"][0]["accountId"], sailor->id);
  EXPECT_EQ(doc["battle"][0]["playerName"], "siralama");
  EXPECT_EQ(doc["battle"][0]["score"], 77);
  EXPECT_EQ(doc["xp"][0]["score"], 4200);
  EXPECT_TRUE(doc["fleets"].is_array() && doc["fleets"].empty());
  EXPECT_EQ(rig.server().Tail().find("e2e-push-key"), std::string::npos) << "the key is never logged";

  ASSERT_TRUE(Board(rig, s, until));
  const auto request = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerRankingRequestOnline"));
  constexpr uint32_t kRequest = net::RemoteCallId("PlayerRankingRequestOnline", "CmdRequestRanking");
  s.client.Command(request, kRequest, int32_t{2});  // battle points
  ASSERT_TRUE(until(10, [&] { return !s.sea.rankingAnswers().empty() && s.sea.rankingAnswers().back().hasMyRow; }))
      << "no ranking answer" << report();
  const auto& answer = s.sea.rankingAnswers().back();
  ASSERT_EQ(answer.rows.size(), 1u);
  EXPECT_EQ(answer.rows[0].accountId, sailor->id);
  EXPECT_EQ(answer.myRank, 1);
  EXPECT_EQ(answer.myName, "siralama");
  EXPECT_EQ(answer.myScore, 77);
  EXPECT_EQ(s.sea.unreadable() + s.counters.malformed, 0u);

  Finish({&s.client});
}

// ---- referral invites: a new account enters a friend's invite code and the friend sees it
// waiting ----
namespace {

// The owner's invite state as its sailor sees it: the synchronised code and counts, the
// results of its requests and the calendar's day notices.
struct InviteMirror : ShipMirror {
  InviteMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : ShipMirror(sea, client),
        invite(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerInviteOnline"))) {}
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    constexpr uint32_t kResult = net::RemoteCallId("PlayerInviteOnline", "TargetResult");
    constexpr uint32_t kDay = net::RemoteCallId("PlayerLoginBonusOnline", "TargetDayReward");
    if (h.functionId == kResult) {
      std::string key;
      int32_t tier = 0;
      if (net::Read(args, key) && net::Read(args, tier)) results.push_back(key);
      else ++unreadable;
      return true;
    }
    if (h.functionId == kDay) {
      ++dayRewards;
      return true;
    }
    return false;
  }

  uint8_t invite;
  std::string myCode;
  int32_t qualifiedCount = 0, pendingCount = 0;
  std::vector<std::string> results;
  int dayRewards = 0;
  int unreadable = 0;

 private:
  // The first three synchronised fields: the code, the counted and the waiting friends.
  void Apply(std::span<const uint8_t> payload, bool full) override {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != invite) return;
      net::NetworkReader r(blob);
      const uint64_t mask = bot::ReadMask(r, blob, full);
      bool ok = r.ok();
      // A field a spawn leaves out is at its class's starting value.
      auto field = [&](uint64_t bit, auto& into, auto starting) {
        if (ok && (mask & bit)) ok = net::Read(r, into);
        else if (full) into = starting();
      };
      field(1, myCode, [] { return bot::StartingValue<&PlayerInviteOnline::myCode>(); });
      field(2, qualifiedCount, [] { return bot::StartingValue<&PlayerInviteOnline::qualifiedCount>(); });
      field(4, pendingCount, [] { return bot::StartingValue<&PlayerInviteOnline::pendingCount>(); });
      if (!ok) ++unreadable;
    });
  }
};

}  // namespace

TEST_F(PlayerEndToEnd, ANewAccountEntersAFriendsInviteCodeAndTheFriendSeesItWaiting) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto friendAccount = Register("davetci");
  ASSERT_TRUE(friendAccount);
  const auto newcomer = Register("yenidenizci");
  ASSERT_TRUE(newcomer);
  {
    // Only the inviter has played before; the newcomer's first session finds it new.
    bot::AccountFiles files(serverData, "e2e-invite");
    files.AtSea(friendAccount->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  auto welcome = nlohmann::json::parse(
      engine::ReadFileText(engine::SourceDataDir() / "Invite/InviteDatabase.json").value_or(""), nullptr, false);
  const int64_t welcomeGold = welcome["welcomeReward"].value("gold", int64_t{0});
  ASSERT_GT(welcomeGold, 0);

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Watched<InviteMirror> inviter(protocol, "davetci", friendAccount->token), guest(protocol, "yenidenizci", newcomer->token);
  Crew until{rig, {&inviter, &guest}};
  ASSERT_TRUE(Board(rig, inviter, until)) << "the inviter boards" << report();
  ASSERT_TRUE(Board(rig, guest, until)) << "the newcomer boards" << report();
  ASSERT_TRUE(until(20, [&] { return !inviter.mirror.myCode.empty() && !guest.mirror.myCode.empty(); }))
      << "no invite codes synchronised" << report();
  EXPECT_EQ(inviter.mirror.myCode.size(), 7u);
  EXPECT_EQ(inviter.mirror.pendingCount, 0);
  // The newcomer's first day pays its calendar first; gold counted from here on is the invite's.
  ASSERT_TRUE(until(20, [&] { return guest.mirror.dayRewards == 1; })) << "no day reward for the newcomer" << report();
  until.ServerSeconds(1.5);
  const int64_t goldBefore = *guest.sea.gold();

  // --- step: the newcomer enters the friend's code, gets the welcome gift; the friend sees it waiting ---
  const auto inviteIndex = guest.mirror.invite;
  constexpr uint32_t kEnter = net::RemoteCallId("PlayerInviteOnline", "CmdEnterCode");
  guest.client.Command(inviteIndex, kEnter, inviter.mirror.myCode);
  ASSERT_TRUE(until(10, [&] { return !guest.mirror.results.empty(); })) << "no answer to the code" << report();
  EXPECT_EQ(guest.mirror.results, std::vector<std::string>{"INVITE_OK_ENTERED"});
  ASSERT_TRUE(until(10, [&] { return guest.sea.gold() == goldBefore + welcomeGold; }))
      << "gold " << guest.sea.gold().value_or(-1) << ", expected " << goldBefore + welcomeGold << report();
  ASSERT_TRUE(until(10, [&] { return inviter.mirror.pendingCount == 1; }))
      << "the inviter's waiting friends: " << inviter.mirror.pendingCount << report();
  EXPECT_EQ(inviter.mirror.qualifiedCount, 0);
  EXPECT_EQ(inviter.mirror.results, std::vector<std::string>{"INVITE_NEW_FRIEND"});
  std::string audit;
  EXPECT_TRUE(until(15, [&] { return !(audit = AuditLine(serverData, "invite.entered")).empty(); }))
      << "no \"invite.entered\" audit event" << report();
  EXPECT_NE(audit.find("\"acc\":" + std::to_string(newcomer->id) + ","), std::string::npos) << audit;
  EXPECT_EQ(inviter.mirror.unreadable + guest.mirror.unreadable + inviter.counters.malformed + guest.counters.malformed, 0u);

  Finish({&inviter.client, &guest.client});
}

// ---- world events: the server started with "-freedom on" reports the switch, picks the day's
// event quests, and the boarded sailor's view of the event-quest manager holds the pick, as
// the state file does, before and after a restart ----
namespace {

// The sailor's copy of the event-quest manager, read off its spawn and state messages.
struct EventQuestMirror : SceneObjectMirror {
  using Head = bot::Fields<&EventQuestManager::todaysEventQuestId, &EventQuestManager::eventQuestsUseOwnSlots,
                           &EventQuestManager::maxActiveEventQuests, &EventQuestManager::todaysEventQuestIds,
                           &EventQuestManager::eventDayKey>;
  EventQuestMirror(const bot::GameProtocol&, bot::SeaView& sea, bot::BotClient&)
      : SceneObjectMirror(sea, EventQuestManager::kObjectName) {}
  void Apply(std::span<const uint8_t> payload, bool full) override {
    bot::ForEachEntry(payload, [&](uint8_t, std::span<const uint8_t> blob) {
      Head::Values v;
      if (!Head::Read(blob, full, v)) {
        ++unreadable;
        return;
      }
      if (std::get<3>(v)) ids = *std::get<3>(v);
      if (std::get<4>(v)) dayKey = *std::get<4>(v);
    });
  }
  std::string ids, dayKey;
  int unreadable = 0;
};

}  // namespace

TEST_F(PlayerEndToEnd, TheDaysEventQuestsReachTheSailorAndSurviveARestart) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("etkinlik");
  ASSERT_TRUE(player);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {player->id})) << "account files: not written";
  const std::vector<std::string> switches{"-freedom", "on"};
  ASSERT_TRUE(startServer(switches)) << "server start: not listening" << report();

  // --- step: the switchboard's report names the switch ---
  const auto logged = [&](const std::string& text) { return test::ReadText(rig.serverLog()).find(text) != std::string::npos; };
  EXPECT_TRUE(rig.Until(10, [] {}, [&] { return logged("[Events] command line: freedom ON; "); }))
      << "no switchboard report with freedom on" << report();

  // --- step: the boarded sailor sees the day's pick ---
  const auto board = [&](Watched<EventQuestMirror>& sailor) {
    Crew until{rig, {&sailor}};
    EXPECT_TRUE(sailor.client.Start("127.0.0.1", rig.port(), now(), 60000)) << "connect" << report();
    EXPECT_TRUE(until(60, [&] { return sailor.client.loggedIn() && sailor.sea.OwnShip() && !sailor.mirror.ids.empty(); }))
        << "log in and the event-quest manager" << report();
  };
  Watched<EventQuestMirror> sailor(protocol, "etkinlik", player->token);
  board(sailor);
  const auto ids = util::Split(sailor.mirror.ids, ';');
  ASSERT_EQ(ids.size(), 2u) << sailor.mirror.ids;
  for (const auto& id : ids) EXPECT_TRUE(id.starts_with("event_") || id.starts_with("freedom_")) << id;
  const std::string state = test::ReadText(std::filesystem::path(serverData) / "eventquest" / "state.dat");
  EXPECT_NE(state.find("Day=" + sailor.mirror.dayKey + "\n"), std::string::npos) << state;
  EXPECT_NE(state.find("QuestId=" + sailor.mirror.ids + "\n"), std::string::npos) << state;
  EXPECT_EQ(sailor.mirror.dayKey.size(), 10u) << "yyyy-MM-dd: " << sailor.mirror.dayKey;

  // --- step: SIGTERM and a new start: the same ids ---
  sailor.client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  ASSERT_TRUE(startServer(switches)) << "restart: not listening" << report();
  Watched<EventQuestMirror> again(protocol, "etkinlik", player->token);
  board(again);
  EXPECT_EQ(again.mirror.ids, sailor.mirror.ids) << "the pick survives the restart";
  EXPECT_EQ(again.mirror.dayKey, sailor.mirror.dayKey);
  EXPECT_EQ(sailor.mirror.unreadable + again.mirror.unreadable + again.sea.unreadable() + again.counters.malformed, 0);
  Finish({&again.client});
}

// ---- a brand-new captain: nothing given by the test (no gold, no cannon, no place at sea).
// The game's own data arm it: the day's first login pays the calendar's first day, whose
// bronze cannons the captain mounts from the depot; it takes the first voyage, finds the
// starting map's weakest computer ship (which leaves a ship alone until it is fired on),
// sinks it and is paid, and is not sunk more than once on the way ----
TEST_F(PlayerEndToEnd, ABrandNewCaptainArmsFromTheFirstDayTakesTheVoyageAndSinksTheWeakestComputerShip) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto player = Register("yenikaptan");
  ASSERT_TRUE(player);
  auto calendarJson = nlohmann::json::parse(
      engine::ReadFileText(engine::SourceDataDir() / LoginBonusDefinition::kFile).value_or(""), nullptr, false);
  int32_t day1Cannons = 0;
  for (const auto& r : calendarJson["days"][0]["rewards"])
    if (r.value("rewardType", "") == "Cannon" && r.value("rewardId", "") == "cannon_bronze") day1Cannons += r.value("amount", 0);
  ASSERT_GT(day1Cannons, 0) << "the calendar's first day arms a new captain";

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Watched<QuestMirror> sailor(protocol, "yenikaptan", player->token);
  Crew until{rig, {&sailor}};
  // Sinkings of the own ship, counted as its hit points reach 0; a timeline for the log.
  int sunk = 0;
  int lastHp = -1;
  double nextLine = 0;
  auto watch = [&] {
    const auto* ship = sailor.sea.OwnShip();
    if (!ship) return;
    if (ship->hp == 0 && lastHp > 0) ++sunk;
    if (ship->hp >= 0) lastHp = ship->hp;
    if (now() >= nextLine) {
      nextLine = now() + 10;
      std::printf("new captain at %5.1f s: hp %d/%d, gold %lld, sunk %d\n", now(), ship->hp, ship->maxHp,
                  static_cast<long long>(sailor.sea.gold().value_or(-1)), sunk);
    }
  };
  ASSERT_TRUE(Board(rig, sailor, until) && until(10, [&] { return sailor.mirror.level > 0; })) << "log in" << report();
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const int64_t goldAtStart = *sailor.sea.gold();

  // --- step: the depot page's drag of the day's cannons onto the ship ---
  const auto& layout = protocol.Template("Player")->layout;
  const auto cannons = static_cast<uint8_t>(layout.IndexOf("PlayerCannonInventoryOnline"));
  sailor.client.Command(cannons, net::RemoteCallId("PlayerCannonInventoryOnline", "CmdEquipCannon"), std::string("cannon_bronze"),
                        day1Cannons);
  // --- step: the quest window's accept of the first voyage ---
  sailor.client.Command(sailor.mirror.questIndex, net::RemoteCallId("PlayerQuestOnline", "CmdAcceptQuest"),
                        std::string("l01_voyage"));
  ASSERT_TRUE(until(10, [&] { return sailor.mirror.active.count("l01_voyage") == 1; }, watch)) << "voyage taken" << report();

  // --- step: the weakest computer ship in sight, sunk for its reward ---
  ASSERT_TRUE(until(60, [&] { return sailor.sea.Nearest(ObjectKind::ComputerShip) != 0; }, watch))
      << "no computer ship in sight" << report();
  int weakest = 0;
  for (const auto& [id, o] : sailor.sea.objects())
    if (o.visible() && o.info && o.info->kind == ObjectKind::ComputerShip && (weakest == 0 || o.info->maxHp < weakest))
      weakest = o.info->maxHp;
  // The hunt chases the weakest in sight, the nearest of those: a far one takes the new captain
  // past the others, which join the fight.
  Hunt hunt(protocol, sailor, sailor.sea.OwnShip()->position, kTrophyMap);
  ASSERT_TRUE(hunt.SinkOne(until, 180, watch))
      << "the day's cannons sink the weakest computer ship: own ship sunk " << sunk << " times" << report();
  ASSERT_TRUE(until(5, [&] { return sailor.sea.gold() > goldAtStart; }, watch)) << "the reward's gold" << report();
  EXPECT_LE(sunk, 1) << "sunk more than once on the way";
  EXPECT_GT(sailor.sea.rewards().back().gold, 0);
  std::printf("new captain: sank the weakest computer ship (%d hp) after %.1f s, gold %lld -> %lld, own ship sunk %d times\n",
              weakest, now(), static_cast<long long>(goldAtStart), static_cast<long long>(*sailor.sea.gold()), sunk);
  Finish({&sailor.client});
}

// ---- groups: a sailor invites another by name, the other accepts, both read a group of two
// with their maps, and the mates' positions arrive about twice a second while both sail ----
namespace {

// The group messages a sailor receives, decoded, in front of its sea view.
struct GroupMirror : SeaRelay {
  explicit GroupMirror(bot::SeaView& sea) : SeaRelay(sea) {}
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override {
    if (id == net::MessageId<GroupStateMsg>()) Decode(r, states);
    else if (id == net::MessageId<GroupInviteMsg>()) Decode(r, invites);
    else if (id == net::MessageId<GroupNoticeMsg>()) Decode(r, notices);
    else if (id == net::MessageId<GroupPositionsMsg>()) {
      if (Decode(r, positions)) positionTimes.push_back(now);
    } else sea.OnMessage(id, r, now);
  }
  template <class T>
  bool Decode(net::NetworkReader& r, std::vector<T>& into) {
    T m;
    if (!net::Read(r, m) || !r.AtEnd()) return ++unreadable, false;
    into.push_back(std::move(m));
    return true;
  }
  // The notices' keys, in order.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& n : notices) keys.push_back(n.key.value_or(""));
    return keys;
  }
  std::vector<GroupStateMsg> states;
  std::vector<GroupInviteMsg> invites;
  std::vector<GroupNoticeMsg> notices;
  std::vector<GroupPositionsMsg> positions;
  std::vector<double> positionTimes;
  int unreadable = 0;
};

// A group request as the group window sends it.
void AskGroup(bot::BotClient& c, GroupOp op, const std::string& arg) {
  net::NetworkWriter w;
  w.WriteUInt32Fixed(net::MessageId<GroupRequestMsg>());
  net::Write(w, GroupRequestMsg{static_cast<uint8_t>(op), arg});
  c.Queue(w);
}

}  // namespace

TEST_F(PlayerEndToEnd, TwoSailorsFormAGroupAndSeeEachOthersPositions) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto first = Register("dumenci");
  ASSERT_TRUE(first);
  const auto second = Register("gabyar");
  ASSERT_TRUE(second);
  const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  ASSERT_TRUE(WriteAccounts(rig.serverData(), *first, at, *second, WaterNear(protocol, at + engine::Vec2{3, 0})));
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  Sailor a(protocol, "dumenci", first->token), b(protocol, "gabyar", second->token);
  GroupMirror ma(a.sea), mb(b.sea);
  a.listener = &ma;
  b.listener = &mb;
  Crew until{rig, {&a, &b}};
  ASSERT_TRUE(Board(rig, a, until));
  ASSERT_TRUE(Board(rig, b, until));
  // Each login is answered with the state of no group.
  ASSERT_TRUE(until(10, [&] { return !ma.states.empty() && !mb.states.empty(); })) << "no login state" << report();
  EXPECT_EQ(ma.states.back().leader, 0);
  EXPECT_TRUE(ma.positions.empty()) << "nobody is grouped yet";

  AskGroup(b.client, GroupOp::Invite, "dumenci");
  ASSERT_TRUE(until(10, [&] { return !ma.invites.empty(); })) << "no invitation: " << testing::PrintToString(mb.Keys()) << report();
  EXPECT_EQ(ma.invites.back().fromId, second->id);
  EXPECT_EQ(ma.invites.back().fromName.value_or(""), "gabyar");
  ASSERT_TRUE(until(5, [&] { return !mb.notices.empty(); })) << "no answer to the invite" << report();
  EXPECT_EQ(mb.notices.front().key.value_or(""), "GROUP_INVITE_SENT");
  EXPECT_EQ(mb.notices.front().a.value_or(""), "dumenci");
  AskGroup(a.client, GroupOp::Accept, "");
  auto grouped = [](const GroupMirror& m) { return !m.states.empty() && m.states.back().ids && m.states.back().ids->size() == 2; };
  ASSERT_TRUE(until(10, [&] { return grouped(ma) && grouped(mb); })) << "no group of two" << report();
  const std::string map = std::to_string(kMapNumber) + "/" + std::to_string(kMapLayer);
  for (const GroupMirror* m : {&ma, &mb}) {
    const GroupStateMsg& s = m->states.back();
    EXPECT_EQ(s.leader, second->id) << "the inviter leads";
    EXPECT_EQ(*s.ids, (std::vector<int32_t>{second->id, first->id}));
    EXPECT_EQ(*s.names, (std::vector<OptString>{"gabyar", "dumenci"}));
    EXPECT_EQ(*s.online, (std::vector<bool>{true, true}));
    EXPECT_EQ(*s.maps, (std::vector<OptString>{map, map}));
  }
  for (const GroupMirror* m : {&ma, &mb}) {
    const std::vector<std::string> keys = m->Keys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "GROUP_JOINED"), keys.end()) << testing::PrintToString(keys);
  }

  // About twice a second, each hears where the other sails.
  const size_t fromA = ma.positions.size(), fromB = mb.positions.size();
  const double start = now();
  ASSERT_TRUE(until(10, [&] { return ma.positions.size() >= fromA + 8 && mb.positions.size() >= fromB + 8; }))
      << "positions: " << ma.positions.size() - fromA << "/" << mb.positions.size() - fromB << report();
  const double rate = static_cast<double>(ma.positions.size() - fromA) / (now() - start);
  EXPECT_GT(rate, 1.0) << "positions a second";
  EXPECT_LT(rate, 4.0) << "positions a second";
  ASSERT_EQ(ma.positions.back().ids.value_or(std::vector<int32_t>{}), std::vector<int32_t>{second->id});
  ASSERT_EQ(mb.positions.back().ids.value_or(std::vector<int32_t>{}), std::vector<int32_t>{first->id});
  const auto* shipB = a.sea.Find(b.client.shipNetId());
  ASSERT_TRUE(shipB) << "the mate in sight";
  const engine::Vec3 reported = ma.positions.back().positions->at(0);
  EXPECT_LT(engine::Vec2::Distance({reported.x, reported.y}, shipB->position), 2.0f) << "where the mate is seen";
  EXPECT_EQ(ma.unreadable + mb.unreadable + a.sea.unreadable() + b.sea.unreadable() + a.counters.malformed +
                b.counters.malformed, 0u);

  Finish({&a.client, &b.client});
}

// ---- the spy service: one sailor asks where another is by its account id, the server takes
// the fee in pearls and answers with the other's map and cell; the asker's pearls drop by the
// fee on its ship and in the balances the server sends it ----
namespace {

struct SpyMirror : ShipMirror {
  using Wallet = bot::Fields<&PlayerWalletOnline::gold, &PlayerWalletOnline::pearl>;
  SpyMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : ShipMirror(sea, client), wallet(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerWalletOnline"))) {}
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    constexpr uint32_t kResult = net::RemoteCallId("PlayerSpyOnline", "TargetSpyResult");
    constexpr uint32_t kBalances = net::RemoteCallId("PlayerSpyOnline", "TargetForceCurrencyRefresh");
    if (h.functionId == kResult) {
      Answer a;
      if (net::Read(args, a.success) && net::Read(args, a.message)) answers.push_back(a);
      else ++unreadable;
      return true;
    }
    if (h.functionId == kBalances) {
      int64_t gold = 0, pearl = 0;
      if (net::Read(args, gold) && net::Read(args, pearl)) sentPearls.push_back(pearl);
      else ++unreadable;
      return true;
    }
    return false;
  }
  void Apply(std::span<const uint8_t> payload, bool full) override {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != wallet) return;
      Wallet::Values v;
      if (!Wallet::Read(blob, full, v)) return void(++unreadable);
      if (std::get<1>(v)) pearls = *std::get<1>(v);
    });
  }
  struct Answer {
    bool success = false;
    std::string message;
  };
  uint8_t wallet;
  int64_t pearls = -1;
  std::vector<Answer> answers;
  std::vector<int64_t> sentPearls;
  int unreadable = 0;
};

}  // namespace

TEST_F(PlayerEndToEnd, ASailorSpiesOnAnotherAndPaysThePearlFee) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto asker = Register("casus");
  ASSERT_TRUE(asker);
  const auto target = Register("hedefci");
  ASSERT_TRUE(target);
  constexpr int64_t kPearls = 500, kFee = 100;  // the spy component's fee
  ASSERT_TRUE(AtSeaByTheCentre(protocol, rig.serverData(), "e2e-spy-accounts", {asker->id, target->id}, [&] {
    PlayerSaveUtility::SaveLong(asker->id, "Wallet_Pearl", kPearls);
  })) << "account files: not written";
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  Watched<SpyMirror> a(protocol, "casus", asker->token);
  Sailor b(protocol, "hedefci", target->token);
  Crew until{rig, {&a, &b}};
  ASSERT_TRUE(Board(rig, a, until)) << report();
  ASSERT_TRUE(Board(rig, b, until)) << report();
  ASSERT_TRUE(until(15, [&] { return a.mirror.pearls == kPearls; })) << "the asker's pearls: " << a.mirror.pearls << report();

  const auto spy = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerSpyOnline"));
  constexpr uint32_t kSpy = net::RemoteCallId("PlayerSpyOnline", "CmdSpyTarget");
  // The panel sends the text as typed; the server trims it.
  a.client.Command(spy, kSpy, " " + std::to_string(target->id) + " ");
  ASSERT_TRUE(until(15, [&] { return !a.mirror.answers.empty(); })) << "the spy answer" << report();
  const SpyMirror::Answer& answer = a.mirror.answers[0];
  EXPECT_TRUE(answer.success) << answer.message;
  const std::string where = "hedefci konumu: " + std::to_string(kMapNumber) + "/" + std::to_string(kMapLayer) + " ";
  EXPECT_EQ(answer.message.rfind(where, 0), 0u) << answer.message;
  EXPECT_GT(answer.message.size(), where.size()) << "the grid cell follows the map";
  ASSERT_EQ(a.mirror.sentPearls.size(), 1u);
  EXPECT_EQ(a.mirror.sentPearls[0], kPearls - kFee) << "the balances the server sends";
  EXPECT_TRUE(until(15, [&] { return a.mirror.pearls == kPearls - kFee; })) << "the ship's pearls: " << a.mirror.pearls << report();
  EXPECT_EQ(a.mirror.unreadable + a.counters.malformed + b.counters.malformed, 0u);

  Finish({&a.client, &b.client});
}
