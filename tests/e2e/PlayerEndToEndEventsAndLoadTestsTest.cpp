// End-to-end cases against the real dedicated server and the website stand-in, over UDP on
// loopback: the auction, the champions and winter events, the black market, the calendar box, the
// chalice, the invaders' raid, the admin search and the load-test server's counts.
#include "e2e/E2eSteps.h"

// ---- the hourly auction: a sailor with gold bids on a slot as the auction page's button
// sends it; its gold falls by the bid, a second sailor sees the new top bidder in the
// auction's synchronised slots, and after the SIGTERM stop and a new start the slot keeps
// the bid ----
namespace {
// The auction object's slots off the wire: its first synchronised member, a list of slot
// records (whole on spawn, then as changes).
struct AuctionMirror : SceneObjectMirror {
  AuctionMirror(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient&)
      : SceneObjectMirror(sea, AuctionManager::kObjectName) {}
  void Apply(std::span<const uint8_t> payload, bool full) override {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != 0) return;
      net::NetworkReader r(blob);
      const uint64_t mask = bot::ReadMask(r, blob, full);
      if (!(mask & 1)) return;  // a list is in every spawn
      if (full) {
        if (!net::Read(r, slots)) ++unreadable;
        return;
      }
      const uint64_t n = r.ReadVarUInt();
      for (uint64_t i = 0; i < n && r.ok(); ++i) {
        const auto op = static_cast<net::SyncListOp>(r.ReadByte());
        uint64_t index = 0;
        if (op != net::SyncListOp::Clear && op != net::SyncListOp::Add) index = r.ReadVarUInt();
        AuctionSlot item;
        if (op == net::SyncListOp::Add || op == net::SyncListOp::Insert || op == net::SyncListOp::Set) net::Read(r, item);
        if (!r.ok()) break;
        switch (op) {
          case net::SyncListOp::Add: slots.push_back(item); break;
          case net::SyncListOp::Insert: if (index <= slots.size()) slots.insert(slots.begin() + static_cast<long>(index), item); break;
          case net::SyncListOp::Set: if (index < slots.size()) slots[index] = item; break;
          case net::SyncListOp::RemoveAt: if (index < slots.size()) slots.erase(slots.begin() + static_cast<long>(index)); break;
          case net::SyncListOp::Clear: slots.clear(); break;
        }
      }
      if (!r.ok()) ++unreadable;
    });
  }
  const AuctionSlot* Slot(std::string_view id) const {
    for (const auto& s : slots)
      if (s.itemId == id) return &s;
    return nullptr;
  }
  std::vector<AuctionSlot> slots;
  int unreadable = 0;
};
}  // namespace

TEST_F(PlayerEndToEnd, ASailorBidsAtTheAuctionASecondSeesItAndTheBidSurvivesARestart) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto bidder = Register("muzayedeci");
  ASSERT_TRUE(bidder);
  const auto watcher = Register("seyirci");
  ASSERT_TRUE(watcher);
  constexpr int64_t kGold = 200'000;
  ASSERT_TRUE(AtSeaByTheCentre(protocol, rig.serverData(), "e2e-auction-accounts", {bidder->id, watcher->id}, [&] {
    PlayerSaveUtility::SaveLong(bidder->id, "Wallet_Gold", kGold);
  })) << "account files: not written";
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << report();

  Watched<AuctionMirror> a(protocol, "muzayedeci", bidder->token);
  Watched<AuctionMirror> b(protocol, "seyirci", watcher->token);
  Crew until{rig, {&a, &b}};
  ASSERT_TRUE(Board(rig, a, until)) << report();
  ASSERT_TRUE(Board(rig, b, until)) << report();
  ASSERT_TRUE(until(15, [&] { return a.mirror.Slot("cannon_long") && b.mirror.Slot("cannon_long") && a.sea.gold() >= kGold; }))
      << "the auction's slots and the bidder's gold" << report();
  // The day's login bonus is paid a moment after the login: the gold counted from here on.
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const int64_t gold = *a.sea.gold();
  const int64_t bid = a.mirror.Slot("cannon_long")->currentBid + 1000;

  // --- step: the bid, as the page's button sends it ---
  // The auction refuses bids until the login's staggered loads are done, so the bid is sent
  // again every 2 s until the gold moves (a second one of the same amount cannot outbid the
  // first).
  constexpr uint32_t kBid = net::RemoteCallId("AuctionManager", "CmdPlaceBid");
  double nextBid = 0;
  ASSERT_TRUE(until(15, [&] { return a.sea.gold() != gold; }, [&] {
    if (now() < nextBid) return;
    nextBid = now() + 2;
    a.client.CommandTo(a.mirror.netId, 0, kBid, std::string("cannon_long"), int64_t{bid});
  })) << "the bid: no answer" << report();
  ASSERT_TRUE(until(5, [&] { return a.sea.gold() == gold - bid; })) << "the bidder's gold: " << a.sea.gold().value_or(-1)
                                                                      << " of " << gold << " before the bid" << report();
  ASSERT_TRUE(until(15, [&] {
    const auto* s = b.mirror.Slot("cannon_long");
    return s && s->currentBid == bid && s->bidderName == "muzayedeci" && s->bidderAccountId == bidder->id;
  })) << "the second sailor sees the top bidder" << report();

  // --- step: stop with SIGTERM; a new start keeps the slot's bid ---
  a.client.Stop();
  b.client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  ASSERT_TRUE(rig.StartServer()) << "restart: not listening" << report();
  Watched<AuctionMirror> again(protocol, "seyirci", watcher->token);
  until.sailors = {&again};
  ASSERT_TRUE(Board(rig, again, until)) << "log in after the restart" << report();
  ASSERT_TRUE(until(15, [&] {
    const auto* s = again.mirror.Slot("cannon_long");
    return s && s->currentBid == bid && s->bidderName == "muzayedeci";
  })) << "after the restart the slot keeps the bid" << report();
  EXPECT_EQ(a.mirror.unreadable + b.mirror.unreadable + again.mirror.unreadable, 0);
  Finish({&again.client});
}

// The Champions event switched on in the server's state file: team ships sail the sailor's map
// within the first ticks after the start.
TEST_F(PlayerEndToEnd, WithTheChampionsEventOnTeamShipsSailTheSailorsMap) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("takimci");
  ASSERT_TRUE(player);
  test::WriteText(std::filesystem::path(serverData) / "champions" / "champions_state.txt", "1");
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-accounts", {player->id})) << "account files: not written";
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  const double started = now();
  Sailor sailor(protocol, "takimci", player->token);
  Crew until{rig, {&sailor}};
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(Board(rig, sailor, until)) << report();

  // --- step: team ships are in sight within 15 s of the start ---
  const std::vector<std::string> teams{"ChampionsTeamRed", "ChampionsTeamBlue", "ChampionsTeamGold"};
  for (const auto& t : teams) ASSERT_NE(protocol.Template(t), nullptr) << "the bot knows " << t;
  const auto teamShips = [&] {
    int n = 0;
    for (const auto& [id, o] : sailor.sea.objects())
      n += o.visible() && std::find(teams.begin(), teams.end(), o.prefab) != teams.end();
    return n;
  };
  const double left = std::max(1.0, 15.0 - (now() - started));
  ASSERT_TRUE(until(left, [&] { return teamShips() > 0; })) << "no team ship in sight" << report();
  Finish({&sailor.client});
}

namespace {
// What the staff switches look like on a client's wire: the black market's open flag (the
// switch's first field), the announcement message and the admin's replies.
struct SwitchView : bot::SeaView {
  using bot::SeaView::SeaView;
  using Open = bot::Fields<&BlackMarketSwitch::open>;
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    if (m.sceneId == BlackMarketSwitch::kObjectName) {
      switchId = m.netId;
      ReadOpen(m.payload, true);
    }
    bot::SeaView::OnSpawn(m, now);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    if (switchId != 0 && m.netId == switchId) ReadOpen(m.payload, false);
    bot::SeaView::OnState(m, now);
  }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kReply = net::RemoteCallId("AdminSystem", "TargetAdminMessage");
    if (h.functionId == kReply) {
      std::string text;
      if (net::Read(args, text)) replies.push_back(text);
      return;
    }
    bot::SeaView::OnRpc(h, args, now);
  }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override {
    if (id == net::MessageId<AnnouncementMsg>()) {
      AnnouncementMsg m;
      if (net::Read(r, m)) announcements.push_back(m.title.value_or("") + "|" + m.text.value_or(""));
      return;
    }
    bot::SeaView::OnMessage(id, r, now);
  }
  void ReadOpen(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t index, std::span<const uint8_t> blob) {
      Open::Values v;
      if (index == 0 && Open::Read(blob, full, v) && std::get<0>(v)) open = *std::get<0>(v);
    });
  }
  uint32_t switchId = 0;
  std::optional<bool> open;
  std::vector<std::string> replies, announcements;
};
}  // namespace

// An account stored with the Admin role opens the black market and announces it: the second
// sailor's client sees the switch open and gets the announcement, and the reply counts the
// players it went to.
TEST_F(PlayerEndToEnd, AnAdminOpensTheBlackMarketAndAnnouncesItToASailor) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto admin = Register("duyurucu");
  ASSERT_TRUE(admin);
  const auto sailor = Register("dinleyen");
  ASSERT_TRUE(sailor);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, rig.serverData(), "e2e-accounts", {admin->id, sailor->id}, [&] {
    PlayerSaveUtility::SaveInt(admin->id, "StaffRole", 2);
  })) << "account files: not written";
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  bot::BotClient a(protocol, "duyurucu", admin->token), b(protocol, "dinleyen", sailor->token);
  SwitchView viewA(protocol, a), viewB(protocol, b);
  bot::BotCounters counters;
  auto until = [&](double seconds, const std::function<bool()>& done, const std::function<void()>& act = {}) {
    return rig.Until(seconds, [&] { a.Step(now(), counters, &viewA); b.Step(now(), counters, &viewB); }, done, act);
  };
  ASSERT_TRUE(a.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(b.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(60, [&] { return a.loggedIn() && viewA.OwnShip() && b.loggedIn() && viewB.OwnShip(); }))
      << "log in" << report();
  ASSERT_TRUE(until(10, [&] { return viewB.open.has_value(); })) << "the sailor never saw the switch" << report();
  EXPECT_FALSE(*viewB.open) << "closed at the start";

  // --- step: the admin opens the black market; the sailor's client sees it open ---
  const auto staff = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("AdminSystem"));
  a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminSetBlackMarket"), true);
  ASSERT_TRUE(until(15, [&] { return viewB.open.value_or(false); })) << "the switch did not open" << report();
  ASSERT_TRUE(until(10, [&] { return !viewA.replies.empty(); })) << "no reply" << report();
  EXPECT_EQ(viewA.replies.back(), "Karaborsa AÇILDI.");

  // --- step: the announcement reaches the sailor; the reply counts the ready players ---
  a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminAnnounce"), std::string("Karaborsa"),
            std::string("Karaborsa şimdi açık!"));
  ASSERT_TRUE(until(15, [&] { return !viewB.announcements.empty() && viewA.replies.size() >= 2; }))
      << "no announcement" << report();
  EXPECT_EQ(viewB.announcements, std::vector<std::string>{"Karaborsa|Karaborsa şimdi açık!"});
  EXPECT_EQ(viewA.replies.back(), "Duyuru 2 oyuncuya gönderildi.") << "the admin and the sailor";

  EXPECT_EQ(counters.malformed, 0u);
  Finish({&a, &b});
}

namespace {
// The winter event's messages to the sailor on their way to its sea view: its notices and the
// records the server sends.
struct WinterMirror : SeaRelay {
  WinterMirror(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient&) : SeaRelay(sea) {}
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kState = net::RemoteCallId("WinterEventManager", "TargetState");
    static constexpr uint32_t kMessage = net::RemoteCallId("WinterEventManager", "TargetMessage");
    std::string text;
    if (h.functionId == kState && net::Read(args, text)) records.push_back({text, now});
    else if (h.functionId == kMessage && net::Read(args, text)) notices.push_back({text, now});
    else return false;
    return true;
  }
  struct Heard {
    std::string text;
    double at;
  };
  std::vector<Heard> records, notices;
};
}  // namespace

// With the winter event on at the start, the block of winter maps fills: the sailor on 2/1
// sees ice floes and mini ships 10 s after the start, sinks a mini ship and hears its cookies,
// and the record holding them comes within the 3-second flush.
TEST_F(PlayerEndToEnd, TheWinterBlockFillsWithFloesAndMiniShipsAndASinkingPaysCookies) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("buzkiran");
  ASSERT_TRUE(player);
  test::WriteText(std::filesystem::path(serverData) / "winter" / "winter_state.txt", "1;638700000000000000");
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    ArmHunter(player->id);
    // The chase crosses the reach of the map's other mini ships and computer ships, which all
    // fire at it: a plain hull can sink before the target does.
    GiveHullPrize(player->id, rig.utcNow());
    PlayerSaveUtility::SaveInt(player->id, PlayerSessionSaveOnline::HpKey, 1'000'000);
    files.AtSea(player->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  auto now = [&] { return rig.now(); };
  Watched<WinterMirror> sailor(protocol, "buzkiran", player->token);
  Crew until{rig, {&sailor}};
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(Board(rig, sailor, until)) << report();

  // --- step: floes and mini ships in sight ---
  const auto winterKind = [](const std::string& prefab, std::string_view kind) { return prefab.starts_with(kind); };
  const auto inSight = [&](std::string_view kind) {
    int n = 0;
    for (const auto& [id, o] : sailor.sea.objects()) n += o.visible() && !o.destroyed && winterKind(o.prefab, kind);
    return n;
  };
  ASSERT_TRUE(until(30, [&] { return inSight("WinterIceFloe") > 0 && inSight("WinterMiniShip") > 0; }))
      << "floes " << inSight("WinterIceFloe") << ", mini ships " << inSight("WinterMiniShip") << report();

  // --- step: sink the nearest mini ship; the cookie notice, then the record with the cookies ---
  // The nearest mini ship in sight; one that sails out of sight is given up for the next nearest.
  const auto nearestMiniShip = [&] {
    const auto* own = sailor.sea.OwnShip();
    uint32_t nearest = 0;
    float best = 0;
    for (const auto& [id, o] : sailor.sea.objects())
      if (own && o.visible() && !o.destroyed && winterKind(o.prefab, "WinterMiniShip"))
        if (const float d = engine::Vec2::Distance(o.position, own->position); !nearest || d < best) nearest = id, best = d;
    return nearest;
  };
  uint32_t target = nearestMiniShip();
  ASSERT_NE(target, 0u);
  uint16_t moveSeq = 0;
  double nextOrder = 0;
  auto chase = [&] {
    if (const auto* t = sailor.sea.Find(target); t && !t->destroyed && !t->visible())
      if (const uint32_t next = nearestMiniShip()) target = next;
    ChaseStep(protocol, sailor, target, now(), nextOrder, moveSeq);
  };
  ASSERT_TRUE(until(120, [&] { return sailor.sea.Find(target)->destroyed; }, chase))
      << "the mini ship sinks: hit points " << sailor.sea.Find(target)->hp << ", own hit points "
      << (sailor.sea.OwnShip() ? sailor.sea.OwnShip()->hp : -1) << report();
  ASSERT_TRUE(until(10, [&] {
    return std::any_of(sailor.mirror.notices.begin(), sailor.mirror.notices.end(),
                       [](const auto& n) { return n.text == "+20 Kurabiye Adam"; });
  })) << "no cookie notice" << report();
  const double noticed = sailor.mirror.notices.back().at;
  const auto cookiesOf = [](const std::string& record) {
    const auto parts = util::Split(record, '|');
    return parts.size() > 6 ? std::strtoll(std::string(parts[6]).c_str(), nullptr, 10) : 0LL;
  };
  ASSERT_TRUE(until(5, [&] { return !sailor.mirror.records.empty() && cookiesOf(sailor.mirror.records.back().text) >= 20; }))
      << "no record with the cookies" << report();
  EXPECT_LE(sailor.mirror.records.back().at - noticed, 3.5) << "the record within the flush";
  EXPECT_TRUE(sailor.mirror.records.back().text.starts_with("638700000000000000|"));
  Finish({&sailor.client});
}

namespace {
// The winter object's state off the wire (whether the event runs, its run and its day) and the
// records and notices it sends the sailor.
struct WinterCalendarMirror : SceneObjectMirror {
  WinterCalendarMirror(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient&)
      : SceneObjectMirror(sea, WinterEventManager::kObjectName) {}
  using Head = bot::Fields<&WinterEventManager::eventActive, &WinterEventManager::runId, &WinterEventManager::currentDay>;
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    static constexpr uint32_t kState = net::RemoteCallId("WinterEventManager", "TargetState");
    static constexpr uint32_t kMessage = net::RemoteCallId("WinterEventManager", "TargetMessage");
    static constexpr uint32_t kGiftInfo = net::RemoteCallId("WinterEventManager", "TargetGiftInfo");
    std::string text;
    GiftInfo gift;
    if (h.functionId == kState && net::Read(args, text)) records.push_back(WinterEventManager::PlayerState::Parse(text));
    else if (h.functionId == kMessage && net::Read(args, text)) notices.push_back(text);
    else if (h.functionId == kGiftInfo && net::Read(args, gift.score) && net::Read(args, gift.rank) &&
             net::Read(args, gift.bracket))
      gifts.push_back(gift);
    else return false;
    return true;
  }
  // The gift standing: score, place in the bracket (0: none), bracket.
  struct GiftInfo {
    int64_t score = -1;
    int32_t rank = -1, bracket = -1;
  };
  void Apply(std::span<const uint8_t> payload, bool full) override {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      Head::Values v;
      if (behaviour != 0 || !Head::Read(blob, full, v)) return;
      if (auto& a = std::get<0>(v)) active = *a;
      if (auto& r = std::get<1>(v)) run = *r;
      if (auto& d = std::get<2>(v)) day = *d;
    });
  }
  std::optional<bool> active;
  std::optional<int64_t> run;
  std::optional<int32_t> day;
  std::vector<WinterEventManager::PlayerState> records;
  std::vector<std::string> notices;
  std::vector<GiftInfo> gifts;
};
}  // namespace

// A winter run started minutes ago: the sailor asks for its record as the winter window does
// when it opens (its gift standing comes with it), then opens today's calendar box and finds the day's reward in its wallet and
// the day's bit in the record.
TEST_F(PlayerEndToEnd, AWinterSailorOpensTodaysCalendarBoxAndReadsItsGiftStanding) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("takvimci");
  ASSERT_TRUE(player);
  // The run started ten minutes before the world's clock stands now, on the same game day.
  const int64_t run = util::ToTicks(util::SysTime{std::chrono::seconds(rig.utcNow())} - 10min);
  test::WriteText(std::filesystem::path(serverData) / "winter" / "winter_state.txt", "1;" + std::to_string(run));
  ASSERT_TRUE(AtSeaByTheCentre(protocol, serverData, "e2e-calendar", {player->id})) << "account files: not written";
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  Watched<WinterCalendarMirror> sailor(protocol, "takvimci", player->token);
  Crew until{rig, {&sailor}};
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(Board(rig, sailor, until)) << report();
  // The login calendar pays the day first, so that the wallet then moves only by the box.
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  auto& winter = sailor.mirror;
  ASSERT_TRUE(until(15, [&] { return winter.netId && winter.active == true && winter.run == run && winter.day; }))
      << "the winter object's state" << report();
  const int day = *winter.day;
  ASSERT_LT(day, WinterEventManager::CalendarDays);

  // --- step: the state request answers with the record of the run ---
  constexpr uint32_t kRequest = net::RemoteCallId("WinterEventManager", "CmdRequestState");
  sailor.client.CommandTo(winter.netId, 0, kRequest);
  ASSERT_TRUE(until(15, [&] { return !winter.records.empty() && !winter.gifts.empty(); }))
      << "no winter record or gift standing" << report();
  EXPECT_EQ(winter.records.back().run, run);
  EXPECT_FALSE(winter.records.back().DayOpened(day));
  // A new sailor of level 1: nothing carried yet in the levels 1-5.
  EXPECT_EQ(winter.gifts.back().bracket, 0);
  EXPECT_EQ(winter.gifts.back().score, 0);
  EXPECT_EQ(winter.gifts.back().rank, 0);

  // --- step: today's box, and the day's reward as the shipped calendar gives it ---
  const auto tuning = nlohmann::json::parse(
      engine::ReadFileText(engine::SourceDataDir() / WinterEventManager::kTuningFile).value_or(""), nullptr, false);
  const auto& reward = tuning["calendarRewards"][static_cast<size_t>(day)];
  const bool gold = reward.value("type", "") == "Gold";
  ASSERT_TRUE(gold || reward.value("type", "") == "Pearl") << "the run's first days pay into the wallet";
  const int64_t amount = reward.value("amount", int64_t{0});
  const auto balance = [&] { return gold ? sailor.sea.gold() : sailor.sea.pearl(); };
  ASSERT_TRUE(balance());
  const int64_t before = *balance();
  constexpr uint32_t kOpen = net::RemoteCallId("WinterEventManager", "CmdOpenCalendarDay");
  sailor.client.CommandTo(winter.netId, 0, kOpen, int32_t{day});
  ASSERT_TRUE(until(15, [&] { return winter.records.back().DayOpened(day) && balance() == before + amount; }))
      << "the box: record " << winter.records.back().Serialize() << ", balance " << balance().value_or(-1) << report();
  EXPECT_EQ(winter.records.back().loginCount, 1);
  EXPECT_TRUE(winter.notices.empty()) << winter.notices.front();
  Finish({&sailor.client});
}

// ---- the bokor chalice: a sailor in a safe haven throws five voodoo crates into the chalice as
// the window's use button does; the answer, then the synchronised crates and prizes follow ----
namespace {

struct BokorMirror : ShipMirror {
  using Wallet = bot::Fields<&PlayerWalletOnline::gold, &PlayerWalletOnline::pearl, &PlayerWalletOnline::mojo,
                             &PlayerWalletOnline::coin, &PlayerWalletOnline::crystal, &PlayerWalletOnline::voodooCrates,
                             &PlayerWalletOnline::bokorPrizes>;
  BokorMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : ShipMirror(sea, client), wallet(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerWalletOnline"))) {}
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    constexpr uint32_t kResult = net::RemoteCallId("PlayerWalletOnline", "TargetVoodooResult");
    if (h.functionId != kResult) return false;
    std::string key, got;
    if (net::Read(args, key) && net::Read(args, got)) answers.push_back({key, got});
    else ++unreadable;
    return true;
  }
  void Apply(std::span<const uint8_t> payload, bool full) override {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != wallet) return;
      Wallet::Values v;
      if (!Wallet::Read(blob, full, v)) return void(++unreadable);
      if (auto& c = std::get<5>(v)) crates = *c;
      if (auto& p = std::get<6>(v)) prizes = *p;
    });
  }
  uint8_t wallet;
  std::optional<int64_t> crates;
  std::optional<std::string> prizes;
  std::vector<std::pair<std::string, std::string>> answers;
  int unreadable = 0;
};

}  // namespace

TEST_F(PlayerEndToEnd, InAHavenASailorThrowsFiveCratesIntoTheChalice) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto player = Register("bokorcu");
  ASSERT_TRUE(player);
  constexpr int kHaven = 31, kHavenLayer = 1;
  constexpr int64_t kCrates = 12, kUse = 5;
  {
    bot::AccountFiles files(rig.serverData(), "e2e-bokor");
    files.AtSea(player->id, kHaven, kHavenLayer, WaterNear(protocol, protocol.MapCentre(kHaven, kHavenLayer)));
    PlayerSaveUtility::SaveLong(player->id, "Wallet_VoodooCrates", kCrates);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  Watched<BokorMirror> sailor(protocol, "bokorcu", player->token);
  Crew until{rig, {&sailor}};
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(Board(rig, sailor, until)) << report();
  auto& bokor = sailor.mirror;
  ASSERT_TRUE(until(15, [&] { return bokor.crates == kCrates; })) << "crates " << bokor.crates.value_or(-1) << report();
  EXPECT_EQ(bokor.prizes.value_or("?"), "");

  // --- step: five crates into the chalice ---
  const auto wallet = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerWalletOnline"));
  sailor.client.Command(wallet, net::RemoteCallId("PlayerWalletOnline", "CmdUseVoodooCrates"), int32_t{kUse});
  ASSERT_TRUE(until(15, [&] { return !bokor.answers.empty(); }))
      << "no answer; crates " << bokor.crates.value_or(-1) << ", unreadable " << bokor.unreadable << report();
  EXPECT_EQ(bokor.answers.front().first, "BOKOR_USED");
  EXPECT_FALSE(bokor.answers.front().second.empty()) << "the prizes of this use";
  ASSERT_TRUE(until(15, [&] { return bokor.crates == kCrates - kUse && !bokor.prizes.value_or("").empty(); }))
      << "crates " << bokor.crates.value_or(-1) << report();
  // The synchronised prize text holds what this first use won.
  auto sorted = [](std::string_view text) {
    auto e = BokorRewards::Parse(text).entries();
    std::sort(e.begin(), e.end());
    return e;
  };
  EXPECT_EQ(sorted(*bokor.prizes), sorted(bokor.answers.front().second));
  EXPECT_EQ(bokor.unreadable, 0);
  EXPECT_EQ(sailor.counters.malformed, 0u);
  Finish({&sailor.client});
}

namespace {
// The event calendar snapshots (TargetEventCalendar) a client is sent, on their way to its sea
// view.
struct CalendarMirror : SeaRelay {
  CalendarMirror(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient&) : SeaRelay(sea) {}
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    static constexpr uint32_t kCalendar = net::RemoteCallId("AdminSystem", "TargetEventCalendar");
    std::string text;
    if (h.functionId != kCalendar || !net::Read(args, text)) return false;
    snapshots.push_back(text);
    return true;
  }
  std::vector<std::string> snapshots;
};
}  // namespace

// An account stored with the Admin role switches the invaders raid on for three days; a second
// sailor's client is sent the calendar holding the raid's end three days ahead.
TEST_F(PlayerEndToEnd, AnAdminStartsTheInvadersRaidAndASailorsCalendarShowsItsThreeDays) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto admin = Register("baskinci");
  ASSERT_TRUE(admin);
  const auto player = Register("takvimbakan");
  ASSERT_TRUE(player);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, rig.serverData(), "e2e-accounts", {admin->id, player->id}, [&] {
    PlayerSaveUtility::SaveInt(admin->id, "StaffRole", 2);
  })) << "account files: not written";
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  auto report = [&] { return rig.Report(); };
  Watched<AdminNotices> staff(protocol, "baskinci", admin->token);
  Watched<CalendarMirror> sailor(protocol, "takvimbakan", player->token);
  Crew until{rig, {&staff, &sailor}};
  ASSERT_TRUE(Board(rig, staff, until)) << "admin: log in" << report();
  ASSERT_TRUE(Board(rig, sailor, until)) << "sailor: log in" << report();

  // --- step: the raid on for three days; the admin is answered, the sailor's calendar holds it ---
  const auto adminPart = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("AdminSystem"));
  staff.client.Command(adminPart, net::RemoteCallId("AdminSystem", "CmdAdminSetEvent"), std::string("invaders"), true,
                       3.0f);
  auto invadersLeft = [&]() -> std::optional<double> {
    for (auto it = sailor.mirror.snapshots.rbegin(); it != sailor.mirror.snapshots.rend(); ++it) {
      const auto pairs = ParseEventCalendarSnapshot(*it);
      if (const double* left = pairs.Find("invaders")) return *left;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(until(15, [&] { return invadersLeft().has_value(); })) << "no calendar with the raid" << report();
  EXPECT_NEAR(*invadersLeft(), 259200, 1);
  ASSERT_TRUE(until(10, [&] { return !staff.mirror.notices.empty(); })) << "no reply" << report();
  EXPECT_EQ(staff.mirror.notices.front(), "İstilacılar Baskını BAŞLATILDI.");
  EXPECT_EQ(staff.counters.malformed + sailor.counters.malformed, 0u);
  Finish({&staff.client, &sailor.client});
}

namespace {
// The admin window's player search on the wire: the reply of the search the players page sends.
struct SearchView : bot::SeaView {
  using bot::SeaView::SeaView;
  struct Found {
    bool found = false;
    int32_t accountId = 0, level = 0, elite = 0;
    std::string name, guild, map;
  };
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kResult = net::RemoteCallId("AdminSystem", "TargetAdminSearchResult");
    if (h.functionId == kResult) {
      Found f;
      if (net::Read(args, f.found) && net::Read(args, f.accountId) && net::Read(args, f.name) && net::Read(args, f.guild) &&
          net::Read(args, f.level) && net::Read(args, f.elite) && net::Read(args, f.map))
        results.push_back(f);
      return;
    }
    bot::SeaView::OnRpc(h, args, now);
  }
  std::vector<Found> results;
};
}  // namespace

// An account stored with the Admin role looks a sailor up by account id, as the admin window's
// players page does, and reads the sailor's name, level and map; an unknown id is not found.
TEST_F(PlayerEndToEnd, AnAdminSearchesASailorByAccountIdAndReadsItsMapAndLevel) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto admin = Register("arayan");
  ASSERT_TRUE(admin);
  const auto sailor = Register("aranan");
  ASSERT_TRUE(sailor);
  ASSERT_TRUE(AtSeaByTheCentre(protocol, rig.serverData(), "e2e-search", {admin->id, sailor->id}, [&] {
    PlayerSaveUtility::SaveInt(admin->id, "StaffRole", 2);
  })) << "account files: not written";
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  bot::BotClient a(protocol, "arayan", admin->token), b(protocol, "aranan", sailor->token);
  SearchView viewA(protocol, a);
  bot::SeaView viewB(protocol, b);
  bot::BotCounters counters;
  auto until = [&](double seconds, const std::function<bool()>& done, const std::function<void()>& act = {}) {
    return rig.Until(seconds, [&] { a.Step(now(), counters, &viewA); b.Step(now(), counters, &viewB); }, done, act);
  };
  ASSERT_TRUE(a.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(b.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(60, [&] { return a.loggedIn() && viewA.OwnShip() && b.loggedIn() && viewB.OwnShip(); }))
      << "log in" << report();

  // --- step: the admin window's search of the sailor's account id ---
  const auto staff = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("AdminSystem"));
  a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminSearchPlayer"), static_cast<int32_t>(sailor->id));
  ASSERT_TRUE(until(15, [&] { return !viewA.results.empty(); })) << "no search result" << report();
  const SearchView::Found& f = viewA.results.back();
  EXPECT_TRUE(f.found);
  EXPECT_EQ(f.accountId, sailor->id);
  EXPECT_EQ(f.name, "aranan");
  EXPECT_GE(f.level, 1);
  EXPECT_EQ(f.map, std::to_string(kMapNumber) + "/" + std::to_string(kMapLayer));

  // An id no account has: not found.
  a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminSearchPlayer"), static_cast<int32_t>(987654321));
  ASSERT_TRUE(until(15, [&] { return viewA.results.size() >= 2; })) << "no second result" << report();
  EXPECT_FALSE(viewA.results.back().found);

  EXPECT_EQ(counters.malformed, 0u);
  Finish({&a, &b});
}

// ---- the load-test harness: a server started with "-loadtest" counts a test bot's login in its
// per-second statistics and gives it its starting gold ----
TEST_F(PlayerEndToEnd, ALoadTestServerCountsATestBotAndArmsItInItsStatistics) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string()})) << "server start: not listening" << report();
  Sailor bot(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Crew until{rig, {&bot}};
  ASSERT_TRUE(Board(rig, bot, until)) << report();
  // The last line of the one statistics file: players (column 1) and bot_gold_total (column 17).
  auto last = [&]() -> std::vector<std::string> {
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(reports, ec)) {
      if (f.path().filename().string().rfind("server_", 0) != 0) continue;
      std::istringstream text(engine::ReadFileText(f.path()).value_or(""));
      std::string line, previous;
      while (std::getline(text, line)) previous = line;
      std::vector<std::string> cols;
      std::istringstream row(previous);
      for (std::string c; std::getline(row, c, ',');) cols.push_back(c);
      return cols;
    }
    return {};
  };
  ASSERT_TRUE(until(15, [&] {
    auto cols = last();
    return cols.size() == 18 && cols[1] == "1" && std::stoll(cols[17]) >= 2000000;
  })) << "statistics: " << [&] {
    std::string text;
    for (const auto& c : last()) text += c + ",";
    return text;
  }() << report();
  Finish({&bot.client});
}

// ---- the load-test harness's guild ranking run: two test bots over UDP, their guilds founded
// through the founding command's server body, listed in the guild ranking at once with their
// members' scores, the first bot dropped by the server with its guild's total kept, the
// second guild gone from the ranking once disbanded ----
TEST_F(PlayerEndToEnd, ALoadTestServersGuildRankingRunListsTheNewGuildsAndDropsADisbandedOne) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-guildranktest"}))
      << "server start: not listening" << report();
  Sailor a(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Sailor b(rig.protocol(), "Bot2", std::string(LoadTestMode::BotTokenPrefix) + "2");
  Crew until{rig, {&a, &b}};
  ASSERT_TRUE(Board(rig, a, until)) << report();
  ASSERT_TRUE(Board(rig, b, until)) << report();
  // The report's rows by key (the byte-order mark dropped).
  auto rows = [&] {
    std::map<std::string, std::string> out;
    std::istringstream text(engine::ReadFileText(reports / "guildrank_server.csv").value_or(""));
    for (std::string line; std::getline(text, line);) {
      if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
      const size_t comma = line.find(',');
      if (comma != std::string::npos) out[line.substr(0, comma)] = line.substr(comma + 1);
    }
    return out;
  };
  ASSERT_TRUE(until(30, [&] { return rows().count("done") > 0; })) << "the run did not end" << report();
  auto r = rows();
  EXPECT_EQ(r["1_listed_immediately"], "RKA=True RKB=True");
  for (const char* key : {"1_total_A", "1_total_B", "2_my_rank_A", "3_total_A_after_logout"}) {
    const std::string& v = r[key];
    const size_t at = v.find(" expected ");
    ASSERT_NE(at, std::string::npos) << key << ": " << v;
    EXPECT_EQ(v.substr(0, at), v.substr(at + 10)) << key << ": " << v;
  }
  EXPECT_NE(r["2_my_rank_A"].rfind("0 ", 0), 0u) << "A's guild has a place: " << r["2_my_rank_A"];
  EXPECT_EQ(r["4_disbanded_B_removed"], "True");
  EXPECT_FALSE(a.client.loggedIn()) << "the server dropped the first bot";
  EXPECT_TRUE(b.client.loggedIn());
  Finish({&a.client, &b.client});
}

TEST_F(PlayerEndToEnd, ATestBotKeepsItsDamageShareOfAComputerShipAcrossAnImmediateRelog) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-dmgsharetest"}))
      << "server start: not listening" << report();
  // The run's report, row by row ("key,value").
  auto rows = [&] {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream text(engine::ReadFileText(reports / "dmgshare_server.csv").value_or(""));
    for (std::string line; std::getline(text, line);) {
      const size_t comma = line.find(',');
      if (comma != std::string::npos) out.emplace_back(line.substr(0, comma), line.substr(comma + 1));
    }
    return out;
  };
  auto has = [&](const std::string& key) {
    for (const auto& [k, v] : rows())
      if (k.find(key) != std::string::npos) return true;
    return false;
  };
  auto dump = [&] {
    std::string text;
    for (const auto& [k, v] : rows()) text += "\n  " + k + "," + v;
    return text;
  };
  const std::string token = std::string(LoadTestMode::BotTokenPrefix) + "1";
  const auto keeper = static_cast<uint8_t>(rig.protocol().Template("Player")->layout.IndexOf("PlayerOfflineKeeper"));
  constexpr uint32_t kLogoutNow = net::RemoteCallId("PlayerOfflineKeeper", "CmdRequestImmediateDestroy");

  // --- step: bot 1 logs in; the run hits a computer ship in its name ---
  Sailor first(rig.protocol(), "Bot1", token);
  Crew until{rig, {&first}};
  ASSERT_TRUE(Board(rig, first, until)) << report();
  ASSERT_TRUE(until(60, [&] { return has("npc") || has("error"); })) << "the run's damage" << dump() << report();
  ASSERT_FALSE(has("error")) << dump() << report();

  // --- step: the top bar's logout, asked until its quiet half minute is over: no ship stays ---
  double nextAsk = 0;
  ASSERT_TRUE(until(90, [&] { return has("logged_out"); }, [&] {
    if (now() < nextAsk) return;
    nextAsk = now() + 1;
    first.client.Command(keeper, kLogoutNow);
  })) << "the immediate logout" << dump() << report();
  first.client.Stop();

  // --- step: the same account logs in again; the run sinks the ship and compares the gold ---
  Sailor again(rig.protocol(), "Bot1", token);
  Crew back{rig, {&again}};
  ASSERT_TRUE(Board(rig, again, back)) << report();
  ASSERT_TRUE(back(30, [&] { return has("RESULT") || has("error"); })) << dump() << report();
  ASSERT_FALSE(rows().empty());
  EXPECT_EQ(rows().back(), (std::pair<std::string, std::string>{"RESULT", "PASS reward kept after relog"}))
      << dump() << report();
  Finish({&again.client});
}
