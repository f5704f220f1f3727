// The icons over the ships: the reload arrow on the own ship while it fires at a real target,
// the dead-target rules, the nameplate's row and its lock, and the rank icons, on a headless
// client and on a client of the real server.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "game/panels/HudRigs.h"
#include "game/combat/CombatRig.h"
#include "game/common/PerfCompat.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/panels/world_icons/CannonReloadIconUI.h"
#include "game/panels/world_icons/NameplateLayout.h"
#include "game/panels/world_icons/RankIconWorldUI.h"
#include "game/panels/world_icons/WorldIconRules.h"
#include "game/panels/world_icons/WorldNameplateLock.h"
#include "game/ranking/PlayerBattleRankOnline.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using test::CombatRig;
using test::CombatShip;
using test::On;

std::shared_ptr<render::Sprite> Box(int w, int h) {
  return render::PixelSprite::Draw(w, h, [](int, int, int, int) { return render::Color::White(); });
}

// The width in world units follows from the pixels: 40 pixels make 0.4 units and 50 make 0.5. The
// row positions expected below rest on these widths. Callers hold a World::Scope on the same world
// while they build.
render::SpriteRenderer* Picture(engine::World& w, const char* name, GameObject* parent, int pixelsWide) {
  auto* r = w.CreateObject(name, parent)->AddComponent<render::SpriteRenderer>();
  r->sprite = Box(pixelsWide, 20);  // 100 pixels per unit
  return r;
}

// --- the nameplate row and its lock, on a headless client ---

struct Plate {
  test::HudWorld hud;
  GameObject* ship;
  GameObject* plate;
  NameplateLayout* layout;
  GameObject *name, *tag;
  render::SpriteRenderer *rank, *bp;
  Plate() {
    engine::World& w = hud.w();
    engine::World::Scope s(w);
    ship = w.CreateObject("Ship");
    plate = w.CreateObject("Nameplate", ship);
    layout = plate->AddComponent<NameplateLayout>();
    auto box = [&](const char* n, float width, float y) {
      auto* rt = ui::RectTransform::Of(ui::CreateUiObject(w, n, plate));
      rt->sizeDelta = {width, 0.3f};
      // Each box starts at x = 5, away from any arranged position, so a correct x can only come
      // from the layout. The different heights show whether y is left alone.
      rt->transform().localPosition = {5, y, 0};
      return &rt->gameObject();
    };
    name = box("Name", 2.0f, 0.1f);
    tag = box("GuildTag", 0.6f, 0.2f);
    rank = Picture(w, "RankIcon", plate, 40);
    bp = Picture(w, "BattleRankIcon", plate, 50);
    layout->nameText = name;
    layout->guildTagObj = tag;
    layout->rankIcon = &rank->gameObject();
    layout->bpIcon = &bp->gameObject();
  }
  float X(GameObject* g) const { return g->transform().localPosition.x; }
};

TEST(NameplateRow, ArrangesOnceAndOnlyAgainWhenAnElementChanges) {
  Plate p;
  p.hud.Step(1);
  // The name is centred, so its edges are at -1.0 and 1.0. The tag sits 0.05 further out: -(1.0 +
  // 0.05 + 0.3) = -1.35, with its left edge at -1.65. The rank icon keeps a gap of 0.15: -(1.65 +
  // 0.15 + 0.2) = -2.0. On the right the same gap gives 1.0 + 0.15 + 0.25 = 1.4.
  EXPECT_FLOAT_EQ(p.X(p.name), 0);
  EXPECT_NEAR(p.X(p.tag), -1.35f, 1e-4);
  EXPECT_NEAR(p.X(&p.rank->gameObject()), -2.0f, 1e-4);
  EXPECT_NEAR(p.X(&p.bp->gameObject()), 1.4f, 1e-4);
  EXPECT_FLOAT_EQ(p.tag->transform().localPosition.y, 0.2f) << "only the horizontal position is arranged";
  // The count is read after the first arrangement and compared relatively, so the test does not
  // depend on how many passes the start took.
  const int made = p.layout->arrangements;
  p.hud.Step(5);
  EXPECT_EQ(p.layout->arrangements, made) << "nothing changed";

  // The layout has to notice a position that it did not write itself and put it back within one
  // frame.
  p.tag->transform().localPosition.x += 0.3f;  // moved from outside
  p.hud.Step(1);
  EXPECT_NEAR(p.X(p.tag), -1.35f, 1e-4);
  p.tag->transform().localPosition.y = 0.7f;
  p.hud.Step(2);
  EXPECT_FLOAT_EQ(p.tag->transform().localPosition.y, 0.7f) << "a vertical move stays";

  p.tag->SetActive(false);
  p.hud.Step(1);
  // This equals the tag's former place only by chance: the rank icon now stands next to the name,
  // at -(1.0 + 0.15 + 0.2).
  EXPECT_NEAR(p.X(&p.rank->gameObject()), -1.35f, 1e-4) << "without the tag";
  p.bp->sprite = nullptr;  // an icon without a picture takes no room and is not placed
  // The 9 is a marker that no arrangement would produce. Finding it unchanged after a step shows
  // that the icon was skipped.
  p.bp->gameObject().transform().localPosition.x = 9;
  p.hud.Step(1);
  EXPECT_FLOAT_EQ(p.X(&p.bp->gameObject()), 9);

  // MarkDirty forces one pass although nothing has moved, which gives before + 1. The three legacy
  // frames then add one pass each, giving before + 4.
  p.layout->MarkDirty();
  const int before = p.layout->arrangements;
  p.hud.Step(1);
  EXPECT_EQ(p.layout->arrangements, before + 1);
  PerfCompat::SetLegacy(p.hud.w(), true);
  p.hud.Step(3);
  EXPECT_EQ(p.layout->arrangements, before + 4) << "-legacyperf arranges every frame";
}

TEST(NameplateRow, ATextCountsAsChangedWhenItsStringOrItsLookChanges) {
  Plate p;
  ui::Text* name;
  {
    engine::World::Scope s(p.hud.w());
    name = ui::CreateUiObject(p.hud.w(), "NameText", p.plate)->AddComponent<ui::Text>();
    name->text = "Gunner";
    name->fontSize = 3;
    // A real text takes the place of the fixed box as the name, so from here on the row's width
    // depends on the string and its style.
    p.layout->nameText = &name->gameObject();
  }
  p.hud.Step(1);
  const float tagAt = p.X(p.tag);
  int made = p.layout->arrangements;
  // Assigning an equal string must not count as a change: what matters is the content, not the
  // fact that the field was written.
  name->text = std::string("Gun") + "ner";  // the same string again
  p.hud.Step(1);
  EXPECT_EQ(p.layout->arrangements, made) << "nothing that sets the width changed";
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes add up, since none is undone before the next. Each one therefore has to widen the
  // name beyond the width left by the one before it.
  const Change changes[] = {
      {"a longer name", [&] { name->text = "Gunnerwright"; }},
      {"a larger size", [&] { name->fontSize = 4; }},
      {"bold", [&] { name->fontStyle = ui::FontStyle::Bold; }},
      {"wider spacing", [&] { name->characterSpacing = 2; }},
  };
  float before = tagAt;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Read again for every case, so that each change must cause exactly one new arrangement.
    made = p.layout->arrangements;
    c.apply();
    p.hud.Step(1);
    EXPECT_EQ(p.layout->arrangements, made + 1);
    // The tag stands left of the name, so being pushed outwards means a smaller, more negative x.
    EXPECT_LT(p.X(p.tag), before) << "the wider name pushes the tag out";
    before = p.X(p.tag);
  }
}

TEST(NameplateLock, HoldsTheOffsetUnrotatedAndUnscaledUnlessSwitchedOff) {
  // Both performance modes must give the same result. Each pass builds its own Plate and so its
  // own world, which keeps the disable flag set at the end of one pass out of the next.
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy);
    Plate p;
    engine::World& w = p.hud.w();
    PerfCompat::SetLegacy(w, legacy);
    WorldNameplateLock* lock;
    ui::Canvas* textCanvas;
    GameObject* label;
    {
      engine::World::Scope s(w);
      label = w.CreateObject("Label", p.plate);
      label->AddComponent<ui::Text>();
      textCanvas = label->AddComponent<ui::Canvas>();
      // Added after the label on purpose: the list of texts is checked before any frame has run,
      // so the label must already be there for the lock to find.
      lock = p.plate->AddComponent<WorldNameplateLock>();
    }
    ASSERT_EQ(lock->texts.size(), 1u);
    // Position, rotation and scale of the plate and the rotation of its label are all disturbed
    // together, and a single frame has to restore every one of them.
    p.plate->transform().localPosition = {1, 2, 0};
    p.plate->transform().localEulerAngles = {0, 0, 30};
    p.plate->transform().localScale = {2, 2, 1};
    label->transform().localEulerAngles = {0, 0, 12};
    p.hud.Step(1);
    EXPECT_FALSE(WorldIconRules::Differs(p.plate->transform().localPosition, {0, -0.95f, 0}));
    EXPECT_EQ(p.plate->transform().localEulerAngles.z, 0);
    EXPECT_EQ(p.plate->transform().localScale.x, 1);
    EXPECT_EQ(label->transform().localEulerAngles.z, 0);
    EXPECT_EQ(textCanvas->sortingOrder, 100);

    WorldNameplateLock::GlobalDisableIn(w) = true;
    // The same displacement as before, but now it has to survive the frame, because the lock no
    // longer writes the position.
    p.plate->transform().localPosition = {1, 2, 0};
    p.hud.Step(1);
    EXPECT_EQ(p.plate->transform().localPosition.x, 1) << "left to its parent";
  }
}

// --- the daily rank icon ---

TEST(RankIcon, ShowsTheRankAndRedrawsWhenTheIconSetChanges) {
  test::HudWorld hud;
  engine::World& w = hud.w();
  // The shipped tier table: tier 19 has an old and a new icon.
  ASSERT_TRUE(RankDatabase::EnsureLoaded(w));
  RankIconWorldUI* icon;
  PlayerRankOnline* rank;
  {
    engine::World::Scope s(w);
    GameObject* ship = w.CreateObject("Ship");
    rank = ship->AddComponent<PlayerRankOnline>();
    // The renderer goes on first. The test never assigns iconRenderer, so the icon component has
    // to pick it up from its own object.
    icon = w.CreateObject("RankIcon", ship)->AddComponent<render::SpriteRenderer>()->gameObject().AddComponent<RankIconWorldUI>();
  }
  hud.Step(1);
  EXPECT_FALSE(icon->iconRenderer->enabled()) << "no rank yet";
  EXPECT_FALSE(icon->resolved);
  rank->rankId = 19;
  // 40 steps of 0.02 s make 0.8 s, enough for at least one retry to fall after the rank was set.
  hud.Step(40, 0.02);  // the retry comes every 0.5 s
  ASSERT_TRUE(icon->resolved);
  EXPECT_TRUE(icon->iconRenderer->enabled());
  auto newIcon = icon->iconRenderer->sprite;
  EXPECT_FALSE(icon->enabled()) << "resolved: no more per-frame work";
  {
    engine::World::Scope s(w);
    // No frame is stepped after this call and the icon component is already disabled, so the
    // redraw has to happen inside the switch itself and not in a per-frame update.
    RankDefinition::SetUseNewIcons(w, false);
  }
  EXPECT_NE(icon->iconRenderer->sprite, newIcon) << "the old icon set";
  // A missing sprite would also differ from the new icon, so the check above needs this one beside
  // it.
  EXPECT_NE(icon->iconRenderer->sprite, nullptr);
}

// --- on a client of the real server ---

class WorldIcons : public ::testing::Test {
 protected:
  // The order matters: the picture is in place before the client is created, and the ships are
  // placed before Sync, so each test starts with both ships known to the client. Only the first
  // ship has a client; the second is a bare server ship.
  WorldIcons() {
    // The client reads the rank pictures from its resource folder.
    std::filesystem::create_directories(rig.w.dir().path() / "res" / "Items" / "Icons");
    std::filesystem::copy_file(engine::SourceDataDir() / "Items" / "Icons" / "powder.png",
                               rig.w.dir().path() / "res" / "Items" / "Icons" / "powder.png");
    me = &rig.w.AddClient(301, rig.Scene(), "Gunner");
    mine = test::CombatOf(rig.w.ServerShipOf(*me));
    rig.Veteran(mine.go);
    b = rig.MakeShip(401);
    rig.Place(mine, {0, 0});
    rig.Place(b, {3, 0});
    rig.w.Sync();
  }
  // Turns a server ship into this client's copy of it. The copy must already have arrived, so call
  // it only after a Sync.
  GameObject* Seen(const CombatShip& s) { return &On<PlayerStatsOnline>(*me, s.go)->gameObject(); }
  // A reload icon with its arrow under a ship as this client sees it.
  CannonReloadIconUI* ReloadIconOn(GameObject* ship) {
    engine::World& w = *me->world;
    engine::World::Scope s(w);
    GameObject* holder = w.CreateObject("CannonReloadIcon", ship);
    auto* icon = holder->AddComponent<CannonReloadIconUI>();
    // The renderers are assigned by hand after the component is added. No frame may run in
    // between, as the icon would then work without its pictures.
    icon->cannonIconRenderer = Picture(w, "CannonIcon", holder, 30);
    icon->reloadArrowRenderer = Picture(w, "ReloadArrow", holder, 30);
    return icon;
  }
  bool IconShown(CannonReloadIconUI* i) { return i->cannonIconRenderer->enabled(); }
  bool ArrowShown(CannonReloadIconUI* i) { return i->reloadArrowRenderer->enabled(); }

  CombatRig rig;
  test::PlayerWorld::Client* me = nullptr;
  CombatShip mine, b;
};

TEST_F(WorldIcons, TheReloadArrowHidesAfterEveryShotAndOnlyTheOwnShipShowsIt) {
  CannonReloadIconUI* own = ReloadIconOn(me->localPlayer());
  CannonReloadIconUI* theirs = ReloadIconOn(Seen(b));
  auto* targeting = On<PlayerTargeting>(*me, mine.go);
  // The target is set on the client's own component, and it must be the client's copy of the ship,
  // not the server's object.
  targeting->currentTarget = Seen(b);
  rig.Equip(mine, "cannon_bronze", 2);
  rig.Equip(b, "cannon_bronze", 2);
  rig.Attack(mine, b);
  // The other ship fires back so that its icon has the same reason to show. If it stays hidden,
  // that is because of whose ship it is and not because it is idle.
  rig.Attack(b, mine);
  auto* seenCombat = On<PlayerCombatOnline>(*me, mine.go);
  ASSERT_TRUE(rig.w.StepUntil([&] { return seenCombat->autoAttacking.Value() && IconShown(own); }));
  const double first = own->lastKnownFireTime;
  EXPECT_TRUE(own->initialized);
  EXPECT_EQ(own->hideTimer, 0) << "the first next-fire time is only recorded";
  // Each later change hides the arrow for 0.5 s, then it spins again.
  int shots = 0;
  // The limit of 300 passes keeps the test from hanging when no shot comes. Frames stepped inside
  // the body are not counted against it.
  for (int frame = 0; frame < 60 * 5 && shots < 2; ++frame) {
    // The time is read before the step and compared after it, which catches the very frame in
    // which a new shot reaches the client.
    const double seen = seenCombat->nextFireTime.Value();
    rig.w.Step(1);
    if (seen == seenCombat->nextFireTime.Value()) continue;
    ++shots;
    // One more frame, so that the icon's own update has certainly seen the new time before the
    // arrow is checked.
    rig.w.Step(1);
    EXPECT_FALSE(ArrowShown(own));
    // With the frame just stepped this comes to about 0.4 s, just short of the 0.5 s limit. The
    // next 0.2 s leads to about 0.6 s, just past it.
    rig.w.StepSeconds(0.38, 1.0 / 60);
    EXPECT_FALSE(ArrowShown(own)) << "0.4 s after the shot";
    rig.w.StepSeconds(0.2, 1.0 / 60);
    EXPECT_TRUE(ArrowShown(own)) << "0.6 s after the shot";
    const float angle = own->reloadArrowRenderer->transform().localEulerAngles.z;
    rig.w.StepSeconds(0.1, 1.0 / 60);
    EXPECT_LT(own->reloadArrowRenderer->transform().localEulerAngles.z, angle) << "turning clockwise";
  }
  // The loop can also end by running out of passes, so this proves that the timing was really
  // checked for two shots.
  EXPECT_EQ(shots, 2);
  EXPECT_NE(own->lastKnownFireTime, first);
  EXPECT_FALSE(IconShown(theirs)) << "another player's ship never shows it";
  EXPECT_FALSE(ArrowShown(theirs));
  EXPECT_TRUE(theirs->remoteHidden);

  // The target sinks: icon and arrow hide.
  {
    engine::World::Scope s(rig.w.world());
    b.go->GetComponent<PlayerStatsOnline>()->ServerDie();
  }
  rig.w.Sync();
  EXPECT_FALSE(IconShown(own));
  EXPECT_FALSE(ArrowShown(own));
  // Losing the target also drops the recorded fire time, back to -1.
  EXPECT_EQ(own->lastKnownFireTime, -1);
}

TEST_F(WorldIcons, WhichTargetsCountAsDead) {
  CannonReloadIconUI* cannon = ReloadIconOn(me->localPlayer());
  HarpoonReloadIconUI* harpoon;
  engine::World& w = *me->world;
  {
    engine::World::Scope s(w);
    harpoon = w.CreateObject("HarpoonReloadIcon", me->localPlayer())->AddComponent<HarpoonReloadIconUI>();
  }
  rig.w.Step(1);
  auto* targeting = On<PlayerTargeting>(*me, mine.go);
  engine::World::Scope s(w);
  // Every case gets a fresh object, set up directly in the client's world. No frame runs between
  // the setup and the question, so the answer must come from the current target alone.
  auto target = [&](auto setup) {
    GameObject* g = w.CreateObject("Target");
    setup(g);
    targeting->currentTarget = g;
  };
  struct Case {
    const char* what;
    std::function<void(GameObject*)> setup;
    bool cannonDead, harpoonDead;
  };
  // The two icons judge different prey. The cannon's looks at computer ships and players, the
  // harpoon's only at monsters, and a tower at 0 counts as dead for neither.
  const Case cases[] = {
      {"computer ship at 0", [](GameObject* g) { g->AddComponent<NpcIdentityOnline>()->currentHp = 0; }, true, false},
      {"computer ship at 1", [](GameObject* g) { g->AddComponent<NpcIdentityOnline>()->currentHp = 1; }, false, false},
      {"sunk player", [](GameObject* g) { g->AddComponent<PlayerStatsOnline>()->isDead = true; }, true, false},
      {"monster at 0", [](GameObject* g) { g->AddComponent<MonsterIdentityOnline>()->currentHp = 0; }, false, true},
      {"monster at 5", [](GameObject* g) { g->AddComponent<MonsterIdentityOnline>()->currentHp = 5; }, false, false},
      {"fallen tower", [](GameObject* g) { g->AddComponent<IslandTowerIdentity>()->currentHp = 0; }, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    target(k.setup);
    EXPECT_EQ(cannon->IsTargetDead(), k.cannonDead);
    EXPECT_EQ(harpoon->IsTargetDead(), k.harpoonDead);
  }
  // Having no target counts as dead for both, so the icons need no separate rule for it.
  targeting->currentTarget = nullptr;
  EXPECT_TRUE(cannon->IsTargetDead()) << "no target";
  EXPECT_TRUE(harpoon->IsTargetDead());
}

TEST_F(WorldIcons, TheBattleRankIconHidesForStealthAndWhileSunk) {
  // The shipped ladder, as every client loads it.
  ASSERT_TRUE(BattleRankDatabase::EnsureLoaded(*me->world));
  auto add = [&](GameObject* ship) {
    engine::World::Scope s(*me->world);
    auto* r = me->world->CreateObject("BattleRankIcon", ship)->AddComponent<render::SpriteRenderer>();
    return r->gameObject().AddComponent<BattleRankWorldIconUI>();
  };
  BattleRankWorldIconUI* own = add(me->localPlayer());
  BattleRankWorldIconUI* theirs = add(Seen(b));
  // battleRank is used before any frame has run, so the component must have found it on the parent
  // ship while it was being added.
  own->battleRank->battleRankId = 3;
  // By points when the id is 0.
  On<PlayerRankingStatsOnline>(*me, b.go)->battlePoint = 800;
  rig.w.Step(2);
  EXPECT_TRUE(own->iconRenderer->enabled());
  EXPECT_TRUE(theirs->iconRenderer->enabled()) << "battle rank by points";

  // Both ships turn invisible together, so the different results below can only come from one of
  // them being the client's own.
  for (const CombatShip* s : {&mine, &b}) {
    engine::World::Scope scope(rig.w.world());
    s->go->GetComponent<PlayerItemInventoryOnline>()->ServerSetInvisible(true);
  }
  rig.w.Sync();
  EXPECT_TRUE(own->iconRenderer->enabled()) << "the own invisible ship keeps it";
  EXPECT_FALSE(theirs->iconRenderer->enabled());
  for (const CombatShip* s : {&mine, &b}) {
    engine::World::Scope scope(rig.w.world());
    s->go->GetComponent<PlayerItemInventoryOnline>()->ServerSetInvisible(false);
  }
  rig.w.Sync();
  EXPECT_TRUE(theirs->iconRenderer->enabled());

  // The counter is taken while the icon is steady. It must stand still for five idle frames and be
  // higher again after the sinking and the respawn.
  const int refreshes = own->refreshes;
  rig.w.Step(5);
  EXPECT_EQ(own->refreshes, refreshes) << "nothing changed: no redraw";
  {
    engine::World::Scope scope(rig.w.world());
    mine.go->GetComponent<PlayerStatsOnline>()->ServerDie();
  }
  rig.w.Sync();
  EXPECT_FALSE(own->iconRenderer->enabled()) << "sunk";
  {
    engine::World::Scope scope(rig.w.world());
    mine.go->GetComponent<PlayerStatsOnline>()->ServerRespawnRandom();
  }
  rig.w.Sync();
  EXPECT_TRUE(own->iconRenderer->enabled()) << "respawned";
  EXPECT_GT(own->refreshes, refreshes);
}

}  // namespace
}  // namespace tdw
