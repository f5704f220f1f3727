// End-to-end cases against the real dedicated server and the website stand-in, over UDP on
// loopback: the first voyage and its gold over a restart, the first trophy, skill points, a
// guild's daily tax, the market's cannons, chat and the first level test.
#include "e2e/E2eSteps.h"

TEST_F(PlayerEndToEnd, LogsInSinksAComputerShipAndKeepsTheGoldOverARestart) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();

  // --- step: register at the stand-in and log in ---
  const auto player = Register("kaptan");
  ASSERT_TRUE(player);
  const auto watcher = Register("gozcu");
  ASSERT_TRUE(watcher);

  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  const engine::Vec2 watcherHome = WaterNear(protocol, {home.x + 4, home.y + 2});
  ASSERT_TRUE(WriteAccounts(serverData, *player, home, *watcher, watcherHome)) << "account files: not written";

  // --- the real server ---
  ASSERT_TRUE(startServer()) << "server start: not listening\n" << server.Tail();

  Sailor captain(protocol, "kaptan", player->token);
  Sailor lookout(protocol, "gozcu", watcher->token);
  Crew until{rig, {&captain, &lookout}};

  // --- step: connect over UDP and log in with the token; the own ship spawns ---
  ASSERT_TRUE(captain.client.Start("127.0.0.1", rig.port(), now(), 60000)) << "connect: no connection" << report();
  ASSERT_TRUE(lookout.client.Start("127.0.0.1", rig.port(), now(), 60000)) << "connect (second player): no connection" << report();
  ASSERT_TRUE(until(60, [&] { return captain.client.loggedIn() && lookout.client.loggedIn(); }))
      << "log in on the server: states " << static_cast<int>(captain.client.state()) << "/"
      << static_cast<int>(lookout.client.state()) << report();
  EXPECT_EQ(captain.client.accountId(), player->id) << "log in on the server: wrong account";
  ASSERT_TRUE(until(30, [&] {
    const auto* ship = captain.sea.OwnShip();
    return ship && ship->visible() && engine::Vec2::Distance(ship->position, home) < 3 && captain.sea.gold().has_value();
  })) << "own ship spawns at its saved place: "
      << (captain.sea.OwnShip() ? "at " + std::to_string(captain.sea.OwnShip()->position.x) + "," +
                                      std::to_string(captain.sea.OwnShip()->position.y)
                                : std::string("no ship"))
      << report();

  // --- step: behaviour monitoring started with the server and wrote its audit event ---
  std::string botSystem;
  EXPECT_TRUE(until(10, [&] { return !(botSystem = AuditLine(serverData, "bot.system")).empty(); }))
      << "behaviour monitoring: no \"bot.system\" audit event" << report();
  EXPECT_NE(botSystem.find("Bot tespit sistemi a\xC3\xA7\xC4\xB1ld\xC4\xB1 (model: built-in)."), std::string::npos) << botSystem;

  // --- step: computer ships and a sea monster come into sight ---
  const double seaFrom = now();
  ASSERT_TRUE(until(15, [&] {
    return captain.sea.Count(ObjectKind::ComputerShip) > 0 && captain.sea.Count(ObjectKind::SeaMonster) > 0;
  })) << "computer ships and a sea monster in sight within 15 s: " << captain.sea.Count(ObjectKind::ComputerShip)
      << " ships, " << captain.sea.Count(ObjectKind::SeaMonster) << " monsters after " << now() - seaFrom << " s"
      << report();

  // --- step: target the computer ship in sight that sinks soonest and attack it ---
  const uint32_t targetId = QuickestToSink(captain.sea, captain.client.shipNetId());
  ASSERT_NE(targetId, 0u) << "target a computer ship: none in sight";
  const bot::TemplateInfo* kind = captain.sea.Find(targetId)->info;
  // The day's login bonus is paid a moment after the login: the gold counted from here on.
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const int64_t goldBefore = *captain.sea.gold();
  const size_t goldFrom = captain.sea.goldSeen().size();
  const int ownHpBefore = captain.sea.OwnShip()->hp;
  const auto& layout = protocol.Template("Player")->layout;
  const auto combat = static_cast<uint8_t>(layout.IndexOf("PlayerCombatOnline"));
  const uint8_t mover = protocol.player().moverIndex;
  constexpr uint32_t kStartAttack = net::RemoteCallId("PlayerCombatOnline", "CmdStartAutoAttack");
  uint16_t moveSeq = 0, mateSeq = 0;
  double nextOrder = 0;
  // As a player does: sail at the target until in reach, then press attack; again whenever
  // the attack stopped because the target moved off. The second player keeps company, so
  // that the broadsides are fired within its sight.
  auto chase = [&] {
    const auto* ship = captain.sea.OwnShip();
    const auto* target = captain.sea.Find(targetId);
    if (!ship || !target || !target->visible() || now() < nextOrder) return;
    nextOrder = now() + 0.6;
    if (const auto* mate = lookout.sea.OwnShip()) {
      const float apart = engine::Vec2::Distance(mate->position, ship->position);
      if (apart > 6) {
        const engine::Vec2 to = ship->position + (mate->position - ship->position) * (3.0f / apart);
        lookout.client.Command(mover, protocol.player().moveCall, engine::Vec3{to.x, to.y, 0}, mate->position, ++mateSeq);
      }
    }
    const float d = engine::Vec2::Distance(ship->position, target->position);
    if (d > kAttackDistance) {
      const engine::Vec2 to = target->position + (ship->position - target->position) * (kAttackDistance * 0.6f / d);
      captain.client.Command(mover, protocol.player().moveCall, engine::Vec3{to.x, to.y, 0}, ship->position, ++moveSeq);
    } else if (!captain.sea.autoAttacking()) {
      captain.client.Command(combat, kStartAttack, targetId);
    }
  };
  // A patrolling computer ship sails as fast as a first ship: a chase closes on it only once
  // its patrol turns, so the bound leaves room for a leg or two.
  ASSERT_TRUE(until(90, [&] { return captain.sea.autoAttacking() && captain.sea.autoTarget() == targetId; }, chase))
      << "attack the nearest computer ship (" << kind->name << "): the attack did not start"
      << [&] {
           const auto* ship = captain.sea.OwnShip();
           const auto* target = captain.sea.Find(targetId);
           if (!ship || !target) return std::string(ship ? ", the target is gone" : ", no own ship");
           return ", the target " + std::string(target->visible() ? "in sight " : "out of sight ") +
                  std::to_string(engine::Vec2::Distance(ship->position, target->position)) + " away";
         }()
      << report();

  // --- step: the broadsides' visual messages and damage pop-ups arrive; its hit points fall ---
  auto broadsides = [&](const Sailor& s) {
    int n = 0;
    for (const auto& shot : s.sea.shots()) n += shot.shooterNetId == captain.client.shipNetId() && shot.targetNetId == targetId;
    return n;
  };
  auto popupsNear = [](const Sailor& s, engine::Vec2 at, uint32_t from) {
    int n = 0;
    for (const auto& p : s.sea.popups()) n += p.netId == from && engine::Vec2::Distance(p.at.xy(), at) < 3 && p.damage > 0;
    return n;
  };
  ASSERT_TRUE(until(20, [&] {
    const auto* t = captain.sea.Find(targetId);
    return broadsides(captain) > 0 && t && popupsNear(captain, t->position, captain.client.shipNetId()) > 0 &&
           t->hp >= 0 && t->hp < kind->maxHp;
  }, chase)) << "own broadsides: " << broadsides(captain) << " visual messages, " << captain.sea.popups().size()
             << " pop-ups, target hit points " << captain.sea.Find(targetId)->hp << " of " << kind->maxHp << report();

  // --- step: the computer ship fires back: its shots' visuals and pop-ups, the own hit points fall ---
  auto returnFire = [&] {
    int n = 0;
    for (const auto& shot : captain.sea.shots()) n += shot.shooterNetId == targetId;
    return n;
  };
  // The hit points fall from the highest the ship showed since the attack began: the hull's
  // bonuses the server adds after the login (deck, skin, castle, trophies) can raise them
  // after the first reading on a busy machine (seen once: 898 at the attack, then 1163).
  int ownHpPeak = ownHpBefore;
  ASSERT_TRUE(until(30, [&] {
    const auto* ship = captain.sea.OwnShip();
    bool popup = false;
    for (const auto& p : captain.sea.popups())
      popup = popup || (p.damage > 0 && engine::Vec2::Distance(p.at.xy(), ship->position) < 3);
    ownHpPeak = std::max(ownHpPeak, ship->hp);
    return returnFire() > 0 && popup && ship->hp < ownHpPeak;
  }, chase)) << "the computer ship fires back: " << returnFire() << " visual messages, own hit points "
             << captain.sea.OwnShip()->hp << " of " << ownHpPeak << " (" << ownHpBefore << " at the attack)" << report();

  // --- step: it sinks, the reward notice arrives and the gold rises by the kind's reward (the
  // fight runs at the server's pace, slow on a busy machine) ---
  ASSERT_TRUE(until(120, [&] { return captain.sea.Find(targetId)->destroyed && !captain.sea.rewards().empty(); }, chase))
      << "the computer ship sinks: hit points " << captain.sea.Find(targetId)->hp << ", "
      << captain.sea.rewards().size() << " reward notices" << report();
  EXPECT_EQ(captain.sea.rewards().back().name, kind->name) << "reward notice: names another ship";
  EXPECT_EQ(captain.sea.rewards().back().gold, kind->rewardGold) << "reward notice: gold";
  // The wallet rises by the reward in one step: a gold coin the chase sailed over is a step of
  // its own, before or after.
  auto goldSteps = [&] { return GoldSteps(captain.sea, goldFrom, goldBefore); };
  ASSERT_TRUE(until(10, [&] { return std::ranges::count(goldSteps(), kind->rewardGold) == 1; }))
      << "wallet: gold " << captain.sea.gold().value_or(-1) << " from " << goldBefore << " in steps of "
      << testing::PrintToString(goldSteps()) << ", the reward " << kind->rewardGold << report();

  // --- step: the second player on the same map saw the first player's broadsides ---
  EXPECT_GT(broadsides(lookout), 0) << "second player: none of the first player's broadside visuals arrived";

  // --- step: stop the server with SIGTERM, start it again, log in and find the gold kept ---
  const int64_t goldKept = *captain.sea.gold();
  for (Sailor* s : until.sailors) s->client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  ASSERT_TRUE(startServer()) << "restart: not listening" << report();
  Sailor again(protocol, "kaptan", player->token);
  until.sailors = {&again};
  ASSERT_TRUE(again.client.Start("127.0.0.1", rig.port(), now(), 60000)) << "log in after the restart: no connection" << report();
  ASSERT_TRUE(until(60, [&] { return again.client.loggedIn() && again.sea.gold() == goldKept; }))
      << "log in after the restart: logged in " << again.client.loggedIn() << ", gold "
      << again.sea.gold().value_or(-1) << " of " << goldKept << " kept" << report();

  ShopStep(protocol, serverData, player->id, again, until, [this] { return report(); });

  for (Sailor* s : {&captain, &lookout, &again}) EXPECT_EQ(s->sea.unreadable() + s->counters.malformed, 0u) << "unreadable messages";
  Finish({&again.client});
}

// ---- the trophy room: a beginner trophy from three sinkings, a slot bought and filled, all of
// it back after a restart ----
namespace {

// The own ship's trophy room as the owner's client receives it: the four synchronised maps,
// read off the spawn and state messages, and the trophy notices.
struct TrophyRoomMirror : ShipMirror {
  TrophyRoomMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : ShipMirror(sea, client), index(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerTrophyOnline"))) {}
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    constexpr uint32_t kUnlocked = net::RemoteCallId("PlayerTrophyOnline", "TargetOnTrophyUnlocked");
    constexpr uint32_t kMessage = net::RemoteCallId("PlayerTrophyOnline", "TargetShowMessage");
    if (h.functionId != kUnlocked && h.functionId != kMessage) return false;
    std::string text;
    if (net::Read(args, text)) (h.functionId == kUnlocked ? unlocked : notices).push_back(text);
    return true;
  }
  int32_t Level(const std::map<std::string, int32_t>& m, const std::string& key) const {
    auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
  }

  uint8_t index;
  std::map<std::string, int32_t> slotLevels, trophyLevels;
  std::map<std::string, std::string> slotAssignments, trophyProgress;
  std::vector<std::string> unlocked, notices;
  int unreadable = 0;

 private:
  void Apply(std::span<const uint8_t> payload, bool full) override {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != index) return;
      net::NetworkReader r(blob);
      const uint64_t mask = bot::ReadMask(r, blob, full);
      bool ok = r.ok();
      if (ok && (mask & 1)) ok = ReadSyncDictionary(r, slotLevels, full);
      if (ok && (mask & 2)) ok = ReadSyncDictionary(r, slotAssignments, full);
      if (ok && (mask & 4)) ok = ReadSyncDictionary(r, trophyLevels, full);
      if (ok && (mask & 8)) ok = ReadSyncDictionary(r, trophyProgress, full);
      if (!ok) ++unreadable;
    });
  }
};

}  // namespace

TEST_F(PlayerEndToEnd, SinksThreeComputerShipsUnlocksTheBeginnerTrophyAndKeepsItsShelfOverARestart) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("avci");
  ASSERT_TRUE(player);

  // A new hunter on the starting map, twenty iron cannons mounted and no gold yet.
  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kTrophyMap, kMapLayer), kTrophyMap);
  {
    bot::AccountFiles files(serverData, "e2e-trophies");
    ArmHunter(player->id);
    files.AtSea(player->id, kTrophyMap, kMapLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  auto sailor = std::make_unique<Watched<TrophyRoomMirror>>(protocol, "avci", player->token);
  Crew until{rig, {}};
  // Boards the sailor of the moment (a new one after each restart).
  auto logIn = [&] {
    until.sailors = {sailor.get()};
    return Board(rig, *sailor, until);
  };
  ASSERT_TRUE(logIn()) << "log in on the server" << report();
  const auto trophies = sailor->mirror.index;

  // --- step: sink three computer ships, one after the other ---
  Hunt hunt(protocol, *sailor, home, kTrophyMap);
  for (int sunk = 0; sunk < 3; ++sunk) {
    SCOPED_TRACE(testing::Message() << "sinking " << sunk + 1);
    ASSERT_TRUE(hunt.SinkOne(until, 240)) << report();
  }

  // --- step: the beginner trophy's unlock notice reaches its owner ---
  ASSERT_TRUE(until(10, [&] { return !sailor->mirror.unlocked.empty() && sailor->mirror.Level(sailor->mirror.trophyLevels, "t_first_blood") == 1; }))
      << "unlock notice: " << sailor->mirror.unlocked.size() << " received" << report();
  EXPECT_EQ(sailor->mirror.unlocked, std::vector<std::string>{"t_first_blood"});

  // --- step: activate the shelf's first slot with the hunt's gold and place the trophy ---
  const int64_t gold = *sailor->sea.gold();
  ASSERT_GE(gold, 500) << "three sinkings pay for the first slot";
  sailor->client.Command(trophies, net::RemoteCallId("PlayerTrophyOnline", "CmdActivateSlot"), std::string("sea_hunter"), int32_t{0});
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.Level(sailor->mirror.slotLevels, "sea_hunter_0") == 1 && sailor->sea.gold() == gold - 500; }))
      << "slot activated: level " << sailor->mirror.Level(sailor->mirror.slotLevels, "sea_hunter_0") << ", gold " << sailor->sea.gold().value_or(-1)
      << report();
  sailor->client.Command(trophies, net::RemoteCallId("PlayerTrophyOnline", "CmdAssignTrophyToSlot"), std::string("sea_hunter"),
                         int32_t{0}, std::string("t_first_blood"));
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.slotAssignments["sea_hunter_0"] == "t_first_blood"; })) << "trophy placed" << report();
  EXPECT_TRUE(sailor->mirror.notices.empty()) << sailor->mirror.notices.front();

  // --- step: restart the server; slot level, trophy level and assignment are back ---
  sailor->client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  ASSERT_TRUE(startServer()) << "restart: not listening" << report();
  sailor = std::make_unique<Watched<TrophyRoomMirror>>(protocol, "avci", player->token);
  ASSERT_TRUE(logIn()) << "log in after the restart" << report();
  ASSERT_TRUE(until(20, [&] {
    return sailor->mirror.Level(sailor->mirror.slotLevels, "sea_hunter_0") == 1 && sailor->mirror.Level(sailor->mirror.trophyLevels, "t_first_blood") == 1 &&
           sailor->mirror.slotAssignments["sea_hunter_0"] == "t_first_blood";
  })) << "trophy room after the restart: slot " << sailor->mirror.Level(sailor->mirror.slotLevels, "sea_hunter_0") << ", trophy "
      << sailor->mirror.Level(sailor->mirror.trophyLevels, "t_first_blood") << report();
  EXPECT_EQ(sailor->mirror.unreadable + sailor->sea.unreadable() + sailor->counters.malformed, 0u) << "unreadable messages";
  Finish({&sailor->client});
}

namespace {

// A scripted player that also keeps the result keys the skill tree and the castles answer.
struct ProgressionView : bot::SeaView {
  using bot::SeaView::SeaView;
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kSkill = net::RemoteCallId("PlayerSkillTreeOnline", "TargetResult");
    static constexpr uint32_t kCastle = net::RemoteCallId("PlayerCastleOnline", "TargetResult");
    if (h.functionId == kSkill || h.functionId == kCastle) {
      std::string code;
      if (net::Read(args, code)) codes.push_back(code);
      return;
    }
    bot::SeaView::OnRpc(h, args, now);
  }
  std::vector<std::string> codes;
};

}  // namespace

TEST_F(PlayerEndToEnd, BuysASkillPointAndACastleSkillAndKeepsThemOverARestart) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("kaleci");
  ASSERT_TRUE(player);

  // --- the account: at sea with 5,000 crystals and 500,000 pearls ---
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {player->id}, [&] {
    PlayerSaveUtility::SaveLong(player->id, "Wallet_Crystal", 5000);
    PlayerSaveUtility::SaveLong(player->id, "Wallet_Pearl", 500000);
  })) << "account files: not written";
  auto shipped = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "SkillTree/SkillTreeDatabase.json").value_or(""),
                                       nullptr, false);
  ASSERT_TRUE(shipped.is_object() && shipped["skills"].is_array());
  const std::string firstSkill = shipped["skills"][0]["id"].get<std::string>();

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  const auto& layout = protocol.Template("Player")->layout;
  const auto tree = static_cast<uint8_t>(layout.IndexOf("PlayerSkillTreeOnline"));
  const auto castles = static_cast<uint8_t>(layout.IndexOf("PlayerCastleOnline"));
  bot::BotCounters counters;
  auto session = [&](const std::function<void(bot::BotClient&, ProgressionView&)>& play) {
    bot::BotClient client(protocol, "kaleci", player->token);
    ProgressionView view(protocol, client);
    ServerClock clock;
    clock.next = &view;
    const auto step = [&] { client.Step(now(), counters, &clock); };
    auto until = [&](double seconds, const std::function<bool()>& done) { return rig.Until(seconds, step, done); };
    ASSERT_TRUE(client.Start("127.0.0.1", rig.port(), now(), 60000)) << "connect: no connection" << report();
    ASSERT_TRUE(until(60, [&] { return client.loggedIn() && view.OwnShip() && view.gold().has_value(); }))
        << "log in on the server" << report();
    // The staggered loads of the login have run once the wallet is in; give them a moment.
    ServerSeconds(rig, client, clock, step, 3);
    view.codes.clear();
    play(client, view);
    client.Stop();
  };

  // --- step: buy a skill point, save a distribution, buy slot 1 and a skill level, activate it ---
  session([&](bot::BotClient& client, ProgressionView& view) {
    std::vector<int32_t> levels(shipped["skills"].size(), 0);
    levels[0] = 1;
    const std::pair<std::function<void()>, const char*> steps[] = {
        {[&] { client.Command(tree, net::RemoteCallId("PlayerSkillTreeOnline", "CmdBuySkillPoint")); }, "SKILL_OK_POINT"},
        {[&] { client.Command(tree, net::RemoteCallId("PlayerSkillTreeOnline", "CmdSaveSkills"), levels); }, "SKILL_OK_SAVE"},
        {[&] { client.Command(castles, net::RemoteCallId("PlayerCastleOnline", "CmdBuySlotLevel"), int32_t{0}); },
         "CASTLE_OK_SLOT"},
        {[&] { client.Command(castles, net::RemoteCallId("PlayerCastleOnline", "CmdBuySkillLevel"), int32_t{0}); },
         "CASTLE_OK_SKILL"},
        {[&] { client.Command(castles, net::RemoteCallId("PlayerCastleOnline", "CmdActivate"), int32_t{0}, int32_t{0}); },
         "CASTLE_OK_ACTIVATE"},
    };
    for (const auto& [send, want] : steps) {
      SCOPED_TRACE(want);
      const size_t before = view.codes.size();
      send();
      const double end = now() + 15;
      while (view.codes.size() == before && now() < end) {
        server.Pump();
        client.Step(now(), counters, &view);
        std::this_thread::sleep_for(2ms);
      }
      ASSERT_GT(view.codes.size(), before) << "no answer" << report();
      EXPECT_EQ(view.codes.back(), want) << report();
    }
  });

  // --- step: stop and start the server; what was bought answers as kept ---
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  ASSERT_TRUE(startServer()) << "restart: not listening" << report();
  session([&](bot::BotClient& client, ProgressionView& view) {
    const size_t before = view.codes.size();
    client.Command(castles, net::RemoteCallId("PlayerCastleOnline", "CmdActivate"), int32_t{0}, int32_t{0});
    const double end = now() + 15;
    while (view.codes.size() == before && now() < end) {
      server.Pump();
      client.Step(now(), counters, &view);
      std::this_thread::sleep_for(2ms);
    }
    ASSERT_GT(view.codes.size(), before) << "no answer after the restart" << report();
    EXPECT_EQ(view.codes.back(), "CASTLE_ALREADY") << "the slot, its level and the skill were loaded";
  });
  ASSERT_TRUE(rig.StopServer()) << "final stop";

  // --- the account's keys on disk, as left ---
  {
    bot::AccountFiles files(serverData, "e2e-check");
    using PSU = PlayerSaveUtility;
    const int id = player->id;
    EXPECT_EQ(PSU::LoadInt(id, "SkillTree_Points", -1), 1);
    EXPECT_EQ(PSU::LoadString(id, "SkillTree_Levels", ""), firstSkill + ":1");
    EXPECT_EQ(PSU::LoadString(id, "Castle_SlotLevels", ""), "1,0,0,0,0,0,0,0,0");
    EXPECT_EQ(PSU::LoadString(id, "Castle_SlotSkills", ""), "0,-1,-1,-1,-1,-1,-1,-1,-1");
    EXPECT_EQ(PSU::LoadString(id, "Castle_SkillLevels", "").substr(0, 2), "1,");
    const int64_t pointPrice = shipped["pointCrystalCosts"][0].get<int64_t>();
    EXPECT_EQ(PSU::LoadLong(id, "Wallet_Crystal", -1), 5000 - pointPrice);
    auto castleTable = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "Castles/CastleDatabase.json").value_or(""),
                                             nullptr, false);
    const int64_t spent = castleTable["slotCosts"][0].get<int64_t>() + castleTable["skills"][0]["costs"][0].get<int64_t>();
    EXPECT_EQ(PSU::LoadLong(id, "Wallet_Pearl", -1), 500000 - spent);
  }
  EXPECT_EQ(counters.malformed, 0u);
  EXPECT_EQ(rig.StopWebsite(), 0) << "website: not a clean stop";
}

// The guild store on the real server: a data folder whose preferences store has no guild
// keys, but whose mirror files hold guild 7 (tax 5 %) with two members of 1,000 stored gold
// each. The first start restores the guild into the preferences store and taxes both members
// once; a second start on the same game day charges nothing.
TEST_F(PlayerEndToEnd, GuildMirrorFilesRestoreAndTheDailyTaxIsTakenOncePerGameDay) {
  test::TempDir dir;
  const std::string serverData = (dir / "server").string();
  std::filesystem::create_directories(serverData);
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(std::filesystem::path(serverData) / name, std::ios::binary) << text;
  };
  write("guild_list.dat", "7");
  write("guild_7.dat", "Harbor\nHB\n101\nAnn\n01.05.2026\n0\n0\n5\n101:Ann:2:4;102:Bo:0:3\n\n\n\n\n\n");
  {
    bot::AccountFiles files(serverData, "e2e-guild-accounts");
    for (int account : {101, 102}) {
      PlayerSaveUtility::SaveLong(account, "Wallet_Gold", 1000);
      PlayerSaveUtility::Flush(account);
    }
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  // What the server left in its folder: the two members' stored gold, and guild 7's keys.
  struct Left {
    int64_t gold101 = -1, gold102 = -1;
    std::string name, logs, taxDay;
  };
  auto read = [&] {
    Left l;
    {
      bot::AccountFiles files(serverData, "e2e-guild-read");
      l.gold101 = PlayerSaveUtility::LoadLong(101, "Wallet_Gold", -1);
      l.gold102 = PlayerSaveUtility::LoadLong(102, "Wallet_Gold", -1);
    }
    engine::Preferences prefs(std::filesystem::path(serverData) / "preferences.txt");
    l.name = prefs.GetString("Season_1_Guild_7_Name");
    l.logs = prefs.GetString("Season_1_Guild_7_Logs");
    l.taxDay = prefs.GetString("Season_1_Guild_TaxLastDay");
    return l;
  };
  auto taxLines = [](const std::string& logs) {
    int n = 0;
    for (size_t at = logs.find("Vergi: 50 Altın"); at != std::string::npos; at = logs.find("Vergi: 50 Altın", at + 1)) ++n;
    return n;
  };

  bot::ServerProcess server;
  server.KeepLogIn((dir / "server.log").string());
  int starts = 0;
  testing::AssertionResult stopped = testing::AssertionSuccess();
  auto startAndStop = [&]() -> bool {
    ++starts;
    const uint16_t port = bot::ServerProcess::FreeLoopbackPort();
    // No daily restart, and the world's clock of the rig (the rig's starts do the same).
    std::vector<std::string> switches{"-restartutc", "off"};
    for (const std::string& s : rig.ClockSwitch()) switches.push_back(s);
    if (!port || !server.Start(TDW_BINARY, port, serverData, switches)) return false;
    const auto until = Clock::now() + 60s;
    while (!server.listening() && server.Pump() && Clock::now() < until) std::this_thread::sleep_for(5ms);
    if (!server.listening()) return false;
    // The store loads and takes the day's tax in the server's first frames, then says so (once
    // a start; the log keeps both starts).
    const auto loaded = [&] {
      const std::string log = engine::ReadFileText(dir / "server.log").value_or("");
      int n = 0;
      for (size_t at = log.find("[GuildManager] 1 filo yüklendi."); at != std::string::npos;
           at = log.find("[GuildManager] 1 filo yüklendi.", at + 1))
        ++n;
      return n == starts;
    };
    const auto settle = Clock::now() + 60s;
    while (!loaded() && Clock::now() < settle && server.Pump()) std::this_thread::sleep_for(5ms);
    if (!loaded()) return false;
    stopped = e2e::StopWithinBound(server);
    return bool(stopped);
  };
  ASSERT_TRUE(startAndStop()) << "first start and SIGTERM: " << stopped.message() << "\n" << server.Tail();
  const Left first = read();
  EXPECT_EQ(first.name, "Harbor") << "the preferences store holds guild 7's keys";
  EXPECT_EQ(first.gold101, 950);
  EXPECT_EQ(first.gold102, 950);
  EXPECT_EQ(taxLines(first.logs), 2) << first.logs;
  EXPECT_FALSE(first.taxDay.empty());

  ASSERT_TRUE(startAndStop()) << "second start and SIGTERM: " << stopped.message() << "\n" << server.Tail();
  const Left second = read();
  // Both starts fall on one game day of the rig's clock, which starts 21 hours before the day turns.
  EXPECT_EQ(second.taxDay, first.taxDay);
  EXPECT_EQ(second.gold101, 950) << "the same game day charges nothing";
  EXPECT_EQ(second.gold102, 950);
  EXPECT_EQ(taxLines(second.logs), 2);
}

// ---- the market: a new player with gold and no cannons buys cannons and ammunition, mounts
// the cannons from the depot and hits a computer ship ----
TEST_F(PlayerEndToEnd, BuysCannonsAtTheMarketMountsThemAndHitsAComputerShip) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("alici");
  ASSERT_TRUE(player);

  // A sailor with 100000 gold, no cannons and no ammunition, at sea on map 2/1.
  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    PlayerSaveUtility::SaveLong(player->id, "Wallet_Gold", 100000);
    files.AtSea(player->id, kMapNumber, kMapLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  // A load-test server with the effect probe: it counts what it sends to the sailor.
  const std::filesystem::path probes = std::filesystem::path(serverData) / "fx-probe";
  ASSERT_TRUE(startServer({"-loadtest", "-fxprobe", "-loadtestlog", probes.string()}))
      << "server start: not listening" << report();
  Sailor buyer(protocol, "alici", player->token);
  Crew until{rig, {&buyer}};
  ASSERT_TRUE(Board(rig, buyer, until)) << report();
  // The login's staggered load ends a moment after the ship appears; the market refuses
  // commands until then, so the first order is sent again every 2 s until its answer shows.
  // The day's login bonus is paid a moment after the login: the gold counted from here on.
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const int64_t gold = *buyer.sea.gold();
  ASSERT_GE(gold, 100000);

  // --- step: buy ten iron cannons and two units of round shot at the market window's command ---
  const auto& layout = protocol.Template("Player")->layout;
  const auto market = static_cast<uint8_t>(layout.IndexOf("PlayerMarketBuyerOnline"));
  const auto cannons = static_cast<uint8_t>(layout.IndexOf("PlayerCannonInventoryOnline"));
  constexpr uint32_t kBuy = net::RemoteCallId("PlayerMarketBuyerOnline", "CmdBuyMarketItemFrom");
  double nextBuy = 0;
  ASSERT_TRUE(until(20, [&] { return buyer.sea.gold() != gold; }, [&] {
    if (now() < nextBuy) return;
    nextBuy = now() + 2;
    buyer.client.Command(market, kBuy, std::string("cannon_iron"), int32_t{10}, int32_t{0});
  }));
  ASSERT_TRUE(until(5, [&] { return buyer.sea.gold() == gold - 80000; }))
      << "buy cannons: gold " << buyer.sea.gold().value_or(-1) << report();
  until.ServerSeconds(0.3);
  buyer.client.Command(market, kBuy, std::string("ball"), int32_t{2}, int32_t{0});
  ASSERT_TRUE(until(10, [&] { return buyer.sea.gold() == gold - 83000; }))
      << "buy ammunition: gold " << buyer.sea.gold().value_or(-1) << report();

  // The spend stands before the ship sails: a glitter picked up on the chase adds gold.
  until.ServerSeconds(0.5);
  EXPECT_EQ(*buyer.sea.gold(), gold - 83000) << "the gold is lower by the prices";

  // --- step: mount the strongest cannons of the depot and fire at a computer ship ---
  buyer.client.Command(cannons, net::RemoteCallId("PlayerCannonInventoryOnline", "CmdAutoEquipStrongestCannons"));
  ASSERT_TRUE(until(15, [&] { return buyer.sea.Count(ObjectKind::ComputerShip) > 0; })) << "no computer ship in sight" << report();
  const uint32_t targetId = QuickestToSink(buyer.sea, buyer.client.shipNetId());
  const bot::TemplateInfo* kind = buyer.sea.Find(targetId)->info;
  uint16_t moveSeq = 0;
  double nextOrder = 0;
  auto chase = [&] { ChaseStep(protocol, buyer, targetId, now(), nextOrder, moveSeq); };
  EXPECT_TRUE(until(45, [&] {
    const auto* t = buyer.sea.Find(targetId);
    return t && t->hp >= 0 && t->hp < kind->maxHp;
  }, chase)) << "the bought cannons hit the computer ship: hit points " << buyer.sea.Find(targetId)->hp << " of "
             << kind->maxHp << report();

  // --- step: the server's effect probe counted every combat visual message the sailor got ---
  // Running totals, a block of rows every 5 s: the last CombatFxMessage row holds at least the
  // shots the sailor has seen by now (it is the only recipient).
  const size_t shots = buyer.sea.shots().size();
  ASSERT_GT(shots, 0u) << "the sailor saw its own shots";
  auto fxCount = [&] {
    int64_t last = -1;
    std::istringstream text(engine::ReadFileText(probes / "fxprobe_server.csv").value_or(""));
    for (std::string line; std::getline(text, line);) {
      std::vector<std::string> cells;
      std::istringstream row(line);
      for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
      if (cells.size() == 5 && cells[2] == "CombatFxMessage") last = std::stoll(cells[3]);
    }
    return last;
  };
  EXPECT_TRUE(until(12, [&] { return fxCount() >= static_cast<int64_t>(shots); }))
      << "fxprobe_server.csv: " << fxCount() << " combat visual messages, the sailor saw " << shots << report();

  Finish({&buyer.client});
}

// Chat on the real server: a general line reaches both players with its sender label and a
// message id and without the control and direction characters it was sent with, and an
// abusive line in disguise is refused, audited and answered with the mute notice.
namespace {
struct ChatView : bot::SeaView {
  using bot::SeaView::SeaView;
  struct Line {
    std::string label, message;
    int32_t channel = -1;
    int64_t id = 0;
  };
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kLine = net::RemoteCallId("ChatNetworkManager", "RpcReceiveChat");
    static constexpr uint32_t kMute = net::RemoteCallId("AdminSystem", "TargetMuteNotice");
    if (h.functionId == kLine) {
      Line l;
      if (net::Read(args, l.label) && net::Read(args, l.message) && net::Read(args, l.channel) && net::Read(args, l.id))
        lines.push_back(l);
      return;
    }
    if (h.functionId == kMute) {
      int64_t until = 0;
      std::string reason, by;
      if (net::Read(args, until) && net::Read(args, reason) && net::Read(args, by))
        muteNotices.push_back(reason + "|" + by);
      return;
    }
    bot::SeaView::OnRpc(h, args, now);
  }
  std::vector<Line> lines;
  std::vector<std::string> muteNotices;
};
}  // namespace

TEST_F(PlayerEndToEnd, ChatLinesReachEveryPlayerAndAnAbusiveLineIsMutedAndAudited) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto speaker = Register("sohbetci");
  ASSERT_TRUE(speaker);
  const auto listener = Register("dinleyici");
  ASSERT_TRUE(listener);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {speaker->id, listener->id})) << "account files: not written";

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  bot::BotClient a(protocol, "sohbetci", speaker->token), b(protocol, "dinleyici", listener->token);
  ChatView viewA(protocol, a), viewB(protocol, b);
  bot::BotCounters counters;
  ServerClock clock;
  clock.next = &viewA;
  const auto step = [&] { a.Step(now(), counters, &clock); b.Step(now(), counters, &viewB); };
  auto until = [&](double seconds, const std::function<bool()>& done) { return rig.Until(seconds, step, done); };
  auto serverSeconds = [&](double seconds) { ServerSeconds(rig, a, clock, step, seconds); };
  ASSERT_TRUE(a.Start("127.0.0.1", rig.port(), now(), 60000) && b.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(60, [&] { return a.loggedIn() && b.loggedIn() && viewA.OwnShip() && viewB.OwnShip(); }))
      << "log in on the server" << report();
  serverSeconds(3);  // the login's staggered loads

  const auto chat = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerChatOnline"));
  constexpr uint32_t kSend = net::RemoteCallId("PlayerChatOnline", "CmdSendChat");

  // --- step: a general line comes back to its sender and reaches the other player ---
  // ESC, BEL, BS, DEL and a right-to-left override: none reaches another player.
  a.Command(chat, kSend, std::string("  \xE2\x80\xAEMerhaba\x1B[2J deniz\x07\x08" "ciler\x7F  "), int32_t{0});
  ASSERT_TRUE(until(15, [&] { return !viewA.lines.empty() && !viewB.lines.empty(); })) << "no line" << report();
  for (const ChatView* v : {&viewA, &viewB}) {
    ASSERT_EQ(v->lines.size(), 1u);
    EXPECT_EQ(v->lines[0].message, "Merhaba[2J denizciler") << "cleaned and trimmed";
    EXPECT_EQ(v->lines[0].channel, 0);
    EXPECT_GT(v->lines[0].id, 0);
    EXPECT_EQ(v->lines[0].label.rfind(std::to_string(speaker->id) + "_", 0), 0u) << v->lines[0].label;
  }
  EXPECT_EQ(viewA.lines[0].id, viewB.lines[0].id) << "one message id for every receiver";

  // --- step: an abusive line is refused, audited and answered with the mute notice ---
  serverSeconds(1.2);  // the flood bucket refills
  // A Cyrillic o and a bell inside the word.
  a.Command(chat, kSend, std::string("you m\xD0\xBE\x07ron"), int32_t{0});
  ASSERT_TRUE(until(15, [&] { return !viewA.muteNotices.empty(); })) << "no mute notice" << report();
  EXPECT_EQ(viewA.muteNotices[0], "Küfür / hakaret (otomatik)|Sistem");
  std::string abuse;
  EXPECT_TRUE(until(15, [&] { return !(abuse = AuditLine(serverData, "security.chat_abuse")).empty(); }))
      << "no \"security.chat_abuse\" audit event" << report();
  EXPECT_NE(abuse.find("\"acc\":" + std::to_string(speaker->id) + ","), std::string::npos) << abuse;
  EXPECT_NE(abuse.find("\"data\":{\"word\":\"moron\",\"lang\":\"EN hakaret\",\"minutes\":60,\"strike\":1,"),
            std::string::npos)
      << abuse;
  serverSeconds(2);
  EXPECT_EQ(viewB.lines.size(), 1u) << "the refused line reached no one";

  EXPECT_EQ(counters.malformed, 0u);
  Finish({&a, &b});
}

// ---- the quests: a level test taken with the quest XP saved, five skiffs sunk, the level
// raised in play and kept, with the quest completed, after a restart ----

TEST_F(PlayerEndToEnd, PassesTheFirstLevelTestInPlayAndKeepsLevelTwoOverARestart) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("gorevci");
  ASSERT_TRUE(player);

  // A level-1 captain on the starting map with the quest XP that leaving level 1 asks.
  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kTrophyMap, kMapLayer), kTrophyMap);
  {
    bot::AccountFiles files(serverData, "e2e-quests");
    ArmHunter(player->id);
    // Five fights in a row on a level-1 hull: the skiffs' fire can sink it before the fifth
    // skiff goes down on a slow machine.
    GiveHullPrize(player->id, rig.utcNow());
    PlayerSaveUtility::SaveInt(player->id, "QuestXp", 10000);
    files.AtSea(player->id, kTrophyMap, kMapLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  auto sailor = std::make_unique<Watched<QuestMirror>>(protocol, "gorevci", player->token);
  Crew until{rig, {}};
  // Boards the sailor of the moment (a new one after each restart).
  auto logIn = [&] {
    until.sailors = {sailor.get()};
    return Board(rig, *sailor, until) && until(10, [&] { return sailor->mirror.level > 0; });
  };
  ASSERT_TRUE(logIn()) << "log in on the server" << report();
  ASSERT_EQ(sailor->mirror.level, 1);

  // --- step: take the level test ---
  sailor->client.Command(sailor->mirror.questIndex, net::RemoteCallId("PlayerQuestOnline", "CmdAcceptQuest"), std::string("l01_test"));
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.active.count("l01_test") == 1; })) << "l01_test accepted" << report();

  // --- step: sink five skiffs ---
  Hunt hunt(protocol, *sailor, home, kTrophyMap);
  for (int sunk = 0; sunk < 5 && sailor->mirror.level < 2; ++sunk) {
    SCOPED_TRACE(testing::Message() << "sinking " << sunk + 1);
    ASSERT_TRUE(hunt.SinkOne(until, 240)) << report();
  }

  // --- step: the quest completes (the damage batch within 2 s) and the level rises ---
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.level == 2; })) << "level " << sailor->mirror.level << report();
  EXPECT_EQ(sailor->mirror.active.count("l01_test"), 0u);
  EXPECT_TRUE(sailor->mirror.completed.count("l01_test"));

  // --- step: restart the server; level 2 and the completed test are back ---
  sailor->client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  ASSERT_TRUE(startServer()) << "restart: not listening" << report();
  sailor = std::make_unique<Watched<QuestMirror>>(protocol, "gorevci", player->token);
  ASSERT_TRUE(logIn()) << "log in after the restart" << report();
  ASSERT_TRUE(until(20, [&] { return sailor->mirror.level == 2 && sailor->mirror.completed.count("l01_test") == 1; }))
      << "after the restart: level " << sailor->mirror.level << report();
  EXPECT_EQ(sailor->mirror.unreadable + sailor->sea.unreadable() + sailor->counters.malformed, 0u) << "unreadable messages";
  Finish({&sailor->client});
}
