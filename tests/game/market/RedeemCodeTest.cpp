// Redeem codes: normalisation and expiry as tables, the shipped codes and their warning for an
// unreadable expiry; on a server of the real module list and "Player" template with a client,
// success and its exact answer, the once-per-account key, expiry before use, a code that also
// decodes as an invite code, the invite route, an unknown item, the activity journal, the rate
// limit and the refusals of a command that is not the owner's, too early or too long.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ViewEvent.h"
#include "game/invite/InviteCodes.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/market/PlayerRedeemOnline.h"
#include "game/market/RedeemCodeDatabase.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using namespace std::chrono;
using test::Part;
using PSU = PlayerSaveUtility;

TEST(RedeemCodeRules, NormalisationFoldsBlanksCaseAndTurkishIs) {
  struct Case {
    const char* typed;
    const char* normalised;
  };
  for (const Case& c : std::vector<Case>{{"  hosgeldin2026 \t", "HOSGELDIN2026"},
                                         {"denizkurdu", "DENIZKURDU"},
                                         {"DENİZKURDU", "DENIZKURDU"},
                                         {"denızkurdu", "DENIZKURDU"},
                                         {"", ""},
                                         {"   ", ""}})
    EXPECT_EQ(RedeemCodeDatabase::Normalize(c.typed), c.normalised) << c.typed;
  RedeemCodeDatabase db;
  db.codes.push_back({});
  db.codes.back().code = "Istanbul";
  EXPECT_NE(db.GetCode("ıstanbul"), nullptr);
  EXPECT_NE(db.GetCode(" İSTANBUL "), nullptr);
  EXPECT_EQ(db.GetCode("istanbu"), nullptr);
  EXPECT_EQ(db.GetCode(" "), nullptr);
  EXPECT_EQ(PlayerRedeemOnline::UseKey("ıstanbul"), "Redeem_ISTANBUL");
}

TEST(RedeemCodeRules, ExpiryIsReadAsUtcAndAnUnreadableDateNeverExpires) {
  const auto at = [](int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
  };
  struct Case {
    const char* expiry;
    system_clock::time_point now;
    bool expired;
  };
  const std::vector<Case> cases = {
      {"", at(2030, 1, 1), false},
      {"2027-01-15", at(2027, 1, 15), false},
      {"2027-01-15", at(2027, 1, 15, 0, 0, 1), true},
      {"2027-01-15 18:30", at(2027, 1, 15, 18, 30), false},
      {"2027-01-15T18:30:00", at(2027, 1, 15, 18, 30, 1), true},
      {"2027-02-30", at(2030, 1, 1), false},
      {"next week", at(2030, 1, 1), false},
  };
  for (const auto& c : cases) {
    RedeemCodeDefinition d;
    d.expiryDate = c.expiry;
    EXPECT_EQ(d.IsExpired(c.now), c.expired) << c.expiry;
  }
  engine::World world;
  world.EnableLogCapture(true);
  engine::World::Scope scope(world);
  TableErrors errors;
  auto parsed = RedeemCodeDatabase::Parse(std::string(R"({"codes":[{"code":"SOON","expiryDate":"31.12.2027"}]})"), errors);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(world.LogContains("tables/redeem_codes.json: 'SOON' kodunun expiryDate değeri okunamadı"));
}

TEST(RedeemCodeRules, ShippedCodesShowEveryRewardKindAndOneHasExpired) {
  engine::World world;
  engine::World::Scope scope(world);
  auto* db = RedeemCodeDatabase::EnsureSceneObject(world);
  ASSERT_NE(db, nullptr);
  bool gold = false, pearl = false, mojo = false, coin = false, crystal = false, items = false, premium = false,
       expired = false;
  for (const auto& c : db->codes) {
    gold |= c.goldReward > 0;
    pearl |= c.pearlReward > 0;
    mojo |= c.mojoReward > 0;
    coin |= c.coinReward > 0;
    crystal |= c.crystalReward > 0;
    items |= !c.itemRewards.empty();
    premium |= !c.premiumRewardId.empty();
    expired |= c.IsExpired(sys_days{year{2026} / 6 / 1});
    int32_t account = 0;
    EXPECT_FALSE(InviteCodes::TryDecode(c.code, account)) << c.code << " would never reach the invite route";
  }
  EXPECT_TRUE(gold && pearl && mojo && coin && crystal && items && premium && expired);
}

struct CodeSea {
  test::PlayerWorld w;
  test::PlayerWorld::Client* client = nullptr;
  engine::GameObject* ship = nullptr;
  std::vector<RedeemResultShown> answers;
  ViewSubscription heard;

  explicit CodeSea(int account) {
    // The day's login bonus came in an earlier session: the gold read here is the codes' alone.
    test::CountedToday(w.world(), account);
    client = &w.AddClient(account, [this](engine::World& cw) {
      heard = ViewEvent<RedeemResultShown>::Subscribe(cw, [this](const RedeemResultShown& e) { answers.push_back(e); });
    });
    ship = w.ServerShipOf(*client);
    w.world().EnableLogCapture(true);
  }
  // Sends the command from the owner's client, then waits out the one-per-second limit.
  const RedeemResultShown* Send(const std::string& code) {
    const size_t before = answers.size();
    {
      engine::World::Scope s(*client->world);
      Part<PlayerRedeemOnline>(client->localPlayer())->CmdRedeemCode(code);
    }
    w.StepSeconds(1.1, 0.05);
    return answers.size() > before ? &answers.back() : nullptr;
  }
  PlayerWalletOnline* Wallet() { return Part<PlayerWalletOnline>(ship); }
};

TEST(RedeemCodeWorld, ACodeGrantsOnceExpiresBeforeUseAndAnswersInTheServersWords) {
  CodeSea sea(61);
  auto* wallet = sea.Wallet();
  const int64_t gold = wallet->gold, pearl = wallet->pearl;
  const auto* ok = sea.Send("  hosgeldin2026 ");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->success);
  EXPECT_EQ(ok->message, "Kod başarıyla kullanıldı!\n+25.000 Altın \n+100 İnci");
  EXPECT_EQ(wallet->gold.Value(), gold + 25000);
  EXPECT_EQ(wallet->pearl.Value(), pearl + 100);
  {
    engine::World::Scope s(sea.w.world());
    EXPECT_EQ(PSU::LoadInt(61, "Redeem_HOSGELDIN2026", 0), 1);
    EXPECT_TRUE(PSU::IsQueued(61) || !PSU::IsDirty(61));
    // Journalled under the code's source, with the use as its own event.
    bool redeemEvent = false, goldUnderSource = false;
    for (const auto& e : ServerAuditLog::ForAccount(61, 50)) {
      redeemEvent |= e.kind == "player.redeem" && e.message == "Kod kullandı: HOSGELDIN2026";
      goldUnderSource |= e.unit == "gold" && e.dataJson && e.dataJson->find(R"("src":"redeem_code")") != std::string::npos;
    }
    EXPECT_TRUE(redeemEvent);
    EXPECT_TRUE(goldUnderSource);
  }
  const auto* again = sea.Send("HOSGELDIN2026");
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->success);
  EXPECT_EQ(again->message, "Bu kodu zaten kullandınız!");
  EXPECT_EQ(wallet->gold.Value(), gold + 25000);

  // An expired code answers so even for an account that used it.
  {
    engine::World::Scope s(sea.w.world());
    PSU::SaveInt(61, "Redeem_ESKIKOD2025", 1);
  }
  EXPECT_EQ(sea.Send("eskikod2025")->message, "Bu kodun süresi dolmuş!");
  EXPECT_EQ(sea.Send("NOPE")->message, "Geçersiz kod!");
}

TEST(RedeemCodeWorld, AnUnknownItemIsLeftOutAndTheRestIsGranted) {
  CodeSea sea(62);
  {
    engine::World::Scope s(sea.w.world());
    auto* db = RedeemCodeDatabase::Instance();
    RedeemCodeDefinition d;
    d.code = "MIXED";
    d.coinReward = 1500;
    d.itemRewards = {{"no_such_thing", 3}, {"cannon_iron", 2}};
    d.premiumRewardId = "premium_nope";
    db->codes.push_back(d);
  }
  const int64_t coins = sea.Wallet()->coin;
  const auto* r = sea.Send("mixed");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->success);
  EXPECT_EQ(r->message, "Kod başarıyla kullanıldı!\n+1.500 Coin\n+2x cannon_iron");
  EXPECT_EQ(sea.Wallet()->coin.Value(), coins + 1500);
  EXPECT_TRUE(sea.w.world().LogContains("[Redeem] 'no_such_thing' hiçbir database'de bulunamadı!"));
  EXPECT_TRUE(sea.w.world().LogContains("[Redeem] Premium tanımı bulunamadı: 'premium_nope'"));
}

TEST(RedeemCodeWorld, InviteCodesGoToTheInviteSystemUnlessTheyAreCodes) {
  // A first session: the account is new and may enter a friend's code.
  CodeSea sea(63);
  const std::string invite = InviteCodes::Encode(12345);
  ASSERT_EQ(invite.size(), 7u);
  auto text = [&](std::string_view key) {
    engine::World::Scope s(*sea.client->world);
    return PlayerInviteOnline::Message(key, -1);
  };
  // The code of an account that never played names no inviter.
  const auto* bad = sea.Send(invite);
  ASSERT_NE(bad, nullptr);
  EXPECT_FALSE(bad->success);
  EXPECT_EQ(bad->message, text("INVITE_ERR_BAD_CODE")) << "the \"@\" answer is shown in the invite system's text";
  EXPECT_EQ(bad->message, "Geçersiz davet kodu.");
  {
    engine::World::Scope s(sea.w.world());
    PSU::SaveInt(12345, "HasSave", 1);
  }
  const int64_t before = sea.Wallet()->gold;
  const auto* ok = sea.Send(" " + invite.substr(0, 3) + "-" + invite.substr(3) + " ");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->success);
  EXPECT_EQ(ok->message, text("INVITE_OK_ENTERED"));
  EXPECT_TRUE(ok->message.starts_with("Davet kodu kabul edildi! Hoş geldin hediyen: ")) << ok->message;
  EXPECT_GT(sea.Wallet()->gold.Value(), before) << "the welcome reward";
  {
    engine::World::Scope s(sea.w.world());
    EXPECT_EQ(PSU::LoadInt(63, "Invite_By", 0), 12345);
  }
  EXPECT_EQ(sea.Send(invite)->message, text("INVITE_ERR_ALREADY"));
  // A promotional code that happens to decode as an invite code is a promotional code.
  {
    engine::World::Scope s(sea.w.world());
    RedeemCodeDefinition d;
    d.code = invite;
    d.goldReward = 7;
    RedeemCodeDatabase::Instance()->codes.push_back(d);
  }
  const int64_t gold = sea.Wallet()->gold;
  EXPECT_TRUE(sea.Send(invite)->success);
  EXPECT_EQ(sea.Wallet()->gold.Value(), gold + 7);
}

TEST(RedeemCodeWorld, GuessingIsLimitedToOneASecondAndTenFailuresInTenMinutes) {
  CodeSea sea(64);
  // Faster than once a second: only the first is taken.
  {
    engine::World::Scope s(*sea.client->world);
    auto* mine = Part<PlayerRedeemOnline>(sea.client->localPlayer());
    mine->CmdRedeemCode("WRONG1");
    mine->CmdRedeemCode("HOSGELDIN2026");
  }
  sea.w.StepSeconds(1.1, 0.05);
  ASSERT_EQ(sea.answers.size(), 1u);
  EXPECT_EQ(sea.answers[0].message, "Geçersiz kod!");
  for (int i = 2; i <= 10; ++i) EXPECT_EQ(sea.Send("WRONG" + std::to_string(i))->message, "Geçersiz kod!");
  // The rest of the window answers the same, even for a good code, and one audit event says why.
  EXPECT_EQ(sea.Send("HOSGELDIN2026")->message, "Çok fazla hatalı deneme! Lütfen biraz bekleyin.");
  EXPECT_EQ(sea.Send("HOSGELDIN2026")->message, "Çok fazla hatalı deneme! Lütfen biraz bekleyin.");
  {
    engine::World::Scope s(sea.w.world());
    int alerts = 0;
    for (const auto& e : ServerAuditLog::ForAccount(64, 100))
      alerts += e.kind == "security.redeem_bruteforce" && e.severity == AuditSeverity::Warn;
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(PSU::LoadInt(64, "Redeem_HOSGELDIN2026", 0), 0);
  }
  sea.w.StepSeconds(600, 1);
  EXPECT_TRUE(sea.Send("HOSGELDIN2026")->success);
}

TEST(RedeemCodeWorld, RefusesAnotherConnectionAnUnfinishedLoginAndOverlongText) {
  CodeSea sea(65);
  auto& other = sea.w.AddClient(66);
  const int64_t gold = sea.Wallet()->gold;
  // The other client's copy of the first ship: the layer refuses a command for an object it does
  // not own.
  {
    engine::World::Scope s(*other.world);
    auto* id = net::NetworkClient::For(*other.world).FindSpawned(Part<net::NetworkIdentity>(sea.ship)->netId());
    ASSERT_NE(id, nullptr);
    Part<PlayerRedeemOnline>(id->Owner())->CmdRedeemCode("HOSGELDIN2026");
  }
  sea.w.StepSeconds(1.1, 0.05);
  EXPECT_EQ(sea.Wallet()->gold.Value(), gold);
  EXPECT_TRUE(sea.answers.empty());
  // Overlong text: ignored.
  EXPECT_EQ(sea.Send(std::string(200, 'A')), nullptr);
  // A ship whose login has not finished (no account): nothing happens.
  engine::World::Scope s(sea.w.world());
  auto* early = sea.w.NewShip();
  sea.w.Spawn(early);
  Part<PlayerRedeemOnline>(early)->ServerRedeemCode("HOSGELDIN2026");
  EXPECT_EQ(Part<PlayerWalletOnline>(early)->gold.Value(), 0);
  EXPECT_EQ(sea.Wallet()->gold.Value(), gold);
}

}  // namespace
}  // namespace tdw
