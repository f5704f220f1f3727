// The guild window's rules in the real client scene against a dedicated server: what each
// control sends after the window's own checks, the member rows' buttons by rank, the
// leadership handover on two presses, the column layout, and the receivers that fill the
// window while it is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/SkinKit.h"
#include "game/panels/guild/GuildListRowMarker.h"
#include "game/panels/guild/GuildPanelSkin.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/guild/GuildSearchRowUI.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/InputBlocker.h"
#include "net/NetworkServer.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "support/PlayerWorld.h"
#include "../../shell/CameraRig.h"

namespace tdw {
namespace {

using test::Part;

// The logged-in account 7 leads "Gulls" [GUL] with a member, an officer and an applicant
// (accounts without a login), a filled bank and level 5; the window is open.
struct GuildWindowRig {
  // Declared ahead of the driver so that it is destroyed after it: the driver is built on the
  // client world in here, and its hook steps the server world in here.
  test::CameraRig rig;
  std::unique_ptr<clientdriver::ClientDriver> driver;
  // Raw pointer to the window that lives in the client world. It is null until the constructor has
  // logged in, and it is set before the window is opened.
  GuildPanelUI* panel = nullptr;
  PlayerGuildOnline* mine = nullptr;  // the client's
  // The id the server gave "Gulls" when the constructor founded it. ServerGuild() looks the guild
  // up by it, and the constructor waits for the client to report the same id.
  int guildId = 0;
  // The names of the commands the server received from the client, in order.
  std::vector<std::string> received;

  // The steps depend on each other: log in, build the guild in the server's store, push it to the
  // player's ship, install the recording gate, start the driver, wait for the guild fields on the
  // client, then open the window. Opened before the fields arrive, the window would start on the
  // no-guild page.
  GuildWindowRig() {
    test::CountedToday(*rig.server, 7);
    rig.StartClient(1280, 720);
    // The server block below needs the ship of a player who is already in, because the level, the
    // wallet and the guild are set on that ship's components.
    EXPECT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
    {
      engine::World::Scope s(*rig.server);
      auto* store = GuildManagerOnline::Instance();
      std::string error;
      GuildData* g = nullptr;
      EXPECT_TRUE(store->ServerCreateGuild(7, "Captain", 5, "Gulls", "GUL", g, error)) << error;
      guildId = g->guildId;
      // Each account goes through the real path, an application and then the leader's acceptance,
      // so no login is needed for it. Together with account 7 this makes the three members the
      // window waits for below.
      for (int id : {901, 902}) {
        EXPECT_TRUE(store->ServerApplyToGuild(id, id == 901 ? "Ada" : "Bora", 3, guildId, error)) << error;
        EXPECT_TRUE(store->ServerAcceptApplication(7, id, error)) << error;
      }
      // Bora becomes the officer. Cem's application is left unanswered so that the members tab has
      // one applicant to show, and the markup in his name lets the rows be looked up by a name
      // that holds a tag.
      EXPECT_TRUE(store->ServerChangeRank(7, 902, GuildRank::Officer, error)) << error;
      EXPECT_TRUE(store->ServerApplyToGuild(903, "Cem <i>", 2, guildId, error)) << error;
      // The gold that the pay case draws on: 5000 less 40 leaves 4960.
      g->bankGold = 5000;
      engine::GameObject* ship = rig.ServerShip();
      Part<PlayerLevelOnline>(ship)->currentLevel = 5;
      // The purse the donate case gives from: 5 of these 50 pearls go to the guild bank.
      Part<PlayerWalletOnline>(ship)->ServerAddPearl(50, TDW_CALLER);
      Part<PlayerWalletOnline>(ship)->ServerAddGold(50, TDW_CALLER);
      // The guild was founded in the store and not by the player's own command, so it has to be
      // put on the ship's component by hand. From there its fields are synchronised to the client,
      // which is what the wait further down looks for.
      Part<PlayerGuildOnline>(ship)->ServerApplyGuild(g, 7);
      auto& server = net::NetworkServer::For(*rig.server);
      // The gate already installed is kept and asked for the verdict, so recording does not change
      // which commands get through; where there was none, the command is let through. The name is
      // stored before the verdict, so a refused command counts as received too.
      auto gate = server.commandGate;
      // This lambda and the driver's hook below both hold this, so the rig has to stay at the
      // address where it was built.
      server.commandGate = [this, gate](net::NetworkConnection& c, net::NetworkBehaviour& b, const net::RemoteSlot& slot) {
        if (dynamic_cast<PlayerGuildOnline*>(&b)) received.push_back(slot.name);
        return gate ? gate(c, b, slot) : true;
      };
    }
    driver = std::make_unique<clientdriver::ClientDriver>(*rig.client);
    // Client and server share one process and one thread of control here. While the driver steps
    // the client, this steps the server by the same time; without it no command would be answered
    // and the waits would run out.
    driver->beside = [this](double dt) {
      engine::World::Scope s(*rig.server);
      rig.server->Step(dt);
    };
    mine = Part<PlayerGuildOnline>(rig.ClientShip());
    // Rank 2 is the leader. Waiting for the id and the rank together makes sure that the window
    // opens on the guild page with the leader's controls.
    EXPECT_TRUE(driver->WaitUntil([&] { return mine->guildId.Value() == guildId && mine->guildRank.Value() == 2; }));
    panel = GuildPanelUI::Find(*rig.client);
    EXPECT_TRUE(driver->Click("GuildButton")) << driver->lastError();
    EXPECT_TRUE(driver->WaitUntil([&] { return panel->members.size() == 3; })) << "the opening's member list";
  }

  // Looks the guild up again on each call, inside the server's scope, because Instance() has to
  // find the server's store and not the client's. The pointer is to the live data, so a polling
  // wait that calls this sees changes as the server makes them.
  GuildData* ServerGuild() {
    engine::World::Scope s(*rig.server);
    return GuildManagerOnline::Instance()->ServerGetGuildById(guildId);
  }
  // Runs code with the client as the current world. Two worlds live side by side in this process,
  // and lookups such as LocalizationManager::Instance() need to know which one is meant. Type,
  // Press, SentBy and Notices go through here.
  void OnClient(const std::function<void()>& f) {
    engine::World::Scope s(*rig.client);
    f();
  }
  void Type(ui::InputField* f, std::string_view text) {
    ASSERT_NE(f, nullptr);
    OnClient([&] { f->SetText(text); });
  }
  // A null button ends this helper with a recorded failure, but not the calling test, since the
  // assertion returns from this function alone.
  void Press(ui::Button* b) {
    ASSERT_NE(b, nullptr);
    OnClient([&] { b->Press(); });
  }
  // What a control sent: every command the server took before a marker command sent right
  // after it (the channel keeps their order). The refresh requests that delayed refreshes and
  // the server's refresh calls send meanwhile are left out unless asked for.
  std::vector<std::string> SentBy(const std::function<void()>& control, bool withRefreshRequests = false) {
    // Commands from earlier steps are forgotten first, so what is found before the marker belongs
    // to this control or to requests that were still on their way.
    received.clear();
    OnClient(control);
    // The marker makes an empty answer meaningful. Once it has arrived, a command sent before it
    // would have arrived as well, so a refused press can be proved without waiting for some
    // guessed time.
    OnClient([&] { mine->CmdRequestOwnedIslands(); });
    // Searched afresh on each call and not kept as an iterator, because the vector grows while the
    // driver steps and growth would invalidate a stored iterator.
    auto marker = [&] { return std::find(received.begin(), received.end(), "CmdRequestOwnedIslands"); };
    EXPECT_TRUE(driver->WaitUntil([&] { return marker() != received.end(); }));
    std::vector<std::string> out(received.begin(), marker());
    // The world map request is left out even when refresh requests are asked for. For example,
    // CmdDonate, CmdRequestLogs and then the marker gives just CmdDonate by default, and CmdDonate
    // with CmdRequestLogs when the flag is set.
    std::erase_if(out, [&](const std::string& n) {
      return n == "CmdRequestWorldMapOwners" ||
             (!withRefreshRequests && (n == "CmdRequestMemberList" || n == "CmdRequestLogs"));
    });
    return out;
  }
  // Collects the texts of the message lines, inactive ones included, so a notice is found even if
  // its line is not on show at that moment. Without a message object in the scene the result is
  // empty.
  std::vector<std::string> Notices() {
    std::vector<std::string> out;
    OnClient([&] {
      if (auto* n = rig.client->FindObjectOfType<RewardMessageUI>(true))
        for (ui::Text* t : n->Owner()->GetComponentsInChildren<ui::Text>(true))
          if (t->Owner()->name() == "MessageLine") out.push_back(t->text);
    });
    return out;
  }
  // Compares the whole text, so part of a notice does not count as a match.
  bool Noticed(std::string_view text) {
    for (const std::string& n : Notices())
      if (n == text) return true;
    return false;
  }
  // The delays of the refreshes a control scheduled, relative to now.
  std::vector<double> NewRefreshes(size_t before) {
    // Relies on new refreshes being added at the end, so the entries from index before onward are
    // the new ones. They are stored as points in unscaled time; rounding the difference to a tenth
    // turns something like 0.4999 into 0.5, which can then be compared with ==.
    std::vector<double> out;
    const double now = rig.client->time().unscaledTime;
    for (size_t i = before; i < panel->PendingRefreshes().size(); ++i)
      out.push_back(std::round((panel->PendingRefreshes()[i] - now) * 10) / 10);
    return out;
  }
};

// Each table row opens its tab, fills the fields, presses the control through SentBy, and compares
// the commands, the new refresh delays and the outcome. The rows share one guild and run in order:
// "neutral" removes the CD that "friend" added, and "pay" expects the gold that the donation left
// untouched.
TEST(GuildWindowRules, EveryActionSendsItsCommandAfterTheWindowsChecksAndSchedulesItsRefresh) {
  GuildWindowRig r;
  GuildPanelUI* p = r.panel;
  ASSERT_TRUE(p->hasGuildPage->activeSelf());
  // An empty sent list means that the window itself turns the press down. Filling is kept apart
  // from pressing so that SentBy records the press alone, and check may be null when there is no
  // further result to look at.
  struct Action {
    int tab;
    const char* what;
    std::function<void()> fill;  // on the client
    std::function<ui::Button*()> control;
    std::vector<std::string> sent;
    std::vector<double> refreshes;
    std::function<void()> check;  // the server's side, or the window's message
  };
  auto bankPearl = [&] { return r.ServerGuild()->bankPearl; };
  // Taken before the first press, so that the checks compare differences and do not depend on the
  // amounts the rig chose.
  const int64_t pearlsBefore = bankPearl();
  const int64_t goldBefore = r.ServerGuild()->bankGold;
  const std::vector<Action> actions{
      {3, "donate: unreadable gold and 5 pearls send 0 and 5",
       [&] { p->donateGoldInput->SetTextWithoutNotify("abc"), p->donatePearlInput->SetText("5"); },
       [&] { return p->donateButton.Get(); }, {"CmdDonate"}, {},
       [&] {
         // The pearls are waited for first, which shows that the donation was carried out. Only
         // then does unchanged gold prove that "abc" was read as 0 and did not stop the donation
         // of 5 pearls.
         EXPECT_TRUE(r.driver->WaitUntil([&] { return bankPearl() == pearlsBefore + 5; }));
         EXPECT_EQ(r.ServerGuild()->bankGold, goldBefore);
       }},
      {3, "donate: gold 0 and no pearls", [&] { p->donateGoldInput->SetText("0"), p->donatePearlInput->SetText(""); },
       [&] { return p->donateButton.Get(); }, {}, {}, [&] { EXPECT_TRUE(r.Noticed("Miktar gir.")); }},
      {3, "pay without an id", [&] { p->payMemberIdInput->SetText(""), p->payGoldInput->SetText("10"); },
       [&] { return p->payButton.Get(); }, {}, {}, [&] { EXPECT_TRUE(r.Noticed("ID ve miktar gir.")); }},
      {3, "pay 0 gold", [&] { p->payMemberIdInput->SetText("7"), p->payGoldInput->SetText("0"); },
       [&] { return p->payButton.Get(); }, {}, {}, [&] { EXPECT_TRUE(r.Noticed("ID ve miktar gir.")); }},
      {3, "pay", [&] { p->payMemberIdInput->SetText("7"), p->payGoldInput->SetText("40"); },
       [&] { return p->payButton.Get(); }, {"CmdPayMember"}, {},
       [&] { EXPECT_TRUE(r.driver->WaitUntil([&] { return r.ServerGuild()->bankGold == goldBefore - 40; })); }},
      {3, "tax: an unreadable rate sends 0 (stored as the lowest)", [&] { p->taxPercentInput->SetText("x"); },
       [&] { return p->taxSetButton.Get(); }, {"CmdSetTax"}, {},
       [&] { EXPECT_TRUE(r.driver->WaitUntil([&] { return r.ServerGuild()->taxPercent == 1; })); }},
      {3, "tax 12", [&] { p->taxPercentInput->SetText("12"); }, [&] { return p->taxSetButton.Get(); }, {"CmdSetTax"}, {},
       [&] { EXPECT_TRUE(r.driver->WaitUntil([&] { return r.ServerGuild()->taxPercent == 12; })); }},
      {4, "enemy", [&] { p->relationTagInput->SetText(" ab "); }, [&] { return p->enemyButton.Get(); },
       {"CmdSetRelation"}, {0.3},
       [&] { EXPECT_TRUE(r.driver->WaitUntil([&] { return r.mine->enemyTagsSync.Value() == "AB"; })); }},
      {4, "friend", [&] { p->relationTagInput->SetText("cd"); }, [&] { return p->friendButton.Get(); },
       {"CmdSetRelation"}, {0.3},
       [&] { EXPECT_TRUE(r.driver->WaitUntil([&] { return r.mine->friendTagsSync.Value() == "CD"; })); }},
      {4, "relation with a blank tag", [&] { p->relationTagInput->SetText("  "); }, [&] { return p->friendButton.Get(); },
       {}, {}, nullptr},
      {4, "neutral", [&] { p->neutralTagInput->SetText("cd "); }, [&] { return p->neutralAddButton.Get(); },
       {"CmdRemoveRelation"}, {0.3},
       [&] { EXPECT_TRUE(r.driver->WaitUntil([&] { return r.mine->friendTagsSync.Value().empty(); })); }},
      {0, "change tag", [&] { p->changeTagInput->SetText("gux"); }, [&] { return p->changeTagButton.Get(); },
       {"CmdChangeTag"}, {0.5},
       [&] { EXPECT_TRUE(r.driver->WaitUntil([&] { return r.mine->guildTag.Value() == "GUX"; })); }},
      {0, "change name: the field is emptied", [&] { p->changeNameInput->SetText("  Terns  "); },
       [&] { return p->changeNameButton.Get(); }, {"CmdChangeName"}, {0.5},
       [&] {
         // The press empties the field by itself. The name that reaches the guild has lost its
         // surrounding spaces: "  Terns  " becomes "Terns".
         EXPECT_EQ(p->changeNameInput->text(), "");
         EXPECT_TRUE(r.driver->WaitUntil([&] { return r.mine->guildName.Value() == "Terns"; }));
       }},
      {0, "description save", [&] { p->OnEditDescriptionClicked(), p->descriptionInput->SetText("  Sail at dawn  "); },
       [&] { return p->editDescriptionButton.Get(); }, {"CmdChangeDescription"}, {},
       [&] {
         // One button does both jobs: the fill step has already entered editing through
         // OnEditDescriptionClicked, so the press that follows saves. The spaces around "Sail at
         // dawn" are trimmed, and the save also ends editing.
         EXPECT_TRUE(r.driver->WaitUntil([&] { return r.ServerGuild()->description == "Sail at dawn"; }));
         EXPECT_FALSE(p->EditingDescription());
       }},
  };
  for (const Action& a : actions) {
    SCOPED_TRACE(a.what);
    r.OnClient([&] { p->ShowGuildTab(a.tab); });
    r.OnClient(a.fill);
    // Filled inside the control's lambda, straight after the press. SentBy steps the client
    // afterwards, so by the time it returns the clock has moved on and a refresh due in 0.3 s
    // could already have run.
    std::vector<double> delays;
    std::vector<std::string> sent = r.SentBy([&] {
      const size_t before = p->PendingRefreshes().size();
      a.control()->Press();
      delays = r.NewRefreshes(before);
    });
    EXPECT_EQ(sent, a.sent);
    EXPECT_EQ(delays, a.refreshes);
    if (a.check) a.check();
  }
  // The field limits the server also applies.
  EXPECT_EQ(p->createTagInput->characterLimit, 3);
  EXPECT_EQ(p->changeTagInput->characterLimit, 3);
  EXPECT_EQ(p->changeNameInput->characterLimit, 20);
  EXPECT_EQ(p->descriptionInput->characterLimit, GuildPanelUI::DescriptionCharLimit);

  // The member rows send theirs: promote the member, demote the officer, kick, and the
  // application's accept and reject; each refreshes after 0.5 s.
  r.Press(p->membersTabButton.Get());
  ASSERT_TRUE(r.driver->WaitUntil([&] { return p->members.size() == 3 && p->applications.size() == 1; }));
  // Compares the rendered text and not the raw one, so "Cem <i>" is found by the name as it
  // appears on the screen. Inactive texts are searched as well, and a list without the name gives
  // null.
  auto rowOf = [&](engine::GameObject* list, const std::string& name) -> engine::GameObject* {
    for (engine::GameObject* c : GuildPanelUI::ResolveScrollContent(list)->children())
      for (ui::Text* t : c->GetComponentsInChildren<ui::Text>(true))
        if (t->renderedText() == name) return c;
    return nullptr;
  };
  // Finds the row anew on each call, since a redraw replaces the rows and an old button pointer
  // would be left dangling. A missing row is recorded as a failure, so this should be called when
  // the row is expected to be there.
  auto button = [&](const char* member, const char* child) {
    engine::GameObject* row = rowOf(p->memberContent.Get(), member);
    EXPECT_NE(row, nullptr) << member;
    return row ? row->FindChild(child)->GetComponent<ui::Button>() : nullptr;
  };
  // The command name alone cannot tell a promotion from a demotion, as both send
  // CmdChangeMemberRank. The done function therefore looks at the rank or the membership in the
  // server's guild.
  struct RowAction {
    const char* what;
    std::function<ui::Button*()> control;
    const char* sent;
    std::function<bool(GuildData*)> done;
  };
  // The order matters: Ada has to be an officer before she can be demoted, and Cem has to be
  // accepted before there is a member row with a kick button for him.
  const std::vector<RowAction> rowActions{
      {"promote Ada", [&] { return button("Ada", "RankButton"); }, "CmdChangeMemberRank",
       [](GuildData* g) { return g->GetMember(901)->rank == GuildRank::Officer; }},
      {"demote Ada", [&] { return button("Ada", "DemoteButton"); }, "CmdChangeMemberRank",
       [](GuildData* g) { return g->GetMember(901)->rank == GuildRank::Member; }},
      {"accept Cem", [&] { return rowOf(p->applicationContent.Get(), "Cem <i>")->GetComponentsInChildren<ui::Button>()[0]; },
       "CmdAcceptApplication", [](GuildData* g) { return g->HasMember(903); }},
      {"kick Cem", [&] { return button("Cem <i>", "KickButton"); }, "CmdKickMember",
       [](GuildData* g) { return !g->HasMember(903); }},
  };
  for (const RowAction& a : rowActions) {
    SCOPED_TRACE(a.what);
    // Present is not enough: the button must also be pressable and visible. Ada's demote button,
    // for instance, shows up only after the list has been redrawn with her new rank.
    ASSERT_TRUE(r.driver->WaitUntil([&] {
      engine::World::Scope s(*r.rig.client);
      ui::Button* b = a.control();
      return b && b->interactable && b->Owner()->activeInHierarchy();
    })) << "the row's button";
    std::vector<double> delays;
    EXPECT_EQ(r.SentBy([&] {
      const size_t before = p->PendingRefreshes().size();
      a.control()->Press();
      delays = r.NewRefreshes(before);
    }), std::vector<std::string>{a.sent});
    EXPECT_EQ(delays, std::vector<double>{0.5});
    EXPECT_TRUE(r.driver->WaitUntil([&] { return a.done(r.ServerGuild()); }));
    // 0.6 s covers the 0.5 s delay and leaves a tenth of a second for the answer. The next action
    // then finds redrawn rows, which it needs because button() records a failure for a row that is
    // missing.
    r.driver->Seconds(0.6);  // the delayed refresh asks for the new lists
  }

  // Every guild-page refresh asks for the member list and the logs; the islands tab for the
  // islands.
  r.driver->Seconds(0.6);
  // The refresh requests are the very thing under test here, so they are kept in the result. The
  // pause before this lets the refresh scheduled by the kick run out, as its two requests would
  // otherwise be counted as well.
  EXPECT_EQ(r.SentBy([&] { p->Refresh(false); }, true), (std::vector<std::string>{"CmdRequestMemberList", "CmdRequestLogs"}));
  // SentBy cannot be used for this tab, because the command expected is the one it uses as its
  // marker. The list is cleared by hand and the first arrival is checked instead.
  r.received.clear();
  r.Press(p->islandsTabButton.Get());
  ASSERT_TRUE(r.driver->WaitUntil([&] { return !r.received.empty(); }));
  EXPECT_EQ(r.received.front(), "CmdRequestOwnedIslands");

  // Leaving: one press, a notice, the refresh turns to the no-guild page.
  r.OnClient([&] { p->ShowGuildTab(0); });
  std::vector<double> delays;
  EXPECT_EQ(r.SentBy([&] {
    const size_t before = p->PendingRefreshes().size();
    p->leaveButton->Press();
    delays = r.NewRefreshes(before);
  }), std::vector<std::string>{"CmdLeaveGuild"});
  EXPECT_EQ(delays, std::vector<double>{0.5});
  EXPECT_TRUE(r.Noticed("Filodan çıkılıyor..."));
  // The page turns after the server has taken the player out and the change has reached the
  // client, so it is waited for and not checked right after the press.
  ASSERT_TRUE(r.driver->WaitUntil([&] { return p->noGuildPage->activeSelf() && !p->hasGuildPage->activeSelf(); }));
  EXPECT_EQ(p->description, "") << "another guild id drops the stored description";
}

// Own rank x member rank, the own row included: which of kick, rank and demote show and
// which can be pressed, and whether application rows can be handled.
TEST(GuildWindowRules, MemberButtonsFollowTheRankOfThePlayerAndOfTheMember) {
  GuildWindowRig r;
  GuildPanelUI* p = r.panel;
  r.Press(p->membersTabButton.Get());
  // Shown and clickable are separate for kick because that button stays visible, but disabled, on
  // rows the player may not act on. The rank and demote buttons are simply hidden there.
  struct Seen {
    bool kickShown, kickClickable, rankShown, demoteShown;
  };
  // Ranks are the numbers the guild fields carry: 0 for a member, 1 for an officer, 2 for the
  // leader. The flag own decides whose account id the drawn row gets.
  struct Case {
    int ownRank;
    int memberRank;
    bool own;
    Seen seen;
  };
  const Case cases[] = {
      // A plain member: no row can be handled.
      {0, 0, false, {true, false, false, false}},
      {0, 1, false, {true, false, false, false}},
      {0, 2, false, {true, false, false, false}},
      {0, 0, true, {false, false, false, false}},
      // An officer kicks plain members only.
      {1, 0, false, {true, true, false, false}},
      {1, 1, false, {true, false, false, false}},
      {1, 2, false, {true, false, false, false}},
      {1, 1, true, {false, false, false, false}},
      // The leader kicks and promotes members and officers, and demotes officers.
      {2, 0, false, {true, true, true, false}},
      {2, 1, false, {true, true, true, true}},
      {2, 2, true, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "own rank " << c.ownRank << ", member rank " << c.memberRank
                                    << (c.own ? ", own row" : ""));
    {
      engine::World::Scope s(*r.rig.server);
      // Changes just the synchronised field on the ship; the store still has account 7 as the
      // leader. That is enough, because the rows are drawn from the client's copy of this field,
      // which the wait below looks for.
      Part<PlayerGuildOnline>(r.rig.ServerShip())->guildRank = c.ownRank;
    }
    ASSERT_TRUE(r.driver->WaitUntil([&] { return r.mine->guildRank.Value() == c.ownRank; }));
    // Account 7 is the logged-in player and 950 is somebody else, while the name stays "Deniz" in
    // both cases. What makes a row the player's own is therefore the id and not the name.
    GuildMemberSnapshot m{c.own ? 7 : 950, "Deniz", 4, static_cast<GuildRank>(c.memberRank), true};
    GuildMemberSnapshot applicant{960, "Eda", 2, GuildRank::Member, false};
    // The list is handed straight to the window's receiver without asking the server. Drawing is
    // finished when Raise returns, so the row can be examined without stepping a frame.
    r.OnClient([&] { ViewEvent<GuildMemberListShown>::Raise(*r.rig.client, {{m}, {applicant}}); });
    engine::GameObject* content = GuildPanelUI::ResolveScrollContent(p->memberContent.Get());
    ASSERT_EQ(content->children().size(), 1u);
    engine::GameObject* row = content->children().front();
    auto shown = [&](const char* name) {
      engine::GameObject* b = row->FindChild(name);
      return b && b->activeSelf();
    };
    EXPECT_EQ(shown("KickButton"), c.seen.kickShown);
    EXPECT_EQ(row->FindChild("KickButton")->GetComponent<ui::Button>()->interactable, c.seen.kickClickable);
    EXPECT_EQ(shown("RankButton"), c.seen.rankShown);
    EXPECT_EQ(shown("DemoteButton"), c.seen.demoteShown);
    engine::GameObject* app = GuildPanelUI::ResolveScrollContent(p->applicationContent.Get())->children().front();
    // Accept and reject are both enabled from rank 1 upward, so officers may handle applications
    // as well as the leader.
    for (ui::Button* b : app->GetComponentsInChildren<ui::Button>()) EXPECT_EQ(b->interactable, c.ownRank > 0);
  }
}

TEST(GuildWindowRules, LeadershipGoesOverOnASecondPressWithinFourSecondsOfRealTime) {
  GuildWindowRig r;
  GuildPanelUI* p = r.panel;
  r.Press(p->membersTabButton.Get());
  // Bora exists in the guild as officer 902, so the final transfer can succeed on the server.
  // Account 904 does not; he is pressed once, which arms him and sends nothing.
  GuildMemberSnapshot bora{902, "Bora <b>", 3, GuildRank::Officer, false};
  GuildMemberSnapshot other{904, "Efe", 3, GuildRank::Officer, false};
  // Sets the clock and presses in one go, so the four seconds need no real waiting. SentBy lets
  // some frames pass after each press, but the next call sets the time again from t0, so the gaps
  // between presses are exact.
  auto at = [&](double t, const GuildMemberSnapshot& target) {
    r.OnClient([&] {
      r.rig.client->time().unscaledTime = t;
      p->RankAction(target);
    });
  };
  const double t0 = r.rig.client->time().unscaledTime;
  struct Press {
    double at;
    const GuildMemberSnapshot* target;
    bool sends;
  };
  // First press arms; after 4.1 s it arms again; a press on another officer re-arms for him;
  // back on Bora it arms once more; 3.9 s later the second press transfers.
  const Press presses[] = {{0, &bora, false}, {4.1, &bora, false}, {5.0, &other, false},
                           {6.0, &bora, false}, {9.9, &bora, true}};
  for (const Press& press : presses) {
    SCOPED_TRACE(testing::Message() << "press at " << press.at << " s on " << press.target->playerName);
    std::vector<std::string> sent = r.SentBy([&] { at(t0 + press.at, *press.target); });
    EXPECT_EQ(sent, press.sends ? std::vector<std::string>{"CmdTransferLeadership"} : std::vector<std::string>{});
    // 0 means that nobody is armed. The transfer clears the id, while a press that only arms
    // leaves the id of the officer it was made on, so arming Efe replaces Bora and does not add to
    // him.
    EXPECT_EQ(p->ArmedLeaderTransferId(), press.sends ? 0 : press.target->accountId);
  }
  EXPECT_TRUE(r.Noticed(util::Format("Liderliği {0} adlı oyuncuya devretmek için tekrar bas.",
                                     ui::RichText::Escape("Bora <b>"))))
      << "the notice names the officer, escaped";
  // The handover is checked on both sides: the store names 902 as leader, and the rank
  // synchronised to the sender falls from 2 to 1.
  ASSERT_TRUE(r.driver->WaitUntil([&] { return r.ServerGuild()->leaderAccountId == 902; })) << "Bora leads";
  EXPECT_TRUE(r.driver->WaitUntil([&] { return r.mine->guildRank.Value() == 1; })) << "and the sender is an officer";
}

TEST(GuildWindowRules, MemberColumnsStandAtTheTablesPositionsAndRedrawsKeepHeaders) {
  GuildWindowRig r;
  GuildPanelUI* p = r.panel;
  r.Press(p->membersTabButton.Get());
  engine::GameObject* content = GuildPanelUI::ResolveScrollContent(p->memberContent.Get());
  engine::GameObject* header = nullptr;
  // A plain object among the rows, put in first place. A redraw has to remove the rows the window
  // made and leave this one where it is.
  r.OnClient([&] {
    header = ui::CreateUiObject(*r.rig.client, "Header", content);
    header->SetAsFirstSibling();
  });
  GuildMemberSnapshot officer{902, "Bora", 3, GuildRank::Officer, true};
  // Reads the last child, because the header stands first and the drawn row comes after it. The
  // values run from left to right in the order of the names listed.
  auto xs = [&]() {
    std::vector<float> out;
    engine::GameObject* row = content->children().back();
    for (const char* c : {"Rank", "Name", "Level", "StatusIcon", "KickButton", "RankButton", "DemoteButton"})
      out.push_back(ui::RectTransform::Of(row->FindChild(c))->anchoredPosition.x);
    return out;
  };
  struct Table {
    const char* what;
    std::function<void()> set;
    std::vector<float> x;
  };
  const Table tables[] = {
      // Every column 8 px in from the row's left edge, as the skin pads its rows; the skin
      // hands the window its tables when it styles it.
      {"the skin's tables", [] {}, {8, 88, 238, 278, 306, 340, 370}},
      {"the window's own tables",
       [&] {
         // From the 8 px edge: 8 + 55 = 63 for the name, + 115 = 178 for the level, + 35 = 213 for
         // the status icon. Then icon width and gap: 213 + 20 + 10 = 243 for kick, + 30 + 10 = 283
         // for rank, + 30 and a fixed 4 = 317 for demote. The fourth text width, 55, does not
         // enter these positions.
         p->memberColumnPixelWidths = {55, 115, 35, 55};
         p->memberIconColumnWidths = {20, 30, 30};
         p->memberIconColumnHeights = {20, 22, 22};
         p->memberIconColumnGaps = {10, 10};
         p->applicationColumnPixelWidths = {150, 55, 65, 65};
       },
       {8, 63, 178, 213, 243, 283, 317}},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.what);
    // Raised twice with the same list, so that rows left behind by the first drawing would show up
    // as a third child below.
    r.OnClient([&] {
      t.set();
      ViewEvent<GuildMemberListShown>::Raise(*r.rig.client, {{officer}, {}});
      ViewEvent<GuildMemberListShown>::Raise(*r.rig.client, {{officer}, {}});
    });
    ASSERT_EQ(content->children().size(), 2u) << "the header and one row";
    EXPECT_EQ(content->children().front(), header);
    EXPECT_EQ(xs(), t.x);
  }
  // The status picture follows the online state; the rank and demote buttons show theirs.
  engine::GameObject* row = content->children().back();
  EXPECT_EQ(row->FindChild("StatusIcon")->GetComponent<ui::Image>()->sprite, p->onlineStatusIcon);
  // Without these two checks the sprite comparisons would also pass if the icons had not been
  // loaded and both sides were null.
  ASSERT_NE(p->onlineStatusIcon, nullptr);
  ASSERT_NE(p->offlineStatusIcon, nullptr);
  EXPECT_EQ(row->FindChild("RankButton")->GetComponent<ui::Image>()->sprite, p->promoteToOfficerIcon);
  EXPECT_EQ(row->FindChild("DemoteButton")->GetComponent<ui::Image>()->sprite, p->demoteToMemberIcon);

  // A template without a demote button gets a copy of the rank button right after it, and
  // without a demote button the rank button is followed by no extra space; a status icon
  // deeper in the row still shows the state.
  r.OnClient([&] {
    // Edits the template in place, so rows drawn from now on in this test come without the button,
    // while those already on screen keep theirs until the next redraw. The children are gathered
    // in a new array instead of being erased during the loop.
    util::Json& kids = (*p->memberRowPrefab)["children"];
    util::Json kept = util::Json::array();
    for (const util::Json& k : kids)
      if (util::GetOr(k, "name", "") != "DemoteButton") kept.push_back(k);
    kids = kept;
    ViewEvent<GuildMemberListShown>::Raise(*r.rig.client, {{officer}, {}});
  });
  row = content->children().back();
  engine::GameObject* demote = row->FindChild("DemoteButton");
  ASSERT_NE(demote, nullptr) << "cloned";
  EXPECT_EQ(demote->GetSiblingIndex(), row->FindChild("RankButton")->GetSiblingIndex() + 1);
  EXPECT_TRUE(demote->activeSelf());
  // The last field is the online state. It is false here, so the icon has to change from the
  // online picture seen above to the offline one.
  GuildMemberSnapshot member{901, "Ada", 3, GuildRank::Member, false};
  r.OnClient([&] { ViewEvent<GuildMemberListShown>::Raise(*r.rig.client, {{member}, {}}); });
  row = content->children().back();
  EXPECT_EQ(row->FindChild("StatusIcon")->GetComponent<ui::Image>()->sprite, p->offlineStatusIcon);
}

// Receivers fill the window while it is closed; the member list is drawn only on its tab.
TEST(GuildWindowRules, ReceiversFillTheClosedWindowAndTheLogKeepsTheServersOrder) {
  GuildWindowRig r;
  GuildPanelUI* p = r.panel;
  r.Press(p->closeButton.Get());
  ASSERT_FALSE(p->IsShown());
  // Logs: at most 50, in the order received (newest first), into the named children; a row
  // template without them takes the texts in order.
  std::vector<GuildLogSnapshot> logs;
  // Five more than MaxLogLines. The first 50 are kept, so the rows run from "+0" to "+49" and
  // entries 50 to 54 are dropped from the end. The times run up to "10:64", which does no harm
  // because they are shown as plain text.
  for (int i = 0; i < 55; ++i) logs.push_back({"30.12 10:" + std::to_string(10 + i), "Ada", "+" + std::to_string(i) + " Altın"});
  r.OnClient([&] { ViewEvent<GuildLogsShown>::Raise(*r.rig.client, {logs}); });
  // Rows do not go directly into logContent: they stand in a Content object inside a Viewport,
  // which its ScrollRect refers to. Code that walks the log rows has to start from logRowsParent
  // or resolve the scroll content first.
  engine::GameObject* rows = p->logRowsParent.Get();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->name(), "Content");
  EXPECT_EQ(rows->parent()->name(), "Viewport");
  EXPECT_EQ(rows->parent()->parent(), p->logContent.Get());
  EXPECT_EQ(p->logContent->GetComponent<ui::ScrollRect>()->content.Get(), ui::RectTransform::Of(rows));
  EXPECT_EQ(p->logContent->GetComponent<ui::ScrollRect>()->viewport.Get(), ui::RectTransform::Of(rows->parent()));
  ASSERT_EQ(rows->children().size(), GuildPanelUI::MaxLogLines);
  auto text = [](engine::GameObject* row, const char* c) { return row->FindChild(c)->GetComponent<ui::Text>()->text; };
  EXPECT_EQ(text(rows->children()[0], "Date"), "30.12 10:10");
  EXPECT_EQ(text(rows->children()[0], "Process"), "+0 Altın");
  EXPECT_EQ(text(rows->children()[49], "Process"), "+49 Altın");
  r.OnClient([&] {
    // With every child renamed, no cell can be found by name, and the texts are filled in template
    // order: date, member, process. In this fallback the first two get three trailing spaces to
    // keep the words apart.
    util::Json& kids = (*p->logRowPrefab)["children"];
    for (util::Json& k : kids) k["name"] = "Cell";
    ViewEvent<GuildLogsShown>::Raise(*r.rig.client, {{{"01.01 09:00", "Bora", "Vergi"}}});
  });
  ASSERT_EQ(rows->children().size(), 1u);
  std::vector<std::string> cells;
  for (ui::Text* t : rows->children()[0]->GetComponentsInChildren<ui::Text>(true)) cells.push_back(t->text);
  EXPECT_EQ(cells, (std::vector<std::string>{"01.01 09:00   ", "Bora   ", "Vergi"}));

  // Members arrive while the general tab is the last one shown: cached, not drawn.
  GuildMemberSnapshot ada{901, "Ada", 3, GuildRank::Member, true};
  engine::GameObject* memberRows = GuildPanelUI::ResolveScrollContent(p->memberContent.Get());
  // Counted before the list arrives. The new list has a single member, so an unwanted redraw would
  // be expected to change this number, while members itself must already hold the new list.
  const size_t drawn = memberRows->children().size();
  r.OnClient([&] { ViewEvent<GuildMemberListShown>::Raise(*r.rig.client, {{ada}, {}}); });
  EXPECT_EQ(p->members.size(), 1u);
  EXPECT_EQ(memberRows->children().size(), drawn) << "not drawn off its tab";
  // Search results and the application answers, on the closed window.
  r.OnClient([&] {
    ViewEvent<GuildSearchResultsShown>::Raise(*r.rig.client, {{{41, "Reef", "RF", 4}, {42, "Bay", "BY", 9}}, 41});
  });
  ASSERT_EQ(p->SearchRows().size(), 2u);
  EXPECT_EQ(p->pendingGuildId, 41);
  // The last value is the application still open after the answer. 0 closes the pending 41, and
  // the rows already drawn are enabled again without a new search.
  r.OnClient([&] { ViewEvent<GuildApplicationAnswered>::Raise(*r.rig.client, {true, true, 0}); });
  EXPECT_EQ(p->pendingGuildId, 0);
  for (auto* row : p->SearchRows()) EXPECT_TRUE(row->applyButton->interactable);
  // Bank texts follow the synchronised bank.
  {
    engine::World::Scope s(*r.rig.server);
    // Written to the synchronised field alone and not to the store's bank. It shows that the text
    // follows the field without the window being opened, with points between the thousands.
    Part<PlayerGuildOnline>(r.rig.ServerShip())->guildBankGold = 1234567;
  }
  ASSERT_TRUE(r.driver->WaitUntil([&] { return p->guildBankGoldText->text == "1.234.567"; })) << p->guildBankGoldText->text;
  // A description that arrives while the leader types is kept for later and does not touch
  // the field.
  r.Press(p->generalTabButton.Get());
  r.OnClient([&] { p->Show(); });
  r.OnClient([&] {
    p->OnEditDescriptionClicked();
    p->descriptionInput->SetText("half typed");
    ViewEvent<GuildDescriptionShown>::Raise(*r.rig.client, {"From the server"});
  });
  EXPECT_EQ(p->descriptionInput->text(), "half typed");
  EXPECT_FALSE(p->descriptionText->Owner()->activeSelf()) << "hidden while editing";
  // Cancelling throws the typed text away and brings back the label, which now shows the
  // description that arrived in the meantime and not the one from before editing.
  r.Press(p->cancelDescriptionButton.Get());
  EXPECT_FALSE(p->EditingDescription());
  EXPECT_TRUE(p->descriptionText->Owner()->activeSelf());
  EXPECT_EQ(p->descriptionText->text, "From the server");
}


// The search rows: the button states by the pending application in both layouts, and a row
// template without the named children filled in order.
TEST(GuildWindowRules, SearchRowsFollowThePendingApplicationInBothLayouts) {
  GuildWindowRig r;
  GuildPanelUI* p = r.panel;
  // Redraws both rows and returns the new ones, guild 41 at index 0 and guild 42 at index 1.
  // Pointers from an earlier call belong to rows that have been replaced, so each case fetches its
  // own.
  auto show = [&](int32_t pending) {
    r.OnClient([&] {
      ViewEvent<GuildSearchResultsShown>::Raise(*r.rig.client, {{{41, "Reef", "RF", 4}, {42, "Bay", "BY", 12}}, pending});
    });
    return p->SearchRows();
  };
  // A pending value of 0 stands for no open application. The row is given by guild id and turned
  // into an index when it is looked up.
  struct State {
    int32_t pending;
    int32_t row;
    bool clickable;
    const char* label;
    render::Color colour;
  };
  // Green offers to apply, red offers to cancel, and grey marks a row that is blocked while
  // another guild's application is open.
  const render::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  const State oneButton[] = {
      {0, 41, true, "Başvur", green},   {41, 41, true, "İptal Et", red}, {41, 42, false, "Başvur", grey},
      {42, 41, false, "Başvur", grey},  {42, 42, true, "İptal Et", red},
  };
  for (const State& st : oneButton) {
    SCOPED_TRACE(testing::Message() << "one button, pending " << st.pending << ", row " << st.row);
    std::vector<GuildSearchRowUI*> rows = show(st.pending);
    ASSERT_EQ(rows.size(), 2u);
    GuildSearchRowUI* row = rows[st.row == 41 ? 0 : 1];
    EXPECT_FALSE(row->TwoButtonMode());
    EXPECT_EQ(row->applyButton->interactable, st.clickable);
    EXPECT_EQ(row->applyButtonText->text, st.label);
    EXPECT_EQ(row->applyButton->colors.normalColor, st.colour);
  }
  EXPECT_EQ(show(0)[1]->memberCountText->text, "12/30");

  // Two buttons: apply hidden on the pending row, clickable only with nothing pending; cancel
  // only on the pending row.
  r.OnClient([&] {
    // A copy of the apply button named CancelButton is enough to switch the rows to the two-button
    // layout, which the next drawing picks up from the template.
    util::Json& kids = (*p->searchRowPrefab)["children"];
    for (const util::Json& k : kids)
      if (util::GetOr(k, "name", "") == "ApplyButton") {
        util::Json cancel = k;
        cancel["name"] = "CancelButton";
        kids.push_back(cancel);
        // Leaving at once is required: push_back may move the array's storage, after which both
        // the loop's iterator and k would be invalid. That is also why the copy is made before
        // anything is added.
        break;
      }
  });
  struct Two {
    int32_t pending;
    int32_t row;
    bool applyShown, applyClickable, cancelShown;
  };
  const Two twoButtons[] = {{0, 41, true, true, false}, {41, 41, false, true, true}, {41, 42, true, false, false}};
  for (const Two& st : twoButtons) {
    SCOPED_TRACE(testing::Message() << "two buttons, pending " << st.pending << ", row " << st.row);
    GuildSearchRowUI* row = show(st.pending)[st.row == 41 ? 0 : 1];
    ASSERT_TRUE(row->TwoButtonMode());
    EXPECT_EQ(row->applyButton->Owner()->activeSelf(), st.applyShown);
    // On the pending row the apply button is hidden, so whether it could be pressed has no meaning
    // and is not compared.
    if (st.applyShown) {
      EXPECT_EQ(row->applyButton->interactable, st.applyClickable);
    }
    EXPECT_EQ(row->cancelButton->Owner()->activeSelf(), st.cancelShown);
  }

  // No named children: the first three texts outside buttons are name, tag and count, the
  // first button applies.
  r.OnClient([&] {
    util::Json kept = util::Json::array();
    int n = 0;
    // Each child is taken by value, so the renaming touches the copy, and the finished array
    // replaces the old one afterwards. Dropping CancelButton brings back the one-button layout,
    // and the counter numbers just the children that are kept.
    for (util::Json k : (*p->searchRowPrefab)["children"]) {
      if (util::GetOr(k, "name", "") == "CancelButton") continue;
      k["name"] = "Cell" + std::to_string(n++);
      kept.push_back(k);
    }
    (*p->searchRowPrefab)["children"] = kept;
  });
  GuildSearchRowUI* row = show(0)[0];
  ASSERT_NE(row->guildNameText.Get(), nullptr);
  EXPECT_EQ(row->guildNameText->text, "Reef");
  EXPECT_EQ(row->guildTagText->text, "[RF]");
  EXPECT_EQ(row->memberCountText->text, "4/30");
  ASSERT_NE(row->applyButton.Get(), nullptr);
  EXPECT_FALSE(row->TwoButtonMode());
  EXPECT_EQ(row->applyButtonText->text, "Başvur");
}

// ---- the skin ----

struct Edges {
  // Left, right, top and bottom with y pointing up, so yTop is the larger number. The comparison
  // is exact, which works because the expected edges are whole or half pixels.
  float x0, x1, yTop, yBottom;
  bool operator==(const Edges&) const = default;
};
// Lets a failed comparison print readable edges, such as "-480..150, 232..-284", where the test
// framework would otherwise dump raw bytes. It has to stay in the namespace of Edges to be found.
std::ostream& operator<<(std::ostream& o, const Edges& e) {
  return o << e.x0 << ".." << e.x1 << ", " << e.yTop << ".." << e.yBottom;
}
// A centre-anchored rectangle's edges from its parent's centre (every page fills the window).
Edges EdgesOf(const engine::GameObject* go) {
  // Takes the pivot to be in the middle. The SearchBox, for example, has its centre at (-165, -26)
  // and a size of 630 x 516, which gives -165 - 315 = -480, -165 + 315 = 150, -26 + 258 = 232 and
  // -26 - 258 = -284.
  auto* r = ui::RectTransform::Of(go);
  const auto p = r->anchoredPosition, s = r->sizeDelta;
  return {p.x - s.x / 2, p.x + s.x / 2, p.y + s.y / 2, p.y - s.y / 2};
}

TEST(GuildWindowSkin, EveryPageStandsInItsRectanglesAndTheSkinAppliesOnce) {
  GuildWindowRig r;
  GuildPanelUI* p = r.panel;
  engine::GameObject* root = p->root.Get();
  // The skin was already applied when the window was set up. Applying it again must add neither
  // objects nor label entries, so both counts are taken before the second call and compared after
  // it.
  r.OnClient([&] {
    ASSERT_NE(root->FindChild("SkinFrame"), nullptr);
    EXPECT_EQ(root->children().front()->name(), "SkinFrame") << "drawn behind everything";
    const size_t children = root->children().size();
    const size_t labels = GuildPanelSkin::Labels(*r.rig.client).entries.size();
    GuildPanelSkin::Apply(*p);
    EXPECT_EQ(root->children().size(), children);
    EXPECT_EQ(GuildPanelSkin::Labels(*r.rig.client).entries.size(), labels);
  });
  // The table covers pages that are not on show as well, since a rectangle can be read while its
  // page is inactive. Names are looked up from the window's root.
  const struct {
    const char* name;
    Edges edges;
  } places[] = {
      {"SearchBox", {-480, 150, 232, -284}},      {"CreateBox", {160, 480, 232, -284}},
      {"SearchInput", {-468, 14, 190, 158}},      {"SearchResultContent", {-476, 146, 120, -280}},
      {"CreateButton", {172, 468, 53, 19}},       {"CloseButton", {454, 486, 286, 254}},
      {"GuildInfoBox", {-480, -300, 232, -60}},   {"GuildBankBox", {-480, -300, -70, -284}},
      {"Emblem", {-407, -373, 143, 109}},         {"GuildDateText", {-470, -310, 99, 77}},
      {"GuildMemberCountText", {-470, -310, 71, 49}}, {"GuildRoleText", {-470, -310, 43, 21}},
      {"LeaveButton", {-470, -310, -18, -50}},    {"GoldIcon", {-472, -432, -151, -191}},
      {"SettingsBox", {-290, 90, 232, 96}},       {"DescriptionBox", {-290, 90, 86, -284}},
      {"LogBox", {100, 480, 232, -284}},          {"ChangeNameInput", {-278, -88, 186, 154}},
      {"ChangeTagButton", {-82, 78, 142, 110}},   {"DescriptionText", {-280, 80, 46, -232}},
      {"LogContent", {104, 476, 168, -280}},      {"MembersBox", {-290, 180, 232, -284}},
      {"ApplicationsBox", {190, 480, 232, -284}}, {"MemberContent", {-286, 176, 168, -280}},
      {"ApplicationContent", {194, 476, 168, -280}}, {"IslandsBox", {-290, 480, 232, -284}},
      {"Scroll View", {-286, 476, 196, -280}},    {"DonateBox", {-290, 90, 232, -50}},
      {"TaxBox", {100, 480, 232, -50}},           {"PayBox", {-290, 480, -60, -284}},
      {"DonateGoldInput", {-238, 76, 158, 126}},  {"PayButton", {226, 466, -181, -215}},
      {"EnemyBox", {-290, -40, 232, -284}},       {"FriendBox", {-30, 220, 232, -284}},
      {"RelationBox", {230, 480, 232, -284}},     {"EnemyContent", {-286, -44, 196, -280}},
      {"FriendContent", {-26, 216, 196, -280}},   {"Divider", {242, 468, 70.5f, 69.5f}},
      {"EnemyButton", {242, 351, 122, 90}},       {"NeutralAddButton", {242, 468, -10, -42}},
  };
  r.OnClient([&] {
    for (const auto& pl : places) {
      SCOPED_TRACE(pl.name);
      engine::GameObject* go = root->FindInChildren(pl.name);
      ASSERT_NE(go, nullptr);
      EXPECT_EQ(EdgesOf(go), pl.edges);
    }
    // Five tabs of 140 x 31 on one centred row; four would sit at -216, -72, 72 and 216.
    ui::Button* tabs[] = {p->generalTabButton.Get(), p->membersTabButton.Get(), p->islandsTabButton.Get(),
                          p->taxesTabButton.Get(), p->allianceTabButton.Get()};
    // Centres lie 144 apart, a tab of 140 and a gap of 4. The row is 31 high around y = 270, which
    // is where the half pixels 285.5 and 254.5 come from.
    const float xs[] = {-288, -144, 0, 144, 288};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(EdgesOf(tabs[i]->Owner()), (Edges{xs[i] - 70, xs[i] + 70, 285.5f, 254.5f}));
    // The first centre lies (n - 1) x 72 to the left of the middle: 3 x 72 = 216 for four tabs,
    // and 0 for a single one.
    EXPECT_EQ(GuildPanelSkin::TabCentres(4), (std::vector<float>{-216, -72, 72, 216}));
    EXPECT_EQ(GuildPanelSkin::TabCentres(1), (std::vector<float>{0}));
    // The column tables the member lists are drawn with.
    EXPECT_EQ(p->memberColumnPixelWidths, (std::vector<float>{80, 150, 40, 0}));
    EXPECT_EQ(p->memberIconColumnGaps, (std::vector<float>{14, 8}));
    EXPECT_EQ(p->applicationColumnPixelWidths, (std::vector<float>{104, 34, 64, 64}));
    EXPECT_FALSE(p->generalPage->FindChild("StatusText")->activeSelf());
  });
  // An island of the guild's for the islands tab.
  {
    // Owner and tag are kept in two separate maps, so both are filled. This is done before the
    // islands tab is pressed, because that press asks the server for the list.
    engine::World::Scope s(*r.rig.server);
    IslandManager::Instance()->islandOwners[5] = r.guildId;
    IslandManager::Instance()->islandOwnerTags[5] = "GUL";
  }
  // The tab shown takes the active sprite, drawn whole.
  const struct {
    ui::Button* tab;
    const char* picture;
  } shown[] = {{p->islandsTabButton.Get(), "guild_islands.png"}, {p->taxesTabButton.Get(), "guild_taxes.png"},
               {p->allianceTabButton.Get(), "guild_alliance.png"}, {p->generalTabButton.Get(), nullptr}};
  for (const auto& s : shown) {
    r.Press(s.tab);
    r.driver->Frames(2);
    r.OnClient([&] {
      // Looks at the other tabs as well as the pressed one, so a tab that kept the active sprite
      // from the previous round would be caught.
      for (ui::Button* b : {p->generalTabButton.Get(), p->islandsTabButton.Get(), p->taxesTabButton.Get(),
                            p->allianceTabButton.Get()}) {
        auto* img = b->GetComponent<ui::Image>();
        EXPECT_EQ(img->sprite, b == s.tab ? SettingsPanelSkin::TabActiveSprite() : SettingsPanelSkin::TabSprite());
        EXPECT_EQ(img->type, b == s.tab ? ui::ImageType::Simple : ui::ImageType::Sliced);
      }
    });
    if (s.picture) std::cout << r.driver->Shot(std::filesystem::temp_directory_path() / "tidewatch-guild-window" / s.picture) << "\n";
  }

  // A language change re-texts the skin's labels; labels of objects gone are dropped.
  r.OnClient([&] {
    // Looks the title up again on each call and follows the same path in every box, a Header with
    // a Title beneath it.
    auto title = [&](const char* box) { return root->FindInChildren(box)->FindChild("Header/Title")->GetComponent<ui::Text>(); };
    LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
    EXPECT_EQ(title("SearchBox")->text, "Find a Guild");
    EXPECT_EQ(title("GuildBankBox")->text, "Guild Bank");
    EXPECT_EQ(root->FindInChildren("SearchButton")->children().back()->GetComponent<ui::Text>()->text, "Search")
        << "the skin's label over the button's own";
    // The box is destroyed at once, and the switch back to Turkish then drops its entry while
    // renewing the others. PayBox has a single registered label, hence exactly one fewer.
    const size_t before = GuildPanelSkin::Labels(*r.rig.client).entries.size();
    r.rig.client->DestroyImmediate(root->FindInChildren("PayBox"));
    LocalizationManager::Instance()->SetLanguage(GameLanguage::Turkish);
    EXPECT_EQ(GuildPanelSkin::Labels(*r.rig.client).entries.size(), before - 1);
    EXPECT_EQ(title("SearchBox")->text, "Filo Ara");
  });
}

TEST(GuildWindowSkin, RowsAreStyledAfterEveryRedrawAlternatingFromTheTop) {
  GuildWindowRig r;
  GuildPanelUI* p = r.panel;
  // An enemy guild for the alliance list.
  {
    engine::World::Scope s(*r.rig.server);
    std::string error;
    GuildData* other = nullptr;
    ASSERT_TRUE(GuildManagerOnline::Instance()->ServerCreateGuild(950, "Deniz", 4, "Harbor", "AB", other, error)) << error;
  }
  r.Press(p->allianceTabButton.Get());
  r.driver->Frames(2);
  r.Type(p->relationTagInput.Get(), "AB");
  r.Press(p->enemyButton.Get());
  ASSERT_TRUE(r.driver->WaitUntil([&] { return r.mine->enemyTagsSync.Value() == "AB"; }));
  r.Press(p->membersTabButton.Get());
  ASSERT_TRUE(r.driver->WaitUntil([&] { return !p->applications.empty(); }));
  r.driver->Frames(2);

  // Leaves out hidden children and those already marked as destroyed. Counting them would shift
  // the indexes and make the stripe check expect the wrong colour.
  auto rows = [&](engine::GameObject* list) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* c : GuildPanelUI::ResolveScrollContent(list)->children())
      if (c->activeSelf() && !c->Destroyed()) out.push_back(c);
    return out;
  };
  // Even indexes take RowA and odd ones RowB, so the first row has the same colour after each
  // redraw. The height is checked both on the rectangle and on the layout element, since a layout
  // group that reads a different preferred height could resize the row.
  auto striped = [&](const std::vector<engine::GameObject*>& list, float height) {
    for (size_t i = 0; i < list.size(); ++i) {
      SCOPED_TRACE(list[i]->name() + " " + std::to_string(i));
      EXPECT_NE(list[i]->GetComponent<GuildSkinStyledRow>(), nullptr);
      EXPECT_EQ(list[i]->GetComponent<ui::Image>()->color, i % 2 == 0 ? GuildPanelSkin::RowA : GuildPanelSkin::RowB);
      EXPECT_EQ(ui::RectTransform::Of(list[i])->sizeDelta.y, height);
      EXPECT_EQ(list[i]->GetComponent<ui::LayoutElement>()->preferredHeightValue, height);
    }
    if (!list.empty()) {
      EXPECT_EQ(list[0]->parent()->GetComponent<ui::VerticalLayoutGroup>()->spacing, 2);
    }
  };
  r.OnClient([&] {
    std::vector<engine::GameObject*> members = rows(p->memberContent.Get());
    ASSERT_EQ(members.size(), 3u);
    striped(members, 30);
    // The leader's rank in gold, the officer's tinted, a member's muted.
    std::map<std::string, render::Color> ranks;
    // Keyed by the rank's text. The rig has one leader, one officer and one plain member, so the
    // three rows give three entries and comparing the whole map checks them in one step.
    for (engine::GameObject* m : members) {
      ui::Text* t = m->FindChild("Rank")->GetComponent<ui::Text>();
      ranks[t->text] = t->color;
    }
    EXPECT_EQ(ranks, (std::map<std::string, render::Color>{
                         {"Lider", MarketSkin::GoldText}, {"Yardımcı", GuildPanelSkin::OfficerRank}, {"Üye", MarketSkin::MutedColor}}));
    std::vector<engine::GameObject*> applications = rows(p->applicationContent.Get());
    ASSERT_EQ(applications.size(), 1u);
    striped(applications, 30);
    EXPECT_EQ(applications[0]->FindChild("AcceptButton")->GetComponentInChildren<ui::Text>(true)->color,
              GuildPanelSkin::FriendColor);
    EXPECT_EQ(applications[0]->FindChild("RejectButton")->GetComponentInChildren<ui::Text>(true)->color,
              GuildPanelSkin::EnemyColor);

    // A redraw styles its new rows, again from the top.
    ViewEvent<GuildMemberListShown>::Raise(*r.rig.client, {{p->members[1], p->members[2]}, {}});
    // Read right after the event in the same scope, with no frame in between, so the styling has
    // to be part of the redraw itself. The former second member is now first and must take RowA.
    std::vector<engine::GameObject*> redrawn = rows(p->memberContent.Get());
    ASSERT_EQ(redrawn.size(), 2u);
    striped(redrawn, 30);
  });

  r.Press(p->allianceTabButton.Get());
  // The polling function opens the client's scope itself, because the driver calls it outside the
  // scope that OnClient would provide.
  ASSERT_TRUE(r.driver->WaitUntil([&] {
    engine::World::Scope s(*r.rig.client);
    return rows(p->enemyContent.Get()).size() == 1;
  }));
  r.OnClient([&] {
    std::vector<engine::GameObject*> enemies = rows(p->enemyContent.Get());
    striped(enemies, 30);
    ui::Text* tag = enemies[0]->FindChild("Tag")->GetComponent<ui::Text>();
    EXPECT_EQ(tag->text, "[AB]");
    EXPECT_EQ(tag->color, GuildPanelSkin::EnemyColor);
    EXPECT_EQ(tag->fontStyle, ui::FontStyle::Bold);
    EXPECT_EQ(enemies[0]->FindChild("RemoveButton")->GetComponent<ui::LayoutElement>()->preferredWidthValue, 76);
  });
  std::cout << r.driver->Shot(std::filesystem::temp_directory_path() / "tidewatch-guild-window" / "guild_alliance_enemy.png") << "\n";

  r.Press(p->generalTabButton.Get());
  ASSERT_TRUE(r.driver->WaitUntil([&] { return !p->logs.empty(); }));
  r.driver->Frames(2);
  r.OnClient([&] {
    std::vector<engine::GameObject*> logs = rows(p->logContent.Get());
    ASSERT_FALSE(logs.empty());
    // Log rows are lower than the others, 26 instead of 30, but they follow the same stripes and
    // spacing.
    striped(logs, 26);
    EXPECT_EQ(logs[0]->FindChild("Date")->GetComponent<ui::LayoutElement>()->preferredWidthValue, 80);
    EXPECT_EQ(logs[0]->FindChild("Member")->GetComponent<ui::Text>()->color, MarketSkin::GoldText);
  });
}

}  // namespace
}  // namespace tdw
