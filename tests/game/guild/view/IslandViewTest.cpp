// The guild islands as the client's game scene draws them: every island's keep, walls, flag
// banner and owner label; the banners' tag cache fed by the server's world-map owners and by
// single changes; and, headless to PNG for a person to look at, an owned island.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/common/ViewEvent.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandRuntime.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/guild/view/IslandBanner.h"
#include "game/guild/view/IslandOwnerWorldUI.h"
#include "game/guild/view/IslandTowerLooks.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "render/SpriteRenderer.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace tdw {
namespace {

engine::GameObject* Island(engine::World& w, int id) {
  for (IslandRuntime* r : w.FindObjectsOfType<IslandRuntime>(true))
    if (r->islandId == id) return &r->gameObject();
  return nullptr;
}
IslandBannerWorldUI* BannerOf(engine::World& w, int id) {
  engine::GameObject* island = Island(w, id);
  return island ? island->GetComponentInChildren<IslandBannerWorldUI>(true) : nullptr;
}
IslandOwnerWorldUI* LabelOf(engine::World& w, int id) {
  engine::GameObject* island = Island(w, id);
  return island ? island->GetComponentInChildren<IslandOwnerWorldUI>(true) : nullptr;
}
// What island `id`'s banner shows: its text, or "-" while the text is hidden.
std::string Flag(engine::World& w, int id) {
  IslandBannerWorldUI* b = BannerOf(w, id);
  if (!b || !b->tagText.Get()) return "?";
  ui::Text* t = b->tagText.Get();
  return t->gameObject().activeSelf() ? t->text : "-";
}

class IslandView : public ::testing::Test {
 protected:
  IslandView() {
    {
      // The owners the server has when the client logs in (after its first frame, where the
      // registry reads its files).
      engine::World::Scope s(*rig.server);
      rig.server->Step(rig.dt);
      auto* m = IslandManager::Instance();
      m->islandOwners[3] = 7;
      m->islandOwnerTags[3] = "AB";
    }
    rig.StartClient(640, 400);
    ok = rig.StepUntilReal([&] { return rig.LoggedIn(); });
    // The ship sails on island 3's map, beside it.
    if (ok) {
      engine::World::Scope s(*rig.server);
      engine::GameObject* ship = rig.ServerShip();
      auto* loc = ship->GetComponent<MapLocationOnline>();
      loc->mapNumber = 5;
      loc->mapLayer = 1;
      const engine::Vec2 island = Island(*rig.server, 3)->transform().position().xy();
      ship->transform().SetPosition({WorldBlocker::GetNearestWater(island + engine::Vec2{0, -5}).x,
                                     WorldBlocker::GetNearestWater(island + engine::Vec2{0, -5}).y, 0});
    }
    ok = ok && rig.StepUntil([&] { return rig.ClientMap() == "5/1"; }, 600);
    // The world map's owners, asked for by the local player once logged in.
    ok = ok && rig.StepUntil([&] { return Flag(*rig.client, 3) == "[AB]"; }, 600);
  }
  test::CameraRig rig;
  bool ok = false;
};

TEST_F(IslandView, EveryIslandIsDressedAndTheBannersFollowTheOwnerLists) {
  ASSERT_TRUE(ok) << "logged in, island 3's flag reads " << Flag(*rig.client, 3);
  engine::World& c = *rig.client;
  engine::World::Scope scope(c);
  // Every island of the scene, none on the headless server.
  for (int id = 1; id <= IslandManager::MaxIslandId; ++id) {
    ASSERT_TRUE(Island(c, id)) << id;
    IslandBannerWorldUI* b = BannerOf(c, id);
    ASSERT_TRUE(b) << id;
    EXPECT_EQ(b->islandId, id);
    ASSERT_TRUE(b->bannerRenderer.Get() && b->bannerRenderer->sprite) << "the flag picture of island " << id;
    EXPECT_TRUE(Island(c, id)->FindChild("IslandKeep")) << id;
    EXPECT_TRUE(Island(c, id)->FindChild("IslandWalls")) << id;
    ASSERT_TRUE(LabelOf(c, id)) << id;
    EXPECT_EQ(LabelOf(c, id)->owned(), id == 3) << id;
    EXPECT_EQ(Island(*rig.server, id)->GetComponentInChildren<IslandBannerWorldUI>(true), nullptr) << id;
  }
  EXPECT_EQ(LabelOf(c, 3)->ownerTagText->text, "[AB]");
  EXPECT_TRUE(LabelOf(c, 3)->hasOwnerObject->activeSelf());
  EXPECT_FALSE(LabelOf(c, 3)->noOwnerObject->activeSelf());
  EXPECT_EQ(LabelOf(c, 4)->ownerTagText->text, "Sahipsiz");
  EXPECT_TRUE(LabelOf(c, 4)->noOwnerObject->activeSelf());

  // Single changes (island 3 is on the shown map): trimmed, a blank tag hides the text and
  // keeps the flag, ids below 1 ignored.
  auto& cache = c.Service<IslandBannerCache>().tagByIsland;
  IslandBannerWorldUI::SetTag(c, 3, "  CD ");
  EXPECT_EQ(Flag(c, 3), "[CD]");
  IslandBannerWorldUI::SetTag(c, 3, "");
  EXPECT_EQ(Flag(c, 3), "-");
  EXPECT_TRUE(BannerOf(c, 3)->bannerRenderer->enabled());
  EXPECT_EQ(cache.count(3), 0u);
  IslandBannerWorldUI::SetTag(c, 0, "ZZ");
  IslandBannerWorldUI::SetTag(c, -2, "ZZ");
  EXPECT_TRUE(cache.empty());
  // A tag cannot add markup on other players' screens.
  IslandBannerWorldUI::SetTag(c, 3, "<color=red>X</color>");
  EXPECT_EQ(Flag(c, 3), "[" + ui::RichText::Escape("<color=red>X</color>") + "]");
  EXPECT_EQ(Flag(c, 3).find("<color"), std::string::npos);

  // The lists replace every tag: the shorter list decides, ids of 0 or below are skipped.
  IslandBannerWorldUI::SetAll(c, std::vector<int32_t>{0, 3, 9}, std::vector<std::string>{"QQ", " CD "});
  EXPECT_EQ(cache, (std::map<int32_t, std::string>{{3, "CD"}}));
  EXPECT_EQ(Flag(c, 3), "[CD]");
  IslandBannerWorldUI::SetAll(c, std::vector<int32_t>{9, 3}, std::vector<std::string>{"EF"});
  EXPECT_EQ(cache, (std::map<int32_t, std::string>{{9, "EF"}}));
  EXPECT_EQ(Flag(c, 3), "-") << "island 3 left the lists";
  IslandBannerWorldUI::SetAll(c, std::nullopt, std::vector<std::string>{"CD"});
  EXPECT_TRUE(cache.empty());

  // The owner lists reaching the client feed the banners and the labels.
  ViewEvent<WorldMapOwnersShown>::Raise(c, {std::vector<int32_t>{3, 4}, std::vector<std::string>{"AB", "E<b>F"}});
  EXPECT_EQ(Flag(c, 3), "[AB]");
  EXPECT_EQ(LabelOf(c, 3)->ownerTagText->text, "[AB]");
  EXPECT_EQ(LabelOf(c, 4)->ownerTagText->text, "[" + ui::RichText::Escape("E<b>F") + "]");
  EXPECT_EQ(LabelOf(c, 5)->ownerTagText->text, "Sahipsiz");
  // An ownership change of one island.
  ViewEvent<IslandOwnerShown>::Raise(c, {3, 0, ""});
  EXPECT_EQ(Flag(c, 3), "-");
  EXPECT_EQ(LabelOf(c, 3)->ownerTagText->text, "Sahipsiz");
  ViewEvent<IslandOwnerShown>::Raise(c, {3, 7, ""});
  EXPECT_FALSE(LabelOf(c, 3)->owned()) << "an owner without a tag shows ownerless";
  EXPECT_TRUE(LabelOf(c, 3)->noOwnerObject->activeSelf());
  EXPECT_FALSE(LabelOf(c, 3)->hasOwnerObject->activeSelf());
  ViewEvent<IslandOwnerShown>::Raise(c, {3, 7, "AB"});
  EXPECT_TRUE(LabelOf(c, 3)->owned());
  EXPECT_EQ(Flag(c, 3), "[AB]");

  // A banner that went with its object is dropped at the next redraw; a later banner of the
  // same island reads the cached tag at once.
  // Only the banners of shown maps are live (island 3's and 4's share none with 5/1 but 3).
  const size_t live = c.Service<IslandBannerCache>().instances.size();
  size_t shown = 0;
  for (int id = 1; id <= IslandManager::MaxIslandId; ++id) shown += BannerOf(c, id)->gameObject().activeInHierarchy();
  EXPECT_EQ(live, shown);
  EXPECT_GE(live, 1u);
  c.Destroy(&BannerOf(c, 3)->gameObject());
  rig.Step();
  IslandBannerWorldUI::RefreshAll(c);
  EXPECT_EQ(c.Service<IslandBannerCache>().instances.size(), live - 1);
  ASSERT_TRUE(IslandBannerWorldUI::Ensure(Island(c, 3)));
  EXPECT_EQ(Flag(c, 3), "[AB]") << "a new banner reads the cache";
  BannerOf(c, 3)->tagText->text = "stale";
  IslandBannerWorldUI::Ensure(Island(c, 3));
  EXPECT_EQ(Flag(c, 3), "[AB]") << "Ensure finds the banner and redraws it";
}

TEST_F(IslandView, PicturesOfAnOwnedIslandWithTowersAndOfADamagedAndAWreckedTower) {
  ASSERT_TRUE(ok);
  FogOfWar::SetEnabledIn(*rig.client, false);
  engine::World& c = *rig.client;
  engine::World::Scope scope(c);
  engine::GameObject* island = Island(c, 3);
  // Towers in the default built slots (the towers themselves are spawned by the island
  // registry; their looks are what is drawn here).
  std::vector<IslandTowerLook*> towers;
  const int hp[] = {5000, 5000, 2600, 5000, 1200, 5000};
  int n = 0;
  for (int slot : {1, 3, 5, 7, 9, 11}) {
    engine::GameObject* anchor = island->FindChild("TowerSlot" + std::to_string(slot));
    ASSERT_TRUE(anchor);
    engine::GameObject* t = c.CreateObject("IslandTower", nullptr);
    t->transform().SetPosition(anchor->transform().position());
    IslandTowerLook* look = IslandTowerDress::Dress(*t, 1);
    ASSERT_TRUE(look && look->normalSprite && look->wreckSprite) << "tier 1's pictures";
    look->ShowName("<color=yellow>[AB]</color> Leviathan (" + std::to_string(++n) + ")");
    look->Show(hp[n - 1], 0, 5000);
    towers.push_back(look);
  }
  EXPECT_FALSE(towers[2]->showingWreck());
  EXPECT_EQ(towers[2]->hpBarFillRenderer->color, IslandTowerLook::MediumHpColor);
  EXPECT_TRUE(towers[4]->showingWreck());
  EXPECT_EQ(towers[4]->hpBarFillRenderer->color, IslandTowerLook::LowHpColor);
  EXPECT_FLOAT_EQ(towers[4]->hpBarFill->transform().localScale.x, 0.24f * towers[4]->hpFillFullScale.x);
  rig.Step(20);
  const engine::Vec2 at = island->transform().position().xy();
  ASSERT_TRUE(rig.RenderView(at, 5.5f, "tidewatch-islands", "owned-island.png"));
  // A damaged tower (55 %, on fire) beside a wrecked one (20 %), close up.
  towers[2]->Show(2750, 0, 5000);
  towers[4]->Show(1000, 0, 5000);
  IslandTowerDress::PlayHit(towers[4]->gameObject());
  rig.Step(6);
  ASSERT_TRUE(rig.RenderView(towers[2]->gameObject().transform().position().xy() + engine::Vec2{0, 0.4f}, 1.6f,
                             "tidewatch-islands", "damaged-tower.png"));
  ASSERT_TRUE(rig.RenderView(towers[4]->gameObject().transform().position().xy() + engine::Vec2{0, 0.4f}, 1.6f,
                             "tidewatch-islands", "wrecked-tower.png"));
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

TEST(IslandTowerLookRules, RatioBarFractionColourAndWreck) {
  struct Case {
    int current, pending, max;
    float ratio, bar;
    render::Color colour;
  };
  const Case cases[] = {
      {5000, 0, 5000, 1.0f, 1.0f, IslandTowerLook::HighHpColor},
      {3050, 0, 5000, 0.61f, 0.61f, IslandTowerLook::HighHpColor},
      {3000, 0, 5000, 0.6f, 0.6f, IslandTowerLook::MediumHpColor},
      {5000, 2000, 5000, 1.0f, 0.6f, IslandTowerLook::MediumHpColor},
      {1550, 0, 5000, 0.31f, 0.31f, IslandTowerLook::MediumHpColor},
      {1500, 0, 5000, 0.3f, 0.3f, IslandTowerLook::LowHpColor},
      {300, 800, 5000, 0.06f, 0.0f, IslandTowerLook::LowHpColor},
      {7000, 0, 5000, 1.4f, 1.0f, IslandTowerLook::HighHpColor},
      {100, 0, 0, 0.0f, 0.0f, IslandTowerLook::LowHpColor},
  };
  for (const Case& k : cases) {
    EXPECT_FLOAT_EQ(IslandTowerLook::Ratio(k.current, k.max), k.ratio) << k.current << "/" << k.max;
    const float bar = IslandTowerLook::EffectiveFraction(k.current, k.pending, k.max);
    EXPECT_FLOAT_EQ(bar, k.bar) << k.current << "-" << k.pending << "/" << k.max;
    EXPECT_EQ(IslandTowerLook::BarColor(bar), k.colour) << k.current << "-" << k.pending << "/" << k.max;
  }
  EXPECT_EQ(IslandTowerLook::PicturePath(2, true), "IslandTowers/tower_tier2_wreck");
  EXPECT_EQ(IslandTowerLook::PicturePath(-1, false), "IslandTowers/tower_tier0");
}

}  // namespace
}  // namespace tdw
