// The guild islands as the client's game scene draws them: every island's keep, walls, flag
// banner and owner label; the banners' tag cache fed by the server's world-map owners and by
// single changes; and, headless to PNG for a person to look at, an owned island with the
// registry's towers and a damaged and a wrecked tower.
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
#include "game/guild/IslandTowerIdentity.h"
#include "game/guild/view/IslandTowerLooks.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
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
    // The ship stands on island 3's map, inside its ring of towers.
    if (ok) {
      engine::World::Scope s(*rig.server);
      engine::GameObject* ship = rig.ServerShip();
      const engine::Vec2 island = Island(*rig.server, 3)->transform().position().xy();
      // In the channel-free middle of the ring of towers, every tower within sight.
      const engine::Vec2 beside = island + engine::Vec2{0, -1.8f};
      ship->GetComponent<MapLocationOnline>()->ServerSetMap(5, 1);
      ship->GetComponent<ShipMovement>()->ServerClearTargetPosition({beside.x, beside.y, 0});
    }
    ok = ok && rig.StepUntil([&] { return rig.ClientMap() == "5/1"; }, 600);
    rig.Step(30);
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

TEST_F(IslandView, PicturesOfAnOwnedIslandWithItsTowersAndOfADamagedAndAWreckedTower) {
  ASSERT_TRUE(ok);
  FogOfWar::SetEnabledIn(*rig.client, false);
  engine::World& c = *rig.client;
  // The registry's towers of island 3, seen on this client.
  std::vector<IslandTowerIdentity*> served;
  auto seen = [&](IslandTowerIdentity* t) -> IslandTowerIdentity* {
    auto* id = rig.C().FindSpawned(t->netId());
    return id ? id->Owner()->GetComponent<IslandTowerIdentity>() : nullptr;
  };
  ASSERT_TRUE(rig.StepUntil([&] {
    engine::World::Scope s(*rig.server);
    auto& towers = IslandManager::Instance()->spawnedTowers[3];
    served.clear();
    for (const auto& h : towers)
      if (IslandTowerIdentity* t = h.Get()) served.push_back(t);
    if (served.size() < 6) return false;
    for (auto* t : served)
      if (!seen(t)) return false;
    return true;
  }, 600)) << served.size() << " towers on island 3";
  engine::World::Scope scope(c);
  for (IslandTowerIdentity* t : served) {
    IslandTowerIdentity* mine = seen(t);
    auto* visual = mine->GetComponent<IslandTowerVisual>();
    ASSERT_TRUE(visual && visual->normalSprite && visual->wreckSprite) << mine->normalSprite << " / " << mine->wreckSprite;
    EXPECT_NE(mine->towerName.Value().find("[AB]"), std::string::npos) << mine->towerName.Value();
    EXPECT_EQ(visual->nameText->text, mine->towerName.Value());
    EXPECT_FALSE(visual->showingWreck());
    EXPECT_EQ(visual->hpBarFillRenderer->color, (render::Color{0, 1, 0, 1}));
  }
  rig.Step(20);
  // Towers beyond the ship's vision are not drawn, their names with them.
  for (IslandTowerIdentity* t : served) {
    auto* visual = seen(t)->GetComponent<IslandTowerVisual>();
    EXPECT_EQ(visual->nameText->gameObject().activeSelf(), !visual->sr->forceRenderingOff);
  }
  const engine::Vec2 at = Island(c, 3)->transform().position().xy();
  ASSERT_TRUE(rig.RenderView(at, 5.5f, "tidewatch-islands", "owned-island.png"));

  // A damaged tower (55 %) and a wrecked one (20 %), through their synchronised hit points.
  {
    engine::World::Scope s(*rig.server);
    served[1]->currentHp = served[1]->maxHp * 55 / 100;
    served[3]->currentHp = served[3]->maxHp * 20 / 100;
  }
  IslandTowerVisual* damaged = seen(served[1])->GetComponent<IslandTowerVisual>();
  IslandTowerVisual* wrecked = seen(served[3])->GetComponent<IslandTowerVisual>();
  ASSERT_TRUE(rig.StepUntil([&] { return wrecked->showingWreck(); }, 300));
  rig.Step(10);
  EXPECT_FALSE(damaged->showingWreck());
  EXPECT_EQ(damaged->hpBarFillRenderer->color, (render::Color{1, 0.92156863f, 0.015686275f, 1}));
  EXPECT_EQ(wrecked->hpBarFillRenderer->color, (render::Color{1, 0, 0, 1}));
  EXPECT_NEAR(wrecked->hpBarFill->transform().localScale.x, 0.2f * wrecked->hpFillFullScale.x, 1e-4f);
  ASSERT_TRUE(rig.RenderView(damaged->gameObject().transform().position().xy() + engine::Vec2{0, 0.4f}, 1.6f,
                             "tidewatch-islands", "damaged-tower.png"));
  ASSERT_TRUE(rig.RenderView(wrecked->gameObject().transform().position().xy() + engine::Vec2{0, 0.4f}, 1.6f,
                             "tidewatch-islands", "wrecked-tower.png"));
}

}  // namespace
}  // namespace tdw

