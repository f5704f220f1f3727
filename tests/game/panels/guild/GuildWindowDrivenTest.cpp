// The guild window in the real client scene against a dedicated server: a player without a
// guild searches, applies and withdraws through the search rows, founds a guild from the
// window, and the guild page then shows the server's guild with its member list. The
// pictures are saved for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "ClientDriver.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/panels/guild/GuildListRowMarker.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/guild/GuildSearchRowUI.h"
#include "game/shell/InputBlocker.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/player/ClientLoginData.h"
#include "game/common/SceneNames.h"
#include "support/TempDir.h"
#include "net/NetworkClient.h"
#include "render/Graphics.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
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
  engine::World& client = *rig.client;
  // Before the player's object exists: activated other than through Show, the window
  // completes itself and closes again; opened, it shows the no-guild page, and founding
  // reports the missing player.
  {
    engine::World::Scope s(client);
    GuildPanelUI* early = GuildPanelUI::Find(client);
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(early->IsShown());
    early->root->SetActive(true);
    client.Step(1.0 / 60);
    EXPECT_FALSE(early->IsShown());
    EXPECT_TRUE(early->IsSetUp());
    early->Show();
    EXPECT_TRUE(early->noGuildPage->activeSelf());
    EXPECT_FALSE(early->hasGuildPage->activeSelf());
    early->createNameInput->SetText("Gulls");
    early->createTagInput->SetText("GUL");
    early->createButton->Press();
    EXPECT_EQ(early->statusText(), "Oyuncu bulunamadı.");
    EXPECT_TRUE(early->PendingRefreshes().empty());
    early->Hide();
  }
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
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

  // What the first activation completed: the change-name controls cloned beside the change-tag
  // ones (the skin then places both rows), the description controls, the description input.
  ASSERT_NE(panel->changeNameInput.Get(), nullptr);
  ASSERT_NE(panel->changeNameButton.Get(), nullptr);
  EXPECT_EQ(panel->changeNameInput->Owner()->name(), "ChangeNameInput");
  EXPECT_EQ(panel->changeNameButton->Owner()->name(), "ChangeNameButton");
  EXPECT_EQ(panel->changeNameInput->Owner()->parent(), panel->changeTagInput->Owner()->parent());
  auto y = [](auto* c) { return ui::RectTransform::Of(c->Owner())->anchoredPosition.y; };
  EXPECT_EQ(y(panel->changeNameInput.Get()), y(panel->changeTagInput.Get()) + 44);
  EXPECT_EQ(y(panel->changeNameButton.Get()), y(panel->changeTagButton.Get()) + 44);
  EXPECT_EQ(dynamic_cast<ui::Text*>(panel->changeNameInput->placeholder.Get())->text, "Yeni Filo Adı");
  EXPECT_EQ(panel->changeNameButton->Owner()->GetComponentInChildren<ui::Text>(true)->text, "Filo Adını Değiştir");
  ASSERT_NE(panel->descriptionInput.Get(), nullptr);
  ASSERT_NE(panel->editDescriptionButton.Get(), nullptr);
  ASSERT_NE(panel->cancelDescriptionButton.Get(), nullptr);
  EXPECT_EQ(panel->descriptionInput->characterLimit, 200);
  EXPECT_EQ(panel->descriptionInput->lineType, ui::LineType::MultiLineNewline);
  // The skin's sizes and field look over the window's own.
  EXPECT_EQ(panel->descriptionInput->textComponent->fontSize, 15);
  EXPECT_EQ(panel->descriptionInput->textComponent->alignment, ui::TextAnchor::UpperLeft);
  EXPECT_FALSE(panel->descriptionInput->textComponent->richText);
  EXPECT_EQ(panel->descriptionInput->Owner()->GetComponent<ui::Image>()->sprite, MarketSkin::InputBox());
  EXPECT_EQ(panel->descriptionText->fontSize, 15);
  EXPECT_FALSE(panel->descriptionText->richText);
  EXPECT_TRUE(panel->descriptionText->enableWordWrapping);
  // Every field shown keeps the game's keys off the keyboard while it has the focus.
  for (ui::InputField* f : panel->root->GetComponentsInChildren<ui::InputField>()) {
    SCOPED_TRACE(f->Owner()->name());
    {
      engine::World::Scope s(client);
      f->ActivateInputField();
    }
    driver.Frames(2);
    EXPECT_TRUE(InputBlocker::IsTypingIn(client));
    {
      engine::World::Scope s(client);
      f->DeactivateInputField();
    }
    driver.Frames(2);
    EXPECT_FALSE(InputBlocker::IsTypingIn(client));
  }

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

  // After a language switch the label drawn before no longer matches the cancel text; the
  // press still withdraws, because the row follows the pending application.
  {
    engine::World::Scope s(client);
    LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
    EXPECT_NE(harborRow->applyButtonText->text, GuildManagerOnline::L("GUILD_SEARCH_CANCEL", "İptal Et"));
  }
  Press(client, harborRow->applyButton.Get());
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->pendingGuildId == 0; }, 60)) << "the withdrawal's answer";
  EXPECT_EQ(panel->SearchRows().size(), 2u);
  EXPECT_TRUE(rowOf(reef)->applyButton->interactable);
  {
    engine::World::Scope s(client);
    LocalizationManager::Instance()->SetLanguage(GameLanguage::Turkish);
  }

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
  // Real data for the pictures: a description, a bank, two more members and an applicant.
  {
    engine::World::Scope s(*rig.server);
    auto* store = GuildManagerOnline::Instance();
    std::string error;
    GuildData* g = store->ServerGetPlayerGuild(7);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(store->ServerChangeDescription(7, "Dawn raids on the northern reefs.\nMeet at the harbour <b>", error)) << error;
    for (auto [id, name] : {std::pair{911, "Ada"}, {912, "Bora"}}) {
      ASSERT_TRUE(store->ServerApplyToGuild(id, name, 6, g->guildId, error)) << error;
      ASSERT_TRUE(store->ServerAcceptApplication(7, id, error)) << error;
    }
    ASSERT_TRUE(store->ServerChangeRank(7, 912, GuildRank::Officer, error)) << error;
    ASSERT_TRUE(store->ServerApplyToGuild(913, "Cem", 2, g->guildId, error)) << error;
    g->bankGold = 1'250'000;
    g->bankPearl = 340;
    PlayerGuildOnline::ServerRefreshOnlineGuildMembers(g->guildId);
  }
  ASSERT_TRUE(driver.WaitUntil([&] { return mine->guildMemberCount.Value() == 3; }, 60));
  {
    engine::World::Scope s(client);
    panel->Refresh(false);
  }
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->guildBankGoldText->text == "1.250.000" && panel->members.size() == 3; }, 60));
  EXPECT_EQ(panel->guildMemberCountText->text, "Üyeler: 3/30");
  EXPECT_EQ(panel->guildBankPearlText->text, "340");
  EXPECT_EQ(panel->descriptionText->text, "Dawn raids on the northern reefs.\nMeet at the harbour <b>");
  EXPECT_FALSE(panel->descriptionText->richText);
  EXPECT_TRUE(panel->editDescriptionButton->Owner()->activeSelf()) << "the leader may edit";
  std::cout << "guild page, general tab: " << driver.Shot("guild_general.png").string() << "\n";

  // The members tab draws the leader's own row without kick, rank or demote buttons; a header
  // placed in the list survives the redraws.
  engine::GameObject* header = nullptr;
  {
    engine::World::Scope s(client);
    header = ui::CreateUiObject(client, "Header", GuildPanelUI::ResolveScrollContent(panel->memberContent.Get()));
    ui::RectTransform::Of(header)->sizeDelta = {0, 6};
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
  engine::GameObject* memberRows = GuildPanelUI::ResolveScrollContent(panel->memberContent.Get());
  for (engine::GameObject* c : memberRows->children())
    if (c->GetComponent<GuildListRowMarker>()) {
      ++rows;
      own = c;
    }
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(memberRows->children().front(), header) << "the header stays";
  own = memberRows->children()[1];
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


// A second client process beside the rig's own: the game scene, then account 8's login.
struct SecondSailor {
  explicit SecondSailor(test::CameraRig& rig) {
    engine::WorldOptions co;
    co.name = "client-b";
    co.persistentDataPath = dir.path();
    world = std::make_unique<engine::World>(co);
    engine::World::Scope scope(*world);
    EXPECT_TRUE(render::Graphics::Open(*world, {.width = 1280, .height = 720, .headless = true}));
    ::tdw::StartClient(*world);
    EXPECT_TRUE(world->LoadSceneImmediate(kGameSceneName));
    auto* data = world->CreateObject("Login")->AddComponent<ClientLoginData>();
    data->playerName = "Bravo";
    data->token = "good-8:Bravo";
    rig.Manager(*world)->StartClient();
  }
  test::TempDir dir;
  std::unique_ptr<engine::World> world;
};

TEST(GuildWindowDriven, OneFoundsAnotherAppliesWithdrawsAndJoinsThenTakesTheLead) {
  test::CameraRig rig;
  test::CountedToday(*rig.server, 7);
  rig.StartClient(1280, 720);
  SecondSailor b(rig);
  engine::World& a = *rig.client;
  const auto pictures = std::filesystem::temp_directory_path() / "tidewatch-guild-window";
  std::filesystem::create_directories(pictures);
  clientdriver::ClientDriver da(a, {.pictureDir = pictures});
  clientdriver::ClientDriver db(*b.world, {.pictureDir = pictures});
  da.beside = [&](double dt) {
    rig.server->Step(dt);
    b.world->Step(dt);
  };
  db.beside = [&](double dt) {
    rig.server->Step(dt);
    a.Step(dt);
  };
  auto panelOf = [](engine::World& w) {
    engine::World::Scope s(w);
    return GuildPanelUI::Find(w);
  };
  auto localGuild = [](engine::World& w) -> PlayerGuildOnline* {
    auto* lp = net::NetworkClient::For(w).localPlayer();
    return lp ? lp->Owner()->GetComponent<PlayerGuildOnline>() : nullptr;
  };
  ASSERT_TRUE(da.WaitUntil([&] { return rig.LoggedIn() && localGuild(*b.world) && panelOf(*b.world); }, 60));
  GuildPanelUI* pa = panelOf(a);
  GuildPanelUI* pb = panelOf(*b.world);
  {
    engine::World::Scope s(*rig.server);
    for (auto* ship : rig.server->FindObjectsOfType<PlayerLevelOnline>()) ship->currentLevel = 5;
  }
  {
    engine::World::Scope s(a);
    pa->Show();
  }
  {
    engine::World::Scope s(*b.world);
    pb->Show();
  }
  // A founds "Gulls" from the window.
  Type(a, pa->createNameInput.Get(), "Gulls");
  Type(a, pa->createTagInput.Get(), "gul");
  Press(a, pa->createButton.Get());
  ASSERT_TRUE(da.WaitUntil([&] { return pa->hasGuildPage->activeSelf() && pa->guildTitleText->text == "Gulls [GUL]"; }, 60));
  const int gulls = localGuild(a)->guildId.Value();
  // B finds it, applies, withdraws and applies again; its row follows each answer.
  Type(*b.world, pb->searchInput.Get(), " gul ");
  Press(*b.world, pb->searchButton.Get());
  ASSERT_TRUE(db.WaitUntil([&] { return pb->SearchRows().size() == 1; }, 60));
  auto row = [&] { return pb->SearchRows().front(); };
  EXPECT_EQ(row()->Result().guildId, gulls);
  for (int step = 0; step < 3; ++step) {
    const bool applying = step != 1;
    SCOPED_TRACE(applying ? "apply" : "withdraw");
    Press(*b.world, row()->applyButton.Get());
    ASSERT_TRUE(db.WaitUntil([&] { return pb->pendingGuildId == (applying ? gulls : 0); }, 60));
    EXPECT_EQ(row()->applyButtonText->text, applying ? "İptal Et" : "Başvur");
  }
  // A's members tab lists the application; A accepts it, and B's window turns to the guild page.
  Press(a, pa->membersTabButton.Get());
  ASSERT_TRUE(da.WaitUntil([&] {
    engine::World::Scope s(a);
    if (pa->applications.empty()) localGuild(a)->CmdRequestMemberList();
    return pa->applications.size() == 1 &&
           !GuildPanelUI::ResolveScrollContent(pa->applicationContent.Get())->children().empty();
  }, 60));
  EXPECT_EQ(pa->applications.front().playerName, "Bravo");
  Press(a, GuildPanelUI::ResolveScrollContent(pa->applicationContent.Get())
               ->children().front()->GetComponentsInChildren<ui::Button>().front());
  // B's open window follows its synchronised guild fields to the guild page.
  ASSERT_TRUE(db.WaitUntil([&] { return pb->hasGuildPage->activeSelf() && pb->guildTitleText->text == "Gulls [GUL]"; }, 60))
      << "shown " << pb->IsShown() << " id " << localGuild(*b.world)->guildId.Value() << " title '"
      << pb->guildTitleText->text << "' page " << pb->hasGuildPage->activeSelf();
  EXPECT_EQ(pb->guildRoleText->text, "Statü: Üye");
  EXPECT_FALSE(pb->editDescriptionButton->Owner()->activeSelf()) << "a plain member does not edit the description";
  // Only the leader is offered the tag and name changes.
  const auto renameOffered = [](GuildPanelUI* p) {
    const bool name = p->changeNameInput->Owner()->activeSelf() && p->changeNameButton->Owner()->activeSelf();
    const bool tag = p->changeTagInput->Owner()->activeSelf() && p->changeTagButton->Owner()->activeSelf();
    EXPECT_EQ(name, tag);
    EXPECT_NE(name, p->leaderOnlyText->Owner()->activeSelf()) << "the line that says who may";
    return name;
  };
  EXPECT_FALSE(renameOffered(pb)) << "a plain member";
  EXPECT_TRUE(renameOffered(pa)) << "the leader";
  std::cout << "general tab, plain member: " << db.Shot("guild_member_general.png").string() << "\n";
  // A promotes B, then hands B the lead with two presses; both windows follow.
  auto bRow = [&]() -> engine::GameObject* {
    engine::World::Scope s(a);
    for (engine::GameObject* c : GuildPanelUI::ResolveScrollContent(pa->memberContent.Get())->children())
      if (auto* n = c->FindChild("Name"); n && n->GetComponent<ui::Text>()->renderedText() == "Bravo") return c;
    return nullptr;
  };
  ASSERT_TRUE(da.WaitUntil([&] { return bRow() != nullptr; }, 60));
  Press(a, bRow()->FindChild("RankButton")->GetComponent<ui::Button>());
  ASSERT_TRUE(db.WaitUntil([&] { return pb->guildRoleText->text == "Statü: Yardımcı"; }, 60));
  EXPECT_TRUE(pb->editDescriptionButton->Owner()->activeSelf()) << "an officer edits the description";
  EXPECT_FALSE(renameOffered(pb)) << "an officer";
  ASSERT_TRUE(da.WaitUntil([&] {
    engine::GameObject* r = bRow();
    return r && r->FindChild("Rank")->GetComponent<ui::Text>()->text == "Yardımcı";
  }, 60));
  std::cout << "members tab, officer promoted: " << da.Shot("guild_two_members.png").string() << "\n";
  Press(a, bRow()->FindChild("RankButton")->GetComponent<ui::Button>());
  EXPECT_EQ(pa->ArmedLeaderTransferId(), 8);
  Press(a, bRow()->FindChild("RankButton")->GetComponent<ui::Button>());
  ASSERT_TRUE(da.WaitUntil([&] { return pa->guildRoleText->text == "Statü: Yardımcı"; }, 60)) << "the server's refresh";
  ASSERT_TRUE(db.WaitUntil([&] { return pb->guildRoleText->text == "Statü: Lider"; }, 60));
  EXPECT_TRUE(pb->editDescriptionButton->Owner()->activeSelf());
  EXPECT_TRUE(renameOffered(pb)) << "the new leader";
  EXPECT_FALSE(renameOffered(pa)) << "the old leader, now an officer";
}

}  // namespace
}  // namespace tdw
