// The crash harness: the real dedicated server (`tidewatch -batchmode -loadtest`) under a burst of
// value moves from scripted players over UDP, ended by kill -9 at a random moment (or by SIGTERM),
// then started again; the stores' files are then summed up. Every move between a wallet and
// another store must be on disk whole or not at all, and every move the server acknowledged must
// be on disk.
//
//   tdw_crashburst --binary build/src/tidewatch --kills 10 [--stops 5] [--seed N] [--work DIR]
//
// Each round: the players log in (test-bot tokens), the harness waits until the files hold what
// the players see, then every 20 ms the leader and a member of one guild donate gold and pearls
// (the leader also buys towers for the guild's island from its bank),
// a buyer buys ammunition at the market, two bidders bid on two auction slots, and every 100 ms a
// web-shop pack file for a sixth player is dropped into the grant queue and a staff grant of
// pearls to that player goes through the admin console. A seventh player claims its daily
// missions (their progress and the day are laid in its record before each start) and then the
// all-complete bonus, one claim every 60 ms, and an eighth opens a login-calendar chest every
// 40 ms (its record holds enough logins for every chest the run claims). The winter event runs
// (its state file is laid before the first start); a ninth player opens the calendar's box of the
// day, trades cookies for the four puzzle pieces and claims the puzzle's design, one command every
// 0.5 s, its record laid afresh before each start. A second guild of two
// offline members pays the daily tax at each start (the tax day is cleared in the files before
// it). 1.5 to 5 s in, the server
// is killed (or stopped with SIGTERM, which must end with exit 0 within 2 s); after a kill it is
// started again and stopped cleanly, so that whatever its start recovers is on disk. Then:
//   guild      leader's + member's + bank's gold and pearls are unchanged, less the towers the
//              bank bought for the guild's island
//   market     the gold the buyer paid is the price of the ammunition it gained
//   auction    each bidder paid exactly the bids up to the slot's stored bid
//   web shop   the gold granted is the packs taken out of the queue
//   staff      the pearls granted are whole grants, no more than were sent
//   missions   the gold and pearls gained are the rewards of the missions the record says were
//              claimed (and of the bonus)
//   calendar   the gold and pearls gained are the rewards of the chests the record counts
//   tax        each offline member paid its tax exactly once and the bank holds what they paid
//   winter     the gold and pearls gained are the boxes the record says were opened, the cookies
//              spent are the prices of the trades it counts, one piece a trade
// and every acknowledged donation, purchase, bid, staff grant, taken pack, mission claim, chest and
// winter claim is in the files.
// Exit status: 0 when no sum broke, no acknowledged action was lost and every stop was clean.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "DevSite.h"
#include "botclient/BotClient.h"
#include "botclient/GameProtocol.h"
#include "botclient/SeaView.h"
#include "botclient/ServerProcess.h"
#include "engine/Preferences.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "game/auction/AuctionManager.h"
#include "game/auction/AuctionRules.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/events/WinterEventManager.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandRules.h"
#include "game/load_test/LoadTestMode.h"
#include "game/market/GrantQueueFolder.h"
#include "game/market/GrantQueueWatcher.h"
#include "game/load_test/ServerLogger.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "net/StableHash.h"
#include "util/DateFormat.h"

namespace fs = std::filesystem;
using namespace tdw;
using Clock = std::chrono::steady_clock;

namespace {

// ---- settings ----

struct Options {
  std::string binary;
  fs::path work;
  int kills = 10;
  int stops = 0;
  uint32_t seed = 0;
  double killFrom = 1.5, killTo = 5.0;
  double tick = 0.020;
  double stopBound = 2.0;
  int firstBot = 801;
};

// The players, by test-bot number offset.
enum Role { Leader, Member, Buyer, BidderA, BidderB, Shopper, Missions, Calendar, Winter, RoleCount };
constexpr const char* kRoleNames[RoleCount] = {"leader",  "member",   "buyer",    "bidder-a", "bidder-b",
                                               "shopper", "missions", "calendar", "winter"};
constexpr int kGuildId = 1;
// The guild's island, whose empty tower slots the leader buys from the bank one slot every
// 0.4 s (each round starts with the island as the server first makes it).
constexpr int kIsland = 1;
constexpr int kTowerTier = 0;
constexpr int64_t kTowerGold = 500000;  // data/Tower/tier0.json (no pearls)
constexpr int64_t kBankGold = 1000000000000;
constexpr int64_t kDonateGold = 100, kDonatePearl = 1;
// Not the first ammunition of the table, which a load-test bot's starting goods add to.
constexpr const char* kAmmo = "hollow_shot";
constexpr int64_t kAmmoPrice = 12000, kAmmoPerPurchase = 1000;  // data/tables/market.json
constexpr const char* kAmmoPriceText = "12.000";
constexpr const char* kAuctionItems[2] = {"healing_potion", "harpoon_basic"};
constexpr int64_t kAuctionStart[2] = {4000, 10000};  // data/tables/auction.json
// Every 100 ms a staff grant of pearls to the shopper through the admin console (answered once on disk).
constexpr int64_t kGrantPearl = 7;
constexpr const char* kPack = "gold_pack_small";
constexpr int64_t kPackGold = 50000;
// Enough that no bidder runs dry over hundreds of rounds.
constexpr int64_t kBidderGold = 100000000000;
// The daily missions' claimer: every mission of the catalogue counts as done today, at tier 1.
constexpr const char* kMissionTier = "1";
constexpr int kMissionTicks = 3;  // a claim every 60 ms
// The login calendar's claimer: logins for a chest far more often than a run opens one.
constexpr int kCalendarLogins = 10000000;
constexpr int kCalendarTicks = 2;  // a chest every 40 ms
// The taxed guild: two members who never log in, taxed from their stored gold at each start.
constexpr int kTaxGuildId = 2;
constexpr int kTaxPercent = 5;
constexpr int64_t kTaxpayerGold = 1000000000000;
constexpr int kTaxpayerBot = 50;  // bot numbers after the players'
constexpr const char* kTaxTakenLine = "filo yüklendi.";  // the store's start line, after the day's tax
// The winter claimer: cookies for every trade of the run, a command every 0.5 s (the event's
// commands share a 0.4-s window): the boxes of days 0 and 1 (one of them is today's), the four
// pieces, the design.
using WinterRecord = WinterEventManager::PlayerState;
constexpr int64_t kWinterCookies = 1000000000;
constexpr int kWinterTicks = 25;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
void Sleep(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

int Account(const Options& o, int role) { return LoadTestMode::BotAccountBase + o.firstBot + role; }
int Taxpayer(const Options& o, int i) { return LoadTestMode::BotAccountBase + o.firstBot + kTaxpayerBot + i; }

// What the claims pay in gold and pearls, from the shipped tables.
struct Pay {
  int64_t gold = 0, pearl = 0;
};
struct Catalogue {
  std::vector<Pay> winterBoxes;                        // the winter calendar's boxes by day
  int64_t tradeBase = 0, tradeStep = 0;                // the price of the n-th trade: base + step x n
  std::vector<std::pair<std::string, Pay>> missions;  // the daily-mission pool in its order
  Pay missionBonus;                                    // the all-complete bonus at tier 1
  std::vector<Pay> chests;                             // the calendar's chests, cycled
  Pay Mission(const std::string& id) const {
    for (const auto& [m, pay] : missions)
      if (m == id) return pay;
    return {};
  }
};
Pay PayOf(const nlohmann::json& rewards) {
  Pay p;
  for (const auto& r : rewards) {
    const std::string type = r.value("rewardType", "");
    if (type == "Gold") p.gold += r.value("amount", int64_t{0});
    if (type == "Pearl") p.pearl += r.value("amount", int64_t{0});
  }
  return p;
}
std::optional<Catalogue> LoadCatalogue(std::string& error) {
  auto read = [&](const char* rel) -> std::optional<nlohmann::json> {
    std::ifstream in(engine::SourceDataDir() / rel, std::ios::binary);
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return error = std::string("cannot read ") + rel, std::nullopt;
    return j;
  };
  const auto daily = read("DailyMissions/DailyMissionDefinition.json"), calendar = read("LoginBonus/LoginBonusDefinition.json");
  if (!daily || !calendar) return std::nullopt;
  Catalogue c;
  for (const auto& m : daily->value("pool", nlohmann::json::array()))
    c.missions.emplace_back(m.value("id", ""), PayOf(m.value("rewards", nlohmann::json::array())));
  c.missionBonus = PayOf(daily->value("allCompleteBonus", nlohmann::json::array()));
  for (const auto& b : calendar->value("stageRewards", nlohmann::json::array()))
    c.chests.push_back(PayOf(b.value("rewards", nlohmann::json::array())));
  const auto winter = read(WinterEventManager::kTuningFile);
  if (!winter) return std::nullopt;
  for (const auto& box : winter->value("calendarRewards", nlohmann::json::array())) {
    const std::string type = box.value("type", "");
    const int64_t amount = box.value("amount", int64_t{0});
    c.winterBoxes.push_back({type == "Gold" ? amount : 0, type == "Pearl" ? amount : 0});
  }
  c.tradeBase = winter->value("tradeBasePrice", int64_t{0});
  c.tradeStep = winter->value("tradePriceStep", int64_t{0});
  if (c.missions.empty() || c.chests.empty() || c.winterBoxes.empty())
    return error = "no missions, chests or winter boxes in the tables", std::nullopt;
  return c;
}

// ---- what the files hold ----

void WriteText(const fs::path& p, const std::string& text);

struct Record {
  int64_t gold = 0, pearl = 0, ammo = 0;
  bool dayCounted = false;  // the login calendar paid today's bundle (it pays a moment after the login)
  std::string missionsClaimed;  // ";id;id;"
  bool missionBonus = false;
  int64_t chests = 0;           // login-calendar chests claimed
  std::string taxPaidDay;
  std::string winter;           // the winter record's text
  bool operator==(const Record&) const = default;
};
struct Files {
  Record players[RoleCount];
  int64_t bankGold = 0, bankPearl = 0;
  int64_t bid[2] = {0, 0};
  int32_t bidder[2] = {0, 0};
  std::string auctionEnd;
  int packsQueued = 0;
  int towers = 0;  // the island's slots whose tower is being built (bought: the others start built)
  Record taxpayers[2];
  int64_t taxBankGold = 0;
  std::string taxDay;  // the day of the last collection
};

std::optional<int64_t> Number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (end == s.c_str() || *end != '\0') return std::nullopt;
  return v;
}

// The game day the login calendar counts now (the server keeps the default daily restart).
std::string TodaysGameDay() {
  return PlayerLoginBonusOnline::DayKey(PlayerLoginBonusOnline::GameDate(std::chrono::system_clock::now()));
}

// One account's values straight from its file (the backup when the file is missing).
std::map<std::string, std::string> ReadAccount(const fs::path& data, int account) {
  std::map<std::string, std::string> out;
  const std::string path = (data / "players" / ("player_" + std::to_string(account) + ".dat")).string();
  auto read = AtomicFileUtility::ResolveReadPath(path);
  if (!read) return out;
  std::ifstream in(*read, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    out[line.substr(0, tab)] = PlayerSaveUtility::UnescapeValue(line.substr(tab + 1));
  }
  return out;
}

Record ReadRecord(const fs::path& data, int account) {
  auto values = ReadAccount(data, account);
  auto get = [&](const std::string& key) { return Number(values[key]).value_or(0); };
  return {get("Wallet_Gold"),
          get("Wallet_Pearl"),
          get(std::string(PlayerSessionSaveOnline::AmmoPrefix) + kAmmo),
          values["LoginBonus_LastDay"] == TodaysGameDay(),
          values["DailyMission_Claimed"],
          get("DailyMission_Bonus") == 1,
          get("LoginBonus_StagesClaimed"),
          values[GuildManagerOnline::TaxPaidDayKey],
          values[WinterEventManager::SaveKey]};
}

Files ReadFiles(const Options& o, const fs::path& data) {
  Files f;
  for (int r = 0; r < RoleCount; ++r) f.players[r] = ReadRecord(data, Account(o, r));
  for (int i = 0; i < 2; ++i) f.taxpayers[i] = ReadRecord(data, Taxpayer(o, i));
  engine::Preferences prefs(data / "preferences.txt");
  f.taxBankGold = Number(prefs.GetString("Season_1_Guild_" + std::to_string(kTaxGuildId) + "_BankGold")).value_or(0);
  f.taxDay = prefs.GetString(GuildManagerOnline::TaxLastDayKey);
  const std::string guild = "Season_1_Guild_" + std::to_string(kGuildId) + "_";
  f.bankGold = Number(prefs.GetString(guild + "BankGold")).value_or(0);
  f.bankPearl = Number(prefs.GetString(guild + "BankPearl")).value_or(0);
  for (int i = 0; i < 2; ++i) {
    const std::string key = std::string(AuctionManager::SavePrefix) + kAuctionItems[i];
    f.bid[i] = Number(prefs.GetString(key + "_bid")).value_or(kAuctionStart[i]);
    f.bidder[i] = static_cast<int32_t>(Number(prefs.GetString(key + "_acc")).value_or(0));
  }
  f.auctionEnd = prefs.GetString(AuctionManager::EndTimeKey);
  // A pack taken out of the queue whose grant the ledger does not name is still to come: the
  // next start puts it back.
  std::string ledger;
  if (auto read = AtomicFileUtility::ResolveReadPath((data / GrantLedger::FileName).string())) {
    std::ifstream in(*read, std::ios::binary);
    ledger.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(data / "StarterPackQueue", ec)) {
    if (e.path().extension() == ".pack") ++f.packsQueued;
    if (e.path().extension() == GrantQueueWatcher::TakenSuffix &&
        ledger.find("\tStarterPackQueue/" + e.path().stem().string() + "\n") == std::string::npos)
      ++f.packsQueued;
  }
  const std::string slots = (data / IslandManager::FolderName / IslandManager::SlotsFile).string();
  if (auto read = AtomicFileUtility::ResolveReadPath(slots)) {
    std::ifstream in(*read, std::ios::binary);
    for (std::string line; std::getline(in, line);)
      if (auto l = IslandRules::ReadSlotLine(line); l && l->islandId == kIsland && l->slot.isBuilding) ++f.towers;
  }
  return f;
}

// The island's slots emptied (the server is down): every round buys its towers again.
void ClearTowers(const fs::path& data) {
  const fs::path slots = data / IslandManager::FolderName / IslandManager::SlotsFile;
  auto read = AtomicFileUtility::ResolveReadPath(slots.string());
  if (!read) return;
  std::string kept;
  {
    std::ifstream in(*read, std::ios::binary);
    for (std::string line; std::getline(in, line);)
      if (auto l = IslandRules::ReadSlotLine(line); !l || l->islandId != kIsland) kept += line + "\n";
  }
  WriteText(slots, kept);
}

// ---- the accounts before the first start ----

void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// The winter run of the harness's folder: its start, fixed at the first call.
int64_t WinterRun(const fs::path& data) {
  static std::map<std::string, int64_t> runs;
  auto [it, made] = runs.try_emplace(data.string(), 0);
  if (made) it->second = util::ToTicks(std::chrono::system_clock::now() - std::chrono::minutes(1));
  return it->second;
}

bool Prepare(const Options& o, const fs::path& data) {
  {
    engine::WorldOptions wo;
    wo.name = "crashburst-accounts";
    wo.batchMode = wo.noGraphics = true;
    wo.persistentDataPath = data;
    engine::World world(std::move(wo));
    engine::World::Scope scope(world);
    // Donations need level 5; the bidders need more gold than a load-test bot's start.
    for (int r : {Leader, Member}) PlayerSaveUtility::SaveInt(Account(o, r), "Level", 10);
    for (int r : {Buyer, BidderA, BidderB}) PlayerSaveUtility::SaveLong(Account(o, r), "Wallet_Gold", kBidderGold);
    // Some gold for the others too: a round knows the starting goods by the step up from it.
    for (int r : {Leader, Member, Shopper, Missions, Calendar, Winter}) PlayerSaveUtility::SaveLong(Account(o, r), "Wallet_Gold", 1000);
    PlayerSaveUtility::SaveInt(Account(o, Calendar), "LoginBonus_Total", kCalendarLogins);
    for (int i = 0; i < 2; ++i) {
      PlayerSaveUtility::SaveLong(Taxpayer(o, i), "Wallet_Gold", kTaxpayerGold);
      PlayerSaveUtility::Flush(Taxpayer(o, i));
    }
    for (int r = 0; r < RoleCount; ++r) PlayerSaveUtility::Flush(Account(o, r));
    if (!PlayerSaveUtility::FlushAllAndWait(30000)) return false;
  }
  // One guild of the leader and the member, as the mirror files an older server left.
  const int leader = Account(o, Leader), member = Account(o, Member);
  const std::string ln = "bot" + std::to_string(o.firstBot + Leader), mn = "bot" + std::to_string(o.firstBot + Member);
  WriteText(data / "guild_list.dat", std::to_string(kGuildId) + "," + std::to_string(kTaxGuildId));
  WriteText(data / ("guild_" + std::to_string(kGuildId) + ".dat"),
            "Crash\nCRB\n" + std::to_string(leader) + "\n" + ln + "\n01.01.2027\n" + std::to_string(kBankGold) +
                "\n0\n5\n" + std::to_string(leader) +
                ":" + ln + ":2:10;" + std::to_string(member) + ":" + mn + ":0:10\n\n\n\n\n\n");
  for (int a : {leader, member}) WriteText(data / ("player_guild_" + std::to_string(a) + ".dat"), std::to_string(kGuildId));
  const int t0 = Taxpayer(o, 0), t1 = Taxpayer(o, 1);
  const std::string tn0 = "bot" + std::to_string(o.firstBot + kTaxpayerBot), tn1 = "bot" + std::to_string(o.firstBot + kTaxpayerBot + 1);
  WriteText(data / ("guild_" + std::to_string(kTaxGuildId) + ".dat"),
            "Taxed\nTAX\n" + std::to_string(t0) + "\n" + tn0 + "\n01.01.2027\n0\n0\n" + std::to_string(kTaxPercent) + "\n" +
                std::to_string(t0) + ":" + tn0 + ":2:10;" + std::to_string(t1) + ":" + tn1 + ":0:10\n\n\n\n\n\n");
  for (int a : {t0, t1}) WriteText(data / ("player_guild_" + std::to_string(a) + ".dat"), std::to_string(kTaxGuildId));
  // The winter run, started a minute ago.
  WriteText(data / WinterEventManager::SaveDir / WinterEventManager::StateFile,
            "1;" + std::to_string(WinterRun(data)));
  WriteText(data / IslandManager::FolderName / IslandManager::OwnersFile,
            IslandRules::WriteOwnerLine({kIsland, kGuildId, 0, "CRB", 0}));
  return true;
}

// Before a start (the server is down): today's missions all done and none claimed, and the day's
// tax not yet taken from the taxed guild.
bool PrepareRound(const Options& o, const fs::path& data, const Catalogue& catalogue) {
  {
    engine::WorldOptions wo;
    wo.name = "crashburst-round";
    wo.batchMode = wo.noGraphics = true;
    wo.persistentDataPath = data;
    engine::World world(std::move(wo));
    engine::World::Scope scope(world);
    const int m = Account(o, Missions);
    std::string progress;
    for (const auto& [id, pay] : catalogue.missions) progress += id + "=1000000;";
    PlayerSaveUtility::SaveString(m, "DailyMission_Day", TodaysGameDay());
    PlayerSaveUtility::SaveString(m, "DailyMission_Tier", kMissionTier);
    PlayerSaveUtility::SaveString(m, "DailyMission_Progress", progress);
    PlayerSaveUtility::SaveString(m, "DailyMission_Claimed", "");
    PlayerSaveUtility::SaveInt(m, "DailyMission_Bonus", 0);
    PlayerSaveUtility::Flush(m);
    WinterRecord winter;
    winter.run = WinterRun(data);
    winter.cookies = kWinterCookies;
    PlayerSaveUtility::SaveString(Account(o, Winter), WinterEventManager::SaveKey, winter.Serialize());
    PlayerSaveUtility::Flush(Account(o, Winter));
    for (int i = 0; i < 2; ++i) {
      PlayerSaveUtility::SaveString(Taxpayer(o, i), GuildManagerOnline::TaxPaidDayKey, "");
      PlayerSaveUtility::Flush(Taxpayer(o, i));
    }
    if (!PlayerSaveUtility::FlushAllAndWait(30000)) return false;
  }
  engine::Preferences prefs(data / "preferences.txt");
  prefs.SetString(GuildManagerOnline::TaxLastDayKey, "");
  return prefs.Save();
}

// ---- the admin console ----

// One POST to the console on the loopback; true when it answered 200 with "ok":true.
bool ConsolePost(int port, const std::string& token, const std::string& body) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  timeval tv{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const std::string req = "POST /api/action HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nX-Console-Token: " +
                            token + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body;
    if (::send(fd, req.data(), req.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(req.size())) {
      char buf[4096];
      for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return answer.starts_with("HTTP/1.1 200") && answer.find("\"ok\":true") != std::string::npos;
}

// ---- a scripted player ----

struct Player : bot::SeaView {
  Player(const bot::GameProtocol& protocol, int bot)
      : bot::SeaView(protocol, client),
        client(protocol, "bot" + std::to_string(bot), std::string(LoadTestMode::BotTokenPrefix) + std::to_string(bot)) {}

  void OnSpawn(const net::msg::Spawn& m, double now) override {
    if (m.sceneId == AuctionManager::kObjectName) auctionNetId = m.netId;
    if (m.sceneId == WinterEventManager::kObjectName) winterNetId = m.netId;
    bot::SeaView::OnSpawn(m, now);
  }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kGuildMessage = net::RemoteCallId("PlayerGuildOnline", "TargetGuildMessage");
    static constexpr uint32_t kMarket = net::RemoteCallId("PlayerMarketBuyerOnline", "TargetMarketResult");
    static constexpr uint32_t kBid = net::RemoteCallId("AuctionManager", "TargetBidResult");
    static constexpr uint32_t kTower = net::RemoteCallId("PlayerGuildOnline", "TargetGuildTowerActionResult");
    static constexpr uint32_t kMissionClaimed = net::RemoteCallId("PlayerDailyMissionsOnline", "TargetClaimed");
    static constexpr uint32_t kChest = net::RemoteCallId("PlayerLoginBonusOnline", "TargetStageClaimed");
    static constexpr uint32_t kWinterState = net::RemoteCallId("WinterEventManager", "TargetState");
    std::string text;
    bool success = false;
    int32_t index = 0;
    if (h.functionId == kGuildMessage && net::Read(args, text)) {
      if (text == "Bağış yapıldı.") ++donationsAcked;
      else lastRefusal = text;
    } else if (h.functionId == kMarket && net::Read(args, text)) {
      // A purchase's answer names what it cost; a refusal does not.
      if (text.find(kAmmoPriceText) != std::string::npos) ++purchasesAcked;
      else lastRefusal = text;
    } else if (h.functionId == kMissionClaimed && net::Read(args, text) && net::Read(args, success)) {
      if (success) bonusAcked = true;
      else missionsAcked.push_back(text);
    } else if (h.functionId == kWinterState && net::Read(args, text)) {
      const WinterRecord r = WinterRecord::Parse(text);
      winterSeen.loginMask |= r.loginMask;
      winterSeen.trades = std::max(winterSeen.trades, r.trades);
      winterSeen.claimed = winterSeen.claimed || r.claimed;
    } else if (h.functionId == kChest && net::Read(args, index)) {
      chestsAcked.push_back(index);
    } else if (h.functionId == kTower && net::Read(args, success) && net::Read(args, text)) {
      if (success) ++towersAcked;
      else lastRefusal = text;
    } else if (h.functionId == kBid && net::Read(args, success) && net::Read(args, text)) {
      if (success) {
        // "{amount} altın ile teklif verildi!" with the amount's thousands marked.
        std::string digits;
        for (char c : text.substr(0, text.find(' ')))
          if (c >= '0' && c <= '9') digits += c;
        if (auto v = Number(digits)) bidsAcked.push_back(*v);
      } else {
        lastRefusal = text;
      }
    } else {
      bot::SeaView::OnRpc(h, args, now);
    }
  }
  void Step(double now) { client.Step(now, counters, this); }

  bot::BotClient client;
  bot::BotCounters counters;
  uint32_t auctionNetId = 0, winterNetId = 0;
  int donationsAcked = 0, purchasesAcked = 0, towersAcked = 0;
  std::vector<int64_t> bidsAcked;
  std::vector<std::string> missionsAcked;
  bool bonusAcked = false;
  std::vector<int32_t> chestsAcked;
  WinterRecord winterSeen;  // the boxes, trades and claim the records the server sent showed
  std::string lastRefusal;
};

// ---- one round ----

struct Totals {
  int rounds = 0, kills = 0, stops = 0;
  int brokenSums = 0;
  int64_t acked = 0, lost = 0;
  int badStops = 0;
  double slowestStop = 0;
  int setupFailures = 0;
};

class Harness {
 public:
  explicit Harness(Options o) : o_(std::move(o)), rng_(o_.seed) {}

  bool Start() {
    std::string error;
    protocol_ = bot::GameProtocol::Load(error);
    if (!protocol_) return std::fprintf(stderr, "crashburst: %s\n", error.c_str()), false;
    catalogue_ = LoadCatalogue(error);
    if (!catalogue_) return std::fprintf(stderr, "crashburst: %s\n", error.c_str()), false;
    devsite::Options so;
    so.port = 0;
    so.dataDir = o_.work / "devsite";
    site_ = std::make_unique<devsite::DevSite>(so);
    if (!site_->Open()) return std::fprintf(stderr, "crashburst: website: %s\n", site_->LastError().c_str()), false;
    siteThread_ = std::thread([this] { site_->Serve(); });
    data_ = o_.work / "server";
    fs::create_directories(data_);
    server_.KeepLogIn((o_.work / "server.log").string());
    server_.Watch(kTaxTakenLine);
    return Prepare(o_, data_);
  }
  ~Harness() {
    server_.Kill();
    if (site_) site_->Stop();
    if (siteThread_.joinable()) siteThread_.join();
  }

  // One round; false when it could not be set up (the server would not start, the players
  // would not log in).
  bool Round(bool bySignal) {
    ++totals.rounds;
    const int n = totals.rounds;
    ClearTowers(data_);
    if (!PrepareRound(o_, data_, *catalogue_)) return Fail(n, "the accounts could not be laid out");
    // The taxed guild before the start that taxes it.
    const Files taxBase = ReadFiles(o_, data_);
    if (!StartServer()) return Fail(n, "the server did not start");
    std::vector<std::unique_ptr<Player>> players;
    for (int r = 0; r < RoleCount; ++r) {
      players.push_back(std::make_unique<Player>(*protocol_, o_.firstBot + r));
      if (!players.back()->client.Start("127.0.0.1", port_, Now(), 60000)) return Fail(n, "no connection");
    }
    auto step = [&] {
      server_.Pump();
      for (auto& p : players) p->Step(Now());
    };
    auto until = [&](double seconds, auto&& done) {
      for (const double end = Now() + seconds; Now() < end;) {
        step();
        if (done()) return true;
        Sleep(0.002);
      }
      return false;
    };
    const bool in = until(90, [&] {
      // The starting goods have come once the gold rose by them in one step from a loaded
      // wallet (the step from the empty wallet before the record loaded is not one).
      for (auto& p : players) {
        const auto& seen = p->goldSeen();
        bool armed = false;
        for (size_t i = 1; i < seen.size() && !armed; ++i)
          armed = seen[i - 1] > 0 && seen[i] - seen[i - 1] >= ServerLogger::StartGold;
        if (!p->client.loggedIn() || !p->OwnShip() || !p->gold() || !p->pearl() || !armed) return false;
      }
      return players[BidderA]->auctionNetId != 0 && players[Winter]->winterNetId != 0;
    });
    if (!in) return Fail(n, "the players did not log in");
    // The day's login pay comes a moment after the login, and the files a moment after that:
    // the round starts once the files hold today's pay and what every player sees, twice in a row.
    Files base;
    int agreed = 0;
    double next = 0;
    const bool settled = until(60, [&] {
      if (Now() < next) return false;
      next = Now() + 0.3;
      Files f = ReadFiles(o_, data_);
      bool same = f.packsQueued == 0;
      for (int r = 0; r < RoleCount && same; ++r)
        same = f.players[r].dayCounted && f.players[r].gold == *players[r]->gold() &&
               f.players[r].pearl == *players[r]->pearl();
      if (same && agreed > 0) same = std::equal(std::begin(f.players), std::end(f.players), std::begin(base.players));
      agreed = same ? agreed + 1 : 0;
      base = f;
      return agreed >= 2;
    });
    if (!settled) return Fail(n, "the files never held what the players see");

    // The burst.
    const auto& layout = protocol_->Template("Player")->layout;
    const auto guild = static_cast<uint8_t>(layout.IndexOf("PlayerGuildOnline"));
    const auto market = static_cast<uint8_t>(layout.IndexOf("PlayerMarketBuyerOnline"));
    constexpr uint32_t kDonate = net::RemoteCallId("PlayerGuildOnline", "CmdDonate");
    constexpr uint32_t kBuy = net::RemoteCallId("PlayerMarketBuyerOnline", "CmdBuyMarketItemFrom");
    constexpr uint32_t kBid = net::RemoteCallId("AuctionManager", "CmdPlaceBid");
    constexpr uint32_t kBuild = net::RemoteCallId("PlayerGuildOnline", "CmdBuildOrChangeGuildTower");
    const auto missions = static_cast<uint8_t>(layout.IndexOf("PlayerDailyMissionsOnline"));
    const auto calendar = static_cast<uint8_t>(layout.IndexOf("PlayerLoginBonusOnline"));
    constexpr uint32_t kClaim = net::RemoteCallId("PlayerDailyMissionsOnline", "CmdClaim");
    constexpr uint32_t kClaimBonus = net::RemoteCallId("PlayerDailyMissionsOnline", "CmdClaimBonus");
    constexpr uint32_t kClaimChest = net::RemoteCallId("PlayerLoginBonusOnline", "CmdClaimStage");
    constexpr uint32_t kOpenBox = net::RemoteCallId("WinterEventManager", "CmdOpenCalendarDay");
    constexpr uint32_t kTrade = net::RemoteCallId("WinterEventManager", "CmdTradePiece");
    constexpr uint32_t kClaimDesign = net::RemoteCallId("WinterEventManager", "CmdClaimPuzzle");
    const uint32_t auction = players[BidderA]->auctionNetId;
    std::vector<int64_t> bidsSent[2];
    int64_t nextBid[2] = {AuctionRules::MinimumBid(base.bid[0]), AuctionRules::MinimumBid(base.bid[1])};
    std::vector<fs::path> packs;
    const std::string token = ReadToken();
    std::future<bool> grant;
    int grantsSent = 0, grantsAcked = 0;
    auto grantAnswered = [&](bool wait) {
      if (!grant.valid() || (!wait && grant.wait_for(std::chrono::seconds(0)) != std::future_status::ready)) return;
      grantsAcked += grant.get();
    };
    std::uniform_real_distribution<double> when(o_.killFrom, o_.killTo);
    const double burst = when(rng_);
    const double t0 = Now();
    double nextTick = t0, nextPack = t0;
    int tick = 0;
    while (Now() - t0 < burst) {
      step();
      if (Now() >= nextTick) {
        nextTick += o_.tick;
        ++tick;
        players[Leader]->client.Command(guild, kDonate, kDonateGold, kDonatePearl);
        players[Member]->client.Command(guild, kDonate, kDonateGold, kDonatePearl);
        // One slot every 0.4 s, so that a kill falls among the purchases.
        if (tick % 20 == 0 && tick / 20 <= IslandRules::SlotsPerIsland)
          players[Leader]->client.Command(guild, kBuild, int32_t{kIsland}, int32_t{tick / 20}, int32_t{kTowerTier});
        players[Buyer]->client.Command(market, kBuy, std::string(kAmmo), int32_t{1}, int32_t{0});
        // Every mission of the pool (those not of today are refused), then the bonus.
        if (tick % kMissionTicks == 0) {
          const size_t i = static_cast<size_t>(tick / kMissionTicks - 1);
          if (i < catalogue_->missions.size())
            players[Missions]->client.Command(missions, kClaim, catalogue_->missions[i].first);
          else if (i == catalogue_->missions.size())
            players[Missions]->client.Command(missions, kClaimBonus);
        }
        if (tick % kCalendarTicks == 0) players[Calendar]->client.Command(calendar, kClaimChest);
        if (tick % kWinterTicks == 0) {
          Player& w = *players[Winter];
          const int step = tick / kWinterTicks - 1;
          if (step < 2) w.client.CommandTo(w.winterNetId, 0, kOpenBox, int32_t{step});
          else if (step < 2 + WinterEventManager::PieceCount) w.client.CommandTo(w.winterNetId, 0, kTrade, int32_t{step - 2});
          else if (step == 2 + WinterEventManager::PieceCount) w.client.CommandTo(w.winterNetId, 0, kClaimDesign);
        }
        for (int i = 0; i < 2; ++i) {
          players[BidderA + i]->client.CommandTo(auction, 0, kBid, std::string(kAuctionItems[i]), nextBid[i]);
          bidsSent[i].push_back(nextBid[i]);
          nextBid[i] = AuctionRules::MinimumBid(nextBid[i]);
        }
      }
      if (Now() >= nextPack) {
        nextPack += 0.1;
        const fs::path file = data_ / "StarterPackQueue" /
                              (std::to_string(Account(o_, Shopper)) + "__" + kPack + "__cb" + std::to_string(n) + "x" +
                               std::to_string(packs.size()) + ".pack");
        WriteText(file, "");
        packs.push_back(file);
        // A staff grant, one at a time.
        grantAnswered(false);
        if (!grant.valid() && !token.empty()) {
          ++grantsSent;
          const std::string body = "op=give_currency&acc=" + std::to_string(Account(o_, Shopper)) +
                                   "&currency=pearl&amount=" + std::to_string(kGrantPearl);
          grant = std::async(std::launch::async, [port = consolePort_, token, body] { return ConsolePost(port, token, body); });
        }
      }
      Sleep(0.001);
    }

    // The end: kill -9, or SIGTERM with its bound.
    std::string stopNote;
    if (bySignal) {
      ++totals.stops;
      const auto asked = Clock::now();
      server_.Stop(12);
      const double took = Since(asked);
      totals.slowestStop = std::max(totals.slowestStop, took);
      const int st = server_.exitDescription();
      const bool clean = !server_.crashed() && WIFEXITED(st) && WEXITSTATUS(st) == 0 && took <= o_.stopBound;
      if (!clean) ++totals.badStops;
      char buf[128];
      std::snprintf(buf, sizeof buf, " stop %.2f s exit %d%s", took, WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st),
                    clean ? "" : " NOT CLEAN");
      stopNote = buf;
    } else {
      ++totals.kills;
      server_.Kill();
    }
    const bool taxTaken = server_.Seen(kTaxTakenLine) != nullptr;
    // Answers already on their way before the end still count as acknowledged.
    for (const double end = Now() + 0.2; Now() < end; Sleep(0.005))
      for (auto& p : players) p->Step(Now());
    for (auto& p : players) p->client.Stop();
    grantAnswered(true);
    // A pack is done once it left the folder: a file taken out of the queue waits beside it
    // until its grant is on disk.
    const int packsTaken = static_cast<int>(std::count_if(packs.begin(), packs.end(), [](const fs::path& p) {
      std::error_code ec;
      return !fs::exists(p, ec) && !fs::exists(fs::path(p.string() + GrantQueueWatcher::TakenSuffix), ec);
    }));
    if (!bySignal) {
      // What the start recovers, on disk: started again and stopped cleanly, with nobody logged in.
      if (!StartServer()) return Fail(n, "the server did not start again after the kill");
      server_.Stop(30);
      if (server_.crashed()) return Fail(n, "the restarted server did not stop cleanly");
    }
    const Files end = ReadFiles(o_, data_);
    Check(n, base, end, players, bidsSent, packsTaken, static_cast<int>(packs.size()), grantsSent, grantsAcked, tick,
          burst, stopNote, taxBase, taxTaken);
    return true;
  }

  Totals totals;

 private:
  double Now() const { return Since(t0_); }

  std::string ReadToken() const {
    std::ifstream in(data_ / AdminConsoleServer::TokenFileName, std::ios::binary);
    std::string token;
    std::getline(in, token);
    return token;
  }

  bool StartServer() {
    port_ = bot::ServerProcess::FreeLoopbackPort();
    consolePort_ = bot::ServerProcess::FreeLoopbackPort();
    ::setenv(AdminConsoleServer::PortVariable, std::to_string(consolePort_).c_str(), 1);
    std::vector<std::string> args{"-loadtest", "-website", site_->BaseUrl(), "-restartutc", "off",
                                  "-loadtestlog", (o_.work / "loadtest").string()};
    if (!port_ || !server_.Start(o_.binary, port_, data_.string(), args)) return false;
    const double until = Now() + 120;
    while (!server_.listening() && server_.Pump() && Now() < until) Sleep(0.005);
    return server_.listening();
  }

  bool Fail(int n, const char* what) {
    ++totals.setupFailures;
    std::printf("round %d: %s\n%s\n", n, what, server_.Tail().c_str());
    server_.Kill();
    return false;
  }

  void Check(int n, const Files& b, const Files& f, const std::vector<std::unique_ptr<Player>>& players,
             const std::vector<int64_t> (&bidsSent)[2], int packsTaken, int packsDropped, int grantsSent,
             int grantsAcked, int ticks, double burst, const std::string& stopNote, const Files& taxBase,
             bool taxTaken) {
    std::vector<std::string> broken;
    int64_t acked = 0, lost = 0;
    std::string each;
    auto lose = [&](const char* what, int64_t ack, int64_t onDisk) {
      acked += ack;
      each += (each.empty() ? "" : ", ") + std::to_string(ack) + " " + what;
      if (ack > onDisk) {
        lost += ack - onDisk;
        broken.push_back(std::string(what) + " acknowledged " + std::to_string(ack) + ", on disk " + std::to_string(onDisk));
      }
    };
    const Record &bl = b.players[Leader], &bm = b.players[Member], &fl = f.players[Leader], &fm = f.players[Member];
    // Guild: the members' and the bank's gold and pearls together, less the towers bought.
    const int64_t towers = f.towers - b.towers;
    const int64_t goldBefore = bl.gold + bm.gold + b.bankGold, goldAfter = fl.gold + fm.gold + f.bankGold + towers * kTowerGold;
    const int64_t pearlBefore = bl.pearl + bm.pearl + b.bankPearl, pearlAfter = fl.pearl + fm.pearl + f.bankPearl;
    if (goldBefore != goldAfter)
      broken.push_back("guild gold " + std::to_string(goldAfter - goldBefore) + " (bank " +
                       std::to_string(f.bankGold - b.bankGold) + ", towers " + std::to_string(towers) + ")");
    if (pearlBefore != pearlAfter) broken.push_back("guild pearls " + std::to_string(pearlAfter - pearlBefore));
    lose("donations", players[Leader]->donationsAcked + players[Member]->donationsAcked,
         (f.bankGold - b.bankGold + towers * kTowerGold) / kDonateGold);
    lose("towers", players[Leader]->towersAcked, towers);
    // Market: the gold paid is the price of the ammunition gained.
    const Record &bp = b.players[Buyer], &fp = f.players[Buyer];
    const int64_t paid = bp.gold - fp.gold, gained = fp.ammo - bp.ammo;
    if (paid * kAmmoPerPurchase != gained * kAmmoPrice)
      broken.push_back("market paid " + std::to_string(paid) + " for " + std::to_string(gained) + " ammunition");
    lose("purchases", players[Buyer]->purchasesAcked, gained / kAmmoPerPurchase);
    // Auction: each bidder paid the bids up to its slot's stored bid, no more, no less; a slot
    // settled in the round (the hour turned) is not summed.
    if (f.auctionEnd == b.auctionEnd) {
      for (int i = 0; i < 2; ++i) {
        int64_t due = 0;
        for (int64_t v : bidsSent[i])
          if (v > b.bid[i] && v <= f.bid[i]) due += v;
        const int64_t paidBids = b.players[BidderA + i].gold - f.players[BidderA + i].gold;
        if (paidBids != due)
          broken.push_back(std::string("auction ") + kAuctionItems[i] + ": bid stored " + std::to_string(f.bid[i]) +
                           ", bidder paid " + std::to_string(paidBids) + " for bids of " + std::to_string(due));
        const auto& ack = players[BidderA + i]->bidsAcked;
        lose(i == 0 ? "bids (a)" : "bids (b)", static_cast<int64_t>(ack.size()),
             std::count_if(ack.begin(), ack.end(), [&](int64_t v) { return v <= f.bid[i]; }));
      }
    }
    // Web shop: the gold granted is the packs taken out of the queue.
    const int64_t granted = f.players[Shopper].gold - b.players[Shopper].gold;
    const int taken = packsDropped - f.packsQueued;
    if (granted != taken * kPackGold)
      broken.push_back("web shop granted " + std::to_string(granted) + " for " + std::to_string(taken) + " packs taken");
    lose("packs", packsTaken, granted / kPackGold);
    // Staff grants: whole grants only, no more than were sent.
    const int64_t pearls = f.players[Shopper].pearl - b.players[Shopper].pearl;
    if (pearls % kGrantPearl != 0 || pearls / kGrantPearl > grantsSent || pearls < 0)
      broken.push_back("staff grants gave " + std::to_string(pearls) + " pearls for " + std::to_string(grantsSent) +
                       " grants of " + std::to_string(kGrantPearl));
    lose("staff grants", grantsAcked, pearls / kGrantPearl);
    // Daily missions: what the claimer gained is what its record says it claimed.
    {
      const Record &bc = b.players[Missions], &fc = f.players[Missions];
      Pay due;
      int64_t claimed = 0, ackedOnDisk = 0;
      for (const auto& [id, pay] : catalogue_->missions)
        if (fc.missionsClaimed.find(";" + id + ";") != std::string::npos &&
            bc.missionsClaimed.find(";" + id + ";") == std::string::npos) {
          due.gold += pay.gold;
          due.pearl += pay.pearl;
          ++claimed;
        }
      if (fc.missionBonus && !bc.missionBonus) {
        due.gold += catalogue_->missionBonus.gold;
        due.pearl += catalogue_->missionBonus.pearl;
      }
      if (fc.gold - bc.gold != due.gold || fc.pearl - bc.pearl != due.pearl)
        broken.push_back("missions paid " + std::to_string(fc.gold - bc.gold) + " gold, " +
                         std::to_string(fc.pearl - bc.pearl) + " pearls for " + std::to_string(claimed) +
                         " claims" + (fc.missionBonus ? " and the bonus" : "") + " of " + std::to_string(due.gold) +
                         " gold, " + std::to_string(due.pearl) + " pearls");
      const auto& acked = players[Missions]->missionsAcked;
      for (const std::string& id : acked) ackedOnDisk += fc.missionsClaimed.find(";" + id + ";") != std::string::npos;
      const bool bonusAcked = players[Missions]->bonusAcked;
      lose("mission claims", static_cast<int64_t>(acked.size()) + bonusAcked, ackedOnDisk + (bonusAcked && fc.missionBonus));
    }
    // Login calendar: what the claimer gained is what the chests its record counts hold.
    {
      const Record &bc = b.players[Calendar], &fc = f.players[Calendar];
      Pay due;
      for (int64_t k = bc.chests; k < fc.chests; ++k) {
        const Pay& chest = catalogue_->chests[static_cast<size_t>(k) % catalogue_->chests.size()];
        due.gold += chest.gold;
        due.pearl += chest.pearl;
      }
      if (fc.gold - bc.gold != due.gold || fc.pearl - bc.pearl != due.pearl)
        broken.push_back("calendar paid " + std::to_string(fc.gold - bc.gold) + " gold, " +
                         std::to_string(fc.pearl - bc.pearl) + " pearls for " + std::to_string(fc.chests - bc.chests) +
                         " chests of " + std::to_string(due.gold) + " gold, " + std::to_string(due.pearl) + " pearls");
      const auto& acked = players[Calendar]->chestsAcked;
      lose("chests", static_cast<int64_t>(acked.size()),
           std::count_if(acked.begin(), acked.end(), [&](int32_t k) { return k < fc.chests; }));
    }
    // Winter: the boxes the record says were opened paid the wallet; the cookies spent are the
    // prices of the trades it counts, one piece a trade.
    {
      const Record &bw = b.players[Winter], &fw = f.players[Winter];
      const WinterRecord rb = WinterRecord::Parse(bw.winter), rf = WinterRecord::Parse(fw.winter);
      Pay due;
      for (size_t d = 0; d < catalogue_->winterBoxes.size() && d < 31; ++d)
        if (rf.DayOpened(static_cast<int>(d)) && !rb.DayOpened(static_cast<int>(d))) {
          due.gold += catalogue_->winterBoxes[d].gold;
          due.pearl += catalogue_->winterBoxes[d].pearl;
        }
      if (fw.gold - bw.gold != due.gold || fw.pearl - bw.pearl != due.pearl ||
          std::popcount(static_cast<unsigned>(rf.loginMask)) != rf.loginCount)
        broken.push_back("winter boxes paid " + std::to_string(fw.gold - bw.gold) + " gold, " +
                         std::to_string(fw.pearl - bw.pearl) + " pearls for boxes " + std::to_string(rf.loginMask) +
                         " (" + std::to_string(rf.loginCount) + " opened) of " + std::to_string(due.gold) + " gold, " +
                         std::to_string(due.pearl) + " pearls");
      int64_t price = 0;
      for (int t = rb.trades; t < rf.trades; ++t) price += catalogue_->tradeBase + catalogue_->tradeStep * t;
      if (rb.cookies - rf.cookies != price || rf.PieceTotal() - rb.PieceTotal() != rf.trades - rb.trades)
        broken.push_back("winter trades: " + std::to_string(rf.trades - rb.trades) + " trades, " +
                         std::to_string(rf.PieceTotal() - rb.PieceTotal()) + " pieces for " +
                         std::to_string(rb.cookies - rf.cookies) + " cookies of " + std::to_string(price));
      const WinterRecord& seen = players[Winter]->winterSeen;
      const int boxesSeen = std::popcount(static_cast<unsigned>(seen.loginMask & ~rb.loginMask));
      const int boxesKept = std::popcount(static_cast<unsigned>(seen.loginMask & ~rb.loginMask & rf.loginMask));
      lose("winter claims", boxesSeen + std::max(0, seen.trades - rb.trades) + (seen.claimed && !rb.claimed),
           boxesKept + std::max(0, std::min(seen.trades, rf.trades) - rb.trades) + (seen.claimed && !rb.claimed && rf.claimed));
    }
    // Tax: each member of the taxed guild paid exactly once, into its bank.
    {
      int64_t paid = 0;
      for (int i = 0; i < 2; ++i) {
        const int64_t drop = taxBase.taxpayers[i].gold - f.taxpayers[i].gold;
        const int64_t due = GuildManagerOnline::TaxAmount(taxBase.taxpayers[i].gold, kTaxPercent);
        paid += drop;
        if (drop != due || f.taxpayers[i].taxPaidDay.empty() || f.taxpayers[i].taxPaidDay != f.taxDay)
          broken.push_back("tax: member " + std::to_string(i) + " paid " + std::to_string(drop) + " of " +
                           std::to_string(due) + " (paid day '" + f.taxpayers[i].taxPaidDay + "', tax day '" + f.taxDay + "')");
      }
      if (f.taxBankGold - taxBase.taxBankGold != paid)
        broken.push_back("tax: the bank gained " + std::to_string(f.taxBankGold - taxBase.taxBankGold) + " of " +
                         std::to_string(paid) + " paid");
      // The start's collection (the store's start line comes after it) is told to no one: what
      // counts is that after the recovery every member paid exactly once, into the bank.
      if (!taxTaken) broken.push_back("tax: the store's start line never came");
    }

    totals.acked += acked;
    totals.lost += lost;
    const bool sumsBroke = std::any_of(broken.begin(), broken.end(), [](const std::string& s) {
      return s.find("acknowledged") == std::string::npos;
    });
    if (sumsBroke) ++totals.brokenSums;
    std::printf("round %d: %s after %.2f s, %d ticks, %lld acknowledged (%s), %lld lost%s%s\n", n,
                stopNote.empty() ? "kill -9" : "SIGTERM", burst, ticks, static_cast<long long>(acked), each.c_str(),
                static_cast<long long>(lost), stopNote.c_str(), broken.empty() ? "" : ":");
    for (const auto& s : broken) std::printf("    %s\n", s.c_str());
    std::fflush(stdout);
  }

  Options o_;
  std::optional<Catalogue> catalogue_;
  std::mt19937 rng_;
  std::optional<bot::GameProtocol> protocol_;
  std::unique_ptr<devsite::DevSite> site_;
  std::thread siteThread_;
  fs::path data_;
  bot::ServerProcess server_;
  uint16_t port_ = 0;
  int consolePort_ = 0;
  Clock::time_point t0_ = Clock::now();
};

int Usage() {
  std::fprintf(stderr,
               "usage: tdw_crashburst --binary PATH [--kills N] [--stops N] [--seed N] [--work DIR] [--stop-bound S]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  o.seed = static_cast<uint32_t>(std::random_device{}());
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!v) return Usage();
    ++i;
    if (a == "--binary") o.binary = v;
    else if (a == "--kills") o.kills = std::atoi(v);
    else if (a == "--stops") o.stops = std::atoi(v);
    else if (a == "--seed") o.seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    else if (a == "--work") o.work = v;
    else if (a == "--stop-bound") o.stopBound = std::atof(v);
    else return Usage();
  }
  if (o.binary.empty() || o.kills < 0 || o.stops < 0) return Usage();
  if (o.work.empty()) o.work = fs::temp_directory_path() / ("tdw-crashburst-" + std::to_string(::getpid()));
  fs::remove_all(o.work);
  fs::create_directories(o.work);
  std::printf("crash burst: %d kills, %d SIGTERM stops, seed %u, folder %s\n", o.kills, o.stops, o.seed,
              o.work.string().c_str());
  int code = 0;
  {
    Harness h(o);
    if (!h.Start()) return 2;
    // The stops are spread among the kills.
    const int rounds = o.kills + o.stops;
    int stopsLeft = o.stops;
    for (int r = 0; r < rounds; ++r) {
      const bool bySignal = stopsLeft > 0 && (r % std::max(1, rounds / std::max(1, o.stops)) == 1 || rounds - r <= stopsLeft);
      if (bySignal) --stopsLeft;
      if (!h.Round(bySignal) && h.totals.setupFailures >= 3) break;
    }
    const Totals& t = h.totals;
    std::printf(
        "\nrounds %d (kills %d, SIGTERM stops %d), broken sums %d, actions acknowledged %lld, acknowledged and lost %lld, "
        "stops not clean within %.1f s %d (slowest %.2f s), rounds not set up %d\n",
        t.rounds, t.kills, t.stops, t.brokenSums, static_cast<long long>(t.acked), static_cast<long long>(t.lost),
        o.stopBound, t.badStops, t.slowestStop, t.setupFailures);
    code = t.brokenSums || t.lost || t.badStops || t.setupFailures ? 1 : 0;
  }
  if (code == 0) fs::remove_all(o.work);
  return code;
}
