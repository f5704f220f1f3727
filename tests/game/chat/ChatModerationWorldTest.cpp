// The gate's moderation on a real server with the real staff component: account mutes,
// another account on a muted address, the automatic ban's strikes and a staff member's line.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/admin/AdminSystem.h"
#include "game/chat/ChatModule.h"
#include "game/chat/ChatTexts.h"
#include "game/chat/ChatViewEvents.h"
#include "game/chat/PlayerChatOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/player/ConnectionIp.h"
#include "support/PlayerWorld.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

using Client = test::PlayerWorld::Client;

// Runs several chat clients against one server world and records what each is shown, so a test can
// compare a sender's answer, the other players' view, the saved keys and the audit log. A client
// is named by its index, in the order of the Add calls. Say sends a line and steps the worlds
// until the answer is in, while Audit and OnServer look at the server's side. The recorded lines
// pile up over a whole test unless the test clears them.
struct Rig {
  test::PlayerWorld pw;
  std::vector<Client*> clients;
  std::vector<std::vector<std::string>> system;
  std::vector<std::vector<ChatLineShown>> lines;
  // Two entries for each client, so not indexed like the other vectors. Being last, they are
  // destroyed before the vectors their handlers write to and before the worlds.
  std::vector<ViewSubscription> subs;

  void Add(int account, const std::string& name) {
    Client& c = pw.AddClient(account, [](engine::World& cw) { ChatModule::InstallClientScene(cw); }, name);
    // The index the new client is about to get. The handlers keep it with this instead of a
    // reference to the inner vector, which could dangle when a later Add makes the outer vector
    // grow; a Rig must therefore stay where it was built.
    const size_t i = clients.size();
    clients.push_back(&c);
    system.emplace_back();
    lines.emplace_back();
    subs.push_back(ViewEvent<ChatSystemLineShown>::Subscribe(
        *c.world, [this, i](const ChatSystemLineShown& e) { system[i].push_back(e.text); }));
    subs.push_back(ViewEvent<ChatLineShown>::Subscribe(
        *c.world, [this, i](const ChatLineShown& e) { lines[i].push_back(e); }));
  }
  void Say(size_t i, const std::string& text, int32_t channel = 0) {
    {
      engine::World::Scope s(*clients[i]->world);
      clients[i]->localPlayer()->GetComponent<PlayerChatOnline>()->SendChatMessage(text, channel);
    }
    pw.Step(3);
    pw.StepSeconds(1.1);  // the bucket refills
  }
  engine::GameObject* Ship(size_t i) { return pw.ServerShipOf(*clients[i]); }
  std::vector<ServerAuditLog::Entry> Audit(std::string_view kind) {
    engine::World::Scope s(pw.world());
    // Entries still waiting to be written must be out before Latest reads them.
    ServerAuditLog::Flush();
    ServerAuditLog::Filter f;
    f.kind = std::string(kind);
    auto got = ServerAuditLog::Latest(200, &f);
    std::reverse(got.begin(), got.end());  // oldest first
    return got;
  }
  // The save, address and text helpers work on the current world, so server state is read through
  // here. The result is returned by value and outlives the scope.
  template <typename F>
  auto OnServer(F&& f) {
    engine::World::Scope s(pw.world());
    return f();
  }
};

// Formats in local time, so the expected text follows the time zone of the machine running the
// test.
std::string Stamp(int64_t unix) {
  return util::FormatLocal(util::SysTime{std::chrono::seconds(unix)}, "dd.MM.yyyy HH:mm");
}

TEST(ChatModerationWorld, AbuseStrikesAccountMutesAndTheMutedAddress) {
  Rig r;
  r.Add(106, "Kaptan");
  r.Add(107, "Rota");
  r.OnServer([] {
    // Both accounts play from one address.
    ConnectionIp::Current()->TestOverride = [](int) { return std::string("203.0.113.5"); };
    return 0;
  });
  // Read once for all four rounds: the exact ends below hold only because stepping the worlds
  // leaves the UTC clock where it was.
  const int64_t now = r.OnServer([&] { return r.pw.world().utc().UnixSeconds(); });

  // Each strike, lifted the way staff would, gives a longer ban.
  const struct {
    const char* banText;
    int minutes;
  } strikes[] = {{"1 saat", 60}, {"1 gün", 1440}, {"7 gün", 10080}, {"7 gün", 10080}};
  // The ban grows and then stays level: round 0 ends at now + 3600, round 1 at now + 86400, and
  // rounds 2 and 3 both at now + 604800.
  for (int s = 0; s < 4; ++s) {
    // Cleared so that the count of one below covers this round alone; the audit is not cleared and
    // holds s + 1 entries.
    r.system[0].clear();
    // The outer blanks are there to be trimmed: the audit quotes the message without them.
    r.Say(0, "  you moron  ");
    const auto abuse = r.Audit("security.chat_abuse");
    ASSERT_EQ(abuse.size(), static_cast<size_t>(s + 1));
    const auto& e = abuse.back();
    const int64_t until = r.OnServer([] { return PlayerSaveUtility::LoadLong(106, "StaffMuteUntil", 0); });
    EXPECT_EQ(until, now + strikes[s].minutes * 60) << s;
    EXPECT_EQ(e.accountId, 106);
    EXPECT_EQ(e.severity, AuditSeverity::Alert);
    EXPECT_EQ(*e.message, std::string("Küfür → otomatik chat banı (") + strikes[s].banText + ", " +
                              std::to_string(s + 1) + ". ihlal). Yakalanan: \"moron\" [EN hakaret] · kanal 0 · Mesaj: you moron");
    EXPECT_EQ(*e.dataJson, "{\"word\":\"moron\",\"lang\":\"EN hakaret\",\"minutes\":" +
                               std::to_string(strikes[s].minutes) + ",\"strike\":" + std::to_string(s + 1) +
                               ",\"until\":" + std::to_string(until) + ",\"channel\":0,\"text\":\"you moron\"}");
    ASSERT_EQ(r.system[0].size(), 1u) << "the ban's notice is the only answer";
    EXPECT_EQ(r.system[0][0], r.OnServer([&] {
      return ChatTexts::BuildMuteMessage(until, "Küfür / hakaret (otomatik)", "Sistem");
    }));
    EXPECT_TRUE(r.lines[1].empty()) << "refused lines reach no one";

    // Once is enough: account 107 keeps the mute it takes here for the rest of the test.
    if (s == 0) {
      // The muted account is answered with its mute; the other account on its address takes
      // the mute and is audited.
      r.system[0].clear();
      r.Say(0, "hello");
      ASSERT_EQ(r.system[0].size(), 1u);
      EXPECT_EQ(r.system[0][0], r.OnServer([&] {
        return ChatTexts::BuildMuteMessage(until, "Küfür / hakaret (otomatik)", "Sistem");
      }));
      r.Say(1, "  hi there ");
      const auto ipMute = r.Audit("security.chat_ip_mute");
      ASSERT_EQ(ipMute.size(), 1u);
      EXPECT_EQ(ipMute[0].accountId, 107);
      EXPECT_EQ(*ipMute[0].message,
                "Chat banlı IP'den başka hesapla konuşmaya çalıştı → bu hesap da susturuldu. Asıl banlı hesap: 106 · "
                "Sebep: Küfür / hakaret (otomatik) · Yetkili: Sistem · Bitiş: " +
                    Stamp(until) + " · Mesaj: hi there");
      EXPECT_EQ(*ipMute[0].dataJson, "{\"sourceAccount\":106,\"until\":" + std::to_string(until) +
                                         ",\"reason\":\"Küfür / hakaret (otomatik)\",\"text\":\"hi there\"}");
      // The inherited mute ends when the source's does; it does not start a term of its own.
      EXPECT_EQ(r.OnServer([] { return PlayerSaveUtility::LoadLong(107, "StaffMuteUntil", 0); }), until)
          << "the mute on the other account's own keys";
      ASSERT_EQ(r.system[1].size(), 1u) << "the inherited mute's notice";
      EXPECT_TRUE(r.lines[0].empty() && r.lines[1].empty());
    }
    // Without this the next round's line would be answered with the running mute and add no
    // strike. The exemption is needed as well, because clearing the account's key leaves the mute
    // on the address. The strike count is left alone, so the next ban is the longer one.
    r.OnServer([] {
      PlayerSaveUtility::SaveLong(106, "StaffMuteUntil", 0);
      PlayerSaveUtility::SaveInt(106, "ChatIpMuteExempt", 1);
      return 0;
    });
  }
  r.Say(0, "calm now");
  // Account 107 is still muted here, which stops it from speaking but not from being shown lines.
  ASSERT_EQ(r.lines[1].size(), 1u) << "an unmuted, exempt account speaks again";
}

TEST(ChatModerationWorld, StaffAreNeitherMutedNorBannedAndTheirLabelsCarryTheirRole) {
  Rig r;
  r.Add(106, "Kaptan");
  r.Add(107, "Rota");
  auto* guild = test::Part<PlayerGuildOnline>(r.Ship(0));
  guild->guildId = 7;
  guild->guildTag = "ABC";
  test::Part<AdminSystem>(r.Ship(0))->role = StaffRole::Admin;
  test::Part<AdminSystem>(r.Ship(1))->role = StaffRole::Moderator;
  r.OnServer([] {
    // The same key an automatic ban sets, so only the role can explain why this account is heard.
    PlayerSaveUtility::SaveLong(107, "StaffMuteUntil", 4102444800);
    return 0;
  });
  // Roles and guild were set straight on the server's components, so they are passed on before
  // anyone speaks.
  r.pw.Sync();

  r.Say(0, "hello");
  r.Say(1, "a muted moderator still speaks");
  // The second line is the moderator's own: a sender is shown its line too.
  ASSERT_EQ(r.lines[1].size(), 2u);
  EXPECT_EQ(r.lines[1][0].senderLabel, "[ABC] [ADMIN] Kaptan");
  EXPECT_EQ(r.lines[1][1].senderLabel, "[MOD] Rota");

  r.Say(1, "you moron");
  // Never cleared in this test, so one entry also shows that the muted moderator's earlier line
  // brought no mute notice.
  ASSERT_EQ(r.system[1].size(), 1u);
  EXPECT_EQ(r.system[1][0],
            "<color=#FF5555>Mesajın uygunsuz/küfürlü kelime içerdiği için gönderilmedi.</color>");
  const auto abuse = r.Audit("security.chat_abuse");
  ASSERT_EQ(abuse.size(), 1u);
  // A staff member's line is still refused and audited, but with no ban, strike 0 and an end of 0.
  EXPECT_NE(abuse[0].message->find("(ban yok (yetkili), 0. ihlal)"), std::string::npos) << *abuse[0].message;
  EXPECT_NE(abuse[0].dataJson->find("\"minutes\":0,\"strike\":0,\"until\":0,"), std::string::npos);
  // The default is 0, so a key that was never written passes too.
  EXPECT_EQ(r.OnServer([] { return PlayerSaveUtility::LoadInt(107, "AutoChatBanStrikes", 0); }), 0);
  EXPECT_EQ(r.lines[0].size(), 2u) << "the refused line reached no one";
}

}  // namespace
}  // namespace tdw
