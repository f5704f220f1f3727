// The scout rings and hit-point labels: the short hit-point format, the merging of cannon
// ranges, which entities get a label, and the rings and labels of the local player's ship
// over the in-memory transport (ranges from the equipped cannons, the harpoon and boarding
// rings, the widest ring's edge, the end of the scout time).
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/CombatRig.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/items/ItemRig.h"
#include "game/items/view/ScoutHpLabels.h"
#include "game/items/view/ScoutRangeRings.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/loadout/PlayerBoardingOnline.h"
#include "game/data/HarpoonDatabase.h"
#include "net/NetworkClient.h"
#include "render/LineRenderer.h"
#include "render/SpriteRenderer.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using test::CombatRig;
using test::TestCannon;

// Digits are cut, not rounded, to three at most: 99999 gives 99.9K, and 999999 stays 999K instead
// of turning into 1000K or 1M. A fraction of zero is dropped, so 1000 reads 1K.
TEST(ScoutHpFormat, ShortFormsCutDown) {
  const struct {
    int hp;
    const char* text;
  } cases[] = {{0, "0"},           {850, "850"},         {999, "999"},          {1000, "1K"},
               {12345, "12.3K"},   {99999, "99.9K"},     {123456, "123K"},      {999999, "999K"},
               {1999999, "1.99M"}, {1000000, "1M"},      {12345678, "12.3M"},   {123456789, "123M"}};
  for (const auto& c : cases) EXPECT_EQ(ScoutHpLabels::FormatHp(c.hp), c.text) << c.hp;
}

// Ranges 0.005 apart fall into one group that takes the larger radius, while 8 and 9 stay two. An
// entry without a name is left out before the radius is chosen: 8 with an unnamed 8.008 still
// gives 8.
TEST(ScoutRanges, CloseRangesShareARingAndTheLargestLeads) {
  using R = std::vector<std::pair<float, std::string>>;
  const struct {
    const char* what;
    R in, out;
  } cases[] = {
      {"8 and 8.005 join", {{8, "Uzun"}, {8.005f, "Kısa"}}, {{8.005f, "Uzun / Kısa"}}},
      {"8 and 9 apart, largest first", {{8, "Uzun"}, {9, "Dev"}}, {{9, "Dev"}, {8, "Uzun"}}},
      {"an empty name adds nothing", {{8, "Uzun"}, {8.008f, ""}}, {{8, "Uzun"}}},
      {"no reach is no ring", {{0.05f, "Sıfır"}, {3, "Kısa"}}, {{3, "Kısa"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const R got = ScoutRangeRings::MergeRanges(c.in);
    // Fatal on a mismatch, because the loop below indexes the expected list by the size of the
    // result.
    ASSERT_EQ(got.size(), c.out.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].first, c.out[i].first);
      EXPECT_EQ(got[i].second, c.out[i].second);
    }
  }
}

// Two values decide the outcome. Whether a computer ship is labelled goes by currentHp, while the
// number shown is currentHp less pendingDamage, held at zero. So 50 with 80 in flight is labelled
// 0, and a ship already at 0 gets no label.
TEST(ScoutHpLabelRules, WhoGetsALabel) {
  engine::World w;
  engine::World::Scope s(w);
  const struct {
    const char* what;
    // Returns the component to be judged as the common base type, so one table can cover players,
    // computer ships, monsters, towers and a plain sprite.
    std::function<engine::Component*(engine::GameObject*)> make;
    bool labelled;
    int hp;
  } cases[] = {
      {"player in flight damage", [](engine::GameObject* g) {
         auto* p = g->AddComponent<PlayerStatsOnline>();
         p->currentHp = 900;
         p->pendingDamage = 100;
         return p;
       }, true, 800},
      {"sunk player", [](engine::GameObject* g) {
         auto* p = g->AddComponent<PlayerStatsOnline>();
         p->isDead = true;
         return p;
       }, false, 0},
      {"invisible player", [](engine::GameObject* g) {
         // The flag sits on the inventory, a neighbour of the stats component that is returned, so
         // the rule has to look at the whole object.
         g->AddComponent<PlayerItemInventoryOnline>()->invisibleActive = true;
         return g->AddComponent<PlayerStatsOnline>();
       }, false, 0},
      {"computer ship at 0", [](engine::GameObject* g) {
         auto* n = g->AddComponent<NpcIdentityOnline>();
         n->currentHp = 0;
         return n;
       }, false, 0},
      {"computer ship doomed by shots in flight", [](engine::GameObject* g) {
         auto* n = g->AddComponent<NpcIdentityOnline>();
         n->currentHp = 50;
         n->pendingDamage = 80;
         return n;
       }, true, 0},
      {"monster", [](engine::GameObject* g) {
         auto* m = g->AddComponent<MonsterIdentityOnline>();
         m->currentHp = 4000;
         return m;
       }, true, 4000},
      {"tower", [](engine::GameObject* g) {
         auto* t = g->AddComponent<IslandTowerIdentity>();
         t->currentHp = 5000;
         t->pendingDamage = 1;
         return t;
       }, true, 4999},
      {"anything else", [](engine::GameObject* g) { return g->AddComponent<render::SpriteRenderer>(); }, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Component* comp = c.make(w.CreateObject("Target"));
    // Starts at -1 so that a labelled case which leaves the value unwritten fails, even where 0 is
    // expected. For unlabelled cases the number is not checked.
    int hp = -1;
    EXPECT_EQ(ScoutHpLabels::TryGetHp(comp, hp), c.labelled);
    if (c.labelled) {
      EXPECT_EQ(hp, c.hp);
    }
  }
}

// The local player's ship with made cannons on both sides, a harpoon of 4.3 and the
// template's boarding range of 4.
class ScoutWorld : public ::testing::Test {
 protected:
  // Built anew for each call, so the server's world and the client's world install equal tables.
  // The id has to match the one Start selects on the server's ship.
  static HarpoonDatabase Harpoons() {
    HarpoonDatabase table;
    HarpoonDefinition h;
    h.harpoonId = "harpoon_basic";
    h.range = 4.3f;
    table.harpoons.push_back(h);
    return table;
  }
  // Has to run first in a test, since the pointers of the fixture are null until then. The
  // server's tables go in before the client joins, then the ship is armed on the server, and after
  // a sync the client's own components are looked up. The ASSERT at the end leaves just this
  // function, not the calling test.
  void Start(std::vector<CannonDefinition> cannons, std::vector<std::pair<std::string, int>> equip) {
    rig.UseCannons(cannons);
    HarpoonDatabase::Install(rig.w.world(), Harpoons());
    client = &rig.w.AddClient(401, [this, cannons](engine::World& cw) {
      rig.Scene()(cw);
      CannonDatabase::Install(cw, CannonDatabase::FromDefinitions(cannons));
      ItemDatabase::Install(cw, test::ShippedItemTable());
      HarpoonDatabase::Install(cw, Harpoons());
    });
    ship = test::CombatOf(rig.w.ServerShipOf(*client));
    rig.Veteran(ship.go);
    rig.Place(ship, {0, 0});
    for (const auto& [id, n] : equip) {
      // The server calls run with the server's world as the current one; the block ends that scope
      // before the worlds are synced.
      engine::World::Scope s(rig.w.world());
      ship.cannons->ServerAddCannonToDepot(id, n);
      ship.cannons->ServerEquipCannon(id, n);
    }
    {
      engine::World::Scope s(rig.w.world());
      test::Part<PlayerHarpoonOnline>(ship.go)->selectedHarpoonId = "harpoon_basic";
    }
    rig.w.Sync();
    engine::World::Scope s(*client->world);
    local = client->localPlayer();
    rings = local->GetComponent<ScoutRangeRings>();
    labels = local->GetComponent<ScoutHpLabels>();
    ASSERT_TRUE(rings && labels) << "the inventory gives the local player both";
  }
  // Sets the end time on the server, by the server's clock, and lets it travel to the client. The
  // steps afterwards use up more than half a second of the scout, so a short value would have run
  // out on return.
  void Scout(double seconds) {
    {
      engine::World::Scope s(rig.w.world());
      test::ItemRig::Items(ship.go)->scoutEndTime = NetworkTimeNow() + seconds;
    }
    rig.w.Sync();
    rig.w.StepSeconds(0.6, 1.0 / 60);  // past a label refresh
  }
  bool SlotShown() {
    engine::World::Scope s(*client->world);
    auto* ui = ActiveBuffUI::Instance();
    // Without a strip the iterator is only a placeholder; the test of ui in the return comes
    // first, so it is not compared. A missing strip, slot or root counts as not shown.
    auto it = ui ? ui->dynSlots.find("scout") : decltype(ui->dynSlots.end()){};
    return ui && it != ui->dynSlots.end() && it->second.root && it->second.root->activeSelf();
  }
  engine::Vec3 Local() { return local->transform().position(); }
  // A client-side entity at exactly `distance` to the right of the ship.
  template <class T>
  T* At(float distance, int hp) {
    engine::World::Scope s(*client->world);
    auto* g = client->world->CreateObject("Entity");
    auto* c = g->AddComponent<T>();
    // Written straight into the client's copy, as this entity has no counterpart on the server.
    c->currentHp = hp;
    const engine::Vec3 p = Local();
    engine::Vec2 at{p.x + distance, p.y};
    // Float rounding: nudge until the plane distance is the wanted one exactly.
    for (int i = 0; i < 64 && engine::Vec2::Distance(at, {p.x, p.y}) < distance; ++i) at.x = std::nextafter(at.x, 1e9f);
    // The first loop walks outwards until the distance is not too short, this one walks back while
    // it is too long. If no float gives the exact distance, the entity ends a hair inside, which
    // keeps an entity meant for the ring's edge from falling outside.
    for (int i = 0; i < 64 && engine::Vec2::Distance(at, {p.x, p.y}) > distance; ++i) at.x = std::nextafter(at.x, -1e9f);
    g->transform().SetPosition({at.x, at.y, 0});
    return c;
  }
  // The texts come in the order the labels hold them, which says nothing about the entities, so
  // callers sort or search.
  std::vector<std::string> LabelTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < labels->ShownCount(); ++i) out.push_back(labels->Label(i)->text);
    return out;
  }

  // Start fills the pointers below with objects that live in the worlds of this rig.
  CombatRig rig;
  test::PlayerWorld::Client* client = nullptr;
  test::CombatShip ship;
  engine::GameObject* local = nullptr;
  ScoutRangeRings* rings = nullptr;
  ScoutHpLabels* labels = nullptr;
};

// The ranges differ by 0.005 and merge into one of 8.005. The joined cannon names do not reach the
// label, because names appear when there are several ranges to tell apart.
TEST_F(ScoutWorld, CloseCannonRangesMakeOneRingWithBothNames) {
  Start({TestCannon("c_long", 8, 5), TestCannon("c_longer", 8.005f, 5)}, {{"c_long", 1}, {"c_longer", 1}});
  EXPECT_FALSE(rings->IsShowing());
  EXPECT_EQ(rings->root(), nullptr) << "nothing is built before the first scout";
  Scout(30);
  ASSERT_TRUE(rings->IsShowing());
  EXPECT_EQ(rings->CannonRingCount(), 1);
  EXPECT_NEAR(rings->CannonRadius(), 8.005f, 1e-4f);
  EXPECT_EQ(rings->LabelText(rings->cannonRing()), "Top menzili") << "a single range keeps the generic label";
  EXPECT_TRUE(SlotShown());
}

// The harpoon's label sits 0.18 inside its ring, at 4.3 - 0.18 = 4.12 above the ship. The same
// inset would put the boarding label at 3.82, just 0.30 lower, so it is pushed to a spacing of
// 0.32, at 3.80.
TEST_F(ScoutWorld, SeparateRangesEachGetARingAndTheHarpoonAndBoardingLabelsDoNotOverlap) {
  Start({TestCannon("c_long", 8, 5), TestCannon("c_huge", 9, 5)}, {{"c_long", 1}, {"c_huge", 1}});
  Scout(30);
  ASSERT_EQ(rings->CannonRingCount(), 2);
  // The main ring takes the largest range; the others follow in the extra rings.
  EXPECT_FLOAT_EQ(rings->CannonRadius(), 9);
  EXPECT_EQ(rings->LabelText(rings->cannonRing()), "Top c_huge");
  ASSERT_EQ(rings->extraCannonRings().size(), 1u);
  EXPECT_EQ(rings->LabelText(rings->extraCannonRings()[0]), "Top c_long");
  EXPECT_FLOAT_EQ(rings->HarpoonRadius(), 4.3f);
  EXPECT_FLOAT_EQ(rings->BoardingRadius(), 4.0f);
  const float harpoonY = rings->harpoonRing().LabelObject()->transform().position().y;
  const float boardingY = rings->boardingRing().LabelObject()->transform().position().y;
  EXPECT_NEAR(harpoonY, Local().y + 4.3f - 0.18f, 1e-4f);
  EXPECT_NEAR(boardingY, harpoonY - 0.32f, 1e-4f) << "the boarding label moves under the harpoon's";
  // A dropped cannon leaves its ring unused, not removed.
  {
    engine::World::Scope s(rig.w.world());
    ship.cannons->ServerUnequipCannon("c_huge", 1);
  }
  rig.w.Sync();
  rig.w.StepSeconds(0.6, 1.0 / 60);
  EXPECT_EQ(rings->CannonRingCount(), 1);
  // With 9 gone, 8 is the largest range and moves from the extra ring to the main one.
  EXPECT_FLOAT_EQ(rings->CannonRadius(), 8);
  ASSERT_EQ(rings->extraCannonRings().size(), 1u);
  EXPECT_FALSE(rings->extraCannonRings()[0].line->enabled());
}

TEST_F(ScoutWorld, LabelsReachTheWidestRingAndGoWithTheScoutTime) {
  Start({TestCannon("c_long", 8, 5)}, {{"c_long", 1}});
  // Exactly on the widest ring, so the reach includes its edge; the next entity, 0.01 further out,
  // gets no label.
  auto* edge = At<NpcIdentityOnline>(8, 1999999);
  At<NpcIdentityOnline>(8.01f, 500);                 // just outside
  At<NpcIdentityOnline>(2, 0);                       // sunk
  At<MonsterIdentityOnline>(3, 12345);
  Scout(30);
  rig.w.StepSeconds(1.1, 1.0 / 60);  // past a rescan that saw the entities
  auto texts = LabelTexts();
  // Sorted as text, not by value: after "HP: 1" the dot comes before the 2, so 1.99M stands ahead
  // of 12.3K.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"HP: 1.99M", "HP: 12.3K"})) << "the own ship gets none either";
  // A label follows its value.
  {
    engine::World::Scope s(*client->world);
    edge->currentHp = 999;
  }
  // A single step is enough for a changed value, unlike a new entity, which has to wait for a
  // rescan.
  rig.w.Step(1);
  texts = LabelTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "HP: 999"), texts.end());

  // The scout runs out: rings, labels and the buff slot go within a frame.
  {
    engine::World::Scope s(rig.w.world());
    // Replaces the running 30 seconds with an end 0.3 s away, so the loop below can watch the
    // scout expire.
    test::ItemRig::Items(ship.go)->scoutEndTime = NetworkTimeNow() + 0.3;
  }
  // Proves that the checks in the loop ran; without it the test would pass if no frame fell into
  // the window.
  bool seen = false;
  for (int frame = 0; frame < 120; ++frame) {
    rig.w.Step(1);
    engine::World::Scope s(*client->world);
    // Measured with the client's copy of the end time. Until the new value arrives this still
    // gives the many seconds left of the first scout, and the loop goes on.
    const double left = test::ItemRig::Items(local)->scoutEndTime.Value() - NetworkTimeNow();
    // The first frame with 0.05 s or less left is the one checked, so everything must be gone by
    // then. The lower bound skips an end time that lies long past.
    if (left <= 0.05 && left > -1) {
      seen = true;
      EXPECT_FALSE(rings->IsShowing());
      // The roots are switched off but kept, unlike before the first scout, when the rings have no
      // root.
      EXPECT_FALSE(rings->root()->activeSelf());
      EXPECT_FALSE(labels->root()->activeSelf());
      EXPECT_FALSE(SlotShown());
      break;
    }
  }
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace tdw
