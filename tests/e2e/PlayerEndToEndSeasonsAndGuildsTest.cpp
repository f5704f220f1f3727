// End-to-end cases against the real dedicated server and the website stand-in, over UDP on
// loopback: the login calendar and daily missions, voyages, founding and joining a guild, island
// slots and towers, the depot, the winter shop, shipped offers and ship designs.
#include "e2e/E2eSteps.h"

// ---- the login calendar and the daily missions: the day's first login pays day 1, a second
// login that day pays nothing, and a sinking completes one of today's missions, paid once ----
namespace {

// The own ship's login calendar and daily missions as the owner's client receives them.
struct DailyMirror : ShipMirror {
  DailyMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : ShipMirror(sea, client),
        calendar(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerLoginBonusOnline"))),
        missions(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerDailyMissionsOnline"))) {}
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    constexpr uint32_t kDay = net::RemoteCallId("PlayerLoginBonusOnline", "TargetDayReward");
    constexpr uint32_t kClaimed = net::RemoteCallId("PlayerDailyMissionsOnline", "TargetClaimed");
    if (h.functionId == kDay) {
      int32_t day = 0;
      bool open = false;
      if (net::Read(args, day) && net::Read(args, open)) dayRewards.push_back(day);
      return true;
    }
    if (h.functionId == kClaimed) {
      std::string id;
      if (net::Read(args, id)) claims.push_back(id);
      return true;
    }
    return false;
  }
  int32_t Progress(const std::string& id) const {
    auto it = progress.find(id);
    return it == progress.end() ? 0 : it->second;
  }

  uint8_t calendar, missions;
  std::string monthKey, lastDayKey, dayKey, missionIds, claimedIds;
  int32_t monthLogins = 0, totalLogins = 0, stagesClaimed = 0, tier = 0;
  bool bonusClaimed = false;
  std::map<std::string, int32_t> progress;
  std::vector<int32_t> dayRewards;
  std::vector<std::string> claims;
  int unreadable = 0;

 private:
  void Apply(std::span<const uint8_t> payload, bool full) override {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != calendar && behaviour != missions) return;
      net::NetworkReader r(blob);
      const uint64_t mask = bot::ReadMask(r, blob, full);
      bool ok = r.ok();
      // A field a spawn leaves out is at its class's starting value.
      auto field = [&](uint64_t bit, auto& into, auto starting) {
        if (ok && (mask & bit)) ok = net::Read(r, into);
        else if (full) into = starting();
      };
      if (behaviour == calendar) {
        field(1, monthKey, [] { return bot::StartingValue<&PlayerLoginBonusOnline::monthKey>(); });
        field(2, monthLogins, [] { return bot::StartingValue<&PlayerLoginBonusOnline::monthLogins>(); });
        field(4, totalLogins, [] { return bot::StartingValue<&PlayerLoginBonusOnline::totalLogins>(); });
        field(8, stagesClaimed, [] { return bot::StartingValue<&PlayerLoginBonusOnline::stagesClaimed>(); });
        field(16, lastDayKey, [] { return bot::StartingValue<&PlayerLoginBonusOnline::lastDayKey>(); });
      } else {
        field(1, dayKey, [] { return bot::StartingValue<&PlayerDailyMissionsOnline::dayKey>(); });
        field(2, missionIds, [] { return bot::StartingValue<&PlayerDailyMissionsOnline::missionIds>(); });
        field(4, claimedIds, [] { return bot::StartingValue<&PlayerDailyMissionsOnline::claimedIds>(); });
        field(8, bonusClaimed, [] { return bot::StartingValue<&PlayerDailyMissionsOnline::bonusClaimed>(); });
        field(16, tier, [] { return bot::StartingValue<&PlayerDailyMissionsOnline::tier>(); });
        if (ok && (mask & 32)) ok = ReadSyncDictionary(r, progress, full);
      }
      if (!ok) ++unreadable;
    });
  }
};

}  // namespace

TEST_F(PlayerEndToEnd, TheDaysFirstLoginPaysTheCalendarAndASinkingCompletesADailyMission) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("gunluk");
  ASSERT_TRUE(player);

  // Today's tier-1 missions as the server will pick them, and the hunt among them that a
  // sinking on the starting map advances: stored one short of complete by an earlier session.
  TableErrors errors;
  auto missions = DailyMissionDefinition::Parse(
      engine::ReadFileText(engine::SourceDataDir() / DailyMissionDefinition::kFile), errors);
  ASSERT_TRUE(missions) << "daily mission catalogue unreadable";
  const std::string today = PlayerLoginBonusOnline::DayKey(
      PlayerLoginBonusOnline::GameDate(util::SysTime{std::chrono::seconds(rig.utcNow())}, PlayerLoginBonusOnline::DefaultRestartHour,
                                       PlayerLoginBonusOnline::DefaultRestartMinute));
  const DailyMissionDefinition::Mission* hunt = nullptr;
  for (const auto* m : DailyMissionDefinition::PickForDay(*missions, today, 1))
    if (m->category == "hunt" || m->requirementKey == "hit_npc") hunt = m;
  ASSERT_NE(hunt, nullptr) << "every tier-1 day holds a hunt or the hits on computer ships";
  auto calendarJson = nlohmann::json::parse(
      engine::ReadFileText(engine::SourceDataDir() / LoginBonusDefinition::kFile).value_or(""), nullptr, false);
  int64_t day1Gold = 0;
  for (const auto& r : calendarJson["days"][0]["rewards"])
    if (r.value("rewardType", "") == "Gold") day1Gold += r.value("amount", int64_t{0});
  ASSERT_GT(day1Gold, 0);
  int64_t huntGold = 0;
  for (const QuestReward& r : hunt->rewards)
    if (r.rewardType == QuestRewardType::Gold) huntGold += r.amount;

  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kTrophyMap, kMapLayer), kTrophyMap);
  {
    bot::AccountFiles files(serverData, "e2e-daily");
    ArmHunter(player->id);
    PlayerSaveUtility::SaveString(player->id, "DailyMission_Day", today);
    PlayerSaveUtility::SaveString(player->id, "DailyMission_Progress", hunt->id + "=" + std::to_string(hunt->count - 1) + ";");
    PlayerSaveUtility::SaveInt(player->id, "DailyMission_Tier", 1);
    files.AtSea(player->id, kTrophyMap, kMapLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  auto sailor = std::make_unique<Watched<DailyMirror>>(protocol, "gunluk", player->token);
  Crew until{rig, {}};
  // Boards the sailor of the moment (a new one after each restart).
  auto logIn = [&] {
    until.sailors = {sailor.get()};
    return Board(rig, *sailor, until);
  };

  // --- step: the first login of the game day pays day 1 ---
  ASSERT_TRUE(logIn()) << "log in on the server" << report();
  const int64_t goldAtLogin = *sailor->sea.gold();
  ASSERT_TRUE(until(20, [&] { return sailor->mirror.dayRewards.size() == 1 && sailor->mirror.totalLogins == 1; }))
      << "day reward: " << sailor->mirror.dayRewards.size() << " notices, " << sailor->mirror.totalLogins << " logins" << report();
  EXPECT_EQ(sailor->mirror.dayRewards.front(), 1);
  EXPECT_EQ(sailor->mirror.monthLogins, 1);
  EXPECT_EQ(sailor->mirror.lastDayKey, today);
  ASSERT_TRUE(until(5, [&] { return sailor->sea.gold() == goldAtLogin + day1Gold; }))
      << "gold " << sailor->sea.gold().value_or(-1) << ", expected " << goldAtLogin + day1Gold << report();

  // --- step: a second login the same game day pays nothing ---
  sailor->client.Stop();
  until.ServerSeconds(1);
  sailor = std::make_unique<Watched<DailyMirror>>(protocol, "gunluk", player->token);
  ASSERT_TRUE(logIn()) << "log in again" << report();
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.totalLogins == 1 && sailor->mirror.dayKey == today; })) << report();
  const int64_t goldAgain = *sailor->sea.gold();
  EXPECT_EQ(goldAgain, goldAtLogin + day1Gold);
  // Longer than the calendar's wait after a login.
  until.ServerSeconds(PlayerLoginBonusOnline::LoadDelaySeconds + 3);
  EXPECT_TRUE(sailor->mirror.dayRewards.empty()) << "day " << sailor->mirror.dayRewards.front();
  EXPECT_EQ(sailor->mirror.totalLogins, 1);
  EXPECT_EQ(sailor->sea.gold(), goldAgain);
  EXPECT_EQ(sailor->mirror.Progress(hunt->id), hunt->count - 1) << "the stored progress is back";

  // --- step: sink a computer ship; today's hunt completes ---
  Hunt hunter(protocol, *sailor, home, kTrophyMap);
  ASSERT_TRUE(hunter.SinkOne(until, 240)) << report();
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.Progress(hunt->id) == hunt->count; }))
      << hunt->id << ": " << sailor->mirror.Progress(hunt->id) << " of " << hunt->count << report();

  // --- step: its claim pays once ---
  const auto dailyIndex = sailor->mirror.missions;
  constexpr uint32_t kClaim = net::RemoteCallId("PlayerDailyMissionsOnline", "CmdClaim");
  until.ServerSeconds(1.5);
  const int64_t goldBeforeClaim = *sailor->sea.gold();
  sailor->client.Command(dailyIndex, kClaim, hunt->id);
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.claims.size() == 1; })) << "claim: no answer" << report();
  sailor->client.Command(dailyIndex, kClaim, hunt->id);
  until.ServerSeconds(2);
  EXPECT_EQ(sailor->mirror.claims, std::vector<std::string>{hunt->id}) << "claimed once";
  EXPECT_NE(sailor->mirror.claimedIds.find(";" + hunt->id + ";"), std::string::npos) << sailor->mirror.claimedIds;
  EXPECT_EQ(sailor->sea.gold(), goldBeforeClaim + huntGold);
  EXPECT_EQ(sailor->mirror.unreadable + sailor->sea.unreadable() + sailor->counters.malformed, 0u) << "unreadable messages";

  Finish({&sailor->client});
}

// ---- the quest window's commands and a coordinate marker's report: a voyage taken, a report
// from afar refused, the ship sailed to the goal's cell and its report counted, the quest then
// abandoned ----
TEST_F(PlayerEndToEnd, TakesAVoyageSailsToItsCoordinateAndTheArrivalCountsOnlyThere) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto player = Register("kasif");
  ASSERT_TRUE(player);

  // The voyage's first goal is cell BF 04 of the starting map; the captain left off 30 units
  // from it.
  const engine::Vec2 cell = CoordPoint("1/1:BF 04");
  ASSERT_NE(cell, (engine::Vec2{})) << "the starting map has the cell";
  const engine::Vec2 goal = WaterNear(protocol, cell, kTrophyMap);
  const engine::Vec2 start = WaterNear(protocol, {cell.x + 30, cell.y}, kTrophyMap);
  {
    bot::AccountFiles files(rig.serverData(), "e2e-voyage");
    files.AtSea(player->id, kTrophyMap, kMapLayer, start);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Watched<QuestMirror> sailor(protocol, "kasif", player->token);
  QuestMirror& quests = sailor.mirror;
  Crew until{rig, {&sailor}};
  ASSERT_TRUE(Board(rig, sailor, until) && until(10, [&] { return quests.level > 0; })) << "log in on the server" << report();

  // --- step: the window's accept ---
  const auto questIndex = quests.questIndex;
  sailor.client.Command(questIndex, net::RemoteCallId("PlayerQuestOnline", "CmdAcceptQuest"), std::string("l01_voyage"));
  ASSERT_TRUE(until(10, [&] { return quests.active.count("l01_voyage") == 1; })) << "l01_voyage accepted" << report();
  EXPECT_EQ(quests.active["l01_voyage"], "0,0,0");

  // --- step: a report from 30 units away is refused ---
  constexpr uint32_t kReached = net::RemoteCallId("PlayerQuestOnline", "CmdNotifyCoordReached");
  sailor.client.Command(questIndex, kReached, std::string("l01_voyage"), int32_t{0});
  until.ServerSeconds(1.5);
  EXPECT_EQ(quests.active["l01_voyage"], "0,0,0") << "the server measures the distance itself";

  // --- step: sail to the cell; the marker's report there counts ---
  uint16_t moveSeq = 0;
  double nextOrder = 0;
  auto sail = [&] {
    const auto* ship = sailor.sea.OwnShip();
    if (!ship || now() < nextOrder) return;
    nextOrder = now() + 1.0;
    sailor.client.Command(protocol.player().moverIndex, protocol.player().moveCall, engine::Vec3{goal.x, goal.y, 0},
                          ship->position, ++moveSeq);
  };
  ASSERT_TRUE(until(60, [&] { return engine::Vec2::Distance(sailor.sea.OwnShip()->position, goal) < 2.0f; }, sail))
      << "sailed to " << goal.x << "," << goal.y << report();
  sailor.client.Command(questIndex, kReached, std::string("l01_voyage"), int32_t{0});
  ASSERT_TRUE(until(10, [&] { return quests.active["l01_voyage"] == "1,0,0"; }))
      << "progress " << quests.active["l01_voyage"] << report();
  sailor.client.Command(questIndex, kReached, std::string("l01_voyage"), int32_t{0});
  until.ServerSeconds(1.5);
  EXPECT_EQ(quests.active["l01_voyage"], "1,0,0") << "a reached goal counts once";

  // --- step: the window's abandon ---
  sailor.client.Command(questIndex, net::RemoteCallId("PlayerQuestOnline", "CmdAbandonQuest"), std::string("l01_voyage"));
  ASSERT_TRUE(until(10, [&] { return quests.active.empty(); })) << "abandoned" << report();
  EXPECT_FALSE(quests.completed.count("l01_voyage"));
  EXPECT_EQ(quests.unreadable + sailor.sea.unreadable() + sailor.counters.malformed, 0u) << "unreadable messages";
  Finish({&sailor.client});
}

// ---- guilds: one player founds "Harbor" [HRB], another finds it by searching "har",
// applies and is accepted; both read the same guild on both ships, and a help call of the
// second reaches the first ----
namespace {

// The guild fields of every player ship a client sees, and the guild answers to its owner.
struct GuildMirror : SeaRelay {
  using Head = bot::Fields<&PlayerGuildOnline::guildId, &PlayerGuildOnline::guildName, &PlayerGuildOnline::guildTag>;
  struct Seen {
    int32_t id = 0;
    std::string name, tag;
  };
  GuildMirror(const bot::GameProtocol& protocol, bot::SeaView& sea)
      : SeaRelay(sea), guild(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerGuildOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.prefabId == "Player") Apply(m.netId, m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (ships.contains(m.netId)) Apply(m.netId, m.payload, false);
  }
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    constexpr uint32_t kMessage = net::RemoteCallId("PlayerGuildOnline", "TargetGuildMessage");
    constexpr uint32_t kSearch = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveSearchResults");
    constexpr uint32_t kApplied = net::RemoteCallId("PlayerGuildOnline", "TargetApplyResult");
    constexpr uint32_t kHelp = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveHelpCall");
    constexpr uint32_t kHelpResult = net::RemoteCallId("PlayerGuildOnline", "TargetHelpCallResult");
    constexpr uint32_t kMembers = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveMemberList");
    constexpr uint32_t kLogs = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveLogs");
    bool ok = true;
    if (h.functionId == kMessage) {
      std::string text;
      if ((ok = net::Read(args, text))) messages.push_back(text);
    } else if (h.functionId == kSearch) {
      std::vector<GuildSearchResult> results;
      int32_t pending = 0;
      if ((ok = net::Read(args, results) && net::Read(args, pending))) searches.push_back(std::move(results));
    } else if (h.functionId == kApplied) {
      bool success = false;
      if ((ok = net::Read(args, success) && net::Read(args, pendingGuildId)) && !success) pendingGuildId = -1;
    } else if (h.functionId == kHelp) {
      std::string who, where, coord;
      if ((ok = net::Read(args, who) && net::Read(args, where) && net::Read(args, coord)))
        helpCalls.push_back(who + "|" + where + "|" + coord);
    } else if (h.functionId == kMembers) {
      std::vector<GuildMemberSnapshot> list, applicants;
      if ((ok = net::Read(args, list) && net::Read(args, applicants))) memberLists.push_back(std::move(list));
    } else if (h.functionId == kLogs) {
      std::vector<GuildLogSnapshot> lines;
      if ((ok = net::Read(args, lines))) logs.push_back(std::move(lines));
    } else if (h.functionId == kHelpResult) {
      std::string key, fallback;
      int32_t n = 0;
      if ((ok = net::Read(args, key) && net::Read(args, fallback) && net::Read(args, n))) helpResults.emplace_back(key, n);
    } else {
      return false;
    }
    if (!ok) ++unreadable;
    return true;
  }
  void Apply(uint32_t netId, std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != guild) return;
      Head::Values v;
      if (!Head::Read(blob, full, v)) return void(++unreadable);
      Seen& s = ships[netId];
      if (std::get<0>(v)) s.id = *std::get<0>(v);
      if (std::get<1>(v)) s.name = *std::get<1>(v);
      if (std::get<2>(v)) s.tag = *std::get<2>(v);
    });
  }
  Seen Of(uint32_t netId) const {
    auto it = ships.find(netId);
    return it == ships.end() ? Seen{} : it->second;
  }

  uint8_t guild;
  std::map<uint32_t, Seen> ships;
  std::vector<std::string> messages, helpCalls;
  std::vector<std::vector<GuildSearchResult>> searches;
  std::vector<std::pair<std::string, int32_t>> helpResults;
  std::vector<std::vector<GuildMemberSnapshot>> memberLists;
  std::vector<std::vector<GuildLogSnapshot>> logs;
  int32_t pendingGuildId = 0;
  int unreadable = 0;
};

}  // namespace

TEST_F(PlayerEndToEnd, TwoPlayersFoundAndJoinAGuildSeeTheTagOnBothShipsAndAHelpCallArrives) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto founder = Register("kaptan");
  ASSERT_TRUE(founder);
  const auto joiner = Register("tayfa");
  ASSERT_TRUE(joiner);
  const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  {
    // The joiner may donate: level 5 and some gold.
    bot::AccountFiles files(rig.serverData(), "e2e-accounts");
    files.AtSea(founder->id, kMapNumber, kMapLayer, at);
    files.AtSea(joiner->id, kMapNumber, kMapLayer, WaterNear(protocol, at + engine::Vec2{3, 0}));
    PlayerSaveUtility::SaveInt(joiner->id, "Level", 5);
    PlayerSaveUtility::SaveLong(joiner->id, "Wallet_Gold", 10000);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  Sailor a(protocol, "kaptan", founder->token), b(protocol, "tayfa", joiner->token);
  GuildMirror ma(protocol, a.sea), mb(protocol, b.sea);
  a.listener = &ma;
  b.listener = &mb;
  Crew until{rig, {&a, &b}};
  ASSERT_TRUE(a.client.Start("127.0.0.1", rig.port(), now(), 60000) && b.client.Start("127.0.0.1", rig.port(), now(), 60000));
  ASSERT_TRUE(until(60, [&] { return a.sea.OwnShip() && b.sea.OwnShip(); })) << "both at sea" << report();
  const uint32_t shipA = a.client.shipNetId(), shipB = b.client.shipNetId();
  // Each sees the other's ship, and the guild component has applied the store's (empty) answer.
  ASSERT_TRUE(until(30, [&] { return a.sea.Find(shipB) && b.sea.Find(shipA); })) << "in sight of each other" << report();
  until.ServerSeconds(1.5);

  const uint8_t guild = ma.guild;
  constexpr uint32_t kCreate = net::RemoteCallId("PlayerGuildOnline", "CmdCreateGuild");
  constexpr uint32_t kSearch = net::RemoteCallId("PlayerGuildOnline", "CmdSearchGuilds");
  constexpr uint32_t kApply = net::RemoteCallId("PlayerGuildOnline", "CmdApplyToGuild");
  constexpr uint32_t kAccept = net::RemoteCallId("PlayerGuildOnline", "CmdAcceptApplication");
  constexpr uint32_t kHelp = net::RemoteCallId("PlayerGuildOnline", "CmdCallForHelp");
  a.client.Command(guild, kCreate, std::string("Harbor"), std::string("HRB"));
  ASSERT_TRUE(until(10, [&] { return ma.Of(shipA).tag == "HRB" && mb.Of(shipA).tag == "HRB"; }))
      << "the founder's tag reaches both clients: " << ma.Of(shipA).tag << "/" << mb.Of(shipA).tag << report();
  const int32_t harbor = ma.Of(shipA).id;
  EXPECT_GT(harbor, 0);
  EXPECT_EQ(ma.Of(shipA).name, "Harbor");
  EXPECT_EQ(ma.messages.back(), "Filo oluşturuldu!");

  b.client.Command(guild, kSearch, std::string("har"));
  ASSERT_TRUE(until(10, [&] { return !mb.searches.empty(); })) << "search: no results" << report();
  ASSERT_EQ(mb.searches.back().size(), 1u);
  EXPECT_EQ(mb.searches.back()[0].guildId, harbor);
  EXPECT_EQ(mb.searches.back()[0].guildTag, "HRB");

  b.client.Command(guild, kApply, harbor);
  ASSERT_TRUE(until(10, [&] { return mb.pendingGuildId == harbor; })) << "apply: " << mb.pendingGuildId << report();
  a.client.Command(guild, kAccept, joiner->id);
  ASSERT_TRUE(until(10, [&] {
    for (const GuildMirror* m : {&ma, &mb})
      for (uint32_t ship : {shipA, shipB})
        if (m->Of(ship).id != harbor || m->Of(ship).tag != "HRB") return false;
    return true;
  })) << "both clients read Harbor [HRB] on both ships: " << ma.Of(shipB).tag << "/" << mb.Of(shipB).tag << report();

  // The joiner's guild window asks for the member list at its refresh: both members with
  // their ranks.
  constexpr uint32_t kMemberList = net::RemoteCallId("PlayerGuildOnline", "CmdRequestMemberList");
  constexpr uint32_t kLogsRequest = net::RemoteCallId("PlayerGuildOnline", "CmdRequestLogs");
  constexpr uint32_t kDonate = net::RemoteCallId("PlayerGuildOnline", "CmdDonate");
  mb.memberLists.clear();
  b.client.Command(guild, kMemberList);
  ASSERT_TRUE(until(10, [&] { return !mb.memberLists.empty(); })) << "member list" << report();
  std::vector<std::pair<std::string, GuildRank>> ranks;
  for (const GuildMemberSnapshot& m : mb.memberLists.back()) ranks.emplace_back(m.playerName, m.rank);
  EXPECT_EQ(ranks, (std::vector<std::pair<std::string, GuildRank>>{{"kaptan", GuildRank::Leader}, {"tayfa", GuildRank::Member}}));
  // A donation of the joiner shows in the leader's log answer as its gold line.
  b.client.Command(guild, kDonate, int64_t{750}, int64_t{0});
  // The donation is told once the wallet and the guild bank are on the disk: a busy disk's time.
  ASSERT_TRUE(until(30, [&] {
    return std::find(mb.messages.begin(), mb.messages.end(), "Bağış yapıldı.") != mb.messages.end();
  })) << "donation: " << (mb.messages.empty() ? "" : mb.messages.back()) << report();
  ma.logs.clear();
  a.client.Command(guild, kLogsRequest);
  ASSERT_TRUE(until(10, [&] { return !ma.logs.empty(); })) << "logs" << report();
  bool donated = false;
  for (const GuildLogSnapshot& line : ma.logs.back()) donated |= line.memberName == "tayfa" && line.action == "+750 Altın";
  EXPECT_TRUE(donated) << "the donation's line in the leader's logs";

  b.client.Command(guild, kHelp);
  ASSERT_TRUE(until(10, [&] { return !ma.helpCalls.empty() && !mb.helpResults.empty(); })) << "help call" << report();
  EXPECT_EQ(ma.helpCalls.front().substr(0, ma.helpCalls.front().find('|')), "tayfa");
  EXPECT_NE(ma.helpCalls.front().find("|" + std::to_string(kMapNumber) + "/" + std::to_string(kMapLayer) + "|"),
            std::string::npos) << ma.helpCalls.front();
  EXPECT_EQ(mb.helpResults.front(), std::make_pair(std::string("GUILD_HELP_SENT"), int32_t{1}));
  EXPECT_TRUE(mb.helpCalls.empty()) << "the caller is not called";
  EXPECT_EQ(ma.unreadable + mb.unreadable + a.sea.unreadable() + b.sea.unreadable() + a.counters.malformed +
                b.counters.malformed, 0u);

  Finish({&a.client, &b.client});
}

// ---- guild islands: the slot file of an older server (four columns, hit points against the
// old tier maximums) is rewritten at start with eight columns on today's maximums, and a
// construction whose finish time passed while the server was down completes after the start ----
TEST_F(PlayerEndToEnd, TheIslandSlotFileIsRescaledAtStartAndAConstructionDueWhileDownCompletes) {
  test::TempDir dir;
  const std::string serverData = (dir / "server").string();
  std::filesystem::create_directories(std::filesystem::path(serverData) / "islands");
  const std::filesystem::path slots = std::filesystem::path(serverData) / "islands" / "island_slots.dat";
  const int64_t past = rig.utcNow() - 600;
  test::WriteText(slots, "3\t1\t1\t2500000\n3\t2\t1\t0\tTrue\t" + std::to_string(past) + "\tFalse\t0\n");
  auto tier1 = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "Tower" / "tier1.json").value_or(""),
                                     nullptr, false);
  ASSERT_TRUE(tier1.is_object());
  const int64_t max1 = tier1.value("maxHp", int64_t{0});
  ASSERT_GT(max1, 0);
  const std::string rescaled = "3\t1\t1\t" + std::to_string(max1 / 4) + "\tFalse\t0\tFalse\t" + std::to_string(max1) + "\n";
  const std::string built = "3\t2\t1\t" + std::to_string(max1) + "\tFalse\t0\tFalse\t" + std::to_string(max1) + "\n";

  bot::ServerProcess server;
  server.KeepLogIn((dir / "server.log").string());
  const uint16_t port = bot::ServerProcess::FreeLoopbackPort();
  std::vector<std::string> switches{"-restartutc", "off"};
  for (const std::string& s : rig.ClockSwitch()) switches.push_back(s);
  ASSERT_TRUE(port && server.Start(TDW_BINARY, port, serverData, switches));
  const auto until = Clock::now() + 60s;
  while (!server.listening() && server.Pump() && Clock::now() < until) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(server.listening()) << server.Tail();
  auto text = [&] { return engine::ReadFileText(slots).value_or(""); };
  // The registry loads in the server's first frames, beside the listening line; the bounds
  // leave a busy machine's disk room for the two rewrites.
  const auto started = Clock::now();
  auto waitFor = [&](const std::string& line, std::chrono::seconds limit) {
    while (text().find(line) == std::string::npos && Clock::now() - started < limit && server.Pump())
      std::this_thread::sleep_for(20ms);
  };
  waitFor(rescaled, 30s);
  EXPECT_NE(text().find(rescaled), std::string::npos) << "rewritten at start with eight columns:\n" << text();
  waitFor(built, 60s);
  EXPECT_NE(text().find(built), std::string::npos) << "built at full hit points after the start:\n" << text();
  EXPECT_TRUE(e2e::StopWithinBound(server));
}

// ---- the ship window's depot: a new player mounts the cannons it bought by the amount the
// depot's drag and amount popup send, takes one back with a click, and hits a computer ship ----
TEST_F(PlayerEndToEnd, MountsBoughtCannonsFromTheDepotPageAndHitsAComputerShip) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("depocu");
  ASSERT_TRUE(player);
  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    PlayerSaveUtility::SaveLong(player->id, "Wallet_Gold", 100000);
    files.AtSea(player->id, kMapNumber, kMapLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Sailor sailor(protocol, "depocu", player->token);
  Crew until{rig, {&sailor}};
  ASSERT_TRUE(Board(rig, sailor, until)) << report();
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const int64_t gold = *sailor.sea.gold();

  // --- step: twelve iron cannons from the market ---
  const auto& layout = protocol.Template("Player")->layout;
  const auto market = static_cast<uint8_t>(layout.IndexOf("PlayerMarketBuyerOnline"));
  const auto cannons = static_cast<uint8_t>(layout.IndexOf("PlayerCannonInventoryOnline"));
  constexpr uint32_t kBuy = net::RemoteCallId("PlayerMarketBuyerOnline", "CmdBuyMarketItemFrom");
  double nextBuy = 0;
  ASSERT_TRUE(until(20, [&] { return sailor.sea.gold() != gold; }, [&] {
    if (now() < nextBuy) return;
    nextBuy = now() + 2;
    sailor.client.Command(market, kBuy, std::string("cannon_iron"), int32_t{12}, int32_t{0});
  })) << "buy cannons: no answer" << report();
  ASSERT_TRUE(until(5, [&] { return sailor.sea.gold() == gold - 96000; }))
      << "buy cannons: gold " << sailor.sea.gold().value_or(-1) << report();
  until.ServerSeconds(0.3);
  sailor.client.Command(market, kBuy, std::string("ball"), int32_t{2}, int32_t{0});
  ASSERT_TRUE(until(10, [&] { return sailor.sea.gold() == gold - 99000; })) << "buy ammunition" << report();

  // --- step: the depot's drag of the stack onto the ship (the popup's amount), then a click
  // on the ship's stack that takes one back ---
  const int32_t popupAmount = ShipDepotUI::DropAmount(12, PlayerCannonInventoryOnline::DefaultMaxEquippedCannons);
  ASSERT_EQ(popupAmount, 12);
  sailor.client.Command(cannons, net::RemoteCallId("PlayerCannonInventoryOnline", "CmdEquipCannon"),
                        std::string("cannon_iron"), popupAmount);
  until.ServerSeconds(0.5);
  sailor.client.Command(cannons, net::RemoteCallId("PlayerCannonInventoryOnline", "CmdUnequipCannon"),
                        std::string("cannon_iron"), int32_t{1});
  until.ServerSeconds(0.5);

  // --- step: the mounted cannons hit a computer ship ---
  ASSERT_TRUE(until(15, [&] { return sailor.sea.Count(ObjectKind::ComputerShip) > 0; })) << "no computer ship in sight" << report();
  const uint32_t targetId = QuickestToSink(sailor.sea, sailor.client.shipNetId());
  const bot::TemplateInfo* kind = sailor.sea.Find(targetId)->info;
  uint16_t moveSeq = 0;
  double nextOrder = 0;
  auto chase = [&] { ChaseStep(protocol, sailor, targetId, now(), nextOrder, moveSeq); };
  EXPECT_TRUE(until(45, [&] {
    const auto* t = sailor.sea.Find(targetId);
    return t && t->hp >= 0 && t->hp < kind->maxHp;
  }, chase)) << "the mounted cannons hit the computer ship" << report();

  Finish({&sailor.client});
}

// The winter event on the real server, switched on by its state file: cookie ammunition is
// paid from the account's winter record and a puzzle piece from its coins; the owner sees its
// record as the server keeps it.
namespace {
struct WinterView : bot::SeaView {
  using bot::SeaView::SeaView;
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kState = net::RemoteCallId("WinterEventManager", "TargetState");
    static constexpr uint32_t kAnswer = net::RemoteCallId("PlayerMarketBuyerOnline", "TargetMarketResult");
    std::string text;
    if (h.functionId == kState && net::Read(args, text)) records.push_back(text);
    else if (h.functionId == kAnswer && net::Read(args, text)) answers.push_back(text);
    else bot::SeaView::OnRpc(h, args, now);
  }
  std::vector<std::string> records, answers;
};
}  // namespace

TEST_F(PlayerEndToEnd, WhileTheWinterEventRunsCookiesBuyAmmunitionAndCoinsBuyAPuzzlePiece) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("kiscoban");
  ASSERT_TRUE(player);
  const std::string run = "638700000000000000";
  test::WriteText(std::filesystem::path(serverData) / "winter" / "winter_state.txt", "1;" + run);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {player->id}, [&] {
    PlayerSaveUtility::SaveLong(player->id, "Wallet_Coin", 50);
    PlayerSaveUtility::SaveString(player->id, "Winter_Event", run + "|0|0|0|0|0|100|0");
  })) << "account files: not written";
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  bot::BotClient client(protocol, "kiscoban", player->token);
  WinterView view(protocol, client);
  bot::BotCounters counters;
  ServerClock clock;
  clock.next = &view;
  const auto step = [&] { client.Step(now(), counters, &clock); };
  auto until = [&](double seconds, const std::function<bool()>& done, const std::function<void()>& act = {}) {
    return rig.Until(seconds, step, done, act);
  };
  ASSERT_TRUE(client.Start("127.0.0.1", rig.port(), now(), 60000)) << "connect" << report();
  ASSERT_TRUE(until(60, [&] { return client.loggedIn() && view.OwnShip(); })) << "log in" << report();

  // --- step: 500 cookie balls for 20 cookies from the VIP market, sent again every 2 s until
  // the login's load lets the first through ---
  const auto market = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerMarketBuyerOnline"));
  constexpr uint32_t kBuy = net::RemoteCallId("PlayerMarketBuyerOnline", "CmdBuyMarketItemFrom");
  double nextBuy = 0;
  ASSERT_TRUE(until(20, [&] { return !view.answers.empty(); }, [&] {
    if (now() < nextBuy) return;
    nextBuy = now() + 2;
    client.Command(market, kBuy, std::string("ball_cookie"), int32_t{1}, int32_t{2});
  })) << "cookie balls: no answer" << report();
  EXPECT_EQ(view.answers.back().substr(0, view.answers.back().find('\n')), "Kurabiye Gülle x500 satın alındı.");
  ASSERT_FALSE(view.records.empty()) << "no winter record reached the owner" << report();
  EXPECT_EQ(view.records.back(), run + "|0|0|0|0|0|80|0");

  // --- step: puzzle piece 2 for 10 coins ---
  ServerSeconds(rig, client, clock, step, 0.5);
  client.Command(market, kBuy, std::string("winter_puzzle_2"), int32_t{1}, int32_t{2});
  ASSERT_TRUE(until(10, [&] { return view.answers.size() == 2; })) << "puzzle piece: no answer" << report();
  EXPECT_EQ(view.answers.back(), "Yapboz parçası 2 satın alındı! (1/4)");
  EXPECT_EQ(view.records.back(), run + "|2|0|0|0|0|80|0");
  // The coins are journalled under the VIP market with the piece's id.
  auto pieceSpend = [&] {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(serverData) / "audit", ec)) {
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);)
        if (line.find("\"kind\":\"money.coin\"") != std::string::npos && line.find("winter_puzzle_2") != std::string::npos)
          return line;
    }
    return std::string();
  };
  std::string spent;
  EXPECT_TRUE(until(10, [&] { return !(spent = pieceSpend()).empty(); })) << "no coin journal line" << report();
  EXPECT_NE(spent.find("\"delta\":-10,\"bal\":40,\"src\":\"vip_market\""), std::string::npos) << spent;

  Finish({&client});
}

// A premium sailor buys three units of a shipped gold offer with the market index the window
// names; the wallet drops by exactly the total the window's preview gives.
TEST_F(PlayerEndToEnd, APremiumSailorBuysAShippedGoldOfferAtThePreviewedTotal) {
  // The offer and its market as the window finds them in the shipped catalogue.
  engine::World shipped;
  engine::World::Scope scope(shipped);
  auto* catalogue = MarketDatabase::EnsureSceneObject(shipped);
  ASSERT_NE(catalogue, nullptr);
  const auto offer = std::find_if(catalogue->items.begin(), catalogue->items.end(),
                                  [](const MarketItemDefinition& d) { return d.itemId == "cannon_iron"; });
  ASSERT_NE(offer, catalogue->items.end());
  ASSERT_EQ(offer->currencyType, MarketCurrencyType::Gold);
  const int32_t marketIndex = MarketListing::MarketOf(*offer);
  ASSERT_EQ(marketIndex, 0);
  constexpr int32_t kUnits = 3;
  const int64_t preview = MarketPanelUI::TotalFor(*offer, kUnits, true, false);
  ASSERT_LT(preview, offer->price * kUnits) << "premium lowers the total";

  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("premiumalici");
  ASSERT_TRUE(player);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {player->id}, [&] {
    PlayerSaveUtility::SaveLong(player->id, "Wallet_Gold", 100000);
    PlayerSaveUtility::SaveLong(player->id, "PremiumExpire", rig.utcNow() + 30 * 86400);
  })) << "account files: not written";
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Sailor buyer(protocol, "premiumalici", player->token);
  Crew until{rig, {&buyer}};
  ASSERT_TRUE(Board(rig, buyer, until)) << report();
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const int64_t gold = *buyer.sea.gold();

  // --- step: Yes in the confirmation sends the purchase; the server charges the preview ---
  const auto market = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerMarketBuyerOnline"));
  constexpr uint32_t kBuy = net::RemoteCallId("PlayerMarketBuyerOnline", "CmdBuyMarketItemFrom");
  double nextBuy = 0;
  ASSERT_TRUE(until(20, [&] { return buyer.sea.gold() != gold; }, [&] {
    if (now() < nextBuy) return;
    nextBuy = now() + 2;
    buyer.client.Command(market, kBuy, offer->itemId, kUnits, marketIndex);
  })) << "buy: no answer" << report();
  until.ServerSeconds(1);
  EXPECT_EQ(*buyer.sea.gold(), gold - preview) << "charged the previewed total";

  Finish({&buyer.client});
}

// ---- ship window: the general page's save button renames the ship and a design card sends
// another owned design; a second player's client reads the new name and design ----
namespace {

struct ShipLookMirror : SeaRelay {
  using Name = bot::Fields<&PlayerShipProfileOnline::playerName>;
  using Design = bot::Fields<&PlayerShipSkinOnline::selectedSkinId>;
  ShipLookMirror(const bot::GameProtocol& protocol, bot::SeaView& sea)
      : SeaRelay(sea),
        profile(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerShipProfileOnline"))),
        skins(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerShipSkinOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.prefabId == "Player") Apply(m.netId, m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (names.contains(m.netId)) Apply(m.netId, m.payload, false);
  }
  void Apply(uint32_t netId, std::span<const uint8_t> payload, bool full) {
    names.try_emplace(netId);
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour == profile) {
        Name::Values v;
        if (!Name::Read(blob, full, v)) return void(++unreadable);
        if (std::get<0>(v)) names[netId] = *std::get<0>(v);
      } else if (behaviour == skins) {
        Design::Values v;
        if (!Design::Read(blob, full, v)) return void(++unreadable);
        if (std::get<0>(v)) designs[netId] = *std::get<0>(v);
      }
    });
  }
  uint8_t profile, skins;
  std::map<uint32_t, std::string> names;
  std::map<uint32_t, int32_t> designs;
  int unreadable = 0;
};

}  // namespace

TEST_F(PlayerEndToEnd, RenamesTheShipAndSailsAnotherDesignThatASecondPlayerSees) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto captain = Register("reis");
  ASSERT_TRUE(captain);
  const auto watcher = Register("gozcu");
  ASSERT_TRUE(watcher);
  const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  {
    // Elite level 3 sails the first three elite designs.
    bot::AccountFiles files(rig.serverData(), "e2e-accounts");
    const int points = PlayerStatsOnline::GetRequiredPointForLevel(3);
    PlayerSaveUtility::SaveInt(captain->id, "ElitePoint", points);
    PlayerSaveUtility::SaveLong(captain->id, "TotalElitePoint", points);
    files.AtSea(captain->id, kMapNumber, kMapLayer, at);
    files.AtSea(watcher->id, kMapNumber, kMapLayer, WaterNear(protocol, at + engine::Vec2{3, 0}));
    ASSERT_TRUE(files.Finish(30000));
  }
  // The watcher is one of the operator's default admins: staff whose name nobody may take.
  test::WriteText(std::filesystem::path(rig.serverData()) / "default_admin_ids.txt", std::to_string(watcher->id) + "\n");
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  Sailor a(protocol, "reis", captain->token), b(protocol, "gozcu", watcher->token);
  ShipLookMirror ma(protocol, a.sea), mb(protocol, b.sea);
  a.listener = &ma;
  b.listener = &mb;
  Crew until{rig, {&a, &b}};
  ASSERT_TRUE(a.client.Start("127.0.0.1", rig.port(), now(), 60000) && b.client.Start("127.0.0.1", rig.port(), now(), 60000));
  ASSERT_TRUE(until(60, [&] { return a.sea.OwnShip() && b.sea.OwnShip(); })) << "both at sea" << report();
  const uint32_t shipA = a.client.shipNetId();
  ASSERT_TRUE(until(30, [&] { return b.sea.Find(shipA) && mb.names.contains(shipA); })) << "in sight" << report();
  // The designs and elite points are loaded a moment after the login.
  until.ServerSeconds(2.0);
  EXPECT_EQ(mb.designs[shipA], PlayerShipSkinOnline::DefaultSkinId);

  // --- step: a rename to the default admin's name spelt in Cyrillic look-alikes (о, с) is
  // refused silently: had it been taken, its cooldown would hold back the rename after it ---
  const std::string lookAlike = "g\u043ez\u0441u";
  a.client.Command(ma.profile, net::RemoteCallId("PlayerShipProfileOnline", "CmdChangePlayerName"), lookAlike);
  // What the general page's save button and a design card send.
  a.client.Command(ma.profile, net::RemoteCallId("PlayerShipProfileOnline", "CmdChangePlayerName"), std::string("ReisDeniz"));
  a.client.Command(ma.skins, net::RemoteCallId("PlayerShipSkinOnline", "CmdSelectSkin"), int32_t{3});
  ASSERT_TRUE(until(15, [&] { return mb.names[shipA] == "ReisDeniz" && mb.designs[shipA] == 3; }))
      << "the watcher reads: " << mb.names[shipA] << " / design " << mb.designs[shipA] << report();
  EXPECT_EQ(ma.names[shipA], "ReisDeniz");
  EXPECT_NE(mb.names[shipA], lookAlike);
  EXPECT_EQ(ma.designs[shipA], 3);
  // A design above the elite level is refused: the watcher keeps reading design 3.
  a.client.Command(ma.skins, net::RemoteCallId("PlayerShipSkinOnline", "CmdSelectSkin"), int32_t{9});
  until.ServerSeconds(2.0);
  EXPECT_EQ(mb.designs[shipA], 3);
  EXPECT_EQ(ma.unreadable + mb.unreadable + a.sea.unreadable() + b.sea.unreadable() + a.counters.malformed +
                b.counters.malformed, 0u);

  Finish({&a.client, &b.client});
}

// ---- island towers: the leader of the guild whose mirror files and island owners file make it
// owner of island 3 lists its islands, reads an empty slot's record, builds a tower there from the guild bank, and
// reads the record under construction; a slot of an island that does not exist is refused and
// never reaches the slot file ----
namespace {
struct TowerMirror : SeaRelay {
  using Head = bot::Fields<&PlayerGuildOnline::guildId, &PlayerGuildOnline::guildName, &PlayerGuildOnline::guildTag,
                           &PlayerGuildOnline::guildRank, &PlayerGuildOnline::guildCreateDate,
                           &PlayerGuildOnline::guildMemberCount, &PlayerGuildOnline::guildBankGold>;
  TowerMirror(const bot::GameProtocol& protocol, bot::SeaView& sea)
      : SeaRelay(sea), guild(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerGuildOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.prefabId == "Player") players.insert(m.netId), Apply(m.payload, true);
  }
  // The run has one player: every player object's fields are its own.
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (players.contains(m.netId)) Apply(m.payload, false);
  }
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    constexpr uint32_t kSlot = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveGuildTowerSlotInfo");
    constexpr uint32_t kResult = net::RemoteCallId("PlayerGuildOnline", "TargetGuildTowerActionResult");
    constexpr uint32_t kOwned = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveOwnedIslands");
    bool ok = true;
    if (h.functionId == kOwned) {
      std::vector<OwnedIslandInfo> islands;
      if ((ok = net::Read(args, islands))) owned.push_back(std::move(islands));
    } else if (h.functionId == kSlot) {
      GuildTowerSlotSnapshot s;
      if ((ok = net::Read(args, s))) slots.push_back(s);
    } else if (h.functionId == kResult) {
      Result r;
      if ((ok = net::Read(args, r.success) && net::Read(args, r.message) && net::Read(args, r.snapshot)))
        results.push_back(r);
    } else {
      return false;
    }
    if (!ok) ++unreadable;
    return true;
  }
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != guild) return;
      Head::Values v;
      if (!Head::Read(blob, full, v)) return void(++unreadable);
      if (std::get<0>(v)) guildId = *std::get<0>(v);
      if (std::get<6>(v)) bankGold = *std::get<6>(v);
    });
  }
  struct Result {
    bool success = false;
    std::string message;
    GuildTowerSlotSnapshot snapshot;
  };
  uint8_t guild;
  std::set<uint32_t> players;
  int32_t guildId = 0;
  int64_t bankGold = -1;
  std::vector<GuildTowerSlotSnapshot> slots;
  std::vector<Result> results;
  std::vector<std::vector<OwnedIslandInfo>> owned;
  int unreadable = 0;
};
}  // namespace

TEST_F(PlayerEndToEnd, AGuildLeaderBuildsATowerInAnEmptySlotOfItsIslandAndReadsTheSlotRecord) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::filesystem::path data = rig.serverData();
  const auto player = Register("kuleci");
  ASSERT_TRUE(player);
  const int id = player->id;
  std::filesystem::create_directories(data / "islands");
  auto write = [&](const std::filesystem::path& file, const std::string& text) {
    std::ofstream(data / file, std::ios::binary) << text;
  };
  write("guild_list.dat", "7");
  write("guild_7.dat", "Harbor\nAB\n" + std::to_string(id) + "\nkuleci\n01.05.2026\n10000000\n500\n5\n" +
                           std::to_string(id) + ":kuleci:2:5\n\n\n\n\n\n");
  write("player_guild_" + std::to_string(id) + ".dat", "7");
  write("islands/island_owners.dat", "3\t7\t0\tAB\t1700000000\n");
  ASSERT_TRUE(AtSeaByTheCentre(protocol, data.string(), "e2e-tower-accounts", {id})) << "account files: not written";
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  auto slotFile = [&] { return engine::ReadFileText(data / "islands" / "island_slots.dat").value_or(""); };
  auto tier0 = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "Tower" / "tier0.json").value_or(""),
                                     nullptr, false);
  ASSERT_TRUE(tier0.is_object());
  const int64_t cost = tier0.value("goldCost", int64_t{0});

  Sailor s(protocol, "kuleci", player->token);
  TowerMirror m(protocol, s.sea);
  s.listener = &m;
  Crew until{rig, {&s}};
  ASSERT_TRUE(s.client.Start("127.0.0.1", rig.port(), now(), 60000));
  ASSERT_TRUE(until(60, [&] { return s.sea.OwnShip() != nullptr; })) << "at sea" << report();
  ASSERT_TRUE(until(10, [&] { return m.guildId == 7 && m.bankGold == 10'000'000; }))
      << "the guild's fields: " << m.guildId << "/" << m.bankGold << report();

  const uint8_t guild = m.guild;
  constexpr uint32_t kOwnedIslands = net::RemoteCallId("PlayerGuildOnline", "CmdRequestOwnedIslands");
  s.client.Command(guild, kOwnedIslands);
  ASSERT_TRUE(until(10, [&] { return m.owned.size() == 1; })) << "the guild's islands" << report();
  ASSERT_EQ(m.owned[0].size(), 1u);
  EXPECT_EQ(m.owned[0][0].islandId, 3);
  constexpr uint32_t kSlotInfo = net::RemoteCallId("PlayerGuildOnline", "CmdRequestGuildTowerSlotInfo");
  constexpr uint32_t kBuild = net::RemoteCallId("PlayerGuildOnline", "CmdBuildOrChangeGuildTower");
  s.client.Command(guild, kSlotInfo, int32_t{3}, int32_t{2});
  ASSERT_TRUE(until(10, [&] { return m.slots.size() == 1; })) << "the empty slot's record" << report();
  EXPECT_EQ(m.slots[0].islandId, 3);
  EXPECT_EQ(m.slots[0].slotIndex, 2);
  EXPECT_FALSE(m.slots[0].hasTower);

  // An island that does not exist: refused before any payment, nothing written for it.
  s.client.Command(guild, kBuild, int32_t{31}, int32_t{2}, int32_t{0});
  ASSERT_TRUE(until(10, [&] { return m.results.size() == 1; })) << "the refusal" << report();
  EXPECT_FALSE(m.results[0].success);
  EXPECT_EQ(m.results[0].message, "Bu ada filona ait değil.");

  s.client.Command(guild, kBuild, int32_t{3}, int32_t{2}, int32_t{0});
  ASSERT_TRUE(until(10, [&] { return m.results.size() == 2; })) << "the build's answer" << report();
  EXPECT_TRUE(m.results[1].success) << m.results[1].message;
  EXPECT_EQ(m.results[1].message, "Kule işlemi tamamlandı.");
  EXPECT_TRUE(m.results[1].snapshot.isBuilding);
  EXPECT_EQ(m.results[1].snapshot.towerTier, 0);
  ASSERT_TRUE(until(10, [&] { return m.bankGold == 10'000'000 - cost; })) << "the bank field: " << m.bankGold << report();

  s.client.Command(guild, kSlotInfo, int32_t{3}, int32_t{2});
  ASSERT_TRUE(until(10, [&] { return m.slots.size() == 2; })) << "the record again" << report();
  EXPECT_TRUE(m.slots[1].hasTower);
  EXPECT_TRUE(m.slots[1].isBuilding);
  EXPECT_GT(m.slots[1].buildFinishTime, 0);
  const std::string file = slotFile();
  EXPECT_NE(file.find("3\t2\t0\t0\tTrue\t"), std::string::npos) << file;
  EXPECT_EQ(file.find("\n31\t"), std::string::npos) << file;
  EXPECT_NE(file.rfind("31\t", 0), 0u) << file;
  EXPECT_EQ(m.unreadable + s.sea.unreadable() + s.counters.malformed, 0u);

  Finish({&s.client});
}
