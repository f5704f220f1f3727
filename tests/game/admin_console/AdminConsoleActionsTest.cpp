// The console's actions on the real server with logged-in client worlds: each case checks the
// answer's two texts, the state after, the journal entries the change made (source
// "admin_console", actor "console") and the action's own audit event with its severity and data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/admin/AdminRig.h"
#include "game/admin/AdminSystem.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/admin_console/AdminConsoleOps.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "game/admin_console/ModerationManager.h"
#include "game/chat/ChatViewEvents.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/AtomicFileUtility.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "game/ranking/ServerRestartManager.h"
#include "support/TempDir.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

using test::AdminRig;
using test::Part;
using nlohmann::json;
namespace Ops = AdminConsoleOps;
using Result = Ops::Result;
// Runs console operations in a server world with one live ship and one account that exists as a
// save, then compares the answers with live fields, save text and audit events. Operations mostly
// go through Do, which steps the worlds after the call so that client copies can be read next.
// Last and FileText read back what an operation left in the journal and on disk. Steps within a
// test build on each other: table rows start from the amounts earlier rows left, so their order is
// part of the expectation.
constexpr int kSailor = 12, kAway = 40, kNever = 41;
constexpr int64_t kDay = 86400;

// Account 12 "Deniz" online; account 40 "Uzakta" played here once and is offline.
class ConsoleActions : public ::testing::Test {
 protected:
  // The offline account is saved, flushed and released before the sailor logs in, so operations on
  // it start from its save. Its numbers are the base of later sums: 10 battle points + 25 = 35,
  // and 30 balls - 12 = 18.
  ConsoleActions() {
    r.OnServer([] {
      PlayerSaveUtility::SaveString(kAway, "PlayerName", "Uzakta");
      PlayerSaveUtility::SaveLong(kAway, "RankBattle", 10);
      PlayerSaveUtility::SaveInt(kAway, "Ammo_ball", 30);
      PlayerSaveUtility::FlushNow(kAway);
      PlayerSaveUtility::ReleaseFromMemory(kAway);
      return PlayerSaveUtility::FlushAllAndWait(15000);
    });
    sailor = r.Add(kSailor, "Deniz");
  }
  engine::GameObject* Ship() { return r.Ship(sailor); }
  // The answer is taken inside the server world and kept from before the sync, so it shows what
  // the operation itself returned. Effects that need further steps, such as a dropped connection,
  // must still be waited for by the caller.
  template <typename F>
  Result Do(F&& action) {
    Result got = r.OnServer(std::forward<F>(action));
    r.pw.Sync();
    return got;
  }
  // The newest audit event of that kind, its data parsed (null without data).
  struct Event {
    ServerAuditLog::Entry entry;
    json data;
  };
  // Gives nullopt when no event of the kind exists, so a test that expects one asserts it before
  // reading the fields. Data that is not valid JSON throws in the parse, which fails the test.
  std::optional<Event> Last(std::string_view kind) {
    auto all = r.Audit(kind);
    if (all.empty()) return std::nullopt;
    Event e{all.back(), nullptr};
    if (e.entry.dataJson) e.data = json::parse(*e.entry.dataJson);
    return e;
  }
  // Compares whole strings in both languages, so a changed separator, suffix or full stop counts
  // as a failure.
  static void ExpectTexts(const Result& got, bool ok, const std::string& tr, const std::string& en) {
    EXPECT_EQ(got.ok, ok);
    EXPECT_EQ(got.message, tr);
    EXPECT_EQ(got.messageEn, en);
  }
  // A journal entry written by a console change.
  static void ExpectJournalled(const std::optional<Event>& e) {
    // A fatal assertion returns from this helper alone; the calling test goes on to its next line.
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->entry.actor.value_or(""), "console");
    // A missing "src" key reads as "" and fails the comparison, while data that is no JSON object
    // makes value() throw.
    EXPECT_EQ(e->data.value("src", ""), "admin_console");
  }
  // Pending background writes are flushed first, so the text includes the operation just made.
  // Account 40 is read from player_40.dat, where callers look for a key, a tab, the value and a
  // line end.
  std::string FileText(int account) {
    r.OnServer([] { return AtomicFileUtility::FlushPendingWrites(15000); });
    return test::ReadText(r.pw.dir().path() / "data" / "players" / ("player_" + std::to_string(account) + ".dat"));
  }

  AdminRig r;
  // The sailor's index in the rig's client list, as opposed to kSailor, its account id. Ship and
  // Staff take this index; save reads and operations take the account.
  size_t sailor = 0;
};

// One table covers the limits of gold, elite points and experience. Each row names the balance
// expected after it, and a refused row must leave the balance of the row before.
TEST_F(ConsoleActions, CurrenciesAreCheckedAgainstTheirCapsAndUnits) {
  auto* wallet = Part<PlayerWalletOnline>(Ship());
  auto* stats = Part<PlayerStatsOnline>(Ship());
  auto* level = Part<PlayerLevelOnline>(Ship());
  // The saved experience and elite points load a little after the login.
  ASSERT_TRUE(r.pw.StepUntil([&] { return stats->IsStatsLoaded() && level->levelDataLoaded; }));
  // Balances are set after the load has finished, since values arriving from the save could
  // otherwise replace them. The two experience totals differ on purpose, 900 and 300, to show
  // which one limits a take.
  r.OnServer([&] {
    wallet->gold = 400;
    stats->elitePoint = 400;
    stats->totalXp = 900;
    level->questXp = 300;
    return 0;
  });
  const std::string cap = "Tek işlemde en fazla 1,000,000,000 verilebilir.";
  const std::string capEn = "At most 1,000,000,000 per action.";
  auto gold = [&] { return wallet->gold.Value(); };
  struct Row {
    const char* code;
    int64_t amount;
    bool give;
    bool ok;
    std::string tr, en;
    // Read through a function because the table is built before the operations run; a plain number
    // here would be the balance at that earlier moment.
    std::function<int64_t()> value;
    int64_t after;
  };
  // Gold goes 400 + 1,000,000,000 = 1,000,000,400 and back to 400. A short gold balance refuses
  // the whole take: 500 out of 400 moves nothing. Elite points are cut instead: 500 asked, 400
  // taken. The experience row takes min(500, 900, 300) = 300, leaving 600 and 0, so the quest_xp
  // row after it has nothing to take. " ALTIN " also shows that spaces, letter case and the
  // Turkish name are accepted.
  const std::vector<Row> rows = {
      {" ALTIN ", 1000000000, true, true, "Deniz oyuncusuna 1,000,000,000 gold verildi.", "Gave 1,000,000,000 gold to Deniz.", gold, 1000000400},
      {"gold", 1000000001, true, false, cap, capEn, gold, 1000000400},
      {"gold", 1000000001, false, false, cap, capEn, gold, 1000000400},
      {"Gold", 1000000000, false, true, "Deniz oyuncusuna 1,000,000,000 gold alındı.", "Took 1,000,000,000 gold from Deniz.", gold, 400},
      {"gold", 500, false, false, "Oyuncunun bakiyesi yetersiz, hiçbir şey alınmadı.", "Player has insufficient balance, nothing was taken.", gold, 400},
      {"mojo", 5, true, false, "Bilinmeyen para birimi: mojo", "Unknown currency: mojo", gold, 400},
      {"gold", 0, true, false, "Miktar 0'dan büyük olmalı.", "Amount must be greater than 0.", gold, 400},
      {"ep", 500, false, true, "Deniz oyuncusuna 400 elite alındı.", "Took 400 elite from Deniz.", [&] { return int64_t{stats->elitePoint.Value()}; }, 0},
      {"ep", 1, false, false, "Oyuncunun elit puanı yok.", "Player has no elite points.", [&] { return int64_t{stats->elitePoint.Value()}; }, 0},
      // Experience comes off both totals by the smaller of the two.
      {"xp", 500, false, true, "Deniz oyuncusuna 300 xp alındı.", "Took 300 xp from Deniz.", [&] { return stats->totalXp.Value(); }, 600},
      {"quest_xp", 1, false, false, "Oyuncunun alınacak XP'si yok.", "Player has no XP to take.", [&] { return int64_t{level->questXp.Value()}; }, 0},
  };
  // Running count of events, raised by one for each accepted row. The size check is fatal because
  // a miscount would make the rows after it fail too.
  size_t audited = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.code) + " " + std::to_string(row.amount) + (row.give ? " give" : " take"));
    const Result got = Do([&] { return Ops::MoveCurrency(kSailor, row.code, row.amount, "console", row.give); });
    ExpectTexts(got, row.ok, row.tr, row.en);
    EXPECT_EQ(row.value(), row.after);
    const auto all = r.Audit("admin.currency");
    ASSERT_EQ(all.size(), audited + (row.ok ? 1 : 0)) << "one event per action carried out, none for a refusal";
    audited = all.size();
  }
  // The table's last row was refused and left no event, so the newest one belongs to the "xp" row.
  // It holds the 300 really taken, not the 500 asked for.
  const auto event = Last("admin.currency");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->entry.severity, AuditSeverity::Notice);
  EXPECT_EQ(event->entry.actor.value_or(""), "console");
  EXPECT_EQ(event->entry.message.value_or(""), "alındı 300 xp");
  EXPECT_EQ(event->data, json::parse(R"({"currency":"xp","amount":300,"direction":"take"})"));
  // The other half of the experience take: questXp went from 300 to 0 while totalXp went from 900
  // to 600.
  EXPECT_EQ(level->questXp.Value(), 0);

  const auto goldMoves = r.Audit("money.gold");
  ASSERT_EQ(goldMoves.size(), 2u) << "the give and the take; nothing for the refusals";
  for (const auto& e : goldMoves) {
    EXPECT_EQ(e.actor.value_or(""), "console");
    // Missing data is parsed as an empty object, so the entry fails on its source instead of
    // throwing.
    EXPECT_EQ(json::parse(e.dataJson.value_or("{}")).value("src", ""), "admin_console");
  }
  // Gold needs a live player, unlike battle points, which the next test gives to this same offline
  // account.
  ExpectTexts(Do([] { return Ops::GiveCurrency(kAway, "gold", 5, "console"); }), false,
              "Oyuncu çevrimiçi değil. Para işlemleri sadece çevrimiçi oyuncuya uygulanır.",
              "Player is not online. Currency actions only apply to online players.");
  // Id 0 gets its own answer, so the id is checked before anyone is looked up as online.
  ExpectTexts(Do([] { return Ops::GiveCurrency(0, "gold", 5, "console"); }), false, "Geçersiz hesap id.", "Invalid account id.");
}

// Battle points are changed in three situations: an account with nothing but its save, a connected
// player, and a ship the server keeps after its client has gone. The answer adds the offline
// suffix in the first and the last.
TEST_F(ConsoleActions, BattlePointsReachOfflineFilesTheStoreAndKeptShips) {
  // An offline account: its file at once, the ranking store and the journal.
  ExpectTexts(Do([] { return Ops::GiveCurrency(kAway, "bp", 25, "console"); }), true,
              "Uzakta oyuncusuna 25 BP verildi. Yeni BP: 35 (çevrimdışı)", "Gave 25 BP to Uzakta. New BP: 35 (offline)");
  // 10 + 25 = 35. The tab and line end in the search text make the whole value match, so 350 or
  // 135 would not pass.
  EXPECT_NE(FileText(kAway).find("RankBattle\t35\n"), std::string::npos);
  // The ranking score is a second copy beside the save and must show the new total without waiting
  // for a login.
  EXPECT_EQ(r.OnServer([] { return RankingManagerOnline::Instance()->ServerGetScore(kAway, RankingType::BattlePoints); }), 35);
  const auto moved = Last("money.bp");
  ExpectJournalled(moved);
  EXPECT_EQ(moved->entry.accountId, kAway);
  EXPECT_EQ(moved->data.value("delta", 0), 25);
  auto event = Last("admin.currency");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->entry.message.value_or(""), "verildi 25 BP (kalan 35)");
  // Battle points record the total after the change and whether the player was online, two keys
  // the experience event above lacks. Whole objects are compared, so an additional key fails as
  // well.
  EXPECT_EQ(event->data, json::parse(R"({"currency":"bp","amount":25,"direction":"give","after":35,"online":false})"));

  // "battle_point" is accepted as another name for "bp". Taking 100 from 35 is cut to 35 and
  // succeeds; at 0 the next take, even of 1, is a failure.
  ExpectTexts(Do([] { return Ops::TakeCurrency(kAway, "battle_point", 100, "console"); }), true,
              "Uzakta oyuncusuna 35 BP silindi. Yeni BP: 0 (çevrimdışı)", "Removed 35 BP from Uzakta. New BP: 0 (offline)");
  ExpectTexts(Do([] { return Ops::TakeCurrency(kAway, "bp", 1, "console"); }), false, "Oyuncunun silinecek BP'si yok.",
              "The player has no BP to remove.");
  // An account with no save gets "not found", so a mistyped id does not create a player.
  ExpectTexts(Do([] { return Ops::GiveCurrency(kNever, "bp", 1, "console"); }), false, "Hesap bulunamadı.", "Account not found.");

  // Online: the player's own counters.
  ExpectTexts(Do([] { return Ops::GiveCurrency(kSailor, "bp", 7, "console"); }), true,
              "Deniz oyuncusuna 7 BP verildi. Yeni BP: 7", "Gave 7 BP to Deniz. New BP: 7");
  // A new player starts at 0, so the live counter equals the 7 just given.
  EXPECT_EQ(Part<PlayerRankingStatsOnline>(Ship())->battlePoint.Value(), 7);
  EXPECT_EQ(Last("admin.currency")->data.value("online", false), true);

  // A ship kept after a disconnect: its counters, with the offline suffix.
  const size_t kept = r.Add(13, "Kalan");
  // The pointer is taken while the client is connected and read again after the disconnect. That
  // works because the kept ship is the same object, not a rebuilt one.
  engine::GameObject* keptShip = r.Ship(kept);
  Part<PlayerRankingStatsOnline>(keptShip)->battlePoint = 50;
  r.clients[kept]->manager->StopClient();
  // Waits until the keeper holds the ship. Without this the operation could still find the closing
  // connection and answer as for an online player.
  ASSERT_TRUE(r.pw.StepUntil([&] { return r.OnServer([] { return PlayerOfflineKeeper::ServerFindOfflineShip(13) != nullptr; }); }));
  ExpectTexts(Do([] { return Ops::GiveCurrency(13, "bp", 5, "console"); }), true,
              "Kalan oyuncusuna 5 BP verildi. Yeni BP: 55 (çevrimdışı)", "Gave 5 BP to Kalan. New BP: 55 (offline)");
  EXPECT_EQ(Part<PlayerRankingStatsOnline>(keptShip)->battlePoint.Value(), 55);
}

// Covers the cap for each action, the difference between giving and taking beyond it, a full
// ammunition store, and what can be done to an offline account.
TEST_F(ConsoleActions, ItemsAreCappedAndOnlyAmmunitionComesOffAnOfflineSave) {
  auto* items = Part<PlayerItemInventoryOnline>(Ship());
  auto* ammo = Part<PlayerAmmoInventoryOnline>(Ship());
  const std::string eagle = "Kartal Gözü (eagle_eye)";
  // 10000 is the largest amount accepted and 10001 is refused below, so the limit is inclusive.
  // The spaces around the id are trimmed before the lookup.
  ExpectTexts(Do([] { return Ops::GiveItem(kSailor, " eagle_eye ", 10000, "console"); }), true,
              "Deniz oyuncusuna/oyuncusundan " + eagle + " x10,000 verildi. Kalan: 10,000",
              "Gave " + eagle + " x10,000 to Deniz. Now: 10,000");
  EXPECT_EQ(items->GetItemAmount("eagle_eye"), 10000);
  auto event = Last("admin.item");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->entry.severity, AuditSeverity::Notice);
  EXPECT_EQ(event->entry.message.value_or(""), "eagle_eye x10,000 verildi (kalan 10,000)");
  EXPECT_EQ(event->data,
            json::parse(R"({"itemId":"eagle_eye","kind":"Item","amount":10000,"after":10000,"direction":"give"})"));
  ExpectJournalled(Last("item.gain"));

  ExpectTexts(Do([] { return Ops::GiveItem(kSailor, "eagle_eye", 10001, "console"); }), false,
              "Tek işlemde en fazla 10000 adet verilebilir.", "At most 10000 units can be given per action.");
  // A take above the cap is cut to it, never refused.
  ExpectTexts(Do([] { return Ops::TakeItem(kSailor, "eagle_eye", 2000000000, "console"); }), true,
              "Deniz oyuncusuna/oyuncusundan " + eagle + " x10,000 silindi. Kalan: 0",
              "Removed " + eagle + " x10,000 from Deniz. Now: 0");
  ExpectJournalled(Last("item.loss"));
  // The take before this one emptied the stock, so even a single unit is now refused and nothing
  // moves.
  ExpectTexts(Do([] { return Ops::TakeItem(kSailor, "eagle_eye", 1, "console"); }), false,
              "Oyuncuda " + eagle + " yok — hiçbir şey değişmedi.", "The player has no " + eagle + " — nothing changed.");
  ExpectTexts(Do([] { return Ops::GiveItem(kSailor, "kraken_tooth_xyz", 1, "console"); }), false,
              "Böyle bir eşya / top / gülle / yelken / zıpkın yok: kraken_tooth_xyz",
              "No such item / cannon / ammo / sail / harpoon: kraken_tooth_xyz");

  // Ammunition at its cap: the inventory refuses, the count stays, and that is a failure.
  r.OnServer([&] { return ammo->ServerAddAmmo("ball", 100000000, "test", __FILE__); });
  // The full count is read back instead of written as a number, so the test holds for whatever cap
  // the ammunition has.
  const int full = ammo->GetAmmoAmount("ball");
  const std::string ball = "Demir Gülle (ball)";
  // A give that adds nothing is reported as a failure, with the same sentence as a take from an
  // empty stock.
  ExpectTexts(Do([] { return Ops::GiveItem(kSailor, "ball", 5, "console"); }), false,
              "Oyuncuda " + ball + " yok — hiçbir şey değişmedi.", "The player has no " + ball + " — nothing changed.");
  EXPECT_EQ(ammo->GetAmmoAmount("ball"), full);

  // Offline: giving is refused; ammunition comes off the save file.
  ExpectTexts(Do([] { return Ops::GiveItem(kAway, "eagle_eye", 1, "console"); }), false,
              "Oyuncu çevrimdışı. Çevrimdışı oyuncudan sadece gülle silinebilir.",
              "Player is offline. Only ammo can be removed from an offline player.");
  // 30 - 12 = 18 comes from the save, since this account has no ship. The audit data below names
  // the kind as "Ammo", where eagle_eye was "Item".
  ExpectTexts(Do([] { return Ops::TakeItem(kAway, "ball", 12, "console"); }), true,
              "Uzakta oyuncusuna/oyuncusundan " + ball + " x12 silindi. Kalan: 18 (çevrimdışı)",
              "Removed " + ball + " x12 from Uzakta. Now: 18 (offline)");
  EXPECT_NE(FileText(kAway).find("Ammo_ball\t18\n"), std::string::npos);
  const auto loss = Last("item.loss");
  ExpectJournalled(loss);
  EXPECT_EQ(loss->entry.accountId, kAway);
  EXPECT_EQ(Last("admin.item")->data,
            json::parse(R"({"itemId":"ball","kind":"Ammo","amount":12,"after":18,"direction":"take"})"));
}

// The mute part runs first because it needs the connected client; the ban then drops that client,
// and the last part logs in anew.
TEST_F(ConsoleActions, BansAndMutesHoldAtLoginAndInChatAtOnce) {
  // The nearest values outside the accepted range of 1 to 525600 minutes. The upper end itself,
  // 365 days, is accepted by the ban further down.
  for (int minutes : {0, 525601})
    ExpectTexts(Do([&] { return Ops::Ban(kSailor, minutes, "x", "console"); }), false,
                "Süre 1 ile 525600 dakika arasında olmalı.", "Duration must be between 1 and 525600 minutes.");

  // A mute: chat refused at once, let through at once after the unmute.
  std::vector<std::string> lines;
  // Listens in the sailor's own client world, so the list holds the chat lines that reached the
  // player's screen.
  auto sub = ViewEvent<ChatLineShown>::Subscribe(*r.clients[sailor]->world,
                                                 [&](const ChatLineShown& e) { lines.push_back(e.message); });
  // The line break in the reason becomes a space, both in the save and in the audit message.
  ExpectTexts(Do([] { return Ops::Mute(kSailor, 30, "spam\nspam", "console"); }), true, "Hesap 12, 30 dakika susturuldu.",
              "Account 12 muted for 30 minutes.");
  // 30 * 60 = 1800 seconds after the start. The exact comparison relies on the test world's clock
  // still reading kStartUnix when the mute is made.
  EXPECT_EQ(r.Long(kSailor, "StaffMuteUntil"), test::PlayerWorld::kStartUnix + 30 * 60);
  EXPECT_EQ(r.Str(kSailor, "StaffMuteReason"), "spam spam");
  EXPECT_EQ(r.Str(kSailor, "StaffMutedBy"), "console");
  EXPECT_TRUE(r.OnServer([] { return ModerationManager::Instance()->IsMuted(kSailor); }));
  EXPECT_EQ(Last("admin.mute")->entry.message.value_or(""), "30 dk susturuldu: spam spam");
  r.Say(sailor, "merhaba");
  EXPECT_TRUE(lines.empty());
  // The refusal reaches the muted player as a system message, so the missing chat line is
  // explained to them.
  ASSERT_FALSE(r.seen[sailor].system.empty());
  EXPECT_NE(r.seen[sailor].system.back().find("Chat cezan devam ediyor."), std::string::npos);
  ExpectTexts(Do([] { return Ops::Unmute(kSailor, "console"); }), true, "Hesap 12 susturması kaldırıldı.",
              "Account 12 unmuted.");
  r.Say(sailor, "tekrar merhaba");
  // The list holds the second line alone: what was said during the mute was dropped, not held back
  // and delivered later.
  EXPECT_EQ(lines, std::vector<std::string>{"tekrar merhaba"});
  EXPECT_EQ(r.Str(kSailor, "StaffMutedBy"), "");
  // The listener is released before the ban and the restart take down the client it was attached
  // to.
  sub.Reset();

  // The longest ban: the player is dropped and refused at its next login, also after a restart.
  ExpectTexts(Do([] { return Ops::Ban(kSailor, 525600, "hile", "console"); }), true, "Hesap 12, 525600 dakika yasaklandı.",
              "Account 12 banned for 525600 minutes.");
  const auto ban = Last("admin.ban");
  ASSERT_TRUE(ban);
  EXPECT_EQ(ban->entry.severity, AuditSeverity::Alert);
  EXPECT_EQ(ban->entry.message.value_or(""), "525600 dk yasaklandı: hile");
  // 525600 * 60 = 31,536,000 seconds after the start.
  EXPECT_EQ(r.Long(kSailor, "StaffBanUntil"), test::PlayerWorld::kStartUnix + int64_t{525600} * 60);
  // The connection closes some steps after the answer, so the test steps until the account has
  // none.
  EXPECT_TRUE(r.pw.StepUntil([&] { return r.OnServer([] { return Ops::FindConn(kSailor) == nullptr; }); }));
  for (bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "same server");
    // The second round must find the ban in what was saved, as the restarted server has no memory
    // of the operation.
    if (restarted) r.Restart();
    // This login cannot complete, so Add is called with false and the test waits for the ban
    // notice instead.
    const size_t again = r.Add(kSailor, "Deniz", false);
    ASSERT_TRUE(r.pw.StepUntil([&] { return !r.seen[again].banLock.empty(); })) << "the ban notice";
    EXPECT_EQ(Part<PlayerIdentityOnline>(r.Ship(again))->playerId.Value(), 0) << "never logged in";
  }
}

// Refused targets come first, and after each one the map, layer and position are compared with the
// start. The single accepted move follows, so an early change by a refused one would show.
TEST_F(ConsoleActions, TeleportSettlesTheTargetMapBeforeAnythingMoves) {
  auto* location = Part<MapLocationOnline>(Ship());
  const int map = location->mapNumber.Value(), layer = location->mapLayer.Value();
  const engine::Vec3 start = Ship()->transform().position();
  // Picks a map other than the sailor's, whichever one the ship started on.
  const int otherMap = map == 1 ? 2 : 1;
  const MapBox other = r.OnServer([&] { return MapGridLayout::Instance()->GetMapBounds(otherMap, 1); });
  // Makes sure the other map has a real area before its centre and edges are used as targets.
  ASSERT_GT(other.extents.x, 1);

  struct Row {
    float x, y;
    int map, layer;
    std::string tr;
  };
  // Half the width plus 50 from the centre lies 50 units beyond the right edge. With centre 0 and
  // half width 200 this would be 250.
  const float far = static_cast<float>(other.center.x + other.extents.x + 50);
  // The first two rows exceed the limit by 0.1. NaN is neither above nor below a limit, so it
  // needs a check of its own. Exactly 100000 passes the range check and is then refused by the
  // map's bounds. Map 0 stands for the player's current map, while a named map with layer 0 is
  // looked up as given and not found.
  const std::vector<Row> refused = {
      {100000.1f, 0, 0, 0, "Koordinat sınır dışı (+-100000)."},
      {0, -100000.1f, 0, 0, "Koordinat sınır dışı (+-100000)."},
      {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, "Geçersiz koordinat."},
      // In range, outside the map: the bounds of the player's own map.
      {100000, 0, 0, 0, "Koordinat " + std::to_string(map) + "/" + std::to_string(layer) + " haritasının dışında."},
      // Outside the requested map (the player's own position lies on another map).
      {far, other.center.y, otherMap, 1, "Koordinat " + std::to_string(otherMap) + "/1 haritasının dışında."},
      // A grid map has no layer 0, which a negative layer becomes.
      {other.center.x, other.center.y, otherMap, 0, "Böyle bir harita yok: " + std::to_string(otherMap) + "/0."},
      {other.center.x, other.center.y, otherMap, -3, "Böyle bir harita yok: " + std::to_string(otherMap) + "/0."},
  };
  for (const Row& row : refused) {
    SCOPED_TRACE(row.tr);
    const Result got = Do([&] { return Ops::Teleport(kSailor, row.x, row.y, row.map, row.layer, "console"); });
    EXPECT_FALSE(got.ok);
    // Compares the beginning of the message alone, because the answer may go on with further
    // detail such as the bounds.
    EXPECT_EQ(got.message.substr(0, row.tr.size()), row.tr);
    EXPECT_EQ(location->mapNumber.Value(), map) << "the old map";
    EXPECT_EQ(location->mapLayer.Value(), layer);
    EXPECT_LT((Ship()->transform().position() - start).Magnitude(), 0.01f) << "the old position";
  }
  // None of the refused rows may leave an event, so the one read below belongs to the accepted
  // move.
  EXPECT_TRUE(r.Audit("admin.teleport").empty());

  const float x = other.center.x, y = other.center.y;
  const Result got = Do([&] { return Ops::Teleport(kSailor, x, y, otherMap, 1, "console"); });
  EXPECT_TRUE(got.ok) << got.message;
  // The text is built with the same one-decimal format because the centre depends on the map
  // layout. A centre of 12.5 prints as 12.5 and 12.0 as 12.
  EXPECT_EQ(got.message, util::Format("Deniz şuraya ışınlandı: {0:0.#}, {1:0.#}", x, y));
  EXPECT_EQ(location->mapNumber.Value(), otherMap);
  EXPECT_EQ(location->mapLayer.Value(), 1);
  // Depth is expected to stay at start.z, as a teleport gives just x and y. The half unit leaves
  // room for drift during the sync.
  EXPECT_LT((Ship()->transform().position() - engine::Vec3{x, y, start.z}).Magnitude(), 0.5f);
  const auto event = Last("admin.teleport");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->data.value("map", -1), otherMap);
  EXPECT_EQ(event->data.value("layer", -1), 1);
  EXPECT_EQ(event->entry.message.value_or(""), util::Format("Işınlandı: {0:0.#}, {1:0.#}", x, y));
  EXPECT_EQ(event->entry.actor.value_or(""), "console");
}

// Timed buffs add to the time already running, while gunner is a lasting unlock with no end time.
// Both are removed by the final clear.
TEST_F(ConsoleActions, BuffDaysAreClampedAndGunnerIsUnlocked) {
  auto* buffs = Part<PlayerTimedBuffOnline>(Ship());
  const int64_t now = test::PlayerWorld::kStartUnix;
  struct Row {
    const char* id;
    int days;
    std::string tr, en;
    int64_t end;
  };
  // Both ids extend the same end time, so the rows add up: 0 days becomes 1, -5 becomes 1 for a
  // total of 2, and 5000 becomes 3650 for a total of 3652.
  const std::vector<Row> rows = {
      {" Repairman ", 0, "Deniz oyuncusuna repairman 1 gün uygulandı.", "Applied repairman to Deniz for 1 days.", now + kDay},
      {"repairman_john", -5, "Deniz oyuncusuna repairman_john 1 gün uygulandı.", "Applied repairman_john to Deniz for 1 days.", now + 2 * kDay},
      {"repairman", 5000, "Deniz oyuncusuna repairman 3650 gün uygulandı.", "Applied repairman to Deniz for 3650 days.", now + 3652 * kDay},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    ExpectTexts(Do([&] { return Ops::ApplyBuff(kSailor, row.id, row.days, "console"); }), true, row.tr, row.en);
    EXPECT_EQ(buffs->repairmanJohnEndUnix.Value(), row.end);
  }
  // The event holds the clamped 3650 days, not the 5000 requested.
  EXPECT_EQ(Last("admin.buff")->data, json::parse(R"({"buff":"repairman","days":3650})"));

  // The 9 days are ignored for gunner: the answer names no duration and the event records 0.
  ExpectTexts(Do([] { return Ops::ApplyBuff(kSailor, "gunner", 9, "console"); }), true, "Deniz oyuncusuna gunner açıldı.",
              "Unlocked gunner for Deniz.");
  EXPECT_TRUE(buffs->hasGunnerSupport.Value());
  const auto unlocked = Last("admin.buff");
  EXPECT_EQ(unlocked->entry.message.value_or(""), "gunner buff'ı açıldı.");
  EXPECT_EQ(unlocked->data, json::parse(R"({"buff":"gunner","days":0})"));
  ExpectTexts(Do([] { return Ops::ApplyBuff(kSailor, "xp_boost", 1, "console"); }), false, "Bilinmeyen buff: xp_boost",
              "Unknown buff: xp_boost");

  ExpectTexts(Do([] { return Ops::ClearBuffs(kSailor, "console"); }), true, "Deniz oyuncusunun tüm buff'ları temizlendi.",
              "Cleared all buffs for Deniz.");
  // Clearing resets the unlock flag as well as the end time, which goes back to 0 and not to the
  // current time.
  EXPECT_FALSE(buffs->hasGunnerSupport.Value());
  EXPECT_EQ(buffs->repairmanJohnEndUnix.Value(), 0);
}

// A connected player's role changes on the live ship; an offline account's role is stored and
// picked up when it logs in.
TEST_F(ConsoleActions, RolesApplyToTheLivePlayerOrAtTheNextLogin) {
  ExpectTexts(Do([] { return Ops::SetStaffRole(kSailor, 3, "console"); }), false,
              "Rol 0 (oyuncu), 1 (moderatör) veya 2 (admin) olmalı.", "Role must be 0 (player), 1 (moderator) or 2 (admin).");
  ExpectTexts(Do([] { return Ops::SetStaffRole(kSailor, 1, "console"); }), true, "Hesap 12 rolü: moderatör",
              "Account 12 role set to moderator");
  EXPECT_EQ(r.Staff(sailor)->role.Value(), StaffRole::Moderator);
  // Reads the client's own copy of the component, so this also fails if the role changed on the
  // server but was not sent.
  EXPECT_EQ(test::On<AdminSystem>(*r.clients[sailor], Ship())->role.Value(), StaffRole::Moderator) << "synchronised";
  EXPECT_TRUE(r.OnServer([] { return AdminSystem::IsAccountStaff(kSailor); })) << "the staff list follows";

  // The event is read before the account logs in, so it records the console's change and not a
  // side effect of the login.
  ExpectTexts(Do([] { return Ops::SetStaffRole(kAway, 2, "console"); }), true,
              "Hesap 40 rolü: admin (çevrimdışı, girişte uygulanacak)", "Account 40 role set to admin (offline, applies on next login)");
  const auto event = Last("admin.staff_role");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->entry.severity, AuditSeverity::Alert);
  EXPECT_EQ(event->entry.message.value_or(""), "Personel rolü değiştirildi: admin");
  EXPECT_EQ(event->data, json::parse(R"({"role":2})"));
  // The stored role 2 must now appear on the new ship as Admin, with no further console action.
  const size_t away = r.Add(kAway, "Uzakta");
  EXPECT_EQ(r.Staff(away)->role.Value(), StaffRole::Admin);
}

// Console and staff commands share one countdown in the manager, so a start from either is refused
// while it runs.
TEST_F(ConsoleActions, RestartsUseTheManagersOneCountdown) {
  auto* restart = r.OnServer([] { return ServerRestartManager::Instance(); });
  ASSERT_NE(restart, nullptr);
  // With nothing counting down a cancel is a failure and leaves no event, which the count at the
  // end of this test depends on.
  ExpectTexts(Do([] { return Ops::CancelRestart("console"); }), false,
              "İptal edilecek bir yeniden başlatma yok (ya da kapanış zaten başladı).",
              "Nothing to cancel (or the shutdown has already begun).");
  // One second is raised to the minimum of 5, and both the answer and the event name the raised
  // value.
  ExpectTexts(Do([] { return Ops::RestartServer(1, "console"); }), true, "Sunucu 5 saniye içinde yeniden başlatılacak.",
              "Server will restart in 5 seconds.");
  EXPECT_TRUE(restart->ManualRestartActive());
  const auto event = Last("admin.restart");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->entry.severity, AuditSeverity::Alert);
  EXPECT_EQ(event->data, json::parse(R"({"seconds":5})"));
  // A second start is refused and does not replace the 5 seconds with 60.
  ExpectTexts(Do([] { return Ops::RestartServer(60, "console"); }), false,
              "Başlatılamadı — zaten devam eden bir yeniden başlatma var ya da sunucu şu an kapanıyor.",
              "Not started: a restart countdown is already running or the server is shutting down.");
  // The staff command sees the same countdown.
  EXPECT_FALSE(r.OnServer([&] { return restart->ServerStartManualRestart(60, "staff"); }));
  ExpectTexts(Do([] { return Ops::CancelRestart("console"); }), true, "Yeniden başlatma iptal edildi.", "Restart cancelled.");
  EXPECT_FALSE(restart->ManualRestartActive());
  // 99999 is cut to the maximum of 3600 seconds. That this start succeeds also shows the cancel
  // before it cleared the countdown.
  ExpectTexts(Do([] { return Ops::RestartServer(99999, "console"); }), true,
              "Sunucu 3600 saniye içinde yeniden başlatılacak.", "Server will restart in 3600 seconds.");
  // Stops the countdown that was just started, so no restart is pending when the test ends.
  EXPECT_TRUE(Do([] { return Ops::CancelRestart("console"); }).ok);
  // Three cancels were asked for: the first was refused, so two events remain.
  EXPECT_EQ(r.Audit("admin.restart_cancel").size(), 2u);
}

// The page's operations through "/api/action", each with its audit kind and severity.
TEST_F(ConsoleActions, PlayerToolsThroughTheActionRoute) {
  // These components belong to the sailor's ship and are read until the kick row, whose own check
  // looks at the connection instead.
  auto* stats = Part<PlayerStatsOnline>(Ship());
  auto* items = Part<PlayerItemInventoryOnline>(Ship());
  auto* level = Part<PlayerLevelOnline>(Ship());
  // `before` puts the player in a state where `after` would not hold, such as 5 hit points ahead
  // of a heal, so a command that does nothing cannot pass.
  struct Row {
    const char* op;
    std::function<void()> before;
    std::string tr;
    const char* kind;
    AuditSeverity severity;
    std::function<bool()> after;
  };
  // Row order matters: invisible_off undoes the row before it, and kick stands last because it
  // drops the player the other rows need.
  const std::vector<Row> rows = {
      {"heal", [&] { stats->currentHp = 5; }, "Deniz tam cana getirildi.", "admin.heal", AuditSeverity::Notice,
       [&] { return stats->currentHp.Value() == stats->maxHp.Value(); }},
      {"respawn", [&] { stats->isDead = true; }, "Deniz yeniden doğduruldu.", "admin.respawn", AuditSeverity::Notice,
       [&] { return !stats->isDead.Value() && stats->currentHp.Value() >= 1; }},
      {"invisible_on", [] {}, "Deniz görünmez yapıldı.", "admin.invisible", AuditSeverity::Notice,
       [&] { return items->invisibleActive.Value(); }},
      {"invisible_off", [] {}, "Deniz görünmezliği kapatıldı.", "admin.invisible", AuditSeverity::Notice,
       [&] { return !items->invisibleActive.Value(); }},
      {"max_level", [] {}, util::Format("Deniz Seviye {0} (maksimum) yapıldı, ", PlayerLevelOnline::MaxLevel), "admin.max_level",
       AuditSeverity::Alert, [&] { return level->currentLevel.Value() == PlayerLevelOnline::MaxLevel; }},
      {"kick", [] {}, "Deniz sunucudan atıldı.", "admin.kick", AuditSeverity::Notice,
       [&] { return r.pw.StepUntil([&] { return r.OnServer([] { return Ops::FindConn(kSailor) == nullptr; }); }); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.op);
    r.OnServer([&] {
      row.before();
      return 0;
    });
    // The job is filled by hand and passed to the handler inside the server world, so routing and
    // form reading are covered without a socket.
    AdminConsoleServer::Job job;
    job.method = "POST";
    job.path = "/api/action";
    // Form values are text, the account id included. Each row sends the reason, but it is checked
    // for the kick alone, where it ends up in the audit message.
    job.form = {{"op", row.op}, {"acc", std::to_string(kSailor)}, {"reason", "kural"}};
    r.OnServer([&] {
      AdminConsoleServer::Handle(job);
      return 0;
    });
    // Handle is not called through Do, so the sync that lets the clients catch up is made here.
    r.pw.Sync();
    EXPECT_EQ(job.status, 200);
    const json answer = json::parse(job.responseJson.value_or("{}"));
    EXPECT_EQ(answer.value("ok", false), true) << answer.dump();
    // A prefix is compared because the max_level answer continues after the comma with text the
    // table does not fix.
    EXPECT_EQ(answer.value("message", "").substr(0, row.tr.size()), row.tr);
    const auto event = Last(row.kind);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->entry.severity, row.severity);
    EXPECT_EQ(event->entry.actor.value_or(""), "console");
    // For the kick this steps the worlds until the connection is gone; the other rows read a field
    // at once.
    EXPECT_TRUE(row.after());
  }
  EXPECT_EQ(Last("admin.max_level")->data.value("level", 0), PlayerLevelOnline::MaxLevel);
  EXPECT_EQ(Last("admin.kick")->entry.message.value_or(""), "Bağlantı kesildi: kural");
  // The offline check comes before the other parameters are judged: teleport has no coordinates
  // here and apply_buff no buff, yet both get the "not online" answer.
  for (const char* op : {"heal", "respawn", "max_level", "invisible_on", "clear_buffs", "teleport", "apply_buff"}) {
    SCOPED_TRACE(op);
    AdminConsoleServer::Job job;
    job.method = "POST";
    job.path = "/api/action";
    job.form = {{"op", op}, {"acc", std::to_string(kAway)}};
    r.OnServer([&] {
      AdminConsoleServer::Handle(job);
      return 0;
    });
    // Compared as raw text, which also fixes the order of the keys and that Turkish letters are
    // sent as they are, not as escapes.
    EXPECT_EQ(job.responseJson, R"({"ok":false,"message":"Oyuncu çevrimiçi değil. Bu işlem sadece çevrimiçi oyuncuya uygulanır.",)"
                                R"("messageEn":"Player is not online. This action only applies to online players."})");
  }
}

}  // namespace
}  // namespace tdw
