// The staff's chat commands reaching the real staff component on a server: mutes and their
// lifting, deleting a player's lines from every client, bans with their notice and the
// disconnect, the admin's own tools, and the role checked again inside each operation.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/admin/AdminSystem.h"
#include "game/chat/ChatIpMute.h"
#include "game/chat/ChatModule.h"
#include "game/chat/ChatTexts.h"
#include "game/chat/ChatViewEvents.h"
#include "game/chat/PlayerChatOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ShortNotice.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/maps/ShipMovement.h"
#include "game/player/ConnectionIp.h"
#include "game/player/LoginRules.h"
#include "game/player/PlayerStatsOnline.h"
#include "support/PlayerWorld.h"
#include "net/NetworkServer.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

using Client = test::PlayerWorld::Client;

struct Rig {
  test::PlayerWorld pw;
  std::vector<Client*> clients;
  std::vector<std::vector<std::string>> system, banLock, notices;
  std::vector<std::vector<ChatLinesRemoved>> removed;
  std::vector<ViewSubscription> subs;

  void Add(int account, const std::string& name) {
    // The day's login bonus is paid already: its notice would stand among the staff replies.
    test::CountedToday(pw.world(), account);
    Client& c = pw.AddClient(account, [](engine::World& cw) { ChatModule::InstallClientScene(cw); }, name);
    const size_t i = clients.size();
    clients.push_back(&c);
    system.emplace_back();
    banLock.emplace_back();
    notices.emplace_back();
    removed.emplace_back();
    subs.push_back(ViewEvent<ChatSystemLineShown>::Subscribe(
        *c.world, [this, i](const ChatSystemLineShown& e) { system[i].push_back(e.text); }));
    subs.push_back(ViewEvent<ChatBanLockShown>::Subscribe(
        *c.world, [this, i](const ChatBanLockShown& e) { banLock[i].push_back(e.message); }));
    subs.push_back(ViewEvent<ShortNotice>::Subscribe(
        *c.world, [this, i](const ShortNotice& e) { notices[i].push_back(e.text); }));
    subs.push_back(ViewEvent<ChatLinesRemoved>::Subscribe(
        *c.world, [this, i](const ChatLinesRemoved& e) { removed[i].push_back(e); }));
  }
  // Sends the line and returns the replies the sender was shown as notices.
  std::vector<std::string> Say(size_t i, const std::string& text) {
    system[i].clear();
    notices[i].clear();
    {
      engine::World::Scope s(*clients[i]->world);
      clients[i]->localPlayer()->GetComponent<PlayerChatOnline>()->SendChatMessage(text, 0);
    }
    pw.Step(3);
    pw.StepSeconds(1.1);  // the bucket refills
    return notices[i];
  }
  engine::GameObject* Ship(size_t i) { return pw.ServerShipOf(*clients[i]); }
  template <typename F>
  auto OnServer(F&& f) {
    engine::World::Scope s(pw.world());
    return f();
  }
  int64_t Long(int account, const char* key) {
    return OnServer([&] { return PlayerSaveUtility::LoadLong(account, key, 0); });
  }
  std::string Str(int account, const char* key) {
    return OnServer([&] { return PlayerSaveUtility::LoadString(account, key, "?"); });
  }
};

std::string Stamp(int64_t unix) {
  return util::FormatLocal(util::SysTime{std::chrono::seconds(unix)}, "dd.MM.yyyy HH:mm");
}

using Lines = std::vector<std::string>;

TEST(AdminStaffOperations, ChatCommandsRunTheStaffComponentsOperations) {
  Rig r;
  r.Add(106, "Amiral");
  r.Add(107, "Gozcu");
  r.Add(108, "Kaptan");
  test::Part<AdminSystem>(r.Ship(0))->role = StaffRole::Admin;
  test::Part<AdminSystem>(r.Ship(1))->role = StaffRole::Moderator;
  r.OnServer([] {
    ConnectionIp::Current()->TestOverride = [](int account) { return "203.0.113." + std::to_string(account - 100); };
    return 0;
  });
  r.pw.Sync();
  const int64_t now = r.OnServer([&] { return r.pw.world().utc().UnixSeconds(); });

  // A moderator mutes: the keys, the address, the target's notice and the reply.
  EXPECT_EQ(r.Say(1, "/mute 108 2h flood"),
            Lines{"Account 108 120 dakika susturuldu. Bitiş: " + Stamp(now + 7200)});
  EXPECT_EQ(r.Long(108, "StaffMuteUntil"), now + 7200);
  EXPECT_EQ(r.Str(108, "StaffMuteReason"), "flood");
  EXPECT_EQ(r.Str(108, "StaffMutedBy"), "Gozcu");
  EXPECT_TRUE(r.OnServer([] { return ChatIpMute::IsMuted("203.0.113.8").has_value(); }));
  ASSERT_EQ(r.system[2].size(), 1u);
  EXPECT_EQ(r.system[2][0], r.OnServer([&] { return ChatTexts::BuildMuteMessage(now + 7200, "flood", "Gozcu"); }));
  // Unmuting clears the keys, exempts the account and lifts the address.
  EXPECT_EQ(r.Say(1, "/unmute 108"), Lines{"Account 108 mute kaldırıldı."});
  EXPECT_EQ(r.Long(108, "StaffMuteUntil"), 0);
  EXPECT_EQ(r.Long(108, "ChatIpMuteExempt"), 1);
  EXPECT_FALSE(r.OnServer([] { return ChatIpMute::IsMuted("203.0.113.8").has_value(); }));

  // Deleting the player's lines reaches every client; none found is said so.
  r.Say(2, "one");
  r.Say(2, "two");
  EXPECT_EQ(r.Say(1, "/delmsg 108 80"), Lines{"Account 108 kullanıcısının son 2 mesajı silindi."});
  ASSERT_EQ(r.removed[0].size(), 1u);
  EXPECT_EQ(r.removed[0][0].messageIds.size(), 2u);
  EXPECT_EQ(r.removed[2].size(), 1u);
  EXPECT_EQ(r.Say(1, "/delmsg 555"), Lines{"Account 555 için silinecek yakın zamanlı mesaj bulunamadı."});

  // The operations check the role again: a moderator reaching an admin's operation changes nothing.
  r.notices[1].clear();
  r.OnServer([&] {
    test::Part<AdminSystem>(r.Ship(1))->ServerAdminSetSelfSpeed(3);
    test::Part<AdminSystem>(r.Ship(1))->ServerAdminBan(108, 60, "x");
    return 0;
  });
  r.pw.Sync();
  EXPECT_FLOAT_EQ(test::Part<ShipMovement>(r.Ship(1))->speedMultiplier.Value(), 1.0f);
  EXPECT_EQ(r.Long(108, "StaffBanUntil"), 0);
  EXPECT_TRUE(r.notices[1].empty());

  // The admin's own tools.
  EXPECT_EQ(r.Say(0, "/speed 25"), Lines{"Gemi hız çarpanı 10 yapıldı."});
  EXPECT_EQ(r.Say(0, "/speed 0,1"), Lines{"Gemi hız çarpanı 0.25 yapıldı."}) << "the clamped value, as shown";
  EXPECT_FLOAT_EQ(test::Part<ShipMovement>(r.Ship(0))->speedMultiplier.Value(), 0.25f);
  EXPECT_EQ(r.Say(0, "/god"), Lines{"God Mode açıldı."});
  EXPECT_TRUE(test::Part<PlayerStatsOnline>(r.Ship(0))->adminGodMode.Value());
  EXPECT_EQ(r.Say(0, "/god maybe"), Lines{"God Mode kapatıldı."});
  // The server's restart manager runs a staff countdown; this world has no computer-ship spawner.
  EXPECT_EQ(r.Say(0, "/restart 600"),
            Lines{"Sunucu 600 saniye sonra yeniden başlatılacak. Tüm oyunculara geri sayım gösteriliyor."});
  EXPECT_EQ(r.Say(0, "/cancelrestart"), Lines{"Planlanan yeniden başlatma iptal edildi."});
  // Both are staff operations like the others: each leaves its audit entry.
  for (const char* kind : {"staff.restart", "staff.restart_cancel"}) {
    auto entries = r.OnServer([&] {
      ServerAuditLog::Filter f;
      f.kind = kind;
      return ServerAuditLog::Latest(10, &f);
    });
    std::erase_if(entries, [&](const ServerAuditLog::Entry& e) { return e.kind != kind; });
    ASSERT_EQ(entries.size(), 1u) << kind;
    EXPECT_EQ(entries[0].actor.value_or(""), "staff:Amiral") << kind;
  }
  EXPECT_EQ(r.Say(0, "/npc Quintor 5"), Lines{"NPC spawner bulunamadı."});
  EXPECT_EQ(r.Say(0, "/kick 555 spam"), Lines{"Oyuncu online değil veya bulunamadı."});
  // On a dedicated server the host account is nobody special, and this one never played here.
  EXPECT_EQ(r.Say(0, "/ban " + std::to_string(login::kHostAccountId)),
            Lines{"Hesap bulunamadı: #" + std::to_string(login::kHostAccountId)});

  // A ban of an online player: keys, everybody told, the lock notice, the disconnect.
  r.system[1].clear();
  const Lines adminSaw = r.Say(0, "/ban 108 3d spam");
  const int64_t banUntil = r.Long(108, "StaffBanUntil");
  EXPECT_GE(banUntil, now + 4320 * 60);
  EXPECT_LT(banUntil, now + 4320 * 60 + 60);
  EXPECT_EQ(adminSaw, Lines{"Account 108 4320 dakika banlandı. Bitiş: " + Stamp(banUntil)});
  EXPECT_EQ(r.system[0], Lines{"<color=#FF5555>Kaptan yasaklandı!</color>"}) << "the broadcast reaches the admin too";
  EXPECT_EQ(r.Str(108, "StaffBanReason"), "spam");
  EXPECT_EQ(r.Str(108, "StaffBannedBy"), "Amiral");
  EXPECT_EQ(r.system[1], Lines{"<color=#FF5555>Kaptan yasaklandı!</color>"});
  ASSERT_EQ(r.banLock[2].size(), 1u);
  EXPECT_EQ(r.banLock[2][0], "<color=#FF5555>" + Stamp(banUntil) +
                                 " tarihine kadar yasaklısın.</color> Sebep: spam | Yetkili: Amiral");
  r.pw.StepSeconds(1.5);
  EXPECT_EQ(r.OnServer([&] { return net::NetworkServer::For(r.pw.world()).connections().size(); }), 2u)
      << "the banned player is gone";
  EXPECT_EQ(r.Say(0, "/unban 108"), Lines{"Account 108 ban kaldırıldı."});
  EXPECT_EQ(r.Long(108, "StaffBanUntil"), 0);
  EXPECT_EQ(r.Str(108, "StaffBanReason"), "");
}

}  // namespace
}  // namespace tdw
