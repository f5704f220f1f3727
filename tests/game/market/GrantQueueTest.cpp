// The web-shop grant folders on a server of the real module list, with temporary folders and
// a pinned clock: the file-name grammar as one table, online, offline and offline-ship buyers,
// premium from a future and a past end, the first scan one interval after the start, the
// throttled folder warning, the ledger of applied names, an account store that cannot be
// read, and the folder permission checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/market/CoinGrantQueueWatcher.h"
#include "game/market/GrantQueueFolder.h"
#include "game/market/PlayerStarterPackOnline.h"
#include "game/market/PremiumGrantQueueWatcher.h"
#include "game/market/StarterPackDatabase.h"
#include "game/market/StarterPackGrantQueueWatcher.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"
#include "support/WriterStall.h"

namespace tdw {
namespace {

namespace fs = std::filesystem;
using test::Part;
using PSU = PlayerSaveUtility;

// Waits for the writer, then reads the account file itself and so bypasses values held in memory.
// Entries are a key, a tab and a value up to the line end: "Wallet_Coin\t500\n" gives "500". An
// absent key gives an empty string, and a last line without a line end is read to the end of the
// text.
std::string StoredValue(int account, const std::string& key) {
  EXPECT_TRUE(AtomicFileUtility::FlushPendingWrites(20000));
  const std::string text = test::ReadText(PSU::FilePath(account));
  const size_t at = text.find(key + "\t");
  if (at == std::string::npos) return {};
  const size_t from = at + key.size() + 1;
  return text.substr(from, text.find('\n', from) - from);
}

// The callbacks of transactions on disk, run as the frame would.
void Delivered() {
  // The flush has to come first: a callback is delivered once its transaction is on disk, so the
  // other order would leave pending ones waiting.
  EXPECT_TRUE(AtomicFileUtility::FlushPendingWrites(20000));
  AtomicFileUtility::DeliverDurable();
}

// The world and its three queue watchers, shared by most tests here. Members are built in this
// order and destroyed in reverse, so the scope always lies within the life of the world it names,
// and the watchers are looked up in a finished world. A watcher that is not found stays null.
struct Queues {
  test::PlayerWorld w;
  engine::World::Scope scope{w.world()};
  CoinGrantQueueWatcher* coin = w.world().FindObjectOfType<CoinGrantQueueWatcher>(true);
  PremiumGrantQueueWatcher* premium = w.world().FindObjectOfType<PremiumGrantQueueWatcher>(true);
  StarterPackGrantQueueWatcher* pack = w.world().FindObjectOfType<StarterPackGrantQueueWatcher>(true);

  Queues() { w.world().EnableLogCapture(true); }
  fs::path Folder(const GrantQueueWatcher& q) { return q.ResolvedFolder(); }
  // Puts a purchase file into a queue, making the folder if needed. The text is empty by default
  // because the name alone carries the purchase. The returned path lets a test look for the same
  // name with a suffix such as ".error" or ".duplicate".
  fs::path Drop(GrantQueueWatcher& q, const std::string& name, const std::string& text = "") {
    fs::path p = Folder(q) / name;
    fs::create_directories(p.parent_path());
    test::WriteText(p, text);
    return p;
  }
  // What the account's file on disk holds for a key once the writer is done.
  std::string Stored(int account, const std::string& key) { return StoredValue(account, key); }
  // Counts entries of one kind among the latest 500. Tests compare the count before and after an
  // action, so entries that were there already do not matter.
  int Audits(std::string_view kind) {
    int n = 0;
    for (const auto& e : ServerAuditLog::Latest(500)) n += e.kind == kind;
    return n;
  }
};

TEST(GrantQueueFolders, FileNameCasesAreAppliedOrSetAside) {
  Queues q;
  ASSERT_TRUE(q.coin && q.premium && q.pack);
  EXPECT_EQ(q.Folder(*q.coin), q.w.dir().path() / "data" / "CoinQueue");
  // A null key means the name yields no account to look at, so just the file and the log are
  // checked.
  struct Case {
    GrantQueueWatcher* queue;
    std::string name;
    int account;
    const char* key;
    int64_t gained;  // 0: nothing granted
    bool setAside;
    const char* log;
  };
  // "17__coins_500__a1b2.coin" splits at the double underscores into account 17, pack coins_500
  // and the unique part a1b2. The unique part may be missing, and blanks or a plus sign around the
  // account are accepted. Pack names are case-sensitive, so Coins_500 is unknown. Premium names
  // use single underscores, which is why "22__30__x" does not fit.
  const std::vector<Case> cases = {
      {q.coin, "17__coins_500__a1b2.coin", 17, "Wallet_Coin", 500, false, nullptr},
      {q.coin, "18__coins_500.coin", 18, "Wallet_Coin", 500, false, nullptr},
      {q.coin, " +19 __coins_100__x.coin", 19, "Wallet_Coin", 100, false, nullptr},
      {q.coin, "abc__coins_500__x.coin", 0, nullptr, 0, true,
       "Geçersiz dosya adı formatı: abc__coins_500__x (beklenen: hesapId__paketId__benzersizID.coin)"},
      {q.coin, "0__coins_500__x.coin", 0, nullptr, 0, true, "Geçersiz dosya adı formatı: 0__coins_500__x"},
      {q.coin, "20__Coins_500__x.coin", 20, "Wallet_Coin", 0, true, "Coin paketi bulunamadı: packId=Coins_500"},
      {q.coin, "21.coin", 0, nullptr, 0, true, "Geçersiz dosya adı formatı: 21 "},
      {q.premium, "22__30__x.grant", 22, "PremiumExpire", 0, true,
       "Geçersiz dosya adı formatı: 22__30__x (beklenen: hesapId_gün_benzersizID.grant)"},
      {q.premium, "23_0_x.grant", 23, "PremiumExpire", 0, true, "Geçersiz dosya adı formatı: 23_0_x"},
      {q.pack, "24__gold_pack_small__x.pack", 24, "Wallet_Gold", 50000, false, nullptr},
      {q.pack, "25__no_such_pack__x.pack", 25, "Wallet_Gold", 0, true, "Paket bulunamadı: packId=no_such_pack"},
  };
  for (const auto& c : cases) {
    // Without this, a message from an earlier row could satisfy this row's log check.
    q.w.world().ClearCapturedLogs();
    const int64_t before = c.key ? PSU::LoadLong(c.account, c.key, 0) : 0;
    const fs::path file = q.Drop(*c.queue, c.name);
    c.queue->ProcessPendingGrants();
    EXPECT_FALSE(fs::exists(file)) << c.name;
    // The original name is gone in either case; the ".error" file is what separates a refused
    // purchase from an applied one.
    EXPECT_EQ(fs::exists(fs::path(file.string() + ".error")), c.setAside) << c.name;
    if (c.key) {
      EXPECT_EQ(PSU::LoadLong(c.account, c.key, 0) - before, c.gained) << c.name;
    }
    if (c.log) {
      EXPECT_TRUE(q.w.world().LogContains(c.log)) << c.name;
    }
    if (c.gained) {
      // LoadLong can already see a grant that is still waiting for the writer, so the file on disk
      // is checked separately.
      EXPECT_EQ(q.Stored(c.account, c.key), std::to_string(PSU::LoadLong(c.account, c.key, 0))) << c.name << ": on disk";
    }
  }

  // A bad file replaces the older one set aside under the same name.
  test::WriteText(q.Folder(*q.coin) / "abc__coins_500__x.coin.error", "older");
  q.Drop(*q.coin, "abc__coins_500__x.coin", "newer");
  q.coin->ProcessPendingGrants();
  EXPECT_EQ(test::ReadText(q.Folder(*q.coin) / "abc__coins_500__x.coin.error"), "newer");

  // A one-time pack the account already owns: warned, deleted, nothing granted.
  PSU::SaveInt(26, PlayerStarterPackOnline::RedeemedKey("starter_pack_captain"), 1);
  const fs::path owned = q.Drop(*q.pack, "26__starter_pack_captain__x.pack");
  q.pack->ProcessPendingGrants();
  EXPECT_FALSE(fs::exists(owned));
  EXPECT_FALSE(fs::exists(owned.string() + ".error"));
  EXPECT_TRUE(q.w.world().LogContains("accountId=26 zaten 'starter_pack_captain' paketini almış, atlanıyor."));
  EXPECT_EQ(PSU::LoadLong(26, "Wallet_Gold", 0), 0);
}

TEST(GrantQueueFolders, PremiumExtendsAFutureEndAndStartsAPastOneFromNow) {
  Queues q;
  // The clock does not move in this test, so the expected ends can be computed exactly from its
  // start value.
  const int64_t now = test::PlayerWorld::kStartUnix, future = now + 5 * 86400;
  PSU::SaveLong(30, "PremiumExpire", future);
  PSU::SaveLong(31, "PremiumExpire", now - 86400);
  q.Drop(*q.premium, "30_30_x.grant");
  q.Drop(*q.premium, "31_30_y.grant");
  q.premium->ProcessPendingGrants();
  // Account 30 had 5 days left and ends 35 days from now. Account 31 ran out a day ago and ends 30
  // days from now, not 29, because a past end is not used as the base.
  EXPECT_EQ(PSU::LoadLong(30, "PremiumExpire", 0), future + 30 * 86400);
  EXPECT_EQ(PSU::LoadLong(31, "PremiumExpire", 0), now + 30 * 86400);
  EXPECT_EQ(q.Stored(30, "PremiumExpire"), std::to_string(future + 30 * 86400));
  EXPECT_EQ(q.Stored(31, "PremiumExpire"), std::to_string(now + 30 * 86400));
}

TEST(GrantQueueFolders, OnlineAndOfflineShipBuyersAreCreditedLive) {
  test::PlayerWorld w;
  auto& c = w.AddClient(40);
  auto* online = w.ServerShipOf(c);
  engine::World::Scope s(w.world());
  // A ship that stayed at sea after its player left: spawned, no connection.
  auto* stayed = w.NewShip();
  // Gives the ship account 41 without a client. The grant has to find it by account in the world,
  // not through a connection.
  w.Spawn(stayed, 41);
  auto* coin = w.world().FindObjectOfType<CoinGrantQueueWatcher>(true);
  auto* premium = w.world().FindObjectOfType<PremiumGrantQueueWatcher>(true);
  auto* pack = w.world().FindObjectOfType<StarterPackGrantQueueWatcher>(true);
  const fs::path coins = coin->ResolvedFolder(), days = premium->ResolvedFolder(), packs = pack->ResolvedFolder();
  fs::create_directories(coins);
  fs::create_directories(days);
  fs::create_directories(packs);
  test::WriteText(coins / "40__coins_100__a.coin", "");
  test::WriteText(coins / "41__coins_500__b.coin", "");
  test::WriteText(days / "40_7_c.grant", "");
  test::WriteText(packs / "40__gold_pack_small__d.pack", "");
  auto* wallet = Part<PlayerWalletOnline>(online);
  // Declared as plain numbers so they keep the values from before the scans; the wallet's own
  // fields change underneath.
  const int64_t coinBefore = wallet->coin, goldBefore = wallet->gold;
  coin->ProcessPendingGrants();
  premium->ProcessPendingGrants();
  pack->ProcessPendingGrants();
  EXPECT_EQ(wallet->coin.Value(), coinBefore + 100);
  EXPECT_EQ(Part<PlayerWalletOnline>(stayed)->coin.Value(), 500);
  // The account had no premium, so the 7 days count from now. The live ship and the saved value
  // must agree, or the ship could later store an old end over the new one.
  EXPECT_EQ(Part<PlayerPremiumOnline>(online)->premiumExpireUnix.Value(), test::PlayerWorld::kStartUnix + 7 * 86400);
  EXPECT_EQ(PSU::LoadLong(40, "PremiumExpire", 0), test::PlayerWorld::kStartUnix + 7 * 86400);
  EXPECT_EQ(wallet->gold.Value(), goldBefore + 50000);
  // A credited file is removed from the folder by the callback that follows its write, so the
  // folders are empty only after this.
  Delivered();
  EXPECT_TRUE(fs::is_empty(coins) && fs::is_empty(days) && fs::is_empty(packs));
}

// Follows one file through its stages: its queue name, the taken name while the grant waits for
// the disk, and no file once the grant is stored. A stop at either point leaves something from
// which the next start can settle the purchase.
TEST(GrantQueueFolders, AFileLeavesTheQueueAtOnceAndTheFolderOnceItsGrantIsOnDisk) {
  Queues q;
  const fs::path file = q.Drop(*q.coin, "65__coins_100__a.coin");
  const fs::path taken = file.string() + GrantQueueWatcher::TakenSuffix;
  {
    // Holds the writer back, so the grant exists in memory but not on disk. The block ends the
    // stall before Delivered() waits for the writer.
    test::WriterStall stall(AtomicFileUtility::For(q.w.world()));
    q.coin->ProcessPendingGrants();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(taken)) << "kept while its grant is not on disk";
    // A second scan and a delivery during the stall must both do nothing: the taken name is no
    // longer a queue entry, and the transaction has no finished write to report.
    q.coin->ProcessPendingGrants();
    AtomicFileUtility::DeliverDurable();
    EXPECT_TRUE(fs::exists(taken));
    EXPECT_EQ(PSU::LoadLong(65, "Wallet_Coin", 0), 100) << "taken once";
  }
  Delivered();
  EXPECT_FALSE(fs::exists(taken));
  EXPECT_EQ(q.Stored(65, "Wallet_Coin"), "100");
  const std::string ledger = test::ReadText(q.w.dir().path() / "data" / GrantLedger::FileName);
  // The ledger stores the purchase by its parsed parts and not just by file name: queue, account
  // 65, pack coins_100 and unique part a.
  EXPECT_NE(ledger.find("CoinQueue/=65|pack=coins_100|u:a"), std::string::npos) << ledger;
}

// What a crash leaves: files taken out of the queue, whose grant and ledger line reached the
// disk together or not at all. The next start settles them by the ledger before any scan: a
// grant on disk loses its file, one that is not goes back into the queue for the first scan.
TEST(GrantQueueFolders, TakenFilesLeftByACrashAreSettledByTheLedgerAtTheStart) {
  // The ledger flag and the coins on disk go together, as one transaction writes both. The two
  // rows are the two states a crash can leave.
  struct Case {
    int account;
    bool inLedger;  // the grant's transaction reached the disk
    int64_t coinOnDisk;
  };
  const std::vector<Case> cases = {{66, false, 0}, {67, true, 100}};
  auto name = [](const Case& c) { return std::to_string(c.account) + "__coins_100__t.coin"; };
  test::PlayerWorld w;
  fs::path folder;
  {
    // This scope is closed before the restart, and a new one is opened on the world that follows.
    engine::World::Scope scope(w.world());
    folder = w.world().FindObjectOfType<CoinGrantQueueWatcher>(true)->ResolvedFolder();
    std::string ledger;
    for (const Case& c : cases) {
      // Plants the file under its taken name, as if the server had stopped between taking it and
      // deleting it.
      test::WriteText(folder / (name(c) + GrantQueueWatcher::TakenSuffix), "");
      if (c.inLedger)
        ledger += std::to_string(test::PlayerWorld::kStartUnix) + "\tCoinQueue/=" + std::to_string(c.account) +
                  "|pack=coins_100|u:t\n";
      PSU::SaveLong(c.account, "Wallet_Coin", c.coinOnDisk);
    }
    test::WriteText(w.dir().path() / "data" / GrantLedger::FileName, ledger);
  }
  w.Restart();
  // Less than a poll interval: no scan has run yet.
  w.StepSeconds(2);
  engine::World::Scope scope(w.world());
  for (const Case& c : cases) {
    EXPECT_FALSE(fs::exists(folder / (name(c) + GrantQueueWatcher::TakenSuffix))) << name(c) << ": settled at the start";
    // Account 66 has no ledger line, so its file gets the queue name back. Account 67 has one, so
    // its file is gone under both names.
    EXPECT_EQ(fs::exists(folder / name(c)), !c.inLedger) << name(c) << ": back in the queue only when not on disk";
    // Settling the files moves no coins: the balances are still 0 and 100 until a scan runs.
    EXPECT_EQ(PSU::LoadLong(c.account, "Wallet_Coin", 0), c.coinOnDisk) << name(c);
  }
  auto* coin = w.world().FindObjectOfType<CoinGrantQueueWatcher>(true);
  coin->ProcessPendingGrants();
  // The second scan would reveal a file that was put back twice or left in the queue after its
  // grant.
  coin->ProcessPendingGrants();
  Delivered();
  for (const Case& c : cases) {
    // Both accounts end at 100 by different routes: 66 is paid by the scan, and 67 keeps what was
    // on disk before the restart.
    EXPECT_EQ(PSU::LoadLong(c.account, "Wallet_Coin", 0), 100) << name(c) << ": granted exactly once";
    EXPECT_FALSE(fs::exists(folder / name(c))) << name(c);
    EXPECT_FALSE(fs::exists(folder / (name(c) + GrantQueueWatcher::TakenSuffix))) << name(c);
    // A ".duplicate" file here would mean that a purchase was offered to the queue again although
    // it had been settled.
    EXPECT_FALSE(fs::exists(folder / (name(c) + ".duplicate"))) << name(c);
  }
}

TEST(GrantQueueFolders, FirstScanComesOneIntervalAfterTheStart) {
  test::PlayerWorld w;
  fs::path file;
  {
    engine::World::Scope s(w.world());
    auto* coin = w.world().FindObjectOfType<CoinGrantQueueWatcher>(true);
    // Only the path is worked out here; the file is written after the start messages have been
    // checked.
    file = fs::path(coin->ResolvedFolder()) / "50__coins_100__a.coin";
  }
  EXPECT_TRUE(w.world().LogContains("[CoinQueue] İzleniyor: "));
  EXPECT_TRUE(w.world().LogContains("(her 5 saniyede bir kontrol)"));
  test::WriteText(file, "");
  // With an interval of 5 seconds, 4.5 falls just short of the first scan, and the further 1.0
  // brings the time to 5.5, past it.
  w.StepSeconds(4.5);
  EXPECT_TRUE(fs::exists(file)) << "no scan before one interval";
  w.StepSeconds(1.0);
  EXPECT_FALSE(fs::exists(file));
  // The save functions take no world, so the one to read from is put in scope first.
  engine::World::Scope s(w.world());
  EXPECT_EQ(PSU::LoadLong(50, "Wallet_Coin", 0), 100);
}

TEST(GrantQueueFolders, FolderWarningIsThrottledWithOneAlertEach) {
  Queues q;
  // A folder under a plain file can never be made.
  test::WriteText(q.w.dir().path() / "blocker", "");
  // The blanks around the path are intended: a folder typed in by hand is trimmed before use.
  // Setting the field also makes the watcher count as configured by hand, which adds a hint to the
  // warning.
  q.coin->queueFolder = "  " + (q.w.dir().path() / "blocker" / "CoinQueue").string() + " ";
  EXPECT_TRUE(q.coin->ConfiguredByHand());
  const int before = q.Audits("queue.unavailable");
  q.w.world().ClearCapturedLogs();
  // Scans run at 0, 90 and 180 seconds, and the loop ends at 270. All of that lies within the 300
  // seconds after the first alert, so the later failures stay quiet.
  for (int i = 0; i < 3; ++i) {
    q.coin->ProcessPendingGrants();
    q.w.StepSeconds(90, 1);
  }
  EXPECT_EQ(q.Audits("queue.unavailable") - before, 1) << "one alert within 300 s";
  EXPECT_TRUE(q.w.world().LogContains("[CoinQueue] Kuyruk klasörü KULLANILAMIYOR: "));
  EXPECT_TRUE(q.w.world().LogContains("Bu yol sahnede ELLE girilmiş."));
  // Takes the clock from 270 to 305 seconds, just beyond the throttle, so a folder that is still
  // missing is reported once more.
  q.w.StepSeconds(35, 1);
  q.coin->ProcessPendingGrants();
  EXPECT_EQ(q.Audits("queue.unavailable") - before, 2) << "the next one after 300 s";
}

TEST(GrantQueueFolders, UnsafeFoldersAndLinksAreRefused) {
  Queues q;
  const fs::path folder = q.Folder(*q.coin);
  fs::create_directories(folder);
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all | fs::perms::group_all)
      << "made 0770 by the server's start";
  // Writable by everyone: refused, nothing applied.
  const fs::path file = q.Drop(*q.coin, "60__coins_100__a.coin");
  // Opens the folder to other users after the file is in place. The replace option sets exactly
  // these bits instead of adding to the old ones.
  fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
  const int before = q.Audits("queue.unavailable");
  q.coin->ProcessPendingGrants();
  // The file keeps its name and is not set aside, because the fault lies with the folder. The same
  // file is paid further down once the folder is accepted again.
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(q.Audits("queue.unavailable"), before + 1);
  EXPECT_TRUE(q.w.world().LogContains("başka kullanıcılar da yazabiliyor"));
  EXPECT_EQ(PSU::LoadLong(60, "Wallet_Coin", 0), 0);

  // A symbolic link in the folder's place: refused as well.
  q.coin->nextFolderWarn = 0;
  const fs::path real = q.w.dir().path() / "elsewhere";
  fs::create_directories(real);
  // The link leads to an ordinary, existing folder, so the refusal can come only from the link
  // itself.
  q.coin->queueFolder = (q.w.dir().path() / "linked").string();
  fs::create_directory_symlink(real, q.coin->queueFolder);
  q.coin->ProcessPendingGrants();
  EXPECT_TRUE(q.w.world().LogContains("sembolik bağlantı"));

  // Back to a safe folder: a link named like a purchase is not applied; the regular file is.
  q.coin->queueFolder.clear();
  // The mode must be put back before the scan, or the folder would be refused again and neither
  // entry would be looked at.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
  test::WriteText(real / "target", "");
  // The name is a valid purchase of 500 coins and the target exists, so being a link is the one
  // thing that keeps it from being applied.
  fs::create_symlink(real / "target", folder / "61__coins_500__b.coin");
  q.coin->ProcessPendingGrants();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(PSU::LoadLong(60, "Wallet_Coin", 0), 100);
  EXPECT_EQ(PSU::LoadLong(61, "Wallet_Coin", 0), 0);
  // The link is left where it is, neither deleted nor renamed, and account 61 gets nothing.
  EXPECT_TRUE(fs::is_symlink(folder / "61__coins_500__b.coin"));
}

TEST(GrantQueueFolders, AppliedNamesAreNeverAppliedTwice) {
  Queues q;
  q.Drop(*q.coin, "70__coins_100__once.coin");
  q.coin->ProcessPendingGrants();
  EXPECT_EQ(PSU::LoadLong(70, "Wallet_Coin", 0), 100);
  // The same file again, as when an earlier scan applied it but could not delete it.
  const fs::path again = q.Drop(*q.coin, "70__coins_100__once.coin");
  q.coin->ProcessPendingGrants();
  EXPECT_EQ(PSU::LoadLong(70, "Wallet_Coin", 0), 100);
  EXPECT_FALSE(fs::exists(again));
  // The repeat is kept under another suffix, so the queue is clear and staff can still inspect the
  // file.
  EXPECT_TRUE(fs::exists(again.string() + ".duplicate")) << "set aside this time, not applied";
  // The ledger is on disk, so a restarted server remembers it; entries older than 90 days go.
  ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(10000));
  const std::string ledger = test::ReadText(q.w.dir().path() / "data" / GrantLedger::FileName);
  // Besides the parsed form, the ledger keeps the raw file name with its queue in front, and this
  // is the entry a lookup by name finds.
  EXPECT_NE(ledger.find("\tCoinQueue/70__coins_100__once.coin\n"), std::string::npos) << ledger;
  // A state that has loaded nothing. Putting it in place of the current one makes the next lookup
  // read the file again, as after a restart.
  GrantLedger::State old;
  // The two entries lie a day to either side of the 90-day limit: 91 days old is forgotten and 89
  // days old is still known.
  test::WriteText(q.w.dir().path() / "data" / GrantLedger::FileName,
                  std::to_string(test::PlayerWorld::kStartUnix - 91 * 86400) + "\tCoinQueue/71__coins_100__old.coin\n" +
                      std::to_string(test::PlayerWorld::kStartUnix - 89 * 86400) + "\tCoinQueue/72__coins_100__new.coin\n");
  q.w.world().Service<GrantLedger::State>() = old;
  EXPECT_FALSE(GrantLedger::Contains("CoinQueue", "71__coins_100__old.coin"));
  EXPECT_TRUE(GrantLedger::Contains("CoinQueue", "72__coins_100__new.coin"));
}

TEST(GrantQueueFolders, OnePurchaseUnderAnotherSpellingOfItsNameIsPaidOnce) {
  Queues q;
  const int64_t now = test::PlayerWorld::kStartUnix;
  struct Case {
    GrantQueueWatcher* queue;
    const char* first;
    // Spellings that differ as text but parse to the same account, pack or days, and unique part.
    std::vector<const char*> again;  // the same purchase, spelt otherwise
  };
  // "+90", "090" and " 90 " all read as account 90, " k1 " is trimmed to k1, and "030" and "+30"
  // are both 30 days. Comparing file names alone would pay for each spelling again.
  const std::vector<Case> cases = {
      {q.coin, "90__coins_100__k1.coin", {"+90__coins_100__k1.coin", "090__coins_100__k1.coin", " 90 __coins_100__ k1 .coin"}},
      {q.premium, "91_30_z.grant", {"+91_30_z.grant", "091_030_z.grant", "91_+30_z.grant"}},
      {q.pack, "92__gold_pack_small__p.pack", {"0092__gold_pack_small__p.pack"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    q.Drop(*c.queue, c.first);
    c.queue->ProcessPendingGrants();
    // Counted after the first file has been paid, so the difference below comes from the repeats
    // alone.
    const int before = q.Audits("queue.grant_duplicate");
    for (const char* name : c.again) {
      q.w.world().ClearCapturedLogs();
      const fs::path file = q.Drop(*c.queue, name);
      c.queue->ProcessPendingGrants();
      EXPECT_FALSE(fs::exists(file)) << name;
      EXPECT_TRUE(fs::exists(file.string() + ".duplicate")) << name << ": set aside, never deleted";
      EXPECT_TRUE(q.w.world().LogContains("daha önce uygulanmış bir satın almanın tekrarı")) << name;
    }
    // One audit entry for each repeat, so none of them is dropped silently.
    EXPECT_EQ(q.Audits("queue.grant_duplicate"), before + static_cast<int>(c.again.size()));
  }
  // The balances equal a single payment in all three queues, whatever number of spellings
  // followed.
  EXPECT_EQ(PSU::LoadLong(90, "Wallet_Coin", 0), 100);
  EXPECT_EQ(PSU::LoadLong(91, "PremiumExpire", 0), now + 30 * 86400);
  EXPECT_EQ(PSU::LoadLong(92, "Wallet_Gold", 0), 50000);
}

TEST(GrantQueueFolders, APurchaseWithoutAUniquePartIsNeverThrownAway) {
  Queues q;
  const int64_t now = test::PlayerWorld::kStartUnix;
  // A ledger of an older server holds the raw name of an earlier purchase.
  test::WriteText(q.w.dir().path() / "data" / GrantLedger::FileName,
                  std::to_string(now - 86400) + "\tCoinQueue/93__coins_100.coin\n");
  // An empty state forces the planted ledger to be read; one already in memory would not contain
  // the old line.
  q.w.world().Service<GrantLedger::State>() = GrantLedger::State{};
  const fs::path legacy = q.Drop(*q.coin, "93__coins_100.coin", "order 2");
  q.coin->ProcessPendingGrants();
  EXPECT_FALSE(fs::exists(legacy));
  EXPECT_FALSE(fs::exists(legacy.string() + ".duplicate"));
  // Without a unique part the same name can stand for a new order, so a raw name in the ledger is
  // not enough to refuse it.
  EXPECT_EQ(PSU::LoadLong(93, "Wallet_Coin", 0), 100) << "a second purchase under an applied name is paid";
  // Two purchases under one name, told apart by their bytes; a byte-for-byte repeat is not paid.
  q.Drop(*q.premium, "94_7.grant", "order A");
  q.premium->ProcessPendingGrants();
  q.Drop(*q.premium, "94_7.grant", "order B");
  q.premium->ProcessPendingGrants();
  // Orders A and B share a name but differ in content, so both count: 7 plus 7 days from now.
  EXPECT_EQ(PSU::LoadLong(94, "PremiumExpire", 0), now + 14 * 86400);
  // Same name and same bytes as the order just paid, so nothing marks it as a new purchase. It is
  // set aside and the end stays at 14 days.
  const fs::path repeat = q.Drop(*q.premium, "94_7.grant", "order B");
  q.premium->ProcessPendingGrants();
  EXPECT_EQ(PSU::LoadLong(94, "PremiumExpire", 0), now + 14 * 86400);
  EXPECT_TRUE(fs::exists(repeat.string() + ".duplicate"));
}

TEST(GrantQueueFolders, PremiumDaysAboveAHundredYearsAreRefused) {
  Queues q;
  const int64_t now = test::PlayerWorld::kStartUnix;
  struct Case {
    const char* name;
    int account;
    int64_t expiry;  // 0: refused
  };
  // 36500 is the last accepted value and 36501 the first refused. 2147483647 is the largest 32-bit
  // integer, so it still parses and is refused by the limit. The LL matters: 36500 times 86400 is
  // 3153600000, too large for a 32-bit int.
  const Case cases[] = {
      {"95_36500_a.grant", 95, now + 36500LL * 86400},
      {"96_36501_b.grant", 96, 0},
      {"97_2147483647_c.grant", 97, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    q.w.world().ClearCapturedLogs();
    const fs::path file = q.Drop(*q.premium, c.name);
    q.premium->ProcessPendingGrants();
    // A refused grant stores no end at all, so the lookup returns its default of 0, which is also
    // the table's mark for a refusal.
    EXPECT_EQ(PSU::LoadLong(c.account, "PremiumExpire", 0), c.expiry);
    EXPECT_EQ(fs::exists(file.string() + ".error"), c.expiry == 0);
    if (c.expiry == 0) {
      EXPECT_TRUE(q.w.world().LogContains("tek seferde verilebilecek 36500 günü aşıyor"));
    }
  }
}

TEST(GrantQueueFolders, AnUnreadableAccountStoreSetsTheFileAsideForAReplay) {
  Queues q;
  // A directory at the path of the save file gives a store that is present but unreadable. A
  // missing file would be treated differently, as the other tests pay accounts that have none.
  fs::create_directories(PSU::FilePath(80));  // exists, but reading it fails
  const fs::path coin = q.Drop(*q.coin, "80__coins_100__a.coin");
  const fs::path pack = q.Drop(*q.pack, "80__gold_pack_small__b.pack");
  const fs::path days = q.Drop(*q.premium, "80_7_c.grant");
  const int before = q.Audits("queue.grant_failed");
  q.coin->ProcessPendingGrants();
  q.pack->ProcessPendingGrants();
  q.premium->ProcessPendingGrants();
  // All three queues have to act alike: the name leaves the queue, so the failing file is not
  // retried at each scan, and the purchase is kept as an ".error" file.
  for (const fs::path& f : {coin, pack, days}) {
    EXPECT_FALSE(fs::exists(f));
    EXPECT_TRUE(fs::exists(f.string() + ".error")) << f;
  }
  EXPECT_EQ(q.Audits("queue.grant_failed"), before + 3);
  EXPECT_TRUE(q.w.world().LogContains("accountId=80 kayıt dosyası okunamadı"));
  // A ledger entry would make a later attempt look like a repeat. Leaving it out means the file
  // can be put back under its name and paid once the account can be read.
  EXPECT_FALSE(GrantLedger::Contains("CoinQueue", "80__coins_100__a.coin")) << "not counted as applied";
}

}  // namespace
}  // namespace tdw
