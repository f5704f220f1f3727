// The code-built social panels: the shared kit's builders on a bare canvas; the war board and
// the group window in the real client, played through the headless client driver beside the
// server (the kill lines, invitations and states come in through the client's own message
// handlers or from the server itself), saved as pictures; their return after a scene load;
// and two sailors who form a group through the window's controls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ClientDriver.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "support/TempDir.h"
#include "engine/GameObject.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/SceneNames.h"
#include "game/maps/MapRulesOnline.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/events/InvadersQuestIconUI.h"
#include "game/panels/events/WinterQuestIconUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/bokor/BokorPanelUI.h"
#include "game/panels/design_editor/ShipDesignPanelUI.h"
#include "game/panels/social/GroupPanelUI.h"
#include "game/panels/social/SocialUiBootstrap.h"
#include "game/panels/social/WarBoardPanelUI.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/CameraRig.h"
#include "game/shell/InputBlocker.h"
#include "game/social/SocialNet.h"
#include "net/NetworkClient.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Shadow.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using render::Color;

void ExpectColor(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-4f);
  EXPECT_NEAR(got.g, want.g, 1e-4f);
  EXPECT_NEAR(got.b, want.b, 1e-4f);
  EXPECT_NEAR(got.a, want.a, 1e-4f);
}

bool Shown(GameObject* go) { return go && go->activeInHierarchy(); }
template <class T>
bool Shown(const engine::Handle<T>& h) {
  return h.Get() && h->Owner()->activeInHierarchy();
}

std::filesystem::path PictureDir() { return std::filesystem::temp_directory_path() / "tidewatch-social"; }

TEST(SocialUiKit, BuildersKeepTheirSizesTextsAndTheTypingFlag) {
  engine::WorldOptions o;
  o.name = "kit";
  engine::World w(o);
  engine::World::Scope scope(w);
  // No top panel: no host, and no panel is built.
  SocialUi::Host none = SocialUi::FindHost(w);
  EXPECT_FALSE(none.top || none.canvas || none.style);
  WarBoardPanelUI::EnsureCreated();
  GroupPanelUI::EnsureCreated();
  EXPECT_FALSE(WarBoardPanelUI::Instance());
  EXPECT_FALSE(GroupPanelUI::Instance());

  clientdriver::ClientDriver driver(w, {.width = 800, .height = 600, .pictureDir = PictureDir()});
  ui::Canvas* canvas = ui::CreateCanvas(w, "Canvas");
  GameObject* canvasGo = canvas->Owner();
  GameObject* host = SocialUi::FullScreenHost(canvas, "KitHost");
  ASSERT_TRUE(host);
  EXPECT_EQ(host->parent(), canvasGo);

  struct Case {
    float height, labelSize;
  };
  for (const Case c : {Case{30, 15}, Case{29, 13}, Case{40, 15}, Case{20, 13}}) {
    SCOPED_TRACE(c.height);
    ui::Text* label = nullptr;
    ui::Button* b = SocialUi::MakeButton(nullptr, host, "B", {0, 0}, {100, c.height}, SocialUi::Green, &label, nullptr);
    ASSERT_TRUE(b && label);
    EXPECT_EQ(label->fontSize, c.labelSize);
    ExpectColor(label->color, SocialUi::Cream);
    EXPECT_EQ(label->alignment, ui::TextAnchor::MiddleCenter);
    ExpectColor(b->colors.highlightedColor, SocialUi::HighlightTint);
    ExpectColor(b->colors.disabledColor, SocialUi::DisabledTint);
    EXPECT_TRUE(b->Owner()->GetComponent<ui::Outline>());
    w.Destroy(b->Owner());
  }
  int clicks = 0;
  ui::Button* close = SocialUi::CloseButton(nullptr, host, {300, 250}, [&] { ++clicks; });
  ASSERT_TRUE(close);
  EXPECT_EQ(close->Owner()->name(), "Close");
  EXPECT_EQ(ui::RectTransform::Of(close->Owner())->sizeDelta, (engine::Vec2{30, 30}));
  auto* closeLabel = close->Owner()->FindChild("Label")->GetComponent<ui::Text>();
  EXPECT_EQ(closeLabel->text, "X");
  EXPECT_EQ(closeLabel->fontSize, 18);
  ExpectColor(close->Owner()->GetComponent<ui::Image>()->color, SocialUi::CloseColor);

  // A text without a style text: its size, colour and alignment, tags as formatting, and a
  // long name cut with an ellipsis instead of wrapping.
  ui::Text* t = SocialUi::Text(nullptr, "Name", host, {0, 100}, {120, 24}, 16, SocialUi::Gold, ui::TextAnchor::MiddleLeft);
  EXPECT_EQ(t->fontSize, 16);
  ExpectColor(t->color, SocialUi::Gold);
  EXPECT_EQ(t->alignment, ui::TextAnchor::MiddleLeft);
  EXPECT_FALSE(t->raycastTarget);
  t->text = "<b>Bold</b>";
  EXPECT_EQ(t->renderedText(), "Bold");
  // A player name inside rich text shows exactly as typed, however it tries to close the
  // escape; a blank one shows "?".
  ui::RectTransform::Of(t->Owner())->sizeDelta = {600, 24};
  for (const std::string& name : {std::string("<color=red>R</color>"), std::string("a</noparse><b>x</b>"),
                                  std::string("A</NOPARSE><i>y</i>"), std::string("</noparse")}) {
    SCOPED_TRACE(name);
    t->text = "<b>" + WarBoardPanelUI::Clean(name) + "</b>";
    EXPECT_EQ(t->renderedText(), name);
  }
  EXPECT_EQ(WarBoardPanelUI::Clean(""), "?");
  ui::RectTransform::Of(t->Owner())->sizeDelta = {120, 24};
  t->text = "A very long captain name that cannot fit";
  EXPECT_TRUE(t->isTruncated());
  EXPECT_EQ(t->layout().lines.size(), 1u);

  int submits = 0;
  ui::InputField* in = SocialUi::Input(nullptr, host, {0, -100}, {290, 32}, 24, [&] { ++submits; });
  ASSERT_TRUE(in);
  EXPECT_EQ(in->characterLimit, 24);
  auto* area = in->Owner()->FindChild("Text Area");
  ASSERT_TRUE(area);
  EXPECT_EQ(ui::RectTransform::Of(area)->sizeDelta, (engine::Vec2{274, 26}));
  EXPECT_EQ(static_cast<ui::Text*>(in->placeholder.Get())->fontStyle, ui::FontStyle::Italic);
  EXPECT_EQ(in->textComponent->fontSize, 18);
  driver.Frames(2);
  EXPECT_FALSE(InputBlocker::IsTypingIn(w));
  ASSERT_TRUE(driver.Click("Input")) << driver.lastError();
  driver.Frames(1);
  EXPECT_TRUE(in->isFocused());
  EXPECT_TRUE(InputBlocker::IsTypingIn(w)) << "the keyboard is the input's";
  driver.Type("kaptan");
  driver.Key(render::Key::Return);
  driver.Frames(1);
  EXPECT_EQ(submits, 1);
  EXPECT_EQ(in->text(), "kaptan");
  ASSERT_TRUE(driver.ClickAt({20, 20})) << driver.lastError();
  driver.Frames(1);
  EXPECT_FALSE(in->isFocused());
  EXPECT_FALSE(InputBlocker::IsTypingIn(w)) << "cleared when the focus left";
  ASSERT_TRUE(driver.Click("Close")) << driver.lastError();
  EXPECT_EQ(clicks, 1);
}

// A click at the centre of that very object (other windows use some of the same names).
bool ClickOn(clientdriver::ClientDriver& d, GameObject* go) {
  auto r = go ? d.RectOf(go) : std::nullopt;
  return r && d.ClickAt({r->x + r->width / 2, r->y + r->height / 2});
}

// The windows that greet a player after the login (the daily bonus, then the referral code's
// prompt) are closed as a player closes them, before the test uses the sea's middle.
void CloseGreetings(clientdriver::ClientDriver& d) {
  auto closeIfShown = [&](const char* name) {
    GameObject* win = d.Find(name);
    if (!Shown(win)) return;
    GameObject* close = nullptr;
    for (auto* b : win->GetComponentsInChildren<ui::Button>())
      if (!close && (b->Owner()->name() == "CloseButton" || b->Owner()->name() == "Close")) close = b->Owner();
    ASSERT_TRUE(ClickOn(d, close)) << name << ": " << d.lastError();
    d.Frames(2);
  };
  d.Frames(2);
  // The prompt comes 1.5 s after the bonus was seen, or not at all for a sailor with nothing to
  // enter; the bound is of the world's clock.
  const double until = d.world().time().unscaledTime + 8;
  while (d.world().time().unscaledTime < until) {
    d.Frame();
    closeIfShown("LoginBonusPanel");
    engine::World::Scope s(d.world());
    if (!InvitePanelUI::Instance() || InvitePanelUI::Instance()->prompted) break;
  }
  closeIfShown("LoginBonusPanel");
  closeIfShown("InviteWindow");
}

// The top bar's menu strip shows its known buttons as tabs and hides the rest, these two among
// them: the button's own action is what a press runs.
void PressTopBarButton(clientdriver::ClientDriver& d, const char* name) {
  GameObject* go = d.Find(name);
  ASSERT_TRUE(go) << name;
  auto* b = go->GetComponent<ui::Button>();
  ASSERT_TRUE(b);
  b->onClick.Invoke();
  d.Frames(1);
}

// The server and a logged-in client with the game scene, drawn in memory; the driver steps
// the server beside the client.
struct Rig {
  Rig() {
    rig.StartClient(1280, 720);
    ok = rig.StepUntilReal([&] { return rig.LoggedIn(); });
    driver = std::make_unique<clientdriver::ClientDriver>(
        *rig.client, clientdriver::DriverOptions{.width = 1280, .height = 720, .pictureDir = PictureDir()});
    driver->beside = [this](double dt) { rig.server->Step(dt); };
  }
  // Both worlds' clocks run on by `seconds` in coarse steps.
  void Pass(double seconds, double dt = 0.25) {
    for (double t = 0; t < seconds - 1e-9; t += dt) {
      rig.server->Step(dt);
      engine::World::Scope s(*rig.client);
      rig.client->Step(dt);
    }
  }
  float Now() { return static_cast<float>(rig.client->time().unscaledTime); }
  test::CameraRig rig;
  bool ok = false;
  std::unique_ptr<clientdriver::ClientDriver> driver;
};

TEST(SocialPanels, WarBoardListsFreshKillsNewestFirstAndPulsesWhileClosed) {
  Rig r;
  ASSERT_TRUE(r.ok);
  auto& d = *r.driver;
  CloseGreetings(d);
  engine::World::Scope scope(*r.rig.client);
  WarBoardPanelUI* board = WarBoardPanelUI::Instance();
  ASSERT_TRUE(board) << "built once the local player exists";
  EXPECT_FALSE(board->IsOpen());
  // Without the optional sprites: wooden background, red header, red "X".
  GameObject* win = board->window.Get();
  ExpectColor(win->GetComponent<ui::Image>()->color, SocialUi::Wood);
  ExpectColor(win->FindChild("Header")->GetComponent<ui::Image>()->color, SocialUi::HeaderRed);
  ExpectColor(win->FindChild("Close")->GetComponent<ui::Image>()->color, SocialUi::CloseColor);
  EXPECT_EQ(ui::RectTransform::Of(win)->sizeDelta, (engine::Vec2{400, 280}));

  // The empty board.
  PressTopBarButton(d, "WarBoardButton");
  d.Frames(1);
  ASSERT_TRUE(board->IsOpen());
  EXPECT_EQ(board->VisibleLineCount(), 0);
  EXPECT_TRUE(Shown(board->emptyText));
  EXPECT_EQ(board->emptyText->text, "Şu an savaş yok.");
  for (auto& l : board->lines) EXPECT_FALSE(Shown(l));
  PressTopBarButton(d, "WarBoardButton");
  EXPECT_FALSE(board->IsOpen());

  // One old line, then twelve fresh ones (a tagged name and a blank one among them).
  SocialNet::OnKill({std::string("Old"), std::string("Gone")});
  r.Pass(31);
  for (int i = 0; i < 12; ++i) {
    WarBoardKillMsg m;
    m.killer = i == 11 ? std::string("<color=red>Red</color>") : "K" + std::to_string(i);
    m.victim = i == 10 ? std::string("") : "V" + std::to_string(i);
    SocialNet::OnKill(m);
  }
  // The icon pulses while closed, right after the newest kill.
  bool pulsed = false;
  for (int f = 0; f < 30 && !pulsed; ++f) {
    d.Frame();
    pulsed = board->openIcon->color.g < 0.99f;
  }
  EXPECT_TRUE(pulsed);
  PressTopBarButton(d, "WarBoardButton");
  d.Frames(2);
  ASSERT_TRUE(board->IsOpen());
  ExpectColor(board->openIcon->color, Color::White());
  EXPECT_EQ(board->VisibleLineCount(), 8);
  EXPECT_EQ(board->VisibleText(),
            "<color=red>Red</color> kill V11 | K10 kill  | K9 kill V9 | K8 kill V8 | K7 kill V7 | K6 kill V6 | "
            "K5 kill V5 | K4 kill V4 | ");
  EXPECT_FALSE(Shown(board->emptyText));
  ui::Text* top = board->lines[0].Get();
  EXPECT_EQ(top->renderedText(), "<color=red>Red</color>  kill  V11") << "the tag shows as typed";
  EXPECT_EQ(board->lines[1]->renderedText(), "K10  kill  ?");
  std::printf("picture: %s\n", d.Shot("warboard.png").string().c_str());
  ASSERT_TRUE(ClickOn(d, board->window->FindChild("Close"))) << d.lastError();
  EXPECT_FALSE(board->IsOpen());

  // Past the pulse the icon stays white; past 30 s the lines are gone.
  r.Pass(6);
  d.Frames(3);
  ExpectColor(board->openIcon->color, Color::White());
  r.Pass(25);
  board->Open();
  d.Frames(1);
  EXPECT_EQ(board->VisibleLineCount(), 0);
  EXPECT_TRUE(Shown(board->emptyText));
}

TEST(SocialPanels, WarBoardShowsNoLineOlderThanThirtySecondsEvenWithRoom) {
  Rig r;
  ASSERT_TRUE(r.ok);
  r.driver->Seconds(0.6);
  engine::World::Scope scope(*r.rig.client);
  WarBoardPanelUI* board = WarBoardPanelUI::Instance();
  ASSERT_TRUE(board);
  SocialNet::OnKill({std::string("A"), std::string("B")});
  r.Pass(1);
  SocialNet::OnKill({std::string("C"), std::string("D")});  // 30 s old at the check below
  r.Pass(30);
  SocialNet::OnKill({std::string("E"), std::string("F")});
  board->Open();
  EXPECT_EQ(board->VisibleText(), "E kill F | C kill D | ");
  r.Pass(0.5);
  board->Redraw();
  EXPECT_EQ(board->VisibleText(), "E kill F | ") << "the 30.5 s line and the older one are left out";
}

GroupStateMsg State(int leader, std::vector<int> ids, std::vector<std::string> names, std::vector<bool> online,
                    std::vector<std::string> maps) {
  GroupStateMsg m;
  m.leader = leader;
  m.ids = std::vector<int32_t>(ids.begin(), ids.end());
  m.names.emplace();
  for (auto& n : names) m.names->push_back(n);
  m.online = online;
  m.maps.emplace();
  for (auto& x : maps) m.maps->push_back(x);
  return m;
}

TEST(SocialPanels, GroupWindowRefreshesListsMembersAndAnswersInvitations) {
  Rig r;
  ASSERT_TRUE(r.ok);
  auto& d = *r.driver;
  CloseGreetings(d);
  engine::World::Scope scope(*r.rig.client);
  GroupPanelUI* panel = GroupPanelUI::Instance();
  ASSERT_TRUE(panel);
  // The war board came first: its host lies before the group window's.
  ASSERT_TRUE(WarBoardPanelUI::Instance());
  EXPECT_LT(WarBoardPanelUI::Instance()->Owner()->GetSiblingIndex(), panel->Owner()->GetSiblingIndex());
  const int me = SocialUi::MyAccountId(*r.rig.client);
  EXPECT_EQ(me, 7);

  // Opening asks the server for the state and draws it: outside a group.
  const int before = SocialNet::StateVersion();
  PressTopBarButton(d, "GroupButton");
  ASSERT_TRUE(panel->IsOpen());
  ASSERT_TRUE(d.WaitUntil([&] { d.Frame(); return SocialNet::StateVersion() > before; }));
  d.Frames(1);
  EXPECT_EQ(panel->TitleShown(), "GRUP (0/5)");
  for (auto& row : panel->rows) EXPECT_FALSE(Shown(row.go.Get()));
  EXPECT_FALSE(Shown(panel->leaveButton));
  EXPECT_TRUE(Shown(panel->emptyText));
  EXPECT_EQ(panel->emptyText->text,
            "Henüz bir grupta değilsin.\nYukarıya bir oyuncunun ID'sini ya da nickini yazıp davet et.");
  // While open, another Refresh goes out after 5 s and its answer is drawn.
  const int opened = SocialNet::StateVersion();
  r.Pass(4.5);
  d.Frames(3);
  EXPECT_EQ(SocialNet::StateVersion(), opened) << "not before 5 s";
  r.Pass(1);
  d.Frames(6);
  EXPECT_GT(SocialNet::StateVersion(), opened);
  EXPECT_EQ(panel->shownVersion, SocialNet::StateVersion());

  // An empty search sends nothing; a search names at most 24 characters; an unknown player
  // comes back in salmon for 6 s.
  const int notices = SocialNet::State().noticesReceived;
  ASSERT_TRUE(ClickOn(d, &panel->SearchInput()->gameObject())) << d.lastError();
  EXPECT_TRUE(InputBlocker::IsTypingIn(*r.rig.client));
  d.Type("   ");
  d.Key(render::Key::Return);
  d.Frames(10);
  EXPECT_EQ(SocialNet::State().noticesReceived, notices) << "nothing asked";
  ASSERT_TRUE(ClickOn(d, &panel->SearchInput()->gameObject())) << d.lastError();
  d.Type("nobody_with_a_name_longer_than_this");
  EXPECT_EQ(panel->SearchInput()->text(), "nobody_with_a_name_longe");
  ASSERT_TRUE(ClickOn(d, panel->window->FindChild("Body")->FindChild("InviteButton"))) << d.lastError();
  EXPECT_EQ(panel->SearchInput()->text(), "") << "emptied once sent";
  ASSERT_TRUE(d.WaitUntil([&] { d.Frame(); return SocialNet::State().noticesReceived > notices; }));
  EXPECT_EQ(SocialNet::State().lastNoticeKey, "GROUP_NOT_FOUND");
  EXPECT_EQ(panel->statusText->text, "Oyuncu bulunamadı ya da çevrimiçi değil: nobody_with_a_name_longe");
  ExpectColor(panel->statusText->color, GroupPanelUI::FailColor);
  panel->OnNotice({std::string("GROUP_INVITE_SENT"), std::string("Ada"), std::nullopt, true});
  ExpectColor(panel->statusText->color, GroupPanelUI::OkColor);
  r.Pass(6.25);
  d.Frames(1);
  EXPECT_EQ(panel->statusText->text, "") << "gone after 6 s";

  // Three members: the player leads, one is offline, one on a bonus map, one with tags in the name.
  SocialNet::OnGroupState(State(me, {me, 12, 13}, {"Captain 7", "<b>Bold</b>", "Ada"}, {true, true, false},
                                {"1/1", "21/3", "2/1"}));
  d.Frames(1);
  EXPECT_EQ(panel->TitleShown(), "GRUP (3/5)");
  EXPECT_TRUE(Shown(panel->leaveButton));
  EXPECT_FALSE(Shown(panel->emptyText));
  struct RowWant {
    bool shown, kick;
    std::string name, info;
    Color dot;
  };
  const RowWant want[] = {
      {true, false, "<color=#ffd873>Captain 7</color>  <size=75%><color=#bfb39b>#7 · sen</color></size>",
       "Lider  Harita " + MapRulesOnline::DisplayCode(1, 1), GroupPanelUI::OnlineDot},
      {true, true, ui::RichText::Escape("<b>Bold</b>") + "  <size=75%><color=#bfb39b>#12</color></size>",
       "Harita " + MapRulesOnline::DisplayCode(21, 3), GroupPanelUI::OnlineDot},
      {true, true, "Ada  <size=75%><color=#bfb39b>#13</color></size>", "<color=#9a9a9a>Çevrimdışı</color>",
       GroupPanelUI::OfflineDot},
      {false, false, "", "", {}},
      {false, false, "", "", {}},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto& row = panel->rows[i];
    ASSERT_EQ(Shown(row.go.Get()), want[i].shown);
    if (!want[i].shown) continue;
    EXPECT_EQ(row.name->text, want[i].name);
    EXPECT_EQ(row.info->text, want[i].info);
    ExpectColor(row.dot->color, want[i].dot);
    EXPECT_EQ(Shown(row.kick), want[i].kick);
  }
  EXPECT_NE(MapRulesOnline::DisplayCode(21, 3), "21/3") << "a bonus map shows its name";
  EXPECT_EQ(panel->rows[1].name->renderedText(), "<b>Bold</b>  #12");
  std::printf("picture: %s\n", d.Shot("group-window.png").string().c_str());
  // Led by another: no kick button anywhere.
  SocialNet::OnGroupState(State(12, {12, me, 13}, {"Bold", "Captain 7", "Ada"}, {true, true, true}, {"", "", ""}));
  d.Frames(1);
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Shown(panel->rows[i].kick)) << i;
  EXPECT_EQ(panel->rows[0].info->text, "Lider  ") << "an empty map code names no map";

  // An invitation pops up counting down from 60 s; a second one refills it and starts again;
  // declining hides it at once.
  SocialNet::OnInvite({12, std::string("<i>Bold</i>")});
  d.Frames(1);
  ASSERT_TRUE(panel->PopupVisible());
  EXPECT_EQ(panel->PopupShown(), ui::RichText::Escape("<i>Bold</i>") + " seni grubuna davet ediyor.");
  EXPECT_EQ(panel->popupTimer->text, "60 sn");
  EXPECT_EQ(panel->acceptText->text, "Kabul Et");
  EXPECT_EQ(panel->declineText->text, "Reddet");
  std::printf("picture: %s\n", d.Shot("group-invite.png").string().c_str());
  r.Pass(20);
  d.Frames(1);
  EXPECT_EQ(panel->popupTimer->text, "40 sn");
  SocialNet::OnInvite({13, std::string("Ada")});
  d.Frames(1);
  EXPECT_EQ(panel->PopupShown(), "Ada seni grubuna davet ediyor.");
  EXPECT_EQ(panel->popupTimer->text, "60 sn");
  EXPECT_EQ(panel->popupShownFor, 13);
  ASSERT_TRUE(ClickOn(d, panel->popup->FindChild("Body")->FindChild("Decline"))) << d.lastError();
  EXPECT_FALSE(panel->PopupVisible());
  EXPECT_EQ(SocialNet::State().pendingInviteFrom, 0);
  d.Frames(2);
  EXPECT_FALSE(panel->PopupVisible());
  // Left alone, an invitation hides by itself after 60 s.
  SocialNet::OnInvite({12, std::string("Bold")});
  d.Frames(1);
  EXPECT_TRUE(panel->PopupVisible());
  r.Pass(60);
  d.Frames(1);
  EXPECT_FALSE(panel->PopupVisible());
  EXPECT_EQ(SocialNet::State().pendingInviteFrom, 0);
  EXPECT_EQ(panel->popupShownFor, 0);
}

TEST(SocialPanels, ThePanelsComeBackWarBoardFirstAndNothingIsBuiltWithoutAShip) {
  Rig r;
  ASSERT_TRUE(r.ok);
  auto& d = *r.driver;
  d.Seconds(0.6);
  engine::World::Scope scope(*r.rig.client);
  ASSERT_TRUE(WarBoardPanelUI::Instance() && GroupPanelUI::Instance() && ShipDesignPanelUI::Instance() &&
              BokorPanelUI::Instance() && InvadersQuestIconUI::Instance() && WinterQuestIconUI::Instance());
  for (const char* host : {"ShipDesignPanelUI", "BokorPanelUI", "InvadersQuestIconUI", "WinterQuestIconUI"})
    EXPECT_TRUE(d.Find(host)) << host;
  SocialUiBootstrap::Ensure();
  int bootstraps = 0;
  for (GameObject* go : r.rig.client->RootObjects())
    if (go->name() == "SocialUiBootstrap" && !go->Destroyed()) ++bootstraps;
  EXPECT_EQ(bootstraps, 1);

  // The scene's canvas goes, and the panels with it: they are back within 0.5 s, the war
  // board first, each with one top-bar button.
  for (const char* host : {"WarBoardPanelUI", "GroupPanelUI", "ShipDesignPanelUI", "BokorPanelUI",
                           "InvadersQuestIconUI", "WinterQuestIconUI"})
    r.rig.client->Destroy(d.Find(host));
  d.Frames(1);
  EXPECT_FALSE(WarBoardPanelUI::Instance());
  EXPECT_FALSE(GroupPanelUI::Instance());
  const float gone = r.Now();
  float warAt = -1, groupAt = -1;
  while (r.Now() - gone < 0.55f && (warAt < 0 || groupAt < 0)) {
    d.Frame();
    if (warAt < 0 && WarBoardPanelUI::Instance()) warAt = r.Now();
    if (groupAt < 0 && GroupPanelUI::Instance()) groupAt = r.Now();
  }
  ASSERT_GE(warAt, 0) << "back within 0.5 s";
  ASSERT_GE(groupAt, 0);
  EXPECT_LE(warAt, groupAt);
  EXPECT_LT(WarBoardPanelUI::Instance()->Owner()->GetSiblingIndex(), GroupPanelUI::Instance()->Owner()->GetSiblingIndex());
  for (const char* name : {"WarBoardButton", "GroupButton"}) {
    int buttons = 0;
    for (GameObject* ch : TopPanelUI::Find(*r.rig.client)->ButtonBar()->children())
      if (ch->name() == name && !ch->Destroyed()) ++buttons;
    EXPECT_EQ(buttons, 1) << name;
  }
  EXPECT_TRUE(ShipDesignPanelUI::Instance() && BokorPanelUI::Instance() && InvadersQuestIconUI::Instance() &&
              WinterQuestIconUI::Instance());

  // A new scene without the player's ship (as the login screen is): nothing is built there.
  ASSERT_TRUE(r.rig.client->LoadSceneImmediate(kGameSceneName));
  d.Frames(1);
  ASSERT_FALSE(net::NetworkClient::For(*r.rig.client).localPlayer());
  ASSERT_TRUE(SocialUi::FindHost(*r.rig.client).canvas) << "the scene has its top panel";
  d.Seconds(1.5);
  EXPECT_FALSE(WarBoardPanelUI::Instance() || GroupPanelUI::Instance() || ShipDesignPanelUI::Instance());
  EXPECT_TRUE(SocialUiBootstrap::Instance()) << "kept across the scene load";
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// A second client process beside the rig's own: the game scene, then account 8's login.
struct SecondSailor {
  explicit SecondSailor(test::CameraRig& rig, std::filesystem::path pictures = {}) {
    engine::WorldOptions co;
    co.name = "client-b";
    co.persistentDataPath = dir.path();
    // The drawn pictures stand first; the shipped data behind them.
    if (!pictures.empty()) {
      co.dataPath = std::move(pictures);
      co.dataFallbackPath = engine::SourceDataDir();
    }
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

std::vector<std::string> Members(GroupPanelUI* panel) {
  std::vector<std::string> out;
  for (auto& row : panel->rows)
    if (Shown(row.go.Get())) out.push_back(row.name->renderedText() + " / " + row.info->renderedText());
  return out;
}

TEST(SocialPanels, TwoSailorsFormAGroupThroughTheWindowAndBothWarBoardsHearAKill) {
  test::CameraRig rig;
  rig.StartClient(1280, 720);
  SecondSailor b(rig);
  clientdriver::ClientDriver da(*rig.client, {.width = 1280, .height = 720, .pictureDir = PictureDir()});
  clientdriver::ClientDriver db(*b.world, {.width = 1280, .height = 720, .pictureDir = PictureDir()});
  da.beside = [&](double dt) {
    rig.server->Step(dt);
    b.world->Step(dt);
  };
  db.beside = [&](double dt) {
    rig.server->Step(dt);
    rig.client->Step(dt);
  };
  auto panelOf = [](engine::World& w) {
    engine::World::Scope s(w);
    return GroupPanelUI::Instance();
  };
  ASSERT_TRUE(da.WaitUntil([&] {
    da.Frame();
    return rig.LoggedIn() && panelOf(*rig.client) && panelOf(*b.world) && WarBoardPanelUI::Instance();
  }, 60));
  GroupPanelUI* pa = panelOf(*rig.client);
  GroupPanelUI* pb = panelOf(*b.world);
  CloseGreetings(da);
  CloseGreetings(db);

  // A opens the window and invites B by account id with the field and Enter.
  {
    engine::World::Scope s(*rig.client);
    PressTopBarButton(da, "GroupButton");
  }
  ASSERT_TRUE(pa->IsOpen());
  da.Seconds(0.5);  // a person's pause: past the server's request cooldown after the opening's Refresh
  ASSERT_TRUE(ClickOn(da, &pa->SearchInput()->gameObject())) << da.lastError();
  da.Type("8");
  da.Key(render::Key::Return);
  // B's pop-up names A; B accepts with the pointer.
  ASSERT_TRUE(db.WaitUntil([&] { db.Frame(); return pb->PopupVisible(); }, 30))
      << [&] {
           engine::World::Scope s(*rig.client);
           return SocialNet::State().lastNoticeKey;
         }();
  {
    engine::World::Scope s(*b.world);
    EXPECT_EQ(pb->PopupShown(), "Captain 7 seni grubuna davet ediyor.");
  }
  ASSERT_TRUE(ClickOn(db, pb->popup->FindChild("Body")->FindChild("Accept"))) << db.lastError();
  EXPECT_FALSE(pb->PopupVisible());
  {
    engine::World::Scope s(*b.world);
    PressTopBarButton(db, "GroupButton");
  }
  ASSERT_TRUE(pb->IsOpen());
  auto both = [&](GroupPanelUI* p, engine::World& w) {
    engine::World::Scope s(w);
    return p->TitleShown() == "GRUP (2/5)" && Members(p).size() == 2;
  };
  ASSERT_TRUE(da.WaitUntil([&] { da.Frame(); return both(pa, *rig.client) && both(pb, *b.world); }, 30));
  const std::string map = [&] {
    engine::World::Scope s(*rig.client);
    return MapRulesOnline::DisplayCode(1, 1);
  }();
  {
    engine::World::Scope s(*rig.client);
    EXPECT_EQ(Members(pa), (std::vector<std::string>{"Captain 7  #7 · sen / Lider  Harita " + map,
                                                      "Bravo  #8 / Harita " + map}));
    EXPECT_TRUE(Shown(pa->rows[1].kick)) << "the leader may kick B";
    std::printf("picture: %s\n", da.Shot("group-two-a.png").string().c_str());
  }
  {
    engine::World::Scope s(*b.world);
    EXPECT_EQ(Members(pb), (std::vector<std::string>{"Captain 7  #7 / Lider  Harita " + map,
                                                      "Bravo  #8 · sen / Harita " + map}));
    EXPECT_FALSE(Shown(pb->rows[0].kick));
    std::printf("picture: %s\n", db.Shot("group-two-b.png").string().c_str());
  }

  // Two other sailors fight; both clients' war boards list the kill.
  {
    engine::World::Scope s(*rig.server);
    GameObject* killer = rig.SpawnOtherShip(1, 1, rig.OnMap(1, 1, {40, 40}));
    GameObject* victim = rig.SpawnOtherShip(1, 1, rig.OnMap(1, 1, {42, 40}));
    ASSERT_TRUE(killer && victim);
    auto* kp = killer->GetComponent<PlayerShipProfileOnline>();
    auto* vp = victim->GetComponent<PlayerShipProfileOnline>();
    kp->accountId = 31;
    kp->playerName = std::string("Kara");
    vp->accountId = 32;
    vp->playerName = std::string("Mavi");
    killer->GetComponent<PlayerCombatOnline>()->ServerOnPlayerKilledByMe(victim->GetComponent<PlayerStatsOnline>(), false);
  }
  auto heard = [](engine::World& w) {
    engine::World::Scope s(w);
    WarBoardPanelUI* board = WarBoardPanelUI::Instance();
    if (!board) return false;
    board->Open();
    return board->VisibleText() == "Kara kill Mavi | ";
  };
  EXPECT_TRUE(da.WaitUntil([&] { da.Frame(); return heard(*rig.client) && heard(*b.world); }, 30));
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// Stand-ins for the optional pictures, drawn into a folder the client reads after the game's
// data: a plank board, a red disc with a cross, a header strip and a two-tone rope tile.
std::filesystem::path DrawOptionalPictures(const std::filesystem::path& root) {
  const std::filesystem::path dir = root / "SocialUI";
  std::filesystem::create_directories(dir);
  auto draw = [&](const char* name, int w, int h, auto px) {
    auto tex = render::Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) tex->SetPixel(x, y, px(x, y));
    tex->Apply();
    EXPECT_TRUE(render::SavePng(*tex, dir / (std::string(name) + ".png"))) << name;
  };
  draw("panel_bg", 64, 64, [](int x, int y) {
    const bool edge = x < 4 || y < 4 || x > 59 || y > 59;
    return edge ? Color{0.75f, 0.55f, 0.25f, 1} : (y / 8) % 2 ? Color{0.35f, 0.22f, 0.1f, 1} : Color{0.3f, 0.18f, 0.08f, 1};
  });
  draw("panel_close", 32, 32, [](int x, int y) {
    const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
    if (dx * dx + dy * dy > 15.5f * 15.5f) return Color{0, 0, 0, 0};
    return std::abs(std::abs(dx) - std::abs(dy)) < 2.5f && std::abs(dx) < 9 ? Color::White() : Color{0.6f, 0.1f, 0.06f, 1};
  });
  draw("group_header", 64, 34, [](int, int y) { return y < 3 || y > 30 ? Color{0.8f, 0.62f, 0.3f, 1} : Color{0.42f, 0.08f, 0.05f, 1}; });
  draw("group_rope", 16, 8, [](int x, int y) { return (x + y) % 8 < 4 ? Color{0.85f, 0.7f, 0.4f, 1} : Color{0.55f, 0.4f, 0.2f, 1}; });
  draw("warboard_icon", 32, 32, [](int x, int y) { return std::abs(x - y) < 3 || std::abs(31 - x - y) < 3 ? Color{0.9f, 0.8f, 0.6f, 1} : Color{0, 0, 0, 0}; });
  draw("group_icon", 32, 32, [](int x, int y) {
    const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 11.5f;
    return dx * dx + dy * dy < 36 || (y > 18 && std::abs(dx) < 10) ? Color{0.9f, 0.8f, 0.6f, 1} : Color{0, 0, 0, 0};
  });
  return root;
}

TEST(SocialPanels, WithTheOptionalPicturesTheWindowsShowThem) {
  test::TempDir pictures;
  test::CameraRig rig;
  SecondSailor b(rig, DrawOptionalPictures(pictures.path()));
  clientdriver::ClientDriver d(*b.world, {.width = 1280, .height = 720, .pictureDir = PictureDir()});
  d.beside = [&](double dt) { rig.server->Step(dt); };
  ASSERT_TRUE(d.WaitUntil([&] {
    d.Frame();
    return GroupPanelUI::Instance() && WarBoardPanelUI::Instance();
  }, 60));
  CloseGreetings(d);
  engine::World::Scope scope(*b.world);
  WarBoardPanelUI* board = WarBoardPanelUI::Instance();
  GameObject* win = board->window.Get();
  auto* bg = win->GetComponent<ui::Image>();
  ASSERT_TRUE(bg->sprite);
  EXPECT_EQ(bg->type, ui::ImageType::Sliced);
  ExpectColor(bg->color, {1, 1, 1, 0.72f});
  EXPECT_FALSE(win->GetComponent<ui::Outline>());
  EXPECT_FALSE(win->FindChild("Header"));
  GameObject* close = win->FindChild("Close");
  ASSERT_TRUE(close);
  EXPECT_EQ(ui::RectTransform::Of(close)->sizeDelta, (engine::Vec2{20, 20}));
  EXPECT_TRUE(close->GetComponent<ui::Image>()->sprite);
  for (int i = 0; i < 3; ++i) SocialNet::OnKill({"Kara" + std::to_string(i), "Mavi" + std::to_string(i)});
  board->Open();
  d.Frames(2);
  std::printf("picture: %s\n", d.Shot("warboard-pictures.png").string().c_str());
  ASSERT_TRUE(ClickOn(d, board->window->FindChild("Close"))) << d.lastError();
  EXPECT_FALSE(board->IsOpen());

  GroupPanelUI* panel = GroupPanelUI::Instance();
  ASSERT_TRUE(panel->headerTex && panel->ropeTex && panel->closeSprite);
  EXPECT_EQ(panel->ropeTex->texture()->wrapMode, render::WrapMode::Repeat);
  const int before = SocialNet::StateVersion();
  panel->Open();
  ASSERT_TRUE(d.WaitUntil([&] { d.Frame(); return SocialNet::StateVersion() > before; }));  // the opening's answer
  SocialNet::OnGroupState(State(8, {8, 12, 13}, {"Bravo", "Ada", "Deniz"}, {true, false, true}, {"1/1", "1/1", "21/3"}));
  SocialNet::OnInvite({12, std::string("Ada")});
  d.Frames(2);
  GameObject* header = panel->window->FindChild("Body")->FindChild("Header");
  EXPECT_TRUE(header->GetComponent<ui::Image>()->sprite);
  auto* rope = panel->window->FindChild("Body")->FindChild("Rope")->GetComponent<ui::RawImage>();
  ASSERT_TRUE(rope);
  EXPECT_NEAR(rope->uvRect.width, 354.0f / 16.0f, 1e-3f) << "tiles of 16 x 8 at 8 high";
  EXPECT_TRUE(panel->rows[1].kick->Owner()->GetComponent<ui::Image>()->sprite);
  EXPECT_TRUE(Shown(panel->rows[1].kick));
  std::printf("picture: %s\n", d.Shot("group-pictures.png").string().c_str());
}

}  // namespace
}  // namespace tdw
