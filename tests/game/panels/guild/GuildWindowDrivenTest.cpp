// The guild window in the real client scene against a dedicated server: a player without a
// guild searches, applies and withdraws through the search rows, founds a guild from the
// window, and the guild page then shows the server's guild with its member list. The
// pictures are saved for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "ClientDriver.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/panels/guild/GuildListRowMarker.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/guild/GuildSearchRowUI.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "../../shell/CameraRig.h"

namespace tdw {
namespace {

void Press(engine::World& w, ui::Button* b) {
  engine::World::Scope s(w);
  ASSERT_NE(b, nullptr);
  b->Press();
}
void Type(engine::World& w, ui::InputField* f, std::string_view text) {
  engine::World::Scope s(w);
  ASSERT_NE(f, nullptr);
  f->SetText(text);
}

TEST(GuildWindowDriven, SearchApplyWithdrawFoundAndSeeTheGuildPage) {
  test::CameraRig rig;
  test::CountedToday(*rig.server, 7);  // no login calendar over the window
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  engine::World& client = *rig.client;
  int harbor = 0, reef = 0;
  {
    engine::World::Scope s(*rig.server);
    std::string error;
    GuildData* g = nullptr;
    ASSERT_TRUE(GuildManagerOnline::Instance()->ServerCreateGuild(901, "Ada", 5, "Harbor <b>", "HB", g, error)) << error;
    harbor = g->guildId;
    ASSERT_TRUE(GuildManagerOnline::Instance()->ServerCreateGuild(902, "Bora", 5, "Reef", "RF", g, error)) << error;
    reef = g->guildId;
  }
  const auto pictures = std::filesystem::temp_directory_path() / "tidewatch-guild-window";
  std::filesystem::create_directories(pictures);
  clientdriver::ClientDriver driver(client, {.pictureDir = pictures});
  ASSERT_TRUE(driver.ready());
  driver.beside = [&](double dt) {
    engine::World::Scope s(*rig.server);
    rig.server->Step(dt);
  };
  GuildPanelUI* panel = GuildPanelUI::Find(client);
  ASSERT_NE(panel, nullptr);
  driver.Frames(2);
  EXPECT_FALSE(panel->IsShown()) << "hidden until opened";
  ASSERT_TRUE(driver.Click("GuildButton")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(panel->IsShown());
  EXPECT_TRUE(panel->noGuildPage->activeInHierarchy());
  EXPECT_FALSE(panel->hasGuildPage->activeSelf());

  // The window's own checks on founding, before anything is sent.
  struct CreateCase {
    const char* name;
    const char* tag;
    const char* status;
  };
  for (const CreateCase& c : {CreateCase{"  ", "AB", "Filo adı boş olamaz."}, CreateCase{"", "", "Filo adı boş olamaz."},
                              CreateCase{"Gulls", " ", "Filo tagı boş olamaz."}}) {
    Type(client, panel->createNameInput.Get(), c.name);
    Type(client, panel->createTagInput.Get(), c.tag);
    Press(client, panel->createButton.Get());
    EXPECT_EQ(panel->statusText(), c.status) << "name '" << c.name << "' tag '" << c.tag << "'";
    EXPECT_TRUE(panel->PendingRefreshes().empty()) << "nothing sent";
  }

  // An empty search lists every guild; no application is open, so every row offers apply.
  Press(client, panel->searchButton.Get());
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->SearchRows().size() >= 2; }, 60)) << "the search answer";
  auto rowOf = [&](int guildId) -> GuildSearchRowUI* {
    for (GuildSearchRowUI* r : panel->SearchRows())
      if (r->Result().guildId == guildId) return r;
    return nullptr;
  };
  GuildSearchRowUI* harborRow = rowOf(harbor);
  ASSERT_NE(harborRow, nullptr);
  ASSERT_NE(rowOf(reef), nullptr);
  EXPECT_EQ(harborRow->guildNameText->text, "Harbor <b>");
  EXPECT_FALSE(harborRow->guildNameText->richText) << "another player's name is plain text";
  EXPECT_EQ(harborRow->guildTagText->text, "[HB]");
  EXPECT_EQ(harborRow->memberCountText->text, "1/30");
  EXPECT_FALSE(harborRow->TwoButtonMode());
  for (GuildSearchRowUI* r : panel->SearchRows()) {
    EXPECT_TRUE(r->applyButton->interactable);
    EXPECT_EQ(r->applyButton->colors.normalColor.g, 1.f) << "green";
  }
  std::cout << "no-guild page, search results: " << driver.Shot("guild_search.png").string() << "\n";

  // Applying: the button waits for the answer; then this row offers cancel (red) and the other
  // rows apply disabled (grey).
  Press(client, harborRow->applyButton.Get());
  EXPECT_FALSE(harborRow->applyButton->interactable) << "disabled until the answer";
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->pendingGuildId == harbor; }, 60)) << "the application's answer";
  harborRow = rowOf(harbor);
  GuildSearchRowUI* reefRow = rowOf(reef);
  EXPECT_TRUE(harborRow->applyButton->interactable);
  EXPECT_EQ(harborRow->applyButtonText->text, GuildManagerOnline::L("GUILD_SEARCH_CANCEL", "İptal Et"));
  EXPECT_EQ(harborRow->applyButton->colors.normalColor.r, 1.f);
  EXPECT_EQ(harborRow->applyButton->colors.normalColor.g, 0.f);
  EXPECT_FALSE(reefRow->applyButton->interactable);
  EXPECT_EQ(reefRow->applyButton->colors.normalColor.r, 0.5f);
  std::cout << "search rows, one pending: " << driver.Shot("guild_search_pending.png").string() << "\n";

  // A label drawn in another language no longer matches the cancel text; the press still
  // withdraws, because the row follows the pending application.
  {
    engine::World::Scope s(client);
    harborRow->applyButtonText->text = "Cancel";
  }
  Press(client, harborRow->applyButton.Get());
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->pendingGuildId == 0; }, 60)) << "the withdrawal's answer";
  EXPECT_EQ(panel->SearchRows().size(), 2u);
  EXPECT_TRUE(rowOf(reef)->applyButton->interactable);

  // Founding from the window: the status line says it is sent, and the delayed refresh turns
  // to the guild page once the server's guild fields arrive.
  Type(client, panel->createNameInput.Get(), "  Gulls  ");
  Type(client, panel->createTagInput.Get(), "GUL");
  Press(client, panel->createButton.Get());
  EXPECT_EQ(panel->statusText(), GuildManagerOnline::L("GUILD_REQUEST_SENT", "İstek gönderildi..."));
  ASSERT_EQ(panel->PendingRefreshes().size(), 1u);
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->hasGuildPage->activeSelf(); }, 60)) << "the guild page";
  auto* mine = client.FindObjectOfType<PlayerGuildOnline>();
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(panel->guildTitleText->text, "Gulls [GUL]");
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->guildMemberCountText->text == "Üyeler: 1/30"; }, 60))
      << panel->guildMemberCountText->text;
  EXPECT_EQ(panel->guildRoleText->text, "Statü: Lider");
  EXPECT_NE(panel->guildDateText->text, "Tarih: -") << "the founding date";
  EXPECT_TRUE(panel->generalPage->activeSelf());
  std::cout << "guild page, general tab: " << driver.Shot("guild_general.png").string() << "\n";

  // The members tab draws the leader's own row without kick, rank or demote buttons; a header
  // placed in the list survives the redraws.
  engine::GameObject* header = nullptr;
  {
    engine::World::Scope s(client);
    header = client.CreateObject("Header", panel->memberContent.Get());
  }
  Press(client, panel->membersTabButton.Get());
  ASSERT_TRUE(driver.WaitUntil([&] { return !panel->members.empty(); }, 60)) << "the member list";
  {
    engine::World::Scope s(client);
    panel->DrawMemberList();
    panel->DrawMemberList();
  }
  int rows = 0;
  engine::GameObject* own = nullptr;
  for (engine::GameObject* c : panel->memberContent->children())
    if (c->GetComponent<GuildListRowMarker>()) {
      ++rows;
      own = c;
    }
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(panel->memberContent->children().front(), header) << "the header stays";
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->FindChild("KickButton")->activeSelf());
  EXPECT_FALSE(own->FindChild("RankButton")->activeSelf());
  EXPECT_FALSE(own->FindChild("DemoteButton")->activeSelf());
  EXPECT_EQ(own->FindChild("Rank")->GetComponent<ui::Text>()->text, "Lider");
  std::cout << "guild page, members tab: " << driver.Shot("guild_members.png").string() << "\n";

  // The close button hides it; the caches stay.
  Press(client, panel->closeButton.Get());
  EXPECT_FALSE(panel->IsShown());
  EXPECT_FALSE(panel->members.empty());
}

}  // namespace
}  // namespace tdw
