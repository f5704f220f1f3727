/*
 * Runs money, item and event calls through ActivityLog and reads the newest audit entry back, so
 * the checks see what was stored. A record's source label comes from the innermost open context,
 * or from a table keyed by calling class and member when that frame names no source. Contexts form
 * a stack kept per thread and per world, and a scope's end cuts that stack back to where the scope
 * began. Last() reads whatever was written most recently, so each check has to follow its own
 * record directly.
 */
#include "game/network/GameModules.h"
#include "game/player/ActivityLog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

#include "engine/GameObject.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "support/AuditFixture.h"

using namespace tdw;
using namespace std::chrono_literals;
using tdw::test::AuditTest;

namespace {

class ActivityTest : public AuditTest {
 protected:
  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  // An empty log therefore fails the test and yields a default entry instead of indexing an empty
  // vector.
  ServerAuditLog::Entry Last() {
    auto v = log().Latest(1, nullptr);
    EXPECT_EQ(v.size(), 1u);
    return v.empty() ? ServerAuditLog::Entry{} : v[0];
  }
  // The entry must carry data: dataJson is dereferenced unchecked, and a missing "src" makes the
  // conversion to string throw.
  std::string Src(const ServerAuditLog::Entry& e) { return nlohmann::json::parse(*e.dataJson)["src"]; }
  // Passes no component, so account 5 is taken from the argument. The member and file given here
  // play the caller and so decide the table lookup.
  void Gold(int64_t delta, int64_t bal, const char* member, const char* file) {
    ActivityLog::Money(nullptr, 5, "gold", delta, bal, member, file);
  }
};

TEST(ActivityLabels, CallerLabels) {
  EXPECT_EQ(ActivityLog::ClassOf("/src/game/player/PlayerQuestOnline.cpp"), "PlayerQuestOnline");
  EXPECT_EQ(ActivityLog::ClassOf("C:\\x\\GuildManagerOnline.cs"), "GuildManagerOnline");
  // The file spells Npc but the table is keyed by NPC. Without this mapping a kill reported from
  // NpcIdentityOnline.cpp would miss its "npc_kill" row.
  EXPECT_EQ(ActivityLog::ClassOf("src/npc/NpcIdentityOnline.cpp"), "NPCIdentityOnline");
  // A leading dot does not start an extension, otherwise this name would be cut to nothing.
  EXPECT_EQ(ActivityLog::ClassOf(".hidden"), ".hidden");
  EXPECT_EQ(ActivityLog::ClassOf(""), "");
  EXPECT_EQ(ActivityLog::BareMemberName("void tdw::PlayerQuestOnline::GrantReward(int, std::string_view)"),
            "GrantReward");
  // The class's template arguments and the trailing "[with T = int]" are both dropped, leaving the
  // name just before the parameter list.
  EXPECT_EQ(ActivityLog::BareMemberName("bool tdw::A::B<T>::Spend(long) [with T = int]"), "Spend");
  EXPECT_EQ(ActivityLog::BareMemberName("int main()"), "main");
  // gtest places a test's code in a member function called TestBody, which is why the captured
  // member has that name.
  auto here = ActivityLog::Caller::Here();
  EXPECT_EQ(here.member, "TestBody");
  EXPECT_EQ(ActivityLog::ClassOf(here.file), "ActivityLogTest");

  // A member's own row goes before its class's default: ServerCollectTax gives "guild_tax", while
  // ServerOther in the same class falls back to "guild". A class that is not in the table gives
  // "code".
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"PlayerQuestOnline", "Anything", "quest"},      {"GuildManagerOnline", "ServerCollectTax", "guild_tax"},
      {"GuildManagerOnline", "ServerOther", "guild"},  {"NPCIdentityOnline", "ServerDie", "npc_kill"},
      {"SomethingNew", "Run", "code"},                 {"AuctionManager", "CmdPlaceBid", "auction_bid"},
      {"AuctionManager", "ServerSettle", "auction_win"}, {"PlayerItemInventoryOnline", "CmdUseItem", "item_use"},
  };
  for (auto [cls, member, src] : cases) EXPECT_EQ(ActivityLog::ResolveSource(cls, member), src) << cls << "." << member;
  EXPECT_EQ(ActivityLog::N0(1500), "1,500");
  EXPECT_EQ(ActivityLog::N0(-1234567), "-1,234,567");
  EXPECT_EQ(ActivityLog::N0(999), "999");
  // Line breaks become spaces and the text is then cut to four characters, so the space after b
  // stays: nothing is trimmed.
  EXPECT_EQ(ActivityLog::Clip("a\nb\rc", 4), "a b ");
  EXPECT_EQ(ActivityLog::CurTr("voodoo_crate"), "voodoo_crate");
}

TEST_F(ActivityTest, SourceFromTheCallerTableWithoutContext) {
  Gold(100, 100, "Complete", "src/game/level/PlayerQuestOnline.cpp");
  auto e = Last();
  EXPECT_EQ(Src(e), "quest");
  EXPECT_EQ(e.severity, AuditSeverity::Info);
  EXPECT_EQ(e.kind, "money.gold");
  EXPECT_EQ(e.unit, "gold");
  EXPECT_EQ(e.delta, 100);
  EXPECT_EQ(*e.message, "+100 Altın · quest · bakiye 100");
  Gold(5, 105, "ServerDie", "src/game/npc/NpcIdentityOnline.cpp");
  EXPECT_EQ(Src(Last()), "npc_kill");
  Gold(5, 110, "Run", "src/game/x/Unlisted.cpp");
  EXPECT_EQ(Src(Last()), "code");
  // The caller is kept in "via", so a record labelled only "code" can still be traced to its class
  // and member.
  EXPECT_EQ(nlohmann::json::parse(*Last().dataJson)["via"], "Unlisted.Run");
}

TEST_F(ActivityTest, ContextLabelsDetailAndRefunds) {
  {
    auto scope = ActivityLog::Context("market", "iron_cannon", std::nullopt);
    Gold(-1500, 12000, "CmdBuy", "PlayerMarketBuyerOnline.cpp");
    auto spend = Last();
    EXPECT_EQ(*spend.message, "-1,500 Altın · market: iron_cannon · bakiye 12,000");
    // Compared as text, so the order of the keys is fixed here as well as their values.
    EXPECT_EQ(*spend.dataJson,
              R"({"cur":"gold","delta":-1500,"bal":12000,"src":"market","det":"iron_cannon","via":"PlayerMarketBuyerOnline.CmdBuy"})");
    EXPECT_FALSE(spend.actor.has_value());
    // A gain equal to an earlier spend in the same context counts as its refund: +1,500 answers
    // the -1,500 above.
    Gold(1500, 13500, "CmdBuy", "PlayerMarketBuyerOnline.cpp");
    EXPECT_EQ(*Last().message, "+1,500 Altın · market: iron_cannon (iade) · bakiye 13,500");
    EXPECT_EQ(nlohmann::json::parse(*Last().dataJson)["refund"], true);
    // The first refund used up the spend, so the same amount again is an ordinary gain.
    Gold(1500, 15000, "CmdBuy", "PlayerMarketBuyerOnline.cpp");
    EXPECT_FALSE(nlohmann::json::parse(*Last().dataJson).contains("refund"));
    // Left unreturned on purpose: the matching +700 comes after the context has closed and must
    // not pair with it.
    Gold(-700, 14300, "CmdBuy", "PlayerMarketBuyerOnline.cpp");
  }
  Gold(700, 15000, "CmdBuy", "PlayerMarketBuyerOnline.cpp");
  EXPECT_FALSE(nlohmann::json::parse(*Last().dataJson).contains("refund")) << "the context that spent has ended";
  EXPECT_EQ(ActivityLog::Depth(), 0u);
}

TEST_F(ActivityTest, StaffActorSeverityAndNesting) {
  auto outer = ActivityLog::Context("staff", "/give", "staff:KAPTAN");
  Gold(50, 50, "Cmd", "AdminSystem.cpp");
  EXPECT_EQ(Last().severity, AuditSeverity::Notice);
  EXPECT_EQ(Last().actor, "staff:KAPTAN");
  {
    // The missing source and actor are not inherited from the outer staff frame. The source goes
    // to the table and the actor stays empty.
    auto inner = ActivityLog::Context(std::nullopt, "inner detail", std::nullopt);
    Gold(1, 51, "Complete", "PlayerQuestOnline.cpp");
    EXPECT_EQ(Src(Last()), "quest") << "a frame without a source leaves the label to the table";
    EXPECT_FALSE(Last().actor.has_value()) << "actor from the innermost frame";
    ActivityLog::SetDetail("changed");
    ActivityLog::Money(nullptr, 5, "coin", 1, 1, "Complete", "PlayerQuestOnline.cpp");
    EXPECT_EQ(Last().severity, AuditSeverity::Notice) << "every coin change";
    EXPECT_NE(Last().message->find(": changed"), std::string::npos);
    // Third open frame after outer and inner. Leaving the block ends this one and inner, which
    // brings the depth back to 1.
    auto leftOpen = ActivityLog::Context("x", std::nullopt, std::nullopt);
    (void)leftOpen.depthPlusOne();
    EXPECT_EQ(ActivityLog::Depth(), 3u);
  }
  EXPECT_EQ(ActivityLog::Depth(), 1u);
  outer.Dispose();
  EXPECT_EQ(ActivityLog::Depth(), 0u);
  // Ending an outer scope also ends inner ones left open.
  auto a = ActivityLog::Context("a", std::nullopt, std::nullopt);
  auto b = ActivityLog::Context("b", std::nullopt, std::nullopt);
  // a began at depth 0, so ending it removes b's frame too. The later b.Dispose() must then find
  // nothing to remove.
  a.Dispose();
  EXPECT_EQ(ActivityLog::Depth(), 0u);
  b.Dispose();
  EXPECT_EQ(ActivityLog::Depth(), 0u);
}

TEST_F(ActivityTest, SilencedAndZeroChangesRecordNothingButEventsStill) {
  // A change of zero is dropped even though a balance is given.
  Gold(0, 10, "X", "Y.cpp");
  EXPECT_EQ(log().TotalEvents(), 0);
  {
    // Silences money and item records for as long as it lives. Event still writes, and still takes
    // its actor from the open context.
    auto quiet = ActivityLog::Suppress();
    auto ctx = ActivityLog::Context("market", std::nullopt, "staff:a");
    Gold(10, 10, "X", "Y.cpp");
    ActivityLog::Item(nullptr, 5, "ammo", "ball", "", 3, 3, "X", "Y.cpp");
    EXPECT_EQ(log().TotalEvents(), 0);
    ActivityLog::Event(nullptr, "player.rename", "yeni isim", AuditSeverity::Notice, R"({"a":1})", 5);
    EXPECT_EQ(log().TotalEvents(), 1);
    EXPECT_EQ(Last().actor, "staff:a");
    EXPECT_EQ(Last().dataJson, R"({"a":1})");
  }
  // Both scopes have ended, so money is recorded again. With no component to ask, the name passed
  // in is used.
  ActivityLog::Money(nullptr, 5, "gold", 10, 10, "X", "Y.cpp", "Bilinen");
  EXPECT_EQ(Last().playerName, "Bilinen");
}

TEST_F(ActivityTest, ItemRecords) {
  // The sign of the change picks item.loss or item.gain. A balance of -1 is left out of the
  // message but kept in the data, and the empty display name falls back to the id.
  ActivityLog::Item(nullptr, 5, "item", "spyglass", "", -1, -1, "CmdUseItem", "PlayerItemInventoryOnline.cpp");
  auto e = Last();
  EXPECT_EQ(e.kind, "item.loss");
  EXPECT_EQ(*e.message, "-1 spyglass · item_use");
  EXPECT_EQ(*e.dataJson,
            R"({"type":"item","id":"spyglass","nm":"spyglass","delta":-1,"bal":-1,"src":"item_use","via":"PlayerItemInventoryOnline.CmdUseItem"})");
  // 200 characters in all. The message keeps them whole, line break included, while the data holds
  // 120: 100 d, a space for the line break and 19 e.
  const std::string detail = std::string(100, 'd') + "\n" + std::string(99, 'e');
  auto ctx = ActivityLog::Context("staff", detail, std::nullopt);
  ActivityLog::Item(nullptr, 5, "ammo", "chain", "Zincir Gülle", 2500, 2600, "Give", "AdminSystem.cpp");
  e = Last();
  EXPECT_EQ(e.kind, "item.gain");
  EXPECT_EQ(e.severity, AuditSeverity::Notice);
  EXPECT_EQ(*e.message, "+2,500 Zincir Gülle · staff: " + detail + " · kalan 2,600");
  auto data = nlohmann::json::parse(*e.dataJson);
  EXPECT_EQ(data["det"], std::string(100, 'd') + " " + std::string(19, 'e'));
  EXPECT_EQ(e.unit, "ammo");
}

TEST_F(ActivityTest, SessionLength) {
  // -1 means that no session start is known for the account.
  EXPECT_EQ(ActivityLog::SessionEnded(5), -1);
  ActivityLog::SessionStarted(5);
  // Account 0 is not tracked, so ending its session below still gives -1.
  ActivityLog::SessionStarted(0);
  // 90.7 seconds are reported as 90 whole seconds. Ending the session also forgets its start, so a
  // second end gives -1.
  Advance(90700ms);
  EXPECT_EQ(ActivityLog::SessionEnded(5), 90);
  EXPECT_EQ(ActivityLog::SessionEnded(5), -1);
  EXPECT_EQ(ActivityLog::SessionEnded(0), -1);
}

TEST_F(ActivityTest, ContextsBelongToTheirThread) {
  auto ctx = ActivityLog::Context("market", std::nullopt, std::nullopt);
  // Starts at 99 so that a 0 afterwards proves the thread wrote its own depth; join() makes the
  // read safe to order after that write.
  size_t otherDepth = 99;
  std::thread([&] { otherDepth = ActivityLog::Depth(); }).join();
  EXPECT_EQ(otherDepth, 0u);
  EXPECT_EQ(ActivityLog::Depth(), 1u);
}

// A server and a client world stepped on one thread keep their contexts apart, and a scope
// ends the frames of the world it was opened in whichever world is current then.
TEST_F(ActivityTest, ContextsBelongToTheirWorld) {
  // Declared before both scopes, so it is destroyed after them.
  engine::World other;
  auto here = ActivityLog::Context("market", std::nullopt, std::nullopt);
  // Lives outside the block below, so the other world's frame stays open after this world is
  // current again.
  ActivityLog::Scope there;
  {
    engine::World::Scope s(other);
    EXPECT_EQ(ActivityLog::Depth(), 0u) << "the other world has no context open";
    there = ActivityLog::Context("staff", std::nullopt, "staff:b");
    EXPECT_EQ(ActivityLog::Depth(), 1u);
    here.Dispose();
    EXPECT_EQ(ActivityLog::Depth(), 1u) << "ending this world's scope leaves the other's frame";
  }
  EXPECT_EQ(ActivityLog::Depth(), 0u);
  Gold(10, 10, "Complete", "PlayerQuestOnline.cpp");
  EXPECT_EQ(Src(Last()), "quest") << "no frame of the other world labels this one's records";
  EXPECT_FALSE(Last().actor.has_value());
  {
    engine::World::Scope s(other);
    there.Dispose();
    EXPECT_EQ(ActivityLog::Depth(), 0u);
  }
}

}  // namespace

namespace {

TEST_F(ActivityTest, PlayerObjectsProfileNamesTheAccount) {
  // Player objects of the real template carry both the profile and the login identity.
  GameModules::InstallTemplates(world_);
  // "Player" can be instantiated only once the templates are installed.
  auto* ship = world_.Instantiate("Player");
  ASSERT_NE(ship, nullptr);
  auto* profile = ship->GetComponent<PlayerShipProfileOnline>();
  ASSERT_NE(profile, nullptr);
  profile->playerName = "Deniz Kurdu";
  profile->accountId = 77;
  // An account id of 0 means the profile supplies it, giving 77. The profile's name also goes
  // before the name passed in.
  ActivityLog::Money(profile, 0, "pearl", 3, 3, "Complete", "PlayerQuestOnline.cpp", "ignored");
  EXPECT_EQ(Last().accountId, 77);
  EXPECT_EQ(Last().playerName, "Deniz Kurdu");
  ActivityLog::Event(profile, "player.logout", "çıkış", AuditSeverity::Info, std::nullopt, 12);
  EXPECT_EQ(Last().accountId, 12) << "a known id wins";
  EXPECT_EQ(Last().playerName, "Deniz Kurdu");

  auto* other = world_.Instantiate("Player");
  ASSERT_NE(other, nullptr);
  auto* identity = other->GetComponent<PlayerIdentityOnline>();
  ASSERT_NE(identity, nullptr);
  identity->playerId = 88;
  ActivityLog::Item(identity, 0, "ammo", "ball", "", 1, 1, "X", "Y.cpp");
  EXPECT_EQ(Last().accountId, 88) << "before the profile has the account, the login identity names it";
}

}  // namespace
