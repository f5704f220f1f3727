// End-to-end cases against the real dedicated server and the website stand-in, over UDP on
// loopback: design features in a haven, bonus maps, hull prizes, battle points and ranks, the
// tentacles, the admin console, the experience table and offline grants.
#include "e2e/E2eSteps.h"

// ---- design features: a sailor left off in haven 31/1 with pearls takes a feature off its
// sailed design into the stash and puts it back, as the design editor's confirmations send
// the two moves; the synchronised stash, features and pearls follow at the moves' prices ----
namespace {
struct DesignMirror : ShipMirror {
  using Wallet = bot::Fields<&PlayerWalletOnline::gold, &PlayerWalletOnline::pearl>;
  using Skins = bot::Fields<&PlayerShipSkinOnline::selectedSkinId, &PlayerShipSkinOnline::designFeatures,
                            &PlayerShipSkinOnline::designStash>;
  DesignMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : ShipMirror(sea, client),
        wallet(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerWalletOnline"))),
        skins(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerShipSkinOnline"))) {}
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    constexpr uint32_t kResult = net::RemoteCallId("PlayerShipSkinOnline", "TargetDesignMoveResult");
    if (h.functionId != kResult) return false;
    std::string key;
    bool success = false;
    if (net::Read(args, key) && net::Read(args, success)) results.emplace_back(key, success);
    else ++unreadable;
    return true;
  }
  void Apply(std::span<const uint8_t> payload, bool full) override {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour == wallet) {
        Wallet::Values v;
        if (!Wallet::Read(blob, full, v)) return void(++unreadable);
        if (std::get<1>(v)) pearls = *std::get<1>(v);
      } else if (behaviour == skins) {
        Skins::Values v;
        if (!Skins::Read(blob, full, v)) return void(++unreadable);
        if (std::get<1>(v)) features = *std::get<1>(v);
        if (std::get<2>(v)) stash = *std::get<2>(v);
      }
    });
  }
  uint8_t wallet, skins;
  int64_t pearls = -1;
  std::string features = "?", stash = "?";
  std::vector<std::pair<std::string, bool>> results;
  int unreadable = 0;
};
}  // namespace

TEST_F(PlayerEndToEnd, InAHavenASailorTakesADesignFeatureOutAndPutsItBack) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto sailor = Register("tasarimci");
  ASSERT_TRUE(sailor);
  constexpr int kHaven = 31, kHavenLayer = 1;
  constexpr int64_t kPearls = 20000;
  {
    bot::AccountFiles files(rig.serverData(), "e2e-design-accounts");
    PlayerSaveUtility::SaveLong(sailor->id, "Wallet_Pearl", kPearls);
    // Design 1 sails with its hit points and a speed feature; the stash is empty. The one-time
    // updates of old accounts' elite designs are behind this account.
    PlayerSaveUtility::SaveString(sailor->id, PlayerShipSkinOnline::DesignFeaturesKey, "1:0=250,6=3");
    PlayerSaveUtility::SaveInt(sailor->id, PlayerShipSkinOnline::EliteDamageGrantKey, 1);
    PlayerSaveUtility::SaveInt(sailor->id, PlayerShipSkinOnline::EliteDesignMigrateKey, 1);
    files.AtSea(sailor->id, kHaven, kHavenLayer, WaterNear(protocol, protocol.MapCentre(kHaven, kHavenLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  auto report = [&] { return rig.Report(); };

  Watched<DesignMirror> a(protocol, "tasarimci", sailor->token);
  Crew until{rig, {&a}};
  ASSERT_TRUE(Board(rig, a, until)) << report();
  ASSERT_TRUE(until(15, [&] { return a.mirror.pearls == kPearls && a.mirror.features == "1:0=250,6=3"; }))
      << "pearls " << a.mirror.pearls << ", features " << a.mirror.features << report();
  EXPECT_EQ(a.mirror.stash, "");

  const auto skins = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerShipSkinOnline"));
  // The confirmation's yes of a slot dropped on the stash: the design and the feature's type.
  a.client.Command(skins, net::RemoteCallId("PlayerShipSkinOnline", "CmdRemoveDesignFeature"), int32_t{1}, int32_t{6});
  ASSERT_TRUE(until(15, [&] { return a.mirror.results.size() == 1 && a.mirror.stash == "6=3"; }))
      << "stash " << a.mirror.stash << report();
  EXPECT_EQ(a.mirror.results[0], (std::pair<std::string, bool>{"DESIGN_REMOVED", true}));
  EXPECT_TRUE(until(15, [&] { return a.mirror.pearls == kPearls - 5000; })) << "pearls " << a.mirror.pearls << report();
  EXPECT_EQ(a.mirror.features, "1:0=250");

  // The server takes one move per quarter second; a player's drag and confirmation take longer.
  until.ServerSeconds(2 * PlayerShipSkinOnline::DesignMoveIntervalSeconds);
  // The yes of that stash row dropped back on the ship: the row, the type, the value, the design.
  a.client.Command(skins, net::RemoteCallId("PlayerShipSkinOnline", "CmdInstallDesignFeature"), int32_t{0}, int32_t{6}, 3.0f,
                   int32_t{1});
  ASSERT_TRUE(until(15, [&] { return a.mirror.results.size() == 2 && a.mirror.stash.empty(); }))
      << "stash " << a.mirror.stash << ", answer " << (a.mirror.results.size() == 2 ? a.mirror.results[1].first : "none")
      << report();
  EXPECT_EQ(a.mirror.results[1], (std::pair<std::string, bool>{"DESIGN_INSTALLED", true}));
  EXPECT_TRUE(until(15, [&] { return a.mirror.pearls == kPearls - 5000 - 10000; })) << "pearls " << a.mirror.pearls << report();
  EXPECT_EQ(a.mirror.features, "1:0=250,6=3");
  EXPECT_EQ(a.mirror.unreadable + a.counters.malformed, 0u);

  Finish({&a.client});
}

namespace {

// The own ship's bonus-map run as its client hears it: the run's calls, and the computer
// ships' rewards (so that the wave's own reward can be told apart from them).
struct BonusMapMirror : SeaRelay {
  BonusMapMirror(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient& client) : SeaRelay(sea), client(client) {}
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    static constexpr uint32_t kEntered = net::RemoteCallId("PlayerBonusMapOnline", "TargetEntered");
    static constexpr uint32_t kState = net::RemoteCallId("PlayerBonusMapOnline", "TargetWaveState");
    static constexpr uint32_t kCleared = net::RemoteCallId("PlayerBonusMapOnline", "TargetWaveCleared");
    static constexpr uint32_t kMessage = net::RemoteCallId("PlayerBonusMapOnline", "TargetMessage");
    static constexpr uint32_t kNpcRewards[] = {net::RemoteCallId("PlayerWalletOnline", "TargetShowNpcReward"),
                                              net::RemoteCallId("PlayerWalletOnline", "TargetShowNpcRewardWithCrystal")};
    if (h.netId != client.shipNetId()) return false;
    int32_t index = 0, wave = 0, total = 0;
    if (h.functionId == kEntered) {
      bool resumed = false;
      if (!net::Read(args, index) || !net::Read(args, wave) || !net::Read(args, total) || !net::Read(args, resumed)) ++unreadable;
      entered.push_back({index, wave, total, resumed ? 1 : 0, ""});
    } else if (h.functionId == kState) {
      int32_t alive = 0;
      if (!net::Read(args, index) || !net::Read(args, wave) || !net::Read(args, total) || !net::Read(args, alive)) ++unreadable;
      states.push_back({index, wave, total, alive, ""});
    } else if (h.functionId == kCleared) {
      std::string text;
      if (!net::Read(args, index) || !net::Read(args, wave) || !net::Read(args, total) || !net::Read(args, text)) ++unreadable;
      cleared.push_back({index, wave, total, 0, text});
    } else if (h.functionId == kMessage) {
      std::string key;
      if (net::Read(args, key)) messages.push_back(key);
    } else if (h.functionId == net::RemoteCallId("PlayerItemInventoryOnline", "TargetTalismanChannelCancelled")) {
      std::string reason;
      if (net::Read(args, reason)) channelCancels.push_back(reason);
    } else {
      if (h.functionId == kNpcRewards[0] || h.functionId == kNpcRewards[1]) {
        net::NetworkReader copy = args;
        std::string name;
        int64_t gold = 0, pearl = 0;
        if (net::Read(copy, name) && net::Read(copy, gold) && net::Read(copy, pearl)) npcGold += gold, npcPearl += pearl;
      }
      return false;
    }
    return true;
  }
  struct Call {
    int32_t index, wave, total, extra;
    std::string text;
  };
  const bot::BotClient& client;
  std::vector<Call> entered, states, cleared;
  std::vector<std::string> messages, channelCancels;
  int64_t npcGold = 0, npcPearl = 0;
  int unreadable = 0;
};

bool OnMap(const bot::GameProtocol& protocol, const bot::SeaView& sea, int number, int layer) {
  const auto* ship = sea.OwnShip();
  if (!ship) return false;
  const engine::Vec2 c = protocol.MapCentre(number, layer);
  return std::abs(ship->position.x - c.x) < 66 && std::abs(ship->position.y - c.y) < 66;
}

}  // namespace

TEST_F(PlayerEndToEnd, ABonusMapItemTakesTheSailorThroughItsFirstWaveAndTheLeaveKeepsTheNext) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("haritaci");
  ASSERT_TRUE(player);
  // The run starts in a safe haven: no computer ship sails there to fire on the ship during the
  // 15-s channel, which a hit or a chase would break off.
  constexpr int kHaven = 31, kHavenLayer = 1;
  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kHaven, kHavenLayer), kHaven, kHavenLayer);
  {
    bot::AccountFiles files(serverData, "e2e-bonusmap");
    ArmHunter(player->id);
    // A wave of two focuses its fire on the one sailor: a full broadside of a hundred cannons
    // sinks it before it sinks the sailor.
    PlayerSaveUtility::SaveIntDictionary(player->id, PlayerCannonInventoryOnline::EquippedSaveCategory, {{kCannon, 100}});
    PlayerSaveUtility::SaveInt(player->id, std::string(PlayerSessionSaveOnline::ItemPrefix) + "bonus_map_green", 1);
    files.AtSea(player->id, kHaven, kHavenLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  auto now = [&] { return rig.now(); };
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << report();
  Watched<BonusMapMirror> sailor(protocol, "haritaci", player->token);
  Crew until{rig, {&sailor}};
  ASSERT_TRUE(Board(rig, sailor, until)) << "log in on the server" << report();
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const auto& layout = protocol.Template("Player")->layout;
  const auto items = static_cast<uint8_t>(layout.IndexOf("PlayerItemInventoryOnline"));
  BonusMapMirror& run = sailor.mirror;

  // --- step: the map item's channel takes the ship onto the first private layer of map 21 ---
  // A channel broken off all the same is asked for again, as a player presses the button again.
  auto useMap = [&] {
    sailor.client.Command(items, net::RemoteCallId("PlayerItemInventoryOnline", "CmdUseItem"), std::string("bonus_map_green"));
  };
  size_t cancelsSeen = run.channelCancels.size();
  auto again = [&](const std::function<void()>& send) {
    return [&, send] {
      if (run.channelCancels.size() == cancelsSeen) return;
      cancelsSeen = run.channelCancels.size();
      send();
    };
  };
  uint16_t moveSeq = 0;
  double nextOrder = 0;
  bool useSent = false;
  // The channel breaks off when the ship moves: the map is used once the ship has come to rest
  // after its spawn.
  engine::Vec2 restingAt{};
  double restingSince = 0;
  auto enter = [&] {
    const auto* own = sailor.sea.OwnShip();
    if (own && engine::Vec2::Distance(own->position, restingAt) > 0.05f) {
      restingAt = own->position;
      restingSince = now();
    }
    if (now() - restingSince < 1.0) return;
    if (!useSent || run.channelCancels.size() != cancelsSeen) {
      cancelsSeen = run.channelCancels.size();
      useSent = true;
      useMap();
    }
  };
  ASSERT_TRUE(until(150, [&] { return !run.entered.empty() && OnMap(protocol, sailor.sea, 21, 1); }, enter))
      << "entered: " << run.entered.size() << " calls, messages " << run.messages.size() << ", "
      << run.channelCancels.size() << " channels broken off"
      << (run.channelCancels.empty() ? std::string() : " (" + run.channelCancels.back() + ")") << report();
  EXPECT_EQ(run.entered[0].index, 0);
  EXPECT_EQ(run.entered[0].wave, 1);
  EXPECT_EQ(run.entered[0].extra, 0) << "a new run";
  ASSERT_TRUE(until(15, [&] { return !run.states.empty(); })) << "no wave state" << report();
  EXPECT_EQ(run.states[0].wave, 1);
  EXPECT_EQ(run.states[0].extra, 2) << "the green map's first wave";
  ASSERT_TRUE(sailor.sea.gold() && sailor.sea.pearl());
  const int64_t goldBefore = *sailor.sea.gold(), pearlBefore = *sailor.sea.pearl();
  const int64_t npcGoldBefore = run.npcGold, npcPearlBefore = run.npcPearl;

  // --- step: sink the wave's two ships; the wave's reward comes on top of theirs ---
  // The clear is told once its reward is on the disk, which a busy disk may hold back past the
  // next wave's start: the sailor stops choosing targets once the wave's own ships are down, or
  // it would fight the next wave too. Only the wave's ships sail on this private layer.
  uint32_t target = 0;
  const size_t waveShips = static_cast<size_t>(run.states[0].extra);
  std::set<uint32_t> sunk;
  auto fight = [&] {
    for (const auto& [id, o] : sailor.sea.objects())
      if (o.info && o.info->kind == ObjectKind::ComputerShip && (o.destroyed || o.hp == 0)) sunk.insert(id);
    if (sunk.size() >= waveShips) return;
    const auto* t = target ? sailor.sea.Find(target) : nullptr;
    if (!t || t->destroyed || !t->visible()) target = QuickestToSink(sailor.sea, sailor.client.shipNetId());
    if (target) ChaseStep(protocol, sailor, target, now(), nextOrder, moveSeq);
  };
  auto fightReport = [&] {
    std::ostringstream out;
    const auto* own = sailor.sea.OwnShip();
    const auto* t = target ? sailor.sea.Find(target) : nullptr;
    out << ": " << sailor.sea.Count(ObjectKind::ComputerShip) << " computer ships in sight, last alive count "
        << run.states.back().extra << " of " << run.states.size() << " states, own hp " << (own ? own->hp : -1)
        << ", target " << target << (t ? " at " + std::to_string(engine::Vec2::Distance(t->position, own->position)) +
                                             " hp " + std::to_string(t->hp)
                                       : std::string(" none"))
        << ", attacking " << sailor.sea.autoAttacking() << ", " << sunk.size() << " sunk, messages "
        << run.messages.size();
    return out.str();
  };
  ASSERT_TRUE(until(180, [&] { return !run.cleared.empty(); }, fight))
      << "the first wave is not cleared" << fightReport() << report();
  EXPECT_EQ(run.cleared[0].wave, 1);
  EXPECT_EQ(run.cleared[0].total, 5);
  EXPECT_EQ(run.cleared[0].text.rfind("20 ", 0), 0u) << run.cleared[0].text;
  EXPECT_NE(run.cleared[0].text.find(", 5.000 "), std::string::npos) << run.cleared[0].text;
  EXPECT_TRUE(until(10, [&] {
    return sailor.sea.gold() == goldBefore + 5000 + (run.npcGold - npcGoldBefore) &&
           sailor.sea.pearl() == pearlBefore + 20 + (run.npcPearl - npcPearlBefore);
  })) << "wallet: gold " << sailor.sea.gold().value_or(-1) - goldBefore << ", pearls "
      << sailor.sea.pearl().value_or(-1) - pearlBefore << " more" << report();

  // --- step: the leave channel brings the ship back to the haven with the next wave paused ---
  // A hit breaks the channel off: the sailor asks again, as a player presses the button again.
  // The next wave's first hit breaks the 15-s channel off (it comes 5 s after the clear): a
  // sailor sunk by it respawns where the entry came from, its wave kept just the same.
  auto leave = [&] { sailor.client.Command(items, net::RemoteCallId("PlayerItemInventoryOnline", "CmdRequestLeaveHuntMap")); };
  double nextRespawn = 0;
  cancelsSeen = run.channelCancels.size();
  leave();
  ASSERT_TRUE(until(180, [&] { return OnMap(protocol, sailor.sea, kHaven, kHavenLayer); }, [&] {
    again(leave)();
    RespawnStep(protocol, sailor, now(), nextRespawn);
  }))
      << "not back in the haven: " << run.channelCancels.size() << " channels broken off"
      << (run.channelCancels.empty() ? std::string() : " (" + run.channelCancels.back() + ")") << ", waves cleared "
      << run.cleared.size() << report();
  EXPECT_EQ(run.cleared.size(), 1u) << "the second wave was not fought";
  EXPECT_EQ(run.unreadable + sailor.sea.unreadable() + sailor.counters.malformed, 0u) << "unreadable messages";
  Finish({&sailor.client});

  bot::AccountFiles files(serverData, "e2e-bonusmap-check");
  EXPECT_EQ(PlayerSaveUtility::LoadInt(player->id, "BonusMap_Wave_0", -1), 2);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(player->id, std::string(PlayerSessionSaveOnline::ItemPrefix) + "bonus_map_green", -1), 1)
      << "the map is spent only when its run completes";
}

TEST_F(PlayerEndToEnd, ARunningHullPrizeRaisesTheMaximumAndARestartKeepsTheHitPoints) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("govdeci");
  ASSERT_TRUE(player);
  const auto plain = Register("sadeci");
  ASSERT_TRUE(plain);
  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  const engine::Vec2 plainHome = WaterNear(protocol, {home.x + 4, home.y + 2});
  {
    bot::AccountFiles files(serverData, "e2e-hull-prize");
    ArmHunter(player->id);
    GiveHullPrize(player->id, rig.utcNow());
    files.AtSea(player->id, kMapNumber, kMapLayer, home);
    files.AtSea(plain->id, kMapNumber, kMapLayer, plainHome);
    // Both left off whole: more hit points than any maximum, which the login caps.
    for (int id : {player->id, plain->id}) PlayerSaveUtility::SaveInt(id, PlayerSessionSaveOnline::HpKey, 1'000'000);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  auto now = [&] { return rig.now(); };
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << report();
  auto captain = std::make_unique<Sailor>(protocol, "govdeci", player->token);
  Sailor other(protocol, "sadeci", plain->token);
  Crew until{rig, {captain.get(), &other}};
  ASSERT_TRUE(Board(rig, *captain, until)) << "log in on the server" << report();
  ASSERT_TRUE(Board(rig, other, until)) << "log in (second sailor)" << report();

  // --- step: the prize's 2.500 hit points on top of the same design's maximum, at full health ---
  ASSERT_TRUE(until(20, [&] {
    const auto* a = captain->sea.OwnShip();
    const auto* b = other.sea.OwnShip();
    return a && b && a->maxHp > 0 && b->maxHp > 0 && a->maxHp == b->maxHp + 2500 && a->hp == a->maxHp;
  })) << "maxima: " << (captain->sea.OwnShip() ? captain->sea.OwnShip()->maxHp : -1) << " and "
      << (other.sea.OwnShip() ? other.sea.OwnShip()->maxHp : -1) << report();
  const int maxHp = captain->sea.OwnShip()->maxHp;

  // --- step: a computer ship's fire takes some of them; the fight ends with its sinking ---
  uint16_t moveSeq = 0;
  double nextOrder = 0, nextLeg = 0;
  int leg = 0;
  uint32_t target = 0;
  bool damagedAndWon = false;
  auto fight = [&] {
    const auto* own = captain->sea.OwnShip();
    const auto* t = target ? captain->sea.Find(target) : nullptr;
    if (t && t->destroyed && own && own->hp > 0 && own->hp < maxHp) damagedAndWon = true;
    if (damagedAndWon) return;
    if (!t || t->destroyed) target = QuickestToSink(captain->sea, captain->client.shipNetId());
    if (target) ChaseStep(protocol, *captain, target, now(), nextOrder, moveSeq);
    else SearchStep(protocol, *captain, home, kMapNumber, now(), nextLeg, leg, moveSeq);
  };
  ASSERT_TRUE(until(180, [&] { return damagedAndWon; }, fight)) << "no damage taken and fight won: hp " << captain->sea.OwnShip()->hp << " of " << maxHp << report();
  const int hp = captain->sea.OwnShip()->hp;
  EXPECT_EQ(captain->sea.OwnShip()->maxHp, maxHp);

  // --- step: SIGTERM and a new start; the same maximum and the hit points it had ---
  captain->client.Stop();
  other.client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  int savedHp = 0;
  {
    bot::AccountFiles files(serverData, "e2e-hull-prize-check");
    savedHp = PlayerSaveUtility::LoadInt(player->id, PlayerSessionSaveOnline::HpKey, -1);
  }
  EXPECT_EQ(savedHp, hp) << "the hit points as they were at the stop";
  ASSERT_TRUE(rig.StartServer()) << "restart: not listening" << report();
  captain = std::make_unique<Sailor>(protocol, "govdeci", player->token);
  until.sailors = {captain.get()};
  ASSERT_TRUE(Board(rig, *captain, until)) << "log in after the restart" << report();
  EXPECT_TRUE(until(20, [&] {
    const auto* own = captain->sea.OwnShip();
    return own && own->maxHp == maxHp && own->hp == savedHp;
  })) << "after the restart: " << captain->sea.OwnShip()->hp << " of " << captain->sea.OwnShip()->maxHp << report();
  EXPECT_EQ(captain->sea.unreadable() + captain->counters.malformed, 0u);
  Finish({&captain->client});
}

// ---- the ranking counters and the battle rank: the points and the rank a login shows, the
// computer-ship damage synchronised while fighting, both kept over a SIGTERM stop ----
namespace {

// The own ship's ranking counters and battle rank as its client receives them, read off the
// spawn and state messages.
struct RankingMirror : ShipMirror {
  RankingMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : ShipMirror(sea, client),
        counters(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerRankingStatsOnline"))),
        rank(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerBattleRankOnline"))) {}

  uint8_t counters, rank;
  std::optional<int64_t> battlePoint, npcDamage, playerDamage;
  std::optional<int32_t> rankId;
  std::string rankName;
  int unreadable = 0;

 private:
  void Apply(std::span<const uint8_t> payload, bool full) override {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != counters && behaviour != rank) return;
      net::NetworkReader r(blob);
      const uint64_t mask = bot::ReadMask(r, blob, full);
      bool ok = r.ok();
      // A field a spawn leaves out is at its class's starting value.
      auto field = [&](uint64_t bit, auto& into, auto starting) {
        std::remove_cvref_t<decltype(starting())> v{};
        if (ok && (mask & bit)) {
          if ((ok = net::Read(r, v))) into = v;
        } else if (full) {
          into = starting();
        }
      };
      if (behaviour == counters) {
        field(1, battlePoint, [] { return bot::StartingValue<&PlayerRankingStatsOnline::battlePoint>(); });
        field(2, npcDamage, [] { return bot::StartingValue<&PlayerRankingStatsOnline::npcDamageTotal>(); });
        field(4, playerDamage, [] { return bot::StartingValue<&PlayerRankingStatsOnline::playerDamageTotal>(); });
      } else {
        field(1, rankId, [] { return bot::StartingValue<&PlayerBattleRankOnline::battleRankId>(); });
        field(2, rankName, [] { return bot::StartingValue<&PlayerBattleRankOnline::battleRankName>(); });
      }
      if (!ok) ++unreadable;
    });
  }
};

// A value of an account's record in the ranking store's folder (key, tab, value lines), or "".
std::string RankingRecordValue(const std::string& serverData, int accountId, const std::string& key) {
  std::ifstream in(std::filesystem::path(serverData) / "ranking" / ("score_" + std::to_string(accountId) + ".dat"));
  std::string value;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "\t", 0) == 0) value = line.substr(key.size() + 1);
  while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
  return value;
}

}  // namespace

TEST_F(PlayerEndToEnd, BattlePointsAndRankSurviveARestartAndTheNpcDamageReachesTheRankingRecord) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("rutbeli");
  ASSERT_TRUE(player);
  // The shipped ladder's rank for the account's points.
  auto ladder = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "tables/battle_ranks.json").value_or(""),
                                      nullptr, false);
  ASSERT_TRUE(ladder.is_object() && ladder["ranks"].size() >= 3);
  const auto& second = ladder["ranks"][1];
  const int64_t points = second["requiredBattlePoint"].get<int64_t>() + 37;
  const int32_t rankId = second["rankId"].get<int32_t>();
  const std::string rankName = second["rankName"].get<std::string>();

  // --- the account: an armed hunter at sea with battle points stored ---
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {player->id}, [&] {
    ArmHunter(player->id);
    PlayerSaveUtility::SaveLong(player->id, "RankBattle", points);
  })) << "account files: not written";
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << report();

  // --- step: log in; the scripted view holds the stored points and the ladder's rank ---
  Watched<RankingMirror> sailor(protocol, "rutbeli", player->token);
  Crew until{rig, {&sailor}};
  ASSERT_TRUE(Board(rig, sailor, until)) << "log in" << report();
  ASSERT_TRUE(until(15, [&] { return sailor.mirror.battlePoint == points && sailor.mirror.rankId == rankId; }))
      << "the login's points and rank: points " << sailor.mirror.battlePoint.value_or(-1) << " of " << points << ", rank "
      << sailor.mirror.rankId.value_or(-1) << " of " << rankId << report();
  EXPECT_EQ(sailor.mirror.rankName, rankName);
  const int64_t npcBefore = sailor.mirror.npcDamage.value_or(0);

  // --- step: sink the computer ship that sinks soonest; the synchronised NPC damage rises ---
  Hunt hunt(protocol, sailor, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)), kMapNumber);
  ASSERT_TRUE(hunt.SinkOne(until, 240)) << report();
  ASSERT_TRUE(until(10, [&] { return sailor.mirror.npcDamage.value_or(0) > npcBefore; }))
      << "the synchronised computer-ship damage: " << sailor.mirror.npcDamage.value_or(-1) << report();
  const int64_t npcDamage = *sailor.mirror.npcDamage;

  // --- step: stop with SIGTERM; the ranking record holds the damage; a new start keeps the
  // points and the rank ---
  sailor.client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  EXPECT_EQ(RankingRecordValue(serverData, player->id, "NpcDamage"), std::to_string(npcDamage))
      << "the quit's save reached the ranking record";
  EXPECT_EQ(RankingRecordValue(serverData, player->id, "Battle"), std::to_string(points));
  ASSERT_TRUE(rig.StartServer()) << "restart: not listening" << report();
  Watched<RankingMirror> again(protocol, "rutbeli", player->token);
  until.sailors = {&again};
  ASSERT_TRUE(Board(rig, again, until)) << "log in after the restart" << report();
  ASSERT_TRUE(until(15, [&] {
    return again.mirror.battlePoint == points && again.mirror.rankId == rankId && again.mirror.npcDamage == npcDamage;
  })) << "after the restart: points " << again.mirror.battlePoint.value_or(-1) << ", rank " << again.mirror.rankId.value_or(-1)
      << ", computer-ship damage " << again.mirror.npcDamage.value_or(-1) << " of " << npcDamage << report();
  EXPECT_EQ(again.mirror.rankName, rankName);
  for (Sailor* s : {static_cast<Sailor*>(&sailor), static_cast<Sailor*>(&again)})
    EXPECT_EQ(s->sea.unreadable() + s->counters.malformed, 0u) << "unreadable messages";
  EXPECT_EQ(sailor.mirror.unreadable + again.mirror.unreadable, 0);
  Finish({&again.client});
}

// The kraken event's tentacles float on the open sea from the server's start: the sailor
// boarded on 2/1 sees some among the creatures in sight, and they leave a ship that does not
// attack them alone.
TEST_F(PlayerEndToEnd, TentaclesFloatOnTheSailorsMapAndLeaveItAlone) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("dokunac");
  ASSERT_TRUE(player);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {player->id})) << "account files: not written";
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  Sailor sailor(protocol, "dokunac", player->token);
  Crew until{rig, {&sailor}};
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(Board(rig, sailor, until)) << report();

  // --- step: tentacles are among the creatures in sight ---
  ASSERT_NE(protocol.Template("KrakenTentacle"), nullptr) << "the bot knows the tentacle's template";
  const auto tentacles = [&] {
    std::vector<uint32_t> ids;
    for (const auto& [id, o] : sailor.sea.objects())
      if (o.visible() && o.prefab == "KrakenTentacle") ids.push_back(id);
    return ids;
  };
  ASSERT_TRUE(until(15, [&] { return !tentacles().empty(); })) << "no tentacle in sight" << report();

  // --- step: lying still for 10 s, no tentacle fires at the ship ---
  const size_t shotsBefore = sailor.sea.shots().size();
  until.ServerSeconds(10);
  const uint32_t own = sailor.client.shipNetId();
  int tentacleShots = 0;
  for (size_t i = shotsBefore; i < sailor.sea.shots().size(); ++i) {
    const CombatFxMessage& shot = sailor.sea.shots()[i];
    const bot::SeaView::Object* shooter = sailor.sea.Find(shot.shooterNetId);
    if (shot.targetNetId == own && shooter && shooter->prefab == "KrakenTentacle") ++tentacleShots;
  }
  EXPECT_EQ(tentacleShots, 0) << "an open-sea tentacle attacked a ship that left it alone";
  EXPECT_FALSE(tentacles().empty()) << "the tentacles stay in sight";
  Finish({&sailor.client});
}

// The loopback admin console of the real server: started on the port the operator's variable
// names, it lists the logged-in sailor with its gold for the token from the data folder, turns
// away a wrong token and a foreign Host, and gives the sailor gold that its client then sees.
TEST_F(PlayerEndToEnd, TheAdminConsoleListsTheSailorWithItsGoldForTheTokenOnlyAndGivesItGold) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("konsol");
  ASSERT_TRUE(player);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {player->id})) << "account files: not written";
  // A TCP port on the loopback that was free a moment ago, for the console.
  int consolePort = 0;
  {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      consolePort = ntohs(a.sin_port);
    ::close(fd);
  }
  ASSERT_GT(consolePort, 0);
  ::setenv("TDW_CONSOLE_PORT", std::to_string(consolePort).c_str(), 1);
  const bool started = rig.StartServer();
  ::unsetenv("TDW_CONSOLE_PORT");
  ASSERT_TRUE(started) << "server start: not listening" << rig.Report();
  Sailor sailor(protocol, "konsol", player->token);
  Crew until{rig, {&sailor}};
  ASSERT_TRUE(Board(rig, sailor, until)) << rig.Report();
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << rig.Report();

  // --- step: the token file in the server's data folder opens the console ---
  std::string token;
  {
    std::ifstream in(std::filesystem::path(serverData) / "admin_console_token.txt");
    std::getline(in, token);
  }
  ASSERT_EQ(token.size(), 43u) << "the console's token file";
  httplib::Client console("127.0.0.1", consolePort);
  console.set_read_timeout(10, 0);
  const httplib::Headers withToken{{"X-Console-Token", token}};
  const auto status = console.Get("/api/status", withToken);
  ASSERT_TRUE(status) << "the console does not answer on port " << consolePort << rig.Report();
  EXPECT_EQ(status->status, 200);
  EXPECT_EQ(nlohmann::json::parse(status->body).at("status").at("serverActive"), true) << status->body;

  // --- step: the online list shows the sailor with the gold its client sees ---
  std::string listed;
  const bool found = until(10, [&] {
    const auto online = console.Get("/api/online", withToken);
    if (!online || online->status != 200) return false;
    listed = online->body;
    const auto answer = nlohmann::json::parse(online->body);
    for (const auto& p : answer.at("players"))
      if (p.at("acc") == player->id && sailor.sea.gold() && p.at("gold") == *sailor.sea.gold()) return true;
    return false;
  });
  EXPECT_TRUE(found) << "online list: " << listed << " (gold seen " << sailor.sea.gold().value_or(-1) << ")";

  // --- step: a wrong token and a foreign Host are turned away ---
  const auto wrong = console.Get("/api/online", httplib::Headers{{"X-Console-Token", token + "x"}});
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 401);
  EXPECT_EQ(wrong->body, R"({"ok":false,"error":"Jeton geçersiz."})");
  const auto foreign = console.Get("/api/online", httplib::Headers{{"X-Console-Token", token}, {"Host", "example.com"}});
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 403);
  EXPECT_EQ(foreign->body, "forbidden host");

  // --- step: the console gives the sailor 1000 gold; its client sees it and the audit keeps it ---
  const int64_t goldBefore = sailor.sea.gold().value_or(-1);
  ASSERT_GE(goldBefore, 0) << "the sailor's gold never arrived";
  const auto given = console.Post("/api/action", withToken,
                                  "op=give_currency&acc=" + std::to_string(player->id) + "&currency=gold&amount=1000",
                                  "application/x-www-form-urlencoded");
  ASSERT_TRUE(given) << "the console does not answer the action" << rig.Report();
  EXPECT_EQ(given->status, 200);
  EXPECT_EQ(nlohmann::json::parse(given->body).at("ok"), true) << given->body;
  EXPECT_TRUE(until(10, [&] { return sailor.sea.gold() == goldBefore + 1000; }))
      << "gold seen " << sailor.sea.gold().value_or(-1) << ", was " << goldBefore << rig.Report();
  std::string audited;
  EXPECT_TRUE(until(10, [&] { return !(audited = AuditLine(serverData, "admin.currency")).empty(); }))
      << "no \"admin.currency\" in the day's audit file" << rig.Report();
  EXPECT_NE(audited.find(R"("actor":"console")"), std::string::npos) << audited;
  EXPECT_NE(audited.find("\"acc\":" + std::to_string(player->id) + ","), std::string::npos) << audited;
  Finish({&sailor.client});
}

// ---- rankings window: the experience table with the own place and row, then the own rank
// progress ----
namespace {

// The two parts of the rank-progress answer as the sailor's client receives them.
struct RankProgressMirror : SeaRelay {
  RankProgressMirror(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient&) : SeaRelay(sea) {}
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    constexpr uint32_t kProgress = net::RemoteCallId("PlayerRankOnline", "TargetRankProgress");
    constexpr uint32_t kExtra = net::RemoteCallId("PlayerRankOnline", "TargetRankExtra");
    if (h.functionId == kProgress) {
      int64_t current = 0, needed = 0;
      if (net::Read(args, current) && net::Read(args, needed)) progress = std::pair{current, needed};
      else ++unreadable;
      return true;
    }
    if (h.functionId == kExtra) {
      int64_t lowerTop = 0, topPoint = 0;
      std::string topName;
      int32_t topId = 0;
      if (net::Read(args, lowerTop) && net::Read(args, topName) && net::Read(args, topPoint) && net::Read(args, topId)) {
        extraSeen = true;
        this->topName = topName;
        this->topPoint = topPoint;
      } else {
        ++unreadable;
      }
      return true;
    }
    return false;
  }

  std::optional<std::pair<int64_t, int64_t>> progress;
  bool extraSeen = false;
  std::string topName;
  int64_t topPoint = -1;
  int unreadable = 0;
};

}  // namespace

TEST_F(PlayerEndToEnd, ASailorReadsTheExperienceTableWithItsOwnPlaceAndItsRankProgress) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto sailor = Register("tecrubeli");
  ASSERT_TRUE(sailor);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, rig.serverData(), "e2e-accounts", {sailor->id})) << "account files: not written";
  // Two captains of earlier sessions above the sailor in experience, one of them the best in
  // rank points.
  const std::filesystem::path ranking = std::filesystem::path(rig.serverData()) / "ranking";
  std::filesystem::create_directories(ranking);
  const int rivalA = sailor->id + 5000, rivalB = sailor->id + 5001;
  test::WriteText(ranking / "accounts.dat",
                  std::to_string(rivalA) + "\n" + std::to_string(rivalB) + "\n" + std::to_string(sailor->id) + "\n");
  test::WriteText(ranking / ("score_" + std::to_string(rivalA) + ".dat"), "Name\tusta\nXp\t900000\nRankPoint\t90000\n");
  test::WriteText(ranking / ("score_" + std::to_string(rivalB) + ".dat"), "Name\tkalfa\nXp\t500000\nRankPoint\t40000\n");
  test::WriteText(ranking / ("score_" + std::to_string(sailor->id) + ".dat"), "Name\ttecrubeli\nXp\t4200\n");
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  auto report = [&] { return rig.Report(); };

  Watched<RankProgressMirror> s(protocol, "tecrubeli", sailor->token);
  Crew until{rig, {&s}};
  ASSERT_TRUE(Board(rig, s, until)) << report();

  // --- step: the experience table, as the window's first request asks for it ---
  const auto layout = protocol.Template("Player")->layout;
  const auto request = static_cast<uint8_t>(layout.IndexOf("PlayerRankingRequestOnline"));
  s.client.Command(request, net::RemoteCallId("PlayerRankingRequestOnline", "CmdRequestRanking"), int32_t{0});
  ASSERT_TRUE(until(10, [&] { return !s.sea.rankingAnswers().empty() && s.sea.rankingAnswers().back().hasMyRow; }))
      << "no ranking answer" << report();
  const auto& answer = s.sea.rankingAnswers().back();
  ASSERT_EQ(answer.rows.size(), 3u);
  EXPECT_EQ(answer.rows[0].playerName, "usta");
  EXPECT_EQ(answer.rows[1].playerName, "kalfa");
  EXPECT_EQ(answer.rows[2].accountId, sailor->id);
  EXPECT_EQ(answer.myRank, 3);
  EXPECT_EQ(answer.myName, "tecrubeli");
  EXPECT_EQ(answer.myScore, answer.rows[2].score);
  EXPECT_GE(answer.myScore, 4200);

  // --- step: the rank page's request; both parts of the progress arrive ---
  const auto rank = static_cast<uint8_t>(layout.IndexOf("PlayerRankOnline"));
  s.client.Command(rank, net::RemoteCallId("PlayerRankOnline", "CmdRequestRankProgress"));
  ASSERT_TRUE(until(10, [&] { return s.mirror.progress && s.mirror.extraSeen; })) << "no rank progress" << report();
  EXPECT_GE(s.mirror.progress->first, 0);
  EXPECT_EQ(s.mirror.topName, "usta") << "the best rank points while no tier is held";
  EXPECT_EQ(s.mirror.topPoint, 90000);
  EXPECT_EQ(s.sea.unreadable() + s.counters.malformed + static_cast<size_t>(s.mirror.unreadable), 0u);
  Finish({&s.client});
}

// An account stored with the Admin role gives gold to an account that is offline: the grant is
// queued in the account's pending file and applied shortly after that account's next login,
// which is told of it; the file is empty afterwards.
TEST_F(PlayerEndToEnd, GoldGivenToAnOfflineAccountArrivesAtItsNextLogin) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto admin = Register("hazinedar");
  ASSERT_TRUE(admin);
  const auto away = Register("uzaktaki");
  ASSERT_TRUE(away);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {admin->id, away->id}, [&] {
    PlayerSaveUtility::SaveInt(admin->id, "StaffRole", 2);
  })) << "account files: not written";
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  auto report = [&] { return rig.Report(); };
  const std::filesystem::path pending =
      std::filesystem::path(serverData) / "admin_pending" / (std::to_string(away->id) + ".txt");

  // --- step: the admin gives 1000 gold to the offline account; it is queued ---
  Watched<AdminNotices> staff(protocol, "hazinedar", admin->token);
  Crew until{rig, {&staff}};
  ASSERT_TRUE(Board(rig, staff, until)) << "admin: log in" << report();
  const auto adminPart = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("AdminSystem"));
  staff.client.Command(adminPart, net::RemoteCallId("AdminSystem", "CmdAdminGiveCurrency"), int32_t{away->id},
                       std::string("gold"), int64_t{1000});
  ASSERT_TRUE(until(15, [&] { return !staff.mirror.notices.empty(); })) << "no answer to the grant" << report();
  EXPECT_NE(staff.mirror.notices[0].find("oyuncu girince verilecek. (Bekleyen: 1)"), std::string::npos)
      << staff.mirror.notices[0];
  // The queue's file is written by the server's background writer, a moment after the answer.
  const auto queued = [&] { return std::filesystem::exists(pending) && test::ReadText(pending).starts_with("currency|gold|1000|"); };
  ASSERT_TRUE(until(10, queued)) << (std::filesystem::exists(pending) ? test::ReadText(pending) : "no queue file") << report();

  // --- step: the account logs in; after the wait the notice comes, the gold is there and the
  // file is empty ---
  Watched<AdminNotices> sailor(protocol, "uzaktaki", away->token);
  until.sailors.push_back(&sailor);
  ASSERT_TRUE(Board(rig, sailor, until)) << "log in" << report();
  // The day's login bonus is paid a moment after the login, long before the gift's wait ends.
  until.ServerSeconds(5);
  EXPECT_TRUE(sailor.mirror.notices.empty()) << "the gift waits for the routine's delay";
  const int64_t goldAtLogin = *sailor.sea.gold();
  ASSERT_TRUE(until(40, [&] { return !sailor.mirror.notices.empty(); })) << "no notice of the gift" << report();
  EXPECT_TRUE(sailor.mirror.notices[0].starts_with("Yöneticiden hediye: ")) << sailor.mirror.notices[0];
  EXPECT_TRUE(until(5, [&] { return sailor.sea.gold() == goldAtLogin + 1000; }))
      << "gold " << sailor.sea.gold().value_or(-1) << " of " << goldAtLogin + 1000 << report();
  EXPECT_TRUE(until(10, [&] { return test::ReadText(pending).empty(); })) << test::ReadText(pending);
  EXPECT_EQ(staff.counters.malformed + sailor.counters.malformed, 0u);
  Finish({&staff.client, &sailor.client});
}
