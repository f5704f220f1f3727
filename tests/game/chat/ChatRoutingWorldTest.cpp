// The chat gate and routing on a real server with clients over the in-memory transport: what
// each client's chat panel is told, what the audit log holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/chat/ChatModule.h"
#include "game/chat/ChatNetworkManager.h"
#include "game/chat/ChatViewEvents.h"
#include "game/chat/PlayerChatOnline.h"
#include "game/common/ServerAuditLog.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/market/RedeemCodeDatabase.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using Client = test::PlayerWorld::Client;

// What one client's chat panel was told.
struct Heard {
  std::vector<ChatLineShown> lines;
  std::vector<std::string> system;
  std::vector<ChatWhisperShown> whispers;
  std::vector<ChatLinesRemoved> removed;
  // Declared after the lists, so the subscriptions are destroyed before the lists their callbacks
  // write to.
  ViewSubscription a, b, c, d;
  // The callbacks capture this, so a Heard must stay at one address once it listens.
  void Listen(engine::World& w) {
    a = ViewEvent<ChatLineShown>::Subscribe(w, [this](const ChatLineShown& e) { lines.push_back(e); });
    b = ViewEvent<ChatSystemLineShown>::Subscribe(w, [this](const ChatSystemLineShown& e) { system.push_back(e.text); });
    c = ViewEvent<ChatWhisperShown>::Subscribe(w, [this](const ChatWhisperShown& e) { whispers.push_back(e); });
    d = ViewEvent<ChatLinesRemoved>::Subscribe(w, [this](const ChatLinesRemoved& e) { removed.push_back(e); });
  }
  // Empties the lists but keeps the subscriptions, so a test can count afresh from here.
  void Clear() {
    lines.clear();
    system.clear();
    whispers.clear();
    removed.clear();
  }
};

// One server world and its clients. A client's index is its place in the order of the Add calls,
// and clients[i] and heard[i] belong together. Members are destroyed in reverse order, so the
// subscriptions in heard end before pw goes.
struct ChatRig {
  test::PlayerWorld pw;
  std::vector<Client*> clients;
  // Held by pointer because a later Add may reallocate the vector, while the callbacks keep the
  // address of their Heard.
  std::vector<std::unique_ptr<Heard>> heard;

  Client& Add(int account, const std::string& name) {
    Client& c = pw.AddClient(account, [](engine::World& cw) { ChatModule::InstallClientScene(cw); }, name);
    clients.push_back(&c);
    heard.push_back(std::make_unique<Heard>());
    heard.back()->Listen(*c.world);
    // The account's guild (none) is applied a second after the start, before a test sets its own.
    engine::GameObject* ship = pw.ServerShipOf(c);
    pw.StepUntil([&] { return test::Part<PlayerGuildOnline>(ship)->guildDataLoaded; });
    return c;
  }
  // The client sends through its own chat component, then the frames run the call both ways.
  void Say(int i, const std::string& text, int32_t channel = 0) {
    Client& c = *clients[i];
    {
      // The send runs in the client's own world; the scope closes before the frames are stepped.
      engine::World::Scope s(*c.world);
      c.localPlayer()->GetComponent<PlayerChatOnline>()->SendChatMessage(text, channel);
    }
    pw.Step(3);
  }
  engine::GameObject* Ship(int i) { return pw.ServerShipOf(*clients[i]); }
  // Flushes the log before reading it, then returns at most 200 entries of one kind from the
  // server's world.
  std::vector<ServerAuditLog::Entry> Audit(std::string_view kind) {
    engine::World::Scope s(pw.world());
    ServerAuditLog::Flush();
    ServerAuditLog::Filter f;
    f.kind = std::string(kind);
    return ServerAuditLog::Latest(200, &f);
  }
  ChatNetworkManager* Manager() { return pw.world().GetSingleton<ChatNetworkManager>(); }
  void ClearHeard() {
    for (auto& h : heard) h->Clear();
  }
};

TEST(ChatGateWorld, FloodBucketBlanksAndCommands) {
  ChatRig r;
  r.Add(106, "Kaptan");
  Heard& h = *r.heard[0];
  r.Say(0, "     ");
  EXPECT_TRUE(h.lines.empty());
  EXPECT_TRUE(h.system.empty()) << "a blank line gets no reply";
  // Sent directly, not through Say, so no frames run between the lines and the bucket gets no time
  // to refill: of five lines four pass and the fifth draws the warning.
  for (int i = 0; i < 5; ++i) {
    engine::World::Scope s(*r.clients[0]->world);
    r.clients[0]->localPlayer()->GetComponent<PlayerChatOnline>()->SendChatMessage("line " + std::to_string(i), 0);
  }
  r.pw.Step(3);
  ASSERT_EQ(h.lines.size(), 4u) << "a line of spaces cost no token";
  EXPECT_EQ(h.lines[0].senderLabel, "106_Kaptan");
  EXPECT_EQ(h.lines[3].message, "line 3");
  EXPECT_GT(h.lines[3].messageId, h.lines[0].messageId);
  ASSERT_EQ(h.system.size(), 1u);
  EXPECT_EQ(h.system[0], "<color=#FF5555>Çok hızlı yazıyorsun, biraz yavaşla.</color>");
  // One second gives back one token, which "later" uses up, so the flood below starts on a nearly
  // empty bucket.
  r.pw.StepSeconds(1.0);
  r.Say(0, "later");
  ASSERT_EQ(h.lines.size(), 5u) << "one more a second later";
  for (int i = 0; i < 6; ++i) r.Say(0, "flood");
  r.pw.StepSeconds(0.2);
  EXPECT_EQ(r.Audit("chat.throttled").size(), 1u) << "at most one entry per 10 s";
  // One warning is recorded already, so at least five of the six flood lines must be refused; the
  // lower bound leaves room for one token coming back while Say steps its frames.
  EXPECT_GE(h.system.size(), 6u) << "every refused line is answered";

  // Long enough at one token a second to refill all four, so the next lines are judged by their
  // form and not by the flood rule.
  r.pw.StepSeconds(5.0);
  h.Clear();
  // "/W " is a whisper in any case; "/w" alone and "/whisper" are commands.
  r.Say(0, "/W Kaptan hi");
  ASSERT_EQ(h.whispers.size(), 2u) << "a whisper to oneself is received and confirmed";
  r.Say(0, "/w");
  r.Say(0, "/whisper Kaptan hi");
  // Without the space after "/w" neither line is a whisper. Both are handled as commands, and this
  // sender is refused with the same text.
  ASSERT_EQ(h.system.size(), 2u);
  EXPECT_EQ(h.system[0], "<color=#FF5555>Bu komutu kullanma yetkin yok.</color>");
  EXPECT_EQ(h.system[1], h.system[0]);
  EXPECT_TRUE(h.lines.empty());
}

TEST(ChatGateWorld, LabelsChannelsAndGuildFanOut) {
  ChatRig r;
  r.Add(106, "Kaptan");
  r.Add(107, "Rota");
  r.Add(108, "Dalga");
  // Writes the guild straight into the server's ship, so Sync has to follow before a client
  // speaks.
  auto guild = [&](int i, int id, const std::string& tag) {
    auto* g = test::Part<PlayerGuildOnline>(r.Ship(i));
    g->guildId = id;
    g->guildTag = tag;
  };
  guild(0, 7, "ABC");
  guild(1, 7, "ABC");
  guild(2, 9, "mod");
  r.pw.Sync();

  r.Say(0, "hello all", 0);
  for (auto& h : r.heard) {
    ASSERT_EQ(h->lines.size(), 1u) << "a broadcast reaches every player, the sender included";
    EXPECT_EQ(h->lines[0].senderLabel, "106_[ABC] Kaptan");
    EXPECT_EQ(h->lines[0].channel, 0);
  }
  r.Say(2, "a tag that looks like staff", 3);
  // The last line is read because the list still holds "hello all" from before.
  EXPECT_EQ(r.heard[0]->lines.back().senderLabel, "108_Dalga") << "the tag 'mod' is left out";
  r.ClearHeard();

  // Channel 2 reaches only the sender's guild: clients 0 and 1 share guild 7, client 2 is in guild
  // 9.
  r.Say(0, "guild only", 2);
  EXPECT_EQ(r.heard[0]->lines.size(), 1u) << "the sender is a member";
  ASSERT_EQ(r.heard[1]->lines.size(), 1u);
  EXPECT_EQ(r.heard[1]->lines[0].channel, 2);
  EXPECT_TRUE(r.heard[2]->lines.empty()) << "another guild hears nothing";

  // Refills the bucket: a flood warning would land in system and break the check for silence
  // below.
  r.pw.StepSeconds(3.0);
  r.ClearHeard();
  // Guild id 0 stands for no guild, so a line on channel 2 has nobody to go to.
  guild(0, 0, "");
  r.pw.Sync();
  r.Say(0, "no guild", 2);
  r.Say(0, "odd channel", 7);
  for (auto& h : r.heard) {
    EXPECT_TRUE(h->lines.empty());
    EXPECT_TRUE(h->system.empty()) << "dropped without a reply";
  }
}

TEST(ChatRoutingWorld, CutWhispersAndDeletion) {
  ChatRig r;
  r.Add(106, "Kaptan");
  r.Add(107, "Rota");
  // Client 0 needs a guild for its later line on channel 2 to be routed. The tag stays unset, so
  // its label remains "106_Kaptan", which the id search below compares with.
  test::Part<PlayerGuildOnline>(r.Ship(0))->guildId = 7;
  r.pw.Sync();
  Heard& me = *r.heard[0];
  Heard& other = *r.heard[1];

  r.Say(0, std::string(300, 'x'));
  ASSERT_EQ(other.lines.size(), 1u);
  EXPECT_EQ(other.lines[0].message, std::string(250, 'x'));

  // The second space leaves the name empty, and the next line has a name but no message; both get
  // the usage reply.
  r.Say(1, "/w  Kaptan hi");
  r.Say(1, "/w Kaptan");
  ASSERT_EQ(other.system.size(), 2u);
  EXPECT_EQ(other.system[0], "<color=#FFAA00>Kullanım: /w OyuncuAdı mesaj</color>");
  EXPECT_EQ(other.system[1], other.system[0]);
  r.pw.StepSeconds(2.0);
  // The name is matched without regard to case, and the spaces around the message are trimmed.
  r.Say(1, "/w kaptan  hi there ");
  ASSERT_EQ(me.whispers.size(), 1u);
  // The two sides are told different things: the receiver gets the sender's label with the account
  // number, the sender gets the target's name.
  EXPECT_EQ(me.whispers[0].labelOrName, "107_Rota");
  EXPECT_EQ(me.whispers[0].message, "hi there");
  EXPECT_FALSE(me.whispers[0].sent);
  ASSERT_EQ(other.whispers.size(), 1u);
  EXPECT_EQ(other.whispers[0].labelOrName, "Kaptan") << "the name as stored";
  EXPECT_TRUE(other.whispers[0].sent);
  r.Say(1, "/w Nobody hi");
  EXPECT_EQ(other.system.back(), "<color=#FF5555>Nobody adlı oyuncu online değil veya bulunamadı.</color>");
  const std::string longWhisper = "/w Kaptan " + std::string(300, 'y');
  r.pw.StepSeconds(2.0);
  r.Say(1, longWhisper);
  ASSERT_EQ(me.whispers.size(), 2u);
  // The prefix "/w Kaptan " takes 10 of the 250 units kept, which leaves 240 of the 300 letters.
  EXPECT_EQ(me.whispers[1].message.size(), 250u - 10u) << "cut before it is split";

  // Two lines on channel 0 and one on channel 2, newest last; another account's line between.
  r.pw.StepSeconds(4.0);
  r.Say(0, "one", 0);
  r.Say(1, "theirs", 0);
  r.Say(0, "two", 0);
  r.Say(0, "three", 2);
  // Ids of this account's lines, oldest first: the cut line of x, "one", "two" and "three".
  // Whispers are recorded elsewhere and do not count here.
  std::vector<int64_t> ids;
  for (const auto& l : me.lines)
    if (l.senderLabel == "106_Kaptan") ids.push_back(l.messageId);
  ASSERT_GE(ids.size(), 4u);
  other.Clear();
  int found = 0;
  {
    engine::World::Scope s(r.pw.world());
    found = r.Manager()->ServerDeleteRecentMessages(106, 3);
  }
  r.pw.Step(3);
  EXPECT_EQ(found, 3);
  // One removal per channel, the channel of the newest line first. The last three of account 106
  // are "three" on channel 2, then "two" and "one" on channel 0; "theirs" is passed over and the
  // line of x is too old.
  ASSERT_EQ(other.removed.size(), 2u);
  const size_t n = ids.size();
  // This client has no guild and never got "three", yet it is told of the removal too.
  EXPECT_EQ(other.removed[0].channel, 2);
  EXPECT_EQ(other.removed[0].messageIds, std::vector<int64_t>({ids[n - 1]}));
  EXPECT_EQ(other.removed[1].channel, 0);
  EXPECT_EQ(other.removed[1].messageIds, std::vector<int64_t>({ids[n - 2], ids[n - 3]}));
  // Copied before Clear empties the list, to compare with the second deletion.
  const auto first = other.removed;
  other.Clear();
  {
    engine::World::Scope s(r.pw.world());
    // Deleting does not use up the records, so the same request finds the same three lines and not
    // older ones.
    r.Manager()->ServerDeleteRecentMessages(106, 3);
  }
  r.pw.Step(3);
  ASSERT_EQ(other.removed.size(), 2u);
  EXPECT_EQ(other.removed[0].messageIds, first[0].messageIds) << "the records stay";
  EXPECT_EQ(other.removed[1].messageIds, first[1].messageIds);
}

TEST(ChatRoutingWorld, ActiveCodesAreAnnouncedEveryIntervalToEveryPlayer) {
  ChatRig r;
  r.Add(106, "Kaptan");
  r.Add(107, "Rota");
  auto* table = r.pw.world().GetSingleton<RedeemCodeDatabase>();
  ASSERT_NE(table, nullptr) << "the shop's code table, registered by the module list";
  // Drops the codes loaded with the table, so the test depends only on its own.
  table->codes.clear();
  {
    engine::World::Scope s(r.pw.world());
    r.pw.world().GetSingleton<ChatNetworkManager>()->ServerAnnounceActiveCodes();
  }
  r.pw.Step(3);
  EXPECT_TRUE(r.heard[0]->system.empty()) << "without codes the announcement stays silent";
  auto code = [](const char* c, const char* expiry) {
    RedeemCodeDefinition d;
    d.code = c;
    d.expiryDate = expiry;
    return d;
  };
  // Only one code is left: "abc" without an expiry and " ABC" are the same once trimmed and
  // upper-cased, "old" has expired and the last is blank.
  table->codes = {code("abc", ""), code(" ABC", "2099-01-01"), code("old", "2000-01-01"), code("  ", "")};
  ChatNetworkManager* m = r.Manager();
  m->activeCodeAnnounceMinutes = 0.05f;  // 3 s
  // Makes the manager set its schedule anew: the next frame starts a full interval instead of
  // announcing at once, so 3.5 s hold one announcement.
  m->nextActiveCodeAnnounce = -1;
  r.pw.StepSeconds(3.5);
  for (auto& h : r.heard) {
    ASSERT_EQ(h->system.size(), 1u) << "one interval after the first frame";
    EXPECT_EQ(h->system[0], "Oyundaki aktif kodlar: <color=#FFD700>ABC</color>");
  }
  r.pw.StepSeconds(3.0);
  EXPECT_EQ(r.heard[0]->system.size(), 2u) << "then one per interval";
  // The next announcement would be due about 9 s after the start; the clock goes on from 6.5 s to
  // 10.5 s, so silence shows that 0 took effect.
  m->activeCodeAnnounceMinutes = 0;
  r.pw.StepSeconds(4.0);
  EXPECT_EQ(r.heard[0]->system.size(), 2u) << "0 minutes switches them off";
}

}  // namespace
}  // namespace tdw
