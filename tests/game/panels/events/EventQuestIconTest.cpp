// The event quest icons: their size rules as a table, the winter icon's picture without its
// own file, and both icons in the real client beside the server, with a sailor in haven 31/1
// while the server runs the invaders raid and the winter event.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "ClientDriver.h"
#include "game/panels/Greetings.h"
#include "engine/GameObject.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/WinterEventManager.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/SafeHavenSpot.h"
#include "game/panels/common/WorldAnchor.h"
#include "game/panels/events/InvadersQuestIconUI.h"
#include "game/panels/events/WinterQuestIconUI.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/shell/CameraRig.h"
#include "render/Camera.h"
#include "render/Sprite.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace tdw {
namespace {

using engine::GameObject;
using PSU = PlayerSaveUtility;

TEST(EventQuestIconRules, TheIconIsTheSpotsScreenHeightTimes1Point4Within56To200AndTheMarkIsOver55Percent) {
  struct Case {
    float screenHeight, scale, icon, mark;
  };
  for (const Case c : {Case{100, 1, 140, 77}, Case{-100, 1, 140, 77}, Case{100, 2, 70, 38.5f}, Case{30, 1, 56, 30.8f},
                       Case{200, 1, 200, 110}, Case{1, 0, 140, 77}, Case{120, 1.5f, 112, 61.6f}}) {
    SCOPED_TRACE(testing::Message() << c.screenHeight << " / " << c.scale);
    const float d = EventQuestIcon::IconSize(c.screenHeight, c.scale);
    EXPECT_FLOAT_EQ(d, c.icon);
    EXPECT_FLOAT_EQ(EventQuestIcon::MarkSize(d), c.mark);
  }
}

TEST(EventQuestIconRules, WithoutItsOwnPictureTheWinterIconIsThePaleBlueInvadersIcon) {
  test::TempDir only;
  std::filesystem::create_directories(only.path() / "Invaders");
  std::filesystem::copy_file(engine::SourceDataDir() / "Invaders" / "invaders_quest_icon.png",
                             only.path() / "Invaders" / "invaders_quest_icon.png");
  struct Case {
    std::filesystem::path data;
    std::string sprite;
    render::Color tint;
  };
  for (const Case& c : {Case{engine::SourceDataDir(), "WinterEvent/winter_quest_icon", render::Color::White()},
                        Case{only.path(), "Invaders/invaders_quest_icon", WinterQuestIconUI::FallbackTint}}) {
    SCOPED_TRACE(c.data.string());
    engine::WorldOptions o;
    o.dataPath = c.data;
    engine::World w(o);
    engine::World::Scope scope(w);
    auto [sprite, tint] = WinterQuestIconUI::Picture();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, c.sprite);
    EXPECT_EQ(tint, c.tint);
  }
}

// Account 7 left off in haven 31/1 near the event-quest spot.
struct QuestIconHaven : testing::Test {
  test::CameraRig rig;
  std::unique_ptr<clientdriver::ClientDriver> driver;

  bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }
  bool ClickOn(GameObject* go) {
    auto r = go ? driver->RectOf(go) : std::nullopt;
    return r && driver->ClickAt({r->x + r->width / 2, r->y + r->height / 2});
  }
  void ServerEvents(bool raid, bool winter) {
    engine::World::Scope s(*rig.server);
    if (auto* m = InvadersRaidEventManager::Instance(); m && m->eventActive.Value() != raid) m->ServerSetActive(raid);
    if (auto* m = WinterEventManager::Instance(); m && m->eventActive.Value() != winter) m->ServerSetActive(winter);
  }

  void SetUp() override {
    {
      engine::World::Scope s(*rig.server);
      SafeHavenInvadersSpot* spot = SafeHavenInvadersSpot::ForMap(31);
      ASSERT_TRUE(spot);
      const engine::Vec2 at = spot->transform().position().xy();
      using Session = PlayerSessionSaveOnline;
      PSU::SaveInt(7, Session::HasSaveKey, 1);
      PSU::SaveInt(7, Session::MapNumKey, 31);
      PSU::SaveInt(7, Session::MapLayKey, 1);
      PSU::SaveFloat(7, Session::PosXKey, at.x + 1.5f);
      PSU::SaveFloat(7, Session::PosYKey, at.y - 3);
      ASSERT_TRUE(InvadersRaidEventManager::Instance() && WinterEventManager::Instance());
    }
    rig.StartClient(1280, 720);
    ASSERT_TRUE(rig.StepUntilReal([&] {
      auto* ship = rig.ServerShip();
      auto* save = ship ? ship->GetComponent<PlayerSessionSaveOnline>() : nullptr;
      return save && save->sessionLoaded && rig.Camera() && rig.Camera()->localPlayer && rig.ClientMap() == "31/1";
    }));
    driver = std::make_unique<clientdriver::ClientDriver>(
        *rig.client, clientdriver::DriverOptions{.width = 1280, .height = 720,
                                                 .pictureDir = std::filesystem::temp_directory_path() / "tidewatch-quest-icons"});
    driver->beside = [this](double dt) {
      engine::World::Scope s(*rig.server);
      rig.server->Step(dt);
    };
    ASSERT_TRUE(driver->ready());
    ASSERT_TRUE(driver->WaitUntil([&] {
      engine::World::Scope s(*rig.client);
      return InvadersQuestIconUI::Instance() && WinterQuestIconUI::Instance() && QuestPanelUI::Find(*rig.client);
    }, 60));
    test::CloseGreetings(*driver);
  }
};

TEST_F(QuestIconHaven, IconsStandOverTheSpotWhileTheirEventRunsAndToggleTheQuestWindowOnItsQuests) {
  auto& d = *driver;
  engine::World::Scope scope(*rig.client);
  InvadersQuestIconUI* invaders = InvadersQuestIconUI::Instance();
  WinterQuestIconUI* winter = WinterQuestIconUI::Instance();
  QuestPanelUI* quests = QuestPanelUI::Find(*rig.client);
  EXPECT_FALSE(Shown(invaders->IconButton())) << "no event, no icon";
  EXPECT_FALSE(Shown(winter->IconButton()));

  ServerEvents(true, true);
  ASSERT_TRUE(d.WaitUntil([&] { return Shown(invaders->IconButton()) && Shown(winter->IconButton()); }));
  d.Seconds(0.6);  // the first quest check ran when the icon showed; one more half second
  EXPECT_EQ(invaders->iconLayer->GetSiblingIndex() <= 1, true) << "the layers lie under every other panel";

  // Placed on the spot (the winter icon 3.2 units to its right), sized from the spot.
  SafeHavenInvadersSpot* spot = SafeHavenInvadersSpot::ForMap(31);
  ASSERT_TRUE(spot);
  render::Camera* cam = render::Camera::Main(*rig.client);
  const float want = EventQuestIcon::IconSize(cam->pixelsPerUnit() * spot->worldSize, WorldAnchor::CanvasScale(invaders->IconButton()));
  for (auto [icon, offset] : {std::pair<EventQuestIcon*, float>{invaders, 0}, std::pair<EventQuestIcon*, float>{winter, 3.2f}}) {
    SCOPED_TRACE(offset);
    auto* rt = ui::RectTransform::Of(icon->IconButton());
    EXPECT_NEAR(rt->sizeDelta.x, want, 0.5f);
    EXPECT_NEAR(ui::RectTransform::Of(icon->questMark.Get())->sizeDelta.x, 0.55f * rt->sizeDelta.x, 0.01f);
    const auto r = d.RectOf(icon->IconButton());
    const auto p = d.PixelOfWorld(spot->transform().position().xy() + engine::Vec2{offset, 0});
    ASSERT_TRUE(r && p);
    EXPECT_NEAR(r->x + r->width / 2, p->x, 2.0f);
    EXPECT_NEAR(r->y + r->height / 2, p->y, 2.0f);
  }

  // The raid's first stage has a quest to take: the mark shows, and goes within 0.5 s of
  // taking every open one.
  EXPECT_TRUE(invaders->QuestToTake());
  EXPECT_TRUE(invaders->MarkVisible());
  std::printf("picture: %s\n", d.Shot("haven_quest_icons.png").string().c_str());
  {
    engine::World::Scope s(*rig.server);
    auto* serverQuests = rig.ServerShip()->GetComponent<PlayerQuestOnline>();
    for (const auto& q : QuestDatabase::Instance()->allQuests)
      if (InvadersRaidEventManager::IsRaidQuestOpen(*q)) {
        ASSERT_TRUE(serverQuests->ServerAccept(q->questId)) << q->questId;
      }
  }
  ASSERT_TRUE(d.WaitUntil([&] { return !invaders->QuestToTake(); }));
  d.Seconds(0.55);
  EXPECT_FALSE(invaders->MarkVisible());

  // A click opens the quest window on the raid's quests, a second one closes it; the winter
  // icon opens it on the winter quests.
  ASSERT_TRUE(ClickOn(invaders->IconButton())) << d.lastError();
  d.Frames(1);
  EXPECT_TRUE(quests->IsShown());
  EXPECT_EQ(quests->RaidKey(), "invaders");
  // The open window covers the icon here: pressed as where it stands free.
  invaders->IconButton()->GetComponent<ui::Button>()->onClick.Invoke();
  d.Frames(1);
  EXPECT_FALSE(quests->IsShown());
  ASSERT_TRUE(ClickOn(winter->IconButton())) << d.lastError();
  d.Frames(1);
  EXPECT_EQ(quests->RaidKey(), "winter");

  // The raid ending hides its icon and leaves the winter quests open.
  ServerEvents(false, true);
  ASSERT_TRUE(d.WaitUntil([&] { return !Shown(invaders->IconButton()); }));
  d.Seconds(1.1);
  EXPECT_TRUE(quests->IsShown());
  EXPECT_EQ(quests->RaidKey(), "winter");
  EXPECT_TRUE(Shown(winter->IconButton()));

  // Behind the camera: the icon hides, the window stays open.
  const auto pos = cam->transform().position();
  cam->transform().SetPosition({pos.x, pos.y, 5});
  d.Frames(2);
  EXPECT_FALSE(Shown(winter->IconButton()));
  EXPECT_TRUE(quests->IsShown());
  cam->transform().SetPosition(pos);
  d.Frames(1);
  EXPECT_TRUE(Shown(winter->IconButton()));

  // Sailing out of the haven closes a window on the winter quests.
  {
    engine::World::Scope s(*rig.server);
    rig.ServerShip()->GetComponent<MapLocationOnline>()->ServerSetMap(1, 1);
  }
  ASSERT_TRUE(d.WaitUntil([&] { return rig.ClientMap() == "1/1"; }));
  d.Seconds(1.1);
  EXPECT_FALSE(Shown(winter->IconButton()));
  EXPECT_FALSE(quests->IsShown());

  // Away from the haven a quest window in normal mode stays open.
  quests->Toggle();
  d.Seconds(1.1);
  EXPECT_TRUE(quests->IsShown());
  EXPECT_FALSE(quests->RaidKey());
  ServerEvents(false, false);
}

}  // namespace
}  // namespace tdw
