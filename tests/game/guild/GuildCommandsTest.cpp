// The player's guild component on a real server with client worlds: the owners send the
// guild commands from their clients, the store keeps the rules, and the answers, pushes and
// synchronised fields reach the clients.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/common/PlayerSaveUtility.h"
#include "game/common/ShortNotice.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/guild/GuildWorld.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using test::Part;
using test::PlayerWorld;

// A client with what its views hear of the guild component.
struct Seat {
  // Has to be set before Listen, Own or Send is called, since each of them dereferences it.
  PlayerWorld::Client* c = nullptr;
  engine::GameObject* ship = nullptr;  // the server's object
  std::vector<std::string> notices;
  std::vector<GuildMemberListShown> lists;
  std::vector<GuildSearchResultsShown> searches;
  std::vector<GuildApplicationAnswered> applications;
  std::vector<GuildLogsShown> logs;
  std::vector<std::string> descriptions;
  // Only a count is kept because the refresh event's handler uses nothing from it. Tests compare
  // it before and after a command.
  int refreshes = 0;
  // The subscriptions live as long as the seat. Each handler captures this, so a Seat must stay at
  // its address once Listen has run; the fixture keeps its seats in a plain array for that.
  ViewSubscription n, l, s, a, g, d, r;

  // Runs after the client has been added, so what its views heard while joining is not recorded.
  // Each handler only appends or counts, which lets a test clear one list and then count exactly
  // what the next command brings.
  void Listen() {
    engine::World& w = *c->world;
    n = ViewEvent<ShortNotice>::Subscribe(w, [this](const ShortNotice& e) { notices.push_back(e.text); });
    l = ViewEvent<GuildMemberListShown>::Subscribe(w, [this](const GuildMemberListShown& e) { lists.push_back(e); });
    s = ViewEvent<GuildSearchResultsShown>::Subscribe(w, [this](const GuildSearchResultsShown& e) { searches.push_back(e); });
    a = ViewEvent<GuildApplicationAnswered>::Subscribe(w, [this](const GuildApplicationAnswered& e) { applications.push_back(e); });
    g = ViewEvent<GuildLogsShown>::Subscribe(w, [this](const GuildLogsShown& e) { logs.push_back(e); });
    d = ViewEvent<GuildDescriptionShown>::Subscribe(w, [this](const GuildDescriptionShown& e) { descriptions.push_back(e.description); });
    r = ViewEvent<GuildPanelRefreshAsked>::Subscribe(w, [this](const GuildPanelRefreshAsked&) { ++refreshes; });
  }
  // The owner's component on its own client: what sends the commands.
  PlayerGuildOnline* Own() const { return test::On<PlayerGuildOnline>(*c, ship); }
  // Runs f on the seat's own component with the client's world as the current one, so the command
  // starts out from that client. The answer is not there on return: call Settle, or step until it
  // arrives, before reading notices or synchronised fields.
  template <class F>
  void Send(F&& f) {
    engine::World::Scope scope(*c->world);
    f(*Own());
  }
  // Gives an empty text before the first notice, so a failed expectation prints instead of reading
  // an empty vector. It cannot tell a repeated text from an old one; where silence is expected,
  // the tests compare notices.size().
  std::string Last() const { return notices.empty() ? "" : notices.back(); }
};

// Three logged-in players, accounts 41, 42 and 43 in seats 0, 1 and 2, over one guild store. No
// guild exists at the start. A test founds one either by command or straight in the store, and in
// the second case must refresh the online members itself.
class GuildCommands : public ::testing::Test {
 protected:
  GuildCommands() {
    for (int i = 0; i < 3; ++i) {
      // Comes before AddClient, so the account logs in with its daily bonus already counted.
      test::CountedToday(gw.w.world(), 41 + i);
      seats[i].c = &gw.w.AddClient(41 + i, {}, std::string("Cap") + std::to_string(i));
      seats[i].ship = gw.w.ServerShipOf(*seats[i].c);
      seats[i].Listen();
      engine::World::Scope s(gw.w.world());
      // Level 5 is enough to donate, which takes level 4. The donation test lowers it to 3 on the
      // server to meet that refusal.
      Part<PlayerLevelOnline>(seats[i].ship)->currentLevel = 5;
    }
    gw.w.Sync();
  }
  // The server's component of a seat, and a client's copy of another seat's.
  PlayerGuildOnline* Server(int i) { return Part<PlayerGuildOnline>(seats[i].ship); }
  // Reads the copy of one seat's ship that another seat's client holds: Seen(2, 0) is account 41's
  // component as account 43 sees it. An expectation on it therefore covers the synchronisation
  // too, where Server(i) shows the server's value alone.
  PlayerGuildOnline* Seen(int by, int of) { return test::On<PlayerGuildOnline>(*seats[by].c, seats[of].ship); }
  // Lets a sent command reach the server and its answers and field changes come back. Without it
  // the expectations would read the state from before the command.
  void Settle() {
    gw.w.Step(3);
    gw.w.Sync();
  }

  // Declared before the seats, so it is destroyed after them: the subscriptions go while the
  // client worlds they were made in still exist.
  test::GuildWorld gw;
  Seat seats[3];
};

// One long story in which each step builds on the guild left by the one before: 41 founds, 42
// joins, is promoted, takes over and kicks 41, while 43 watches from outside with a guild of its
// own. Moving a step changes the ranks and counts the later ones expect.
TEST_F(GuildCommands, FoundApplyAcceptKickRanksLeadershipAndLeaving) {
  Seat &lead = seats[0], &mate = seats[1], &out = seats[2];
  // Founding: a refused attempt starts the minute too.
  lead.Send([](PlayerGuildOnline& g) { g.CmdCreateGuild("H", "HRB"); });
  Settle();
  EXPECT_EQ(lead.Last(), "Filo adı en az 3 karakter.");
  // Still inside the minute that the refused name started, so even a valid name is turned down
  // now.
  gw.w.StepSeconds(30);
  lead.Send([](PlayerGuildOnline& g) { g.CmdCreateGuild("Harbor", "HRB"); });
  Settle();
  EXPECT_EQ(lead.Last(), "Çok sık filo kuramazsın, biraz bekle.");
  EXPECT_EQ(gw.store().ServerGetPlayerGuild(41), nullptr);
  // 30 + 31 = 61 seconds since the first attempt but only 31 since the second. The founding that
  // follows succeeds, so an attempt turned down for being too early does not start the minute
  // again.
  gw.w.StepSeconds(31);
  lead.Send([](PlayerGuildOnline& g) { g.CmdCreateGuild("Harbor", "HRB"); });
  Settle();
  EXPECT_EQ(lead.Last(), "Filo oluşturuldu!");
  const GuildData* g = gw.store().ServerGetPlayerGuild(41);
  ASSERT_NE(g, nullptr);
  // Copied out because later steps need the id after the guild's members and leader have changed.
  const int id = g->guildId;
  EXPECT_EQ(Seen(2, 0)->guildTag.Value(), "HRB") << "every observer gets the fields";
  // Ranks are 0 for a plain member, 1 for the deputy and 2 for the leader.
  EXPECT_EQ(Seen(2, 0)->guildRank.Value(), 2);
  EXPECT_EQ(Seen(2, 0)->guildMemberCount.Value(), 1);

  // Searching with an application elsewhere pending puts that guild first.
  out.Send([](PlayerGuildOnline& p) { p.CmdCreateGuild("Outpost", "OUT"); });
  Settle();
  // The founding went through right after 41's, so the wait between attempts is counted for each
  // player separately.
  const int outId = gw.store().ServerGetPlayerGuild(43)->guildId;
  mate.Send([&](PlayerGuildOnline& p) { p.CmdApplyToGuild(outId); });
  Settle();
  ASSERT_EQ(mate.applications.size(), 1u);
  EXPECT_TRUE(mate.applications[0].success);
  EXPECT_EQ(mate.applications[0].pendingGuildId, outId);
  EXPECT_EQ(out.lists.size(), 1u) << "the online leader sees the application at once";
  ASSERT_FALSE(out.lists.empty());
  EXPECT_EQ(out.lists.back().applications.size(), 1u);
  // "har" matches Harbor but not Outpost. Outpost is listed all the same, and first, because the
  // application to it is pending; hence two results.
  mate.Send([](PlayerGuildOnline& p) { p.CmdSearchGuilds("har"); });
  Settle();
  ASSERT_EQ(mate.searches.size(), 1u);
  ASSERT_EQ(mate.searches[0].results.size(), 2u);
  EXPECT_EQ(mate.searches[0].results[0].guildTag, "OUT");
  EXPECT_EQ(mate.searches[0].results[1].guildTag, "HRB");
  EXPECT_EQ(mate.searches[0].pendingGuildId, outId);
  // The argument is 0 and not outId, and the pending application is withdrawn all the same.
  mate.Send([&](PlayerGuildOnline& p) { p.CmdCancelApplication(0); });
  Settle();
  EXPECT_EQ(mate.Last(), "Başvurun iptal edildi.");
  EXPECT_EQ(out.lists.size(), 1u) << "a withdrawal pushes nothing";

  // Applying and being accepted: the new member's fields reach every observer.
  mate.Send([&](PlayerGuildOnline& p) { p.CmdApplyToGuild(id); });
  Settle();
  lead.Send([](PlayerGuildOnline& p) { p.CmdAcceptApplication(42); });
  Settle();
  EXPECT_EQ(lead.Last(), "Üye kabul edildi.");
  EXPECT_EQ(Seen(2, 1)->guildId.Value(), id);
  EXPECT_EQ(Seen(2, 1)->guildTag.Value(), "HRB");
  EXPECT_EQ(Seen(2, 0)->guildMemberCount.Value(), 2);
  EXPECT_EQ(Server(1)->guildRank.Value(), 0);

  // Member lists: only officers and the leader get the applications.
  gw.Join(gw.store().ServerGetGuildById(outId), 50, "Far");  // an application of someone else
  std::string error;
  // Account 51 has no client, so the application is put straight into the store. It is the one
  // entry the leader's list must show and the plain member's must not.
  ASSERT_TRUE(gw.store().ServerApplyToGuild(51, "Pending", 3, id, error)) << error;
  // Earlier steps have already pushed lists to the leader. Clearing both seats makes the sizes
  // below count only the answers to these two requests.
  lead.lists.clear();
  mate.lists.clear();
  lead.Send([](PlayerGuildOnline& p) { p.CmdRequestMemberList(); });
  mate.Send([](PlayerGuildOnline& p) { p.CmdRequestMemberList(); });
  Settle();
  ASSERT_EQ(lead.lists.size(), 1u);
  ASSERT_EQ(mate.lists.size(), 1u);
  EXPECT_EQ(lead.lists[0].applications.size(), 1u);
  EXPECT_EQ(mate.lists[0].members.size(), 2u);
  EXPECT_TRUE(mate.lists[0].applications.empty()) << "a plain member sees no applicants";

  // A rank of 2 is dropped without an answer; 1 promotes.
  const size_t heard = lead.notices.size();
  // 2 is the leader's rank, which changes hands through CmdTransferLeadership instead.
  lead.Send([](PlayerGuildOnline& p) { p.CmdChangeMemberRank(42, 2); });
  Settle();
  EXPECT_EQ(lead.notices.size(), heard);
  // Also prepares the hand-over below: leadership passes only to a deputy, and a plain member
  // would be refused.
  lead.Send([](PlayerGuildOnline& p) { p.CmdChangeMemberRank(42, 1); });
  Settle();
  EXPECT_EQ(lead.Last(), "Üye Yardımcı'ya yükseltildi.");
  EXPECT_EQ(Seen(0, 1)->guildRank.Value(), 1);

  // Hand-over: the fields follow on both.
  lead.Send([](PlayerGuildOnline& p) { p.CmdTransferLeadership(42); });
  Settle();
  EXPECT_EQ(lead.Last(), "Liderlik devredildi. Artık Yardımcı'sın.");
  EXPECT_EQ(Seen(2, 1)->guildRank.Value(), 2);
  EXPECT_EQ(Seen(2, 0)->guildRank.Value(), 1);

  // Kicking: the target's fields clear at once, the others see the count drop.
  mate.Send([](PlayerGuildOnline& p) { p.CmdKickMember(41); });
  Settle();
  EXPECT_EQ(mate.Last(), "Üye filodan atıldı.");
  EXPECT_EQ(lead.Last(), "Filodan atıldın.");
  EXPECT_EQ(Seen(2, 0)->guildId.Value(), 0);
  EXPECT_EQ(Seen(2, 0)->guildTag.Value(), "");
  EXPECT_EQ(Seen(2, 0)->guildBankGold.Value(), 0);
  EXPECT_EQ(Seen(2, 1)->guildMemberCount.Value(), 1);

  // Leaving without a guild still answers.
  lead.Send([](PlayerGuildOnline& p) { p.CmdLeaveGuild(); });
  Settle();
  EXPECT_EQ(lead.Last(), "Filodan çıktın.");
}

// Founds the guild directly in the store and keeps g, the store's own record, to compare with what
// the clients receive. Bank, log and description carry over from one section to the next, so their
// order matters.
TEST_F(GuildCommands, SettingsBankAndRelationsReachTheOnlineMembers) {
  GuildData* g = gw.Found(41, "Harbor", "HRB", "Cap0");
  gw.Join(g, 42, "Cap1");
  // Stays open to the end of the test, so the direct calls on wallets and store run in the
  // server's world. Send opens the client's scope inside it for the length of one command.
  engine::World::Scope s(gw.w.world());
  // Found and Join change the store alone. This call brings the guild's fields to the components
  // of the members who are online, and the expectation below waits on it.
  PlayerGuildOnline::ServerRefreshOnlineGuildMembers(g->guildId);
  Settle();
  Seat &lead = seats[0], &mate = seats[1];
  ASSERT_EQ(Seen(1, 0)->guildId.Value(), g->guildId);

  // Tag and name reach every online member.
  lead.Send([](PlayerGuildOnline& p) { p.CmdChangeTag("HBR"); });
  lead.Send([](PlayerGuildOnline& p) { p.CmdChangeName("Harbour"); });
  Settle();
  EXPECT_EQ(Seen(0, 1)->guildTag.Value(), "HBR");
  EXPECT_EQ(Seen(2, 1)->guildName.Value(), "Harbour");

  // A description is cut to 1000 characters before the store cleans it; a refused change
  // sends the stored one back.
  lead.Send([](PlayerGuildOnline& p) { p.CmdChangeDescription(std::string(1500, 'a')); });
  Settle();
  EXPECT_EQ(lead.Last(), "Filo açıklaması güncellendi.");
  ASSERT_FALSE(mate.descriptions.empty());
  EXPECT_EQ(mate.descriptions.back(), g->description);
  EXPECT_LE(g->description.size(), 1000u);
  // A copy, since g->description is the live text and would follow a change that was wrongly
  // accepted.
  const std::string stored = g->description;
  mate.descriptions.clear();
  // Seat 1 is a plain member, so this is the refused change; the single description that arrives
  // must be the stored one.
  mate.Send([](PlayerGuildOnline& p) { p.CmdChangeDescription("mine"); });
  Settle();
  ASSERT_EQ(mate.descriptions.size(), 1u);
  EXPECT_EQ(mate.descriptions[0], stored);

  // The log request: the description, then the newest entries.
  lead.descriptions.clear();
  lead.Send([](PlayerGuildOnline& p) { p.CmdRequestLogs(); });
  Settle();
  ASSERT_EQ(lead.descriptions.size(), 1u);
  ASSERT_EQ(lead.logs.size(), 1u);
  // The answer holds at most 50 entries: a log of 8 would come whole, one of 60 would be cut to
  // 50.
  EXPECT_EQ(lead.logs[0].logs.size(), std::min<size_t>(50, g->logs.size()));

  // Donations.
  auto* wallet = Part<PlayerWalletOnline>(seats[1].ship);
  wallet->ServerAddGold(1000, "test", "test");
  wallet->ServerAddPearl(10, "test", "test");
  // Taken after the deposits, so the later expectations hold whatever the wallet contained at
  // login.
  const int64_t gold = wallet->gold, pearl = wallet->pearl;
  Part<PlayerLevelOnline>(seats[1].ship)->currentLevel = 3;
  mate.Send([](PlayerGuildOnline& p) { p.CmdDonate(100, 0); });
  Settle();
  EXPECT_EQ(mate.Last(), "Bağış yapabilmek için en az 4. seviye olmalısın.");
  EXPECT_EQ(wallet->gold.Value(), gold);
  Part<PlayerLevelOnline>(seats[1].ship)->currentLevel = 5;
  // The wallet can pay 100 gold but not 50 pearls. One missing currency must undo the whole
  // donation, so wallet and bank both have to stand as before.
  mate.Send([](PlayerGuildOnline& p) { p.CmdDonate(100, 50); });
  Settle();
  EXPECT_EQ(mate.Last(), "Yeterli inci yok.");
  EXPECT_EQ(wallet->gold.Value(), gold) << "the gold comes back";
  EXPECT_EQ(g->bankGold, 0);
  const size_t heard = mate.notices.size();
  // A donation of nothing gets no answer here, although the store's ServerDonate returns true for
  // it.
  mate.Send([](PlayerGuildOnline& p) { p.CmdDonate(0, 0); });
  Settle();
  EXPECT_EQ(mate.notices.size(), heard);
  mate.logs.clear();
  mate.Send([](PlayerGuildOnline& p) { p.CmdDonate(100, 5); });
  // The donor hears of it once the wallet and the bank are both on disk.
  ASSERT_TRUE(gw.w.StepUntil([&] { return mate.Last() == "Bağış yapıldı."; }));
  {
    engine::World::Scope s(gw.w.world());
    // The files are read right after the notice, with no Settle between. A further step could let
    // a late write finish and hide a notice that was sent too early.
    const std::string player = test::ReadText(PlayerSaveUtility::FilePath(42));
    EXPECT_NE(player.find("Wallet_Gold\t" + std::to_string(gold - 100) + "\n"), std::string::npos);
    // The bank's gold and pearls stand on two neighbouring lines of the guild's file, here 100 and
    // then 5.
    EXPECT_NE(test::ReadText(gw.w.world().persistentDataPath() / ("guild_" + std::to_string(g->guildId) + ".dat"))
                  .find("\n100\n5\n"),
              std::string::npos)
        << "the guild's file holds the bank";
  }
  Settle();
  EXPECT_EQ(wallet->gold.Value(), gold - 100);
  EXPECT_EQ(wallet->pearl.Value(), pearl - 5);
  EXPECT_EQ(Seen(0, 0)->guildBankGold.Value(), 100);
  EXPECT_EQ(Seen(0, 0)->guildBankPearl.Value(), 5);
  EXPECT_EQ(mate.logs.size(), 1u) << "the donor gets the fresh log";

  // Paying someone offline leaves the bank as it is.
  lead.Send([](PlayerGuildOnline& p) { p.CmdPayMember(77, 10); });
  Settle();
  EXPECT_EQ(lead.Last(), "Hedef oyuncu çevrimiçi değil, ödeme yapılamadı.");
  EXPECT_EQ(g->bankGold, 100);

  // Tax is kept in 1..15 and answered as kept.
  lead.Send([](PlayerGuildOnline& p) { p.CmdSetTax(40); });
  Settle();
  EXPECT_EQ(lead.Last(), "Vergi %15 olarak ayarlandı.");
  lead.Send([](PlayerGuildOnline& p) { p.CmdSetTax(0); });
  Settle();
  EXPECT_EQ(lead.Last(), "Vergi %1 olarak ayarlandı.");

  // Relations sync the tag lists and refresh the window.
  const int refreshed = lead.refreshes;
  // The tag is stored in capitals, and false files it under the enemies. No guild with this tag is
  // founded in the test; the relation is kept by its text.
  lead.Send([](PlayerGuildOnline& p) { p.CmdSetRelation("red", false); });
  Settle();
  EXPECT_EQ(Seen(1, 1)->enemyTagsSync.Value(), "RED");
  EXPECT_GT(lead.refreshes, refreshed);
  const size_t before = lead.notices.size();
  lead.Send([](PlayerGuildOnline& p) { p.CmdRemoveRelation("RED"); });
  Settle();
  EXPECT_EQ(Seen(1, 1)->enemyTagsSync.Value(), "");
  EXPECT_EQ(lead.notices.size(), before) << "removing answers with a refresh only";
}

// Seats 0 and 1 share a guild and seat 2 has none, so one call shows who hears it and who does
// not.
TEST_F(GuildCommands, HelpCallsReachConnectedMatesOnlyWithTheirCooldown) {
  GuildData* g = gw.Found(41, "Harbor", "HRB", "Cap0");
  gw.Join(g, 42, "Cap1");
  {
    engine::World::Scope s(gw.w.world());
    PlayerGuildOnline::ServerRefreshOnlineGuildMembers(g->guildId);
  }
  Settle();
  Seat &caller = seats[0], &mate = seats[1], &out = seats[2];
  caller.Send([](PlayerGuildOnline& p) { p.CmdCallForHelp(); });
  Settle();
  // The number leaves the caller out: two members are online, one of them called, so it reads 1.
  EXPECT_EQ(caller.Last(), "Yardım çağrın filona gönderildi (1 kişi çevrimiçi).");
  ASSERT_FALSE(mate.notices.empty());
  EXPECT_NE(mate.Last().find("Cap0, "), std::string::npos) << mate.Last();
  EXPECT_NE(mate.Last().find(" konumunda yardım bekliyor!"), std::string::npos);
  // Each client world keeps its own last help texts, the incoming one on the mate's side and the
  // result on the caller's.
  EXPECT_EQ(mate.c->world->Service<GuildHelpTexts>().lastIncoming, mate.Last());
  EXPECT_TRUE(out.notices.empty() || out.Last().find("yardım bekliyor") == std::string::npos);
  EXPECT_EQ(test::GuildWorld::Audit("guild.help_call").size(), 1u);

  gw.w.StepSeconds(20);
  caller.Send([](PlayerGuildOnline& p) { p.CmdCallForHelp(); });
  Settle();
  // 60 - 20 = 40. The steps taken by Settle add a little to the 20 seconds, but the rest is
  // rounded up, so the text still says 40.
  EXPECT_EQ(caller.Last(), "Tekrar yardım çağırmadan önce 40 saniye bekle.");
  EXPECT_EQ(caller.c->world->Service<GuildHelpTexts>().lastResult, caller.Last());

  out.Send([](PlayerGuildOnline& p) { p.CmdCallForHelp(); });
  Settle();
  EXPECT_EQ(out.Last(), "Yardım çağırmak için bir filoda olmalısın.");
}

// Refusals: a command sent on someone else's ship, a rank without the right, or an argument
// out of range changes nothing in the store or the wallets; the answer is the refusal's text,
// or none where the command drops it silently.
TEST_F(GuildCommands, RefusalsLeaveTheGuildAndTheWalletsAsTheyWere) {
  GuildData* g = gw.Found(41, "Harbor", "HRB", "Cap0");
  gw.Join(g, 42, "Cap1");
  // Account 44 is not online. Its guild is there so that the tag OUT is taken when a case below
  // asks for "out".
  gw.Found(44, "Outpost", "OUT", "Far");
  // The payment case asks for 501, one more than the bank holds.
  g->bankGold = 500;
  {
    engine::World::Scope s(gw.w.world());
    PlayerGuildOnline::ServerRefreshOnlineGuildMembers(g->guildId);
    for (int i = 0; i < 3; ++i) Part<PlayerWalletOnline>(seats[i].ship)->ServerAddGold(1000, "test", "test");
  }
  Settle();
  const int id = g->guildId;
  // Puts everything a refused command might have touched into one text: members, applications,
  // name, tag, bank, tax, relations, and each seat's guild id and gold. It reads the server's side
  // and looks the guild up anew each time, so one comparison covers a case and a failure prints
  // both states.
  auto state = [&] {
    const GuildData& h = *gw.store().ServerGetGuildById(id);
    std::string out = test::Members(h) + "|" + test::Applications(h) + "|" + h.guildName + "|" + h.guildTag + "|" +
                      std::to_string(h.bankGold) + "/" + std::to_string(h.bankPearl) + "|" + std::to_string(h.taxPercent);
    for (const auto& t : h.enemyTags) out += "|e:" + t;
    for (const auto& t : h.friendTags) out += "|f:" + t;
    for (int i = 0; i < 3; ++i) out += "|" + std::to_string(Server(i)->guildId.Value()) + ":" +
                                       std::to_string(Part<PlayerWalletOnline>(seats[i].ship)->gold.Value());
    return out;
  };
  struct Case {
    const char* what;
    // Where seat and on differ, the command goes out through a client's copy of somebody else's
    // ship, which the server must ignore.
    int seat;  // who sends
    int on;    // whose ship's component it is sent on
    std::function<void(PlayerGuildOnline&)> send;
    const char* answer;  // "" when dropped silently
  };
  // The first three rows are sent on another player's ship and the rest on the sender's own. All
  // rows run on the same guild, which works because none may change it. A new row must be a
  // refusal too, or every row after it fails as well.
  const Case cases[] = {
      {"kick on the leader's ship from another client", 2, 0, [](auto& p) { p.CmdKickMember(42); }, ""},
      {"tax on the leader's ship from its member", 1, 0, [](auto& p) { p.CmdSetTax(10); }, ""},
      {"leaving on a member's ship from another client", 2, 1, [](auto& p) { p.CmdLeaveGuild(); }, ""},
      {"negative donation", 1, 1, [](auto& p) { p.CmdDonate(-100, 0); }, ""},
      {"negative pearls", 1, 1, [](auto& p) { p.CmdDonate(0, -5); }, ""},
      {"negative payment", 0, 0, [](auto& p) { p.CmdPayMember(42, -10); }, ""},
      {"empty payment", 0, 0, [](auto& p) { p.CmdPayMember(42, 0); }, ""},
      {"payment above the bank", 0, 0, [](auto& p) { p.CmdPayMember(42, 501); }, "Banka yetersiz."},
      {"payment to a stranger", 0, 0, [](auto& p) { p.CmdPayMember(43, 10); }, "Hedef filo üyesi değil."},
      {"payment by a plain member", 1, 1, [](auto& p) { p.CmdPayMember(41, 10); }, "Yetki yok."},
      {"rank below member", 0, 0, [](auto& p) { p.CmdChangeMemberRank(42, -1); }, ""},
      {"rank above leader", 0, 0, [](auto& p) { p.CmdChangeMemberRank(42, 7); }, ""},
      {"kicking oneself", 0, 0, [](auto& p) { p.CmdKickMember(41); }, "Kendini atamazsın."},
      {"kicking a stranger", 0, 0, [](auto& p) { p.CmdKickMember(999); }, "Üye bulunamadı."},
      {"a plain member kicks", 1, 1, [](auto& p) { p.CmdKickMember(41); }, "Yetki yok."},
      {"accepting nobody", 0, 0, [](auto& p) { p.CmdAcceptApplication(999); }, "Başvuru bulunamadı."},
      {"applying to no guild", 2, 2, [](auto& p) { p.CmdApplyToGuild(-1); }, "Filo bulunamadı."},
      {"applying to an unknown guild", 2, 2, [](auto& p) { p.CmdApplyToGuild(99999); }, "Filo bulunamadı."},
      {"applying while in a guild", 1, 1, [](auto& p) { p.CmdApplyToGuild(1); }, "Zaten bir filodasın."},
      {"handing over to oneself", 0, 0, [](auto& p) { p.CmdTransferLeadership(41); }, "Kendi rütbeni değiştiremezsin."},
      {"handing over to a plain member", 0, 0, [](auto& p) { p.CmdTransferLeadership(42); },
       "Liderlik sadece Yardımcı'ya devredilebilir."},
      {"a plain member sets the tax", 1, 1, [](auto& p) { p.CmdSetTax(10); }, "Yetki yok."},
      {"a plain member renames", 1, 1, [](auto& p) { p.CmdChangeName("Mine"); }, "Sadece lider değiştirebilir."},
      {"a tag of one letter", 0, 0, [](auto& p) { p.CmdChangeTag("H"); }, "Tag en az 2 karakter."},
      {"a taken tag", 0, 0, [](auto& p) { p.CmdChangeTag("out"); }, "Bu tag kullanımda."},
      {"a name of two letters", 0, 0, [](auto& p) { p.CmdChangeName("Ha"); }, "Filo adı en az 3 karakter."},
      {"an empty relation", 0, 0, [](auto& p) { p.CmdSetRelation("   ", false); }, "Tag boş."},
      {"a relation by a plain member", 1, 1, [](auto& p) { p.CmdSetRelation("OUT", false); }, "Yetki yok."},
      {"a donation without a guild", 2, 2, [](auto& p) { p.CmdDonate(10, 0); }, "Bir filoya üye değilsin."},
      {"a tax without a guild", 2, 2, [](auto& p) { p.CmdSetTax(10); }, "Filo yok."},
  };
  // Taken once for all rows, so after an accepted command the first row reported is the one that
  // caused the change.
  const std::string before = state();
  for (const Case& c : cases) {
    size_t heard[3];
    for (int i = 0; i < 3; ++i) heard[i] = seats[i].notices.size();
    {
      engine::World::Scope scope(*seats[c.seat].c->world);
      c.send(*test::On<PlayerGuildOnline>(*seats[c.seat].c, seats[c.on].ship));
    }
    Settle();
    EXPECT_EQ(state(), before) << c.what;
    if (*c.answer) {
      EXPECT_EQ(seats[c.seat].Last(), c.answer) << c.what;
    }
    for (int i = 0; i < 3; ++i) {
      // Only the sender may hear a refusal, and exactly once. For a row from seat 1 answered
      // "Yetki yok." seat 1 gains one notice and seats 0 and 2 none; for a row dropped silently no
      // seat gains any.
      const size_t expected = heard[i] + (i == c.seat && *c.answer ? 1 : 0);
      EXPECT_EQ(seats[i].notices.size(), expected) << c.what << ": seat " << i;
    }
  }
}

TEST(GuildRules, DiscountPercentAndHelpCooldown) {
  // The percentage is rounded to the nearest whole number: 0.031 and 0.029 both give 3, where
  // cutting off would turn 0.029 into 2.
  const std::pair<float, int> discounts[] = {{0, 0}, {0.03f, 3}, {0.06f, 6}, {0.09f, 9}, {0.031f, 3}, {0.029f, 3}, {0.5f, 50}};
  for (auto [fraction, percent] : discounts) EXPECT_EQ(GuildRules::DiscountPercent(fraction), percent) << fraction;
  EXPECT_EQ(GuildRules::HelpCooldownSecondsLeft(20, 60), 40);
  // 0.8 seconds are left and count as 1, so a caller who still has to wait is never told 0. At
  // exactly 60 of 60 nothing is left.
  EXPECT_EQ(GuildRules::HelpCooldownSecondsLeft(59.2, 60), 1);
  EXPECT_EQ(GuildRules::HelpCooldownSecondsLeft(60, 60), 0);
  // A cooldown below one second is raised to 1; a longer one such as 60 stays as it is.
  EXPECT_EQ(GuildRules::HelpCooldown(0.2f), 1.0);
  EXPECT_EQ(GuildRules::HelpCooldown(60), 60.0);
  EXPECT_EQ(GuildRules::HelpCoordText("12/AB"), "12 AB");
  EXPECT_EQ(GuildRules::HelpCoordText(""), "");
}

}  // namespace
}  // namespace tdw
