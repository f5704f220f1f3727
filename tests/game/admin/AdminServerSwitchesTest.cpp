// The admin's server-wide switches on the real server and template: the black market opened
// and closed on every client, the markets' items and prices, announcements to the ready
// players, the manual restart through the restart manager, and the rights each one needs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/admin/AdminSystem.h"
#include "game/admin/Announcement.h"
#include "game/common/ViewEvent.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketModule.h"
#include "game/market/VipMarketDatabase.h"
#include "game/ranking/ServerRestartManager.h"
#include "game/common/GameMessages.h"
#include "net/NetworkClient.h"
#include "AdminRig.h"

namespace tdw {
namespace {

using test::AdminRig;
using Lines = std::vector<std::string>;

// An admin (default admin) and a player, both with the market's part of the game scene.
class ServerSwitches : public ::testing::Test {
 protected:
  // The scene hook is set before the first Add because Add installs it on the connecting client.
  // Set afterwards, the two clients would lack the market part and the announcement listener.
  ServerSwitches() {
    r.scene = [this](engine::World& cw) {
      MarketModule::InstallClientScene(cw);
      // The listener keeps an index, not a reference, since a later client makes the outer vector
      // grow and may move the inner ones. The tests count on the scene running once per Add, so
      // that slot i belongs to the rig's client i.
      const size_t i = announced.size();
      announced.emplace_back();
      announceSubs.push_back(ViewEvent<AnnouncementShown>::Subscribe(
          cw, [this, i](const AnnouncementShown& e) { announced[i].push_back(e); }));
    };
    admin = r.Add(501, "Amiral");
    player = r.Add(503, "Kaptan");
  }
  // Old notices are dropped first, and Send steps and syncs the worlds before the copy is taken,
  // so the result holds what this command caused. An empty result means the sender got no notice.
  Lines Replies(size_t who, const std::function<void(AdminSystem&)>& send) {
    r.seen[who].notices.clear();
    r.Send(who, send);
    return r.seen[who].notices;
  }
  // Instance() answers for the current world, hence the scope. A client with no switch reads as
  // closed too, so a false here says something only after the same client has been seen open.
  bool ClientSeesOpen(size_t i) {
    engine::World::Scope s(*r.clients[i]->world);
    auto* sw = BlackMarketSwitch::Instance();
    return sw && sw->open.Value();
  }
  // Declared first and so destroyed last: the subscriptions below end while the rig's client
  // worlds still exist.
  AdminRig r{"501\n"};
  std::vector<std::vector<AnnouncementShown>> announced;
  std::vector<ViewSubscription> announceSubs;
  size_t admin = 0, player = 0;
};

TEST_F(ServerSwitches, TheBlackMarketOpensAndClosesOnEveryClientAndItemsAndPricesAnswerOnlyChanges) {
  EXPECT_EQ(Replies(admin, [](AdminSystem& a) { a.CmdAdminSetBlackMarket(true); }), Lines{"Karaborsa AÇILDI."});
  EXPECT_TRUE(ClientSeesOpen(admin) && ClientSeesOpen(player));
  EXPECT_EQ(Replies(admin, [](AdminSystem& a) { a.CmdAdminSetBlackMarket(false); }), Lines{"Karaborsa KAPATILDI."});
  EXPECT_FALSE(ClientSeesOpen(admin) || ClientSeesOpen(player));

  // Ids and names come from the loaded pools, so the test does not depend on particular market
  // items. The name falls back to the id as the replies do. The check inside is an EXPECT because
  // ASSERT cannot be used in a lambda that returns a value.
  const auto [blackId, blackName, vipId, vipName] = r.OnServer([] {
    const auto black = BlackMarketDatabase::Pool(), vip = VipMarketDatabase::Pool();
    EXPECT_FALSE(black.empty() || vip.empty());
    auto name = [](const MarketItemDefinition& d) { return d.displayName.empty() ? d.itemId : d.displayName; };
    return std::tuple{black.front().itemId, name(black.front()), vip.front().itemId, name(vip.front())};
  });
  auto inBlack = [&] { return r.OnServer([&] { return BlackMarketSwitch::Instance()->Contains(blackId); }); };
  // The item may be in the market from the start. It is taken out first, so that the add below is
  // a real change and earns its reply.
  if (inBlack()) Replies(admin, [&](AdminSystem& a) { a.CmdAdminSetBlackMarketItem(blackId, false); });
  ASSERT_FALSE(inBlack());
  EXPECT_EQ(Replies(admin, [&](AdminSystem& a) { a.CmdAdminSetBlackMarketItem(blackId, true); }),
            Lines{"'" + blackName + "' Karaborsa'ya eklendi."});
  EXPECT_TRUE(Replies(admin, [&](AdminSystem& a) { a.CmdAdminSetBlackMarketItem(blackId, true); }).empty())
      << "already in: nothing changed, nothing said";
  EXPECT_TRUE(inBlack());
  EXPECT_EQ(Replies(admin, [](AdminSystem& a) { a.CmdAdminSetVipMarketItem("no_such_item", true); }),
            Lines{"'no_such_item' adında bir market ürünü yok."});

  struct PriceCase {
    bool vip;
    int32_t currency;
    int64_t price;
    int32_t amount;
    Lines want;
  };
  const Lines bad{"Geçersiz fiyat veya adet."};
  // The rows run in order on one server. The refused ones sit just outside the limits: price 0 and
  // 1,000,000,000,001, amount 0 and 1,000,001, currency 4. The sixth row takes the largest price
  // and amount together with currency 3, and the seventh repeats it, so it changes nothing and
  // gets no reply.
  const std::vector<PriceCase> prices = {
      {false, 0, 0, 1, bad},
      {false, 0, 1000000000001, 1, bad},
      {false, 0, 5, 0, bad},
      {false, 0, 5, 1000001, bad},
      {false, 4, 5, 1, bad},
      {false, 3, 1000000000000, 1000000, {"'" + blackName + "' Karaborsa fiyatı: 1,000,000,000,000 Kurabiye Adam → x1000000"}},
      {false, 3, 1000000000000, 1000000, {}},  // the stored override again
      {true, 1, 250, 2, {"'" + vipName + "' VIP Market fiyatı: 250 İnci → x2"}},
  };
  for (const PriceCase& c : prices) {
    SCOPED_TRACE(std::to_string(c.price) + " x" + std::to_string(c.amount) + " in " + std::to_string(c.currency));
    const std::string id = c.vip ? vipId : blackId;
    EXPECT_EQ(Replies(admin,
                      [&](AdminSystem& a) {
                        if (c.vip)
                          a.CmdAdminSetVipMarketPrice(id, c.currency, c.price, c.amount);
                        else
                          a.CmdAdminSetBlackMarketPrice(id, c.currency, c.price, c.amount);
                      }),
              c.want);
  }
  const auto stored = r.OnServer([&] { return BlackMarketSwitch::Instance()->TryGetPrice(blackId); });
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->price, 1000000000000);
  // Audit returns the oldest entry first. Its 0:0 x1 equals the currency, price and amount of the
  // first row, which was refused.
  const auto entries = r.Audit("staff.blackmarket_price");
  ASSERT_FALSE(entries.empty());
  EXPECT_NE(entries.front().message->find(blackId + " 0:0 x1"), std::string::npos) << *entries.front().message;
}

TEST_F(ServerSwitches, AnAnnouncementReachesTheReadyPlayersCutAndTheReplyCountsThem) {
  EXPECT_EQ(Replies(admin, [](AdminSystem& a) { a.CmdAdminAnnounce("Başlık", "   "); }),
            Lines{"Duyuru yazısı boş olamaz."});
  r.pw.Sync();
  EXPECT_TRUE(announced[player].empty());

  // 80 letters against a limit of 60. The blanks around the title must go before the cut, or two
  // of the 60 places would be spent on them.
  const std::string title(80, 'T');
  // The text gate takes the hidden direction mark out before anything is cut or sent.
  EXPECT_EQ(Replies(admin, [&](AdminSystem& a) { a.CmdAdminAnnounce("  " + title + "  ", " Bakım\u200E saat 9'da "); }),
            Lines{"Duyuru 2 oyuncuya gönderildi."});
  r.pw.Sync();
  for (size_t i : {admin, player}) {
    ASSERT_EQ(announced[i].size(), 1u) << i;
    EXPECT_EQ(announced[i][0].title, std::string(60, 'T'));
    EXPECT_EQ(announced[i][0].text, "Bakım saat 9'da");
  }
  // Two entries: the blank attempt that was refused and the one that was sent, which is the last.
  const auto audit = r.Audit("staff.announce");
  ASSERT_EQ(audit.size(), 2u);
  EXPECT_NE(audit.back().message->find(std::string(60, 'T') + " | Bakım"), std::string::npos);
  EXPECT_EQ(audit.back().message->find(std::string(61, 'T')), std::string::npos) << "cut before the audit";

  // A connection that has not told the server it is ready: it gets nothing and is not counted.
  engine::WorldOptions o;
  o.name = "bare";
  o.persistentDataPath = r.pw.dir().path() / "bare";
  engine::World bare(o);
  int bareHeard = 0;
  {
    engine::World::Scope s(bare);
    auto& client = net::NetworkClient::For(bare);
    ASSERT_TRUE(client.Connect(r.pw.transport()->CreateClient(), "server", r.pw.server().port()));
    client.RegisterHandler<AnnouncementMsg>([&](const AnnouncementMsg&) { ++bareHeard; }, false);
  }
  // The rig steps the server and its own clients but knows nothing of the bare world, which has to
  // be stepped beside them in its own scope for its connection to make progress.
  auto stepAll = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      r.pw.Step();
      engine::World::Scope s(bare);
      bare.Step(1.0 / 60);
    }
  };
  // Gives the third connection up to 600 frames, ten seconds of the bare world's time, and stops
  // as soon as the server counts it.
  for (int i = 0; i < 600 && r.Connections() < 3; ++i) stepAll(1);
  ASSERT_EQ(r.Connections(), 3u);
  {
    engine::World::Scope s(*r.clients[admin]->world);
    // Sent by hand instead of through Replies, whose steps would leave the bare world standing;
    // its silence would then prove nothing.
    r.Own(admin)->CmdAdminAnnounce(std::string(" "), std::string("İkinci"));
  }
  r.seen[admin].notices.clear();
  stepAll(15);
  EXPECT_EQ(r.seen[admin].notices, Lines{"Duyuru 2 oyuncuya gönderildi."});
  EXPECT_EQ(bareHeard, 0);
  // The list was not cleared, so this is the earlier announcement plus the new one.
  ASSERT_EQ(announced[player].size(), 2u);
  EXPECT_EQ(announced[player].back().title, "") << "a blank title: the client shows its default";
}

TEST_F(ServerSwitches, RestartsGoThroughTheManagerAndTheReplyNamesTheSecondsItApplied) {
  auto* manager = r.OnServer([] { return ServerRestartManager::Instance(); });
  ASSERT_TRUE(manager);
  // Taken before any manual restart, to show at the end that cancelling one does not move the
  // daily time.
  const auto daily = r.OnServer([&] { return manager->GetNextRestartTime(); });
  EXPECT_EQ(Replies(admin, [](AdminSystem& a) { a.CmdAdminCancelRestart(); }),
            Lines{"İptal edilecek bir yeniden başlatma yok (ya da kapanış süreci zaten başladı, artık durdurulamaz)."});
  // One second is asked for and five are applied; the reply gives the applied value, while the
  // audit entry checked below keeps the requested 1.
  EXPECT_EQ(Replies(admin, [](AdminSystem& a) { a.CmdAdminRestartServer(1); }),
            Lines{"Sunucu 5 saniye sonra yeniden başlatılacak. Tüm oyunculara geri sayım gösteriliyor."});
  EXPECT_EQ(Replies(admin, [](AdminSystem& a) { a.CmdAdminRestartServer(600); }),
            Lines{"Başlatılamadı — zaten devam eden bir yeniden başlatma var ya da sunucu şu an kapanıyor."});
  EXPECT_EQ(Replies(admin, [](AdminSystem& a) { a.CmdAdminCancelRestart(); }),
            Lines{"Planlanan yeniden başlatma iptal edildi."});
  EXPECT_EQ(r.OnServer([&] { return manager->GetNextRestartTime(); }), daily) << "the daily restart stays";
  std::vector<ServerAuditLog::Entry> audit;
  // The filter for "staff.restart" also lets "staff.restart_cancel" through, so the exact kind is
  // picked out here. What remains is the accepted request and the one refused during the
  // countdown; with the two cancels that makes four.
  for (auto& e : r.Audit("staff.restart"))
    if (e.kind == "staff.restart") audit.push_back(e);
  ASSERT_EQ(audit.size(), 2u);
  EXPECT_EQ(audit.front().severity, AuditSeverity::Alert);
  EXPECT_NE(audit.front().message->find("restart: 1 sn"), std::string::npos) << *audit.front().message;
  EXPECT_EQ(r.Audit("staff.restart_cancel").size(), 2u);
  EXPECT_EQ(r.Audit("staff.restart").size(), 4u) << "the kind filter takes the cancels too";
}

// Each command here from a moderator or a player: no answer, nothing changed, one denied entry
// (the upload's chunk none at all).
TEST_F(ServerSwitches, EveryCommandNeedsAnAdmin) {
  // The role is stored before the account connects, so that its login can find it. The comma runs
  // the save first and then returns the result of the flush.
  r.OnServer([] { return PlayerSaveUtility::SaveInt(502, "StaffRole", 1), PlayerSaveUtility::FlushAllAndWait(15000); });
  const size_t mod = r.Add(502, "Gozcu");
  // An empty op marks the command that leaves no denied entry; otherwise op just names the case in
  // the trace.
  struct Case {
    const char* op;
    std::function<void(AdminSystem&)> send;
  };
  const std::vector<Case> cases = {
      {"blackmarket", [](AdminSystem& a) { a.CmdAdminSetBlackMarket(true); }},
      {"blackmarket_item", [](AdminSystem& a) { a.CmdAdminSetBlackMarketItem("x", true); }},
      {"blackmarket_price", [](AdminSystem& a) { a.CmdAdminSetBlackMarketPrice("x", 0, 5, 1); }},
      {"vipmarket_item", [](AdminSystem& a) { a.CmdAdminSetVipMarketItem("x", true); }},
      {"vipmarket_price", [](AdminSystem& a) { a.CmdAdminSetVipMarketPrice("x", 0, 5, 1); }},
      {"announce", [](AdminSystem& a) { a.CmdAdminAnnounce("t", "x"); }},
      {"restart", [](AdminSystem& a) { a.CmdAdminRestartServer(60); }},
      {"restart_cancel", [](AdminSystem& a) { a.CmdAdminCancelRestart(); }},
      {"", [](AdminSystem& a) { a.CmdAdminItemImageChunk(std::string("x"), 0, 1, std::vector<uint8_t>{0x89, 0x50, 0x4E, 0x47, 0, 0, 0, 0}); }},
      {"item_image_reset", [](AdminSystem& a) { a.CmdAdminItemImageReset("x"); }},
  };
  // A running total, because the audit log is not cleared between cases: nine named commands from
  // two senders end at 18.
  size_t denied = 0;
  for (const Case& c : cases) {
    for (size_t sender : {player, mod}) {
      SCOPED_TRACE(std::string(c.op) + (sender == mod ? " by a moderator" : " by a player"));
      r.ClearSeen();
      for (auto& a : announced) a.clear();
      r.Send(sender, c.send);
      EXPECT_TRUE(r.seen[sender].notices.empty());
      for (const auto& a : announced) EXPECT_TRUE(a.empty());
      if (*c.op) ++denied;
      EXPECT_EQ(r.Audit("security.staff_denied").size(), denied);
    }
  }
  EXPECT_FALSE(r.OnServer([] { return BlackMarketSwitch::Instance()->open.Value(); }));
  // As the kind filter also takes longer kinds, "staff.blackmarket" covers the item and price
  // entries as well.
  EXPECT_TRUE(r.Audit("staff.blackmarket").empty() && r.Audit("staff.item_image").empty());
  EXPECT_TRUE(r.OnServer([] { return ServerRestartManager::Instance()->ServerCancelManualRestart(); }) == false)
      << "no countdown was started";
}

}  // namespace
}  // namespace tdw
