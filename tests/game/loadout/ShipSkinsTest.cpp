// Ship skins on the real "Player" template: the catalogue, loading and saving per account,
// held-back grants and selections, favourites, the older files, the look on the ship and what
// two clients see of one owner's choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "game/common/ShortNotice.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/events/ChampionsLeagueSkins.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/player/EliteLevels.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "support/PlayerWorld.h"
#include "game/loadout/SkinWorld.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "game/loadout/view/ShipSkinEffects.h"
#include "game/loadout/view/ShipSkinPictures.h"
#include "game/loadout/SkinViewEvents.h"
#include "render/Texture.h"

namespace tdw {
namespace {

using test::SkinWorld;

using PSU = PlayerSaveUtility;
using Skin = PlayerShipSkinOnline;

// The look tests tell the facings apart by comparing sprite pointers, which works only while each
// call gives a sprite of its own. All of them can share the one white texture.
std::shared_ptr<render::Sprite> Pic() { return render::Sprite::Whole(render::Texture::White()); }

TEST(ShipSkinRules, IdTexts) {
  struct Case {
    const char* text;
    std::vector<int32_t> favorites, special;
  };
  // The table below keeps a pointer to the characters of this string, so it must be complete
  // before the table is built and must not change afterwards.
  std::string many;
  std::vector<int32_t> first30;
  for (int i = 1; i <= 35; ++i) {
    many += (i > 1 ? "," : "") + std::to_string(i);
    if (i <= 30) first30.push_back(i);
  }
  std::vector<int32_t> all35 = first30;
  for (int i = 31; i <= 35; ++i) all35.push_back(i);
  // Both readers skip blanks, 0, negative numbers and words, but they differ in two rules.
  // Favourites drop repeats and stop at thirty, while the owned skins keep both: " 7 ,7, 0,-3,x,,9
  // " gives 7,9 for the first and 7,7,9 for the second, and all 35 ids survive there.
  const Case cases[] = {
      {"", {}, {}},
      {"12,45", {12, 45}, {12, 45}},
      {" 7 ,7, 0,-3,x,,9 ", {7, 9}, {7, 7, 9}},
      {"5,", {5}, {5}},
      {many.c_str(), first30, all35},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Skin::ParseFavorites(c.text), c.favorites) << c.text;
    EXPECT_EQ(Skin::ParseSpecialSkins(c.text), c.special) << c.text;
  }
  EXPECT_EQ(Skin::JoinIds({12, 45}), "12,45");
  EXPECT_EQ(Skin::JoinIds({}), "");
}

TEST(ShipSkinCatalogue, ShippedTableHoldsWhatTheRulesExpect) {
  SkinWorld w;
  const auto* table = ShipSkinDatabase::Instance();
  ASSERT_NE(table, nullptr);
  std::map<int, const ShipSkinDefinition*> byId;
  // The map holds bare pointers; the definitions stay owned by the table. Looking them up by id
  // keeps the checks below independent of the order in the data.
  for (const auto& s : table->skins) byId[s->skinId] = s.get();
  for (int id = 1; id <= 15; ++id) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(byId.count(id));
    const auto* d = byId[id];
    EXPECT_EQ(d->skinCategory, ShipSkinCategory::Elite);
    EXPECT_GT(d->bonusHp, 0);
    EXPECT_GT(d->bonusCannonDamagePercent, 0);
    EXPECT_EQ(d->bonusNpcDamagePercent, 0);
    EXPECT_EQ(d->bonusPlayerDamagePercent, 0);
    EXPECT_FALSE(d->skinName.empty());
    // Level, hit points and cannon damage must all rise strictly from one elite skin to the next,
    // so a higher skin is never a worse choice. Skin 1 has no predecessor and is left out.
    if (id > 1) {
      EXPECT_GT(d->requiredEliteLevel, byId[id - 1]->requiredEliteLevel);
      EXPECT_GT(d->bonusHp, byId[id - 1]->bonusHp);
      EXPECT_GT(d->bonusCannonDamagePercent, byId[id - 1]->bonusCannonDamagePercent);
    }
  }
  // Skin 1 is the default, so it must ask for no more than the lowest level used here.
  EXPECT_EQ(byId[1]->requiredEliteLevel, 1);
  for (int id = 145; id <= 181; ++id) {
    ASSERT_TRUE(byId.count(id)) << id;
    EXPECT_EQ(byId[id]->skinCategory, ShipSkinCategory::Special) << id;
    // Ids 145 to 180 are the 36 team skins. Skin 181 is special too but is not one of them,
    // because it is the reward for owning all of the others.
    EXPECT_EQ(ChampionsLeagueSkins::IsTeamSkin(id), id != 181);
  }
  bool sparkle = false, ghost = false;
  for (const auto& s : table->skins) {
    sparkle |= s->hasSparkleEffect;
    if (s->hasGhostEffect) ghost = !s->ghostGlowTopRight.path.empty() && !s->ghostGlowDamagedBottomLeft.path.empty();
    // Every skin can be drawn in all four facings, healthy and damaged.
    const ShipSkinPictures::Set& pics = ShipSkinPictures::Loaded(w.world(), *s);
    // Each sprite is paired with the picture it was loaded from, so that a failure names the path
    // of the missing image.
    const std::pair<const ShipSkinPictures::SpritePtr*, const ShipSkinDefinition::Picture*> faces[] = {
        {&pics.topRight, &s->topRight},
        {&pics.topLeft, &s->topLeft},
        {&pics.bottomRight, &s->bottomRight},
        {&pics.bottomLeft, &s->bottomLeft},
        {&pics.damagedTopRight, &s->damagedTopRight},
        {&pics.damagedTopLeft, &s->damagedTopLeft},
        {&pics.damagedBottomRight, &s->damagedBottomRight},
        {&pics.damagedBottomLeft, &s->damagedBottomLeft}};
    for (const auto& [sprite, picture] : faces) EXPECT_TRUE(*sprite) << s->skinId << " " << picture->path;
    // The bottom-left facing also serves as the picture in the user interface.
    EXPECT_EQ(pics.UiSprite(), pics.bottomLeft);
    if (s->hasGhostEffect) {
      // The glow is looked up by the sprite currently shown. It must therefore match both the
      // facing and the healthy or damaged state, and a null sprite gives no glow.
      EXPECT_EQ(pics.GhostGlowFor(pics.topLeft), pics.ghostGlowTopLeft);
      EXPECT_EQ(pics.GhostGlowFor(pics.damagedBottomRight), pics.ghostGlowDamagedBottomRight);
      EXPECT_TRUE(pics.ghostGlowTopLeft);
    }
    EXPECT_EQ(pics.GhostGlowFor(nullptr), nullptr);
    // Comparing addresses shows that a second request returns the same set instead of loading the
    // images again. GhostGlowFor needs this too, as fresh sprites would have different pointers.
    EXPECT_EQ(&ShipSkinPictures::Loaded(w.world(), *s), &pics) << "loaded once per world";
  }
  EXPECT_TRUE(sparkle);
  EXPECT_TRUE(ghost);
}

TEST(ShipSkinCatalogue, FaultyRecordsAreReported) {
  struct Case {
    const char* what;
    const char* text;
  };
  // Each text breaks one rule. Skin 1 has to exist and be Elite because a ship falls back to it.
  // Member names are matched exactly, so "bonusHP" is reported instead of quietly leaving bonusHp
  // at its default.
  const Case cases[] = {
      {"no skin 1", R"({"skins":[{"skinId":2,"skinName":"a","skinCategory":"Elite"}]})"},
      {"skin 1 special", R"({"skins":[{"skinId":1,"skinName":"a","skinCategory":"Special"}]})"},
      {"repeated id", R"({"skins":[{"skinId":1,"skinName":"a","skinCategory":"Elite"},
                                   {"skinId":1,"skinName":"b","skinCategory":"Elite"}]})"},
      {"unknown category", R"({"skins":[{"skinId":1,"skinName":"a","skinCategory":"Gold"}]})"},
      {"misspelt member", R"({"skins":[{"skinId":1,"skinName":"a","skinCategory":"Elite","bonusHP":3}]})"},
  };
  for (const auto& c : cases) {
    TableErrors errors;
    EXPECT_FALSE(ShipSkinDatabase::Parse(std::string(c.text), errors)) << c.what;
    EXPECT_FALSE(errors.empty()) << c.what;
  }
  // The counterpart to the faulty rows: a record with the same few members is accepted, so those
  // rows failed for their own fault and not for leaving out optional members.
  TableErrors errors;
  auto ok = ShipSkinDatabase::Parse(
      std::string(R"({"skins":[{"skinId":1,"skinName":"a","skinCategory":"Elite","sparkleColor":[1,0,0,1]}]})"), errors);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->skins[0]->sparkleColor, (SkinColor{1, 0, 0, 1}));
}

TEST(ShipSkinsServer, GrantsBeforeLoadingWaitForIt) {
  SkinWorld w;
  Skin* s = w.Ship(301);
  // Until the account's skins are loaded, a grant is put on a waiting list. Granting the same skin
  // twice must leave one entry there.
  s->ServerUnlockSpecialSkin(45);
  s->ServerUnlockSpecialSkin(45);
  EXPECT_EQ(s->pendingSkinUnlocks, std::vector<int32_t>{45});
  EXPECT_TRUE(s->unlockedSpecialSkins.empty());
  EXPECT_FALSE(PSU::HasKey(301, Skin::SpecialSkinsKey)) << "nothing is saved before loading";
  // Loading takes the waiting grants over into the owned skins, empties the waiting list and saves
  // the result.
  s->ServerLoadSkinNow();
  EXPECT_TRUE(s->HasSpecialSkin(45));
  EXPECT_TRUE(s->pendingSkinUnlocks.empty());
  EXPECT_EQ(PSU::LoadString(301, Skin::SpecialSkinsKey, ""), "45");
  s->ServerUnlockSpecialSkin(12);
  // After loading, a grant is saved at once. Ids are kept in the order they were granted, so 12
  // comes after 45.
  EXPECT_EQ(PSU::LoadString(301, Skin::SpecialSkinsKey, ""), "45,12");
  // An owned skin again changes nothing.
  PSU::SaveString(301, Skin::SpecialSkinsKey, "sentinel");
  // The store holds a marker that no save would produce. If the repeated grant wrote anything, the
  // marker would be gone.
  s->ServerUnlockSpecialSkin(45);
  EXPECT_EQ(s->unlockedSpecialSkins.size(), 2u);
  EXPECT_EQ(PSU::LoadString(301, Skin::SpecialSkinsKey, ""), "sentinel");
}

TEST(ShipSkinsServer, SelectionRules) {
  struct Case {
    const char* what;
    int eliteLevel;
    std::function<void(Skin*)> act;
    int selected;
  };
  // Elite skins depend on the level and special skins on ownership; level 15 doesn't help with
  // skin 50, and level 1 doesn't prevent it. A refused choice leaves the default skin 1.
  const Case cases[] = {
      {"elite 10 refused at level 9", 9, [](Skin* s) { s->ServerSelectSkin(10); }, 1},
      {"elite 10 taken at level 10", 10, [](Skin* s) { s->ServerSelectSkin(10); }, 10},
      {"an unknown id is ignored", 15, [](Skin* s) { s->ServerSelectSkin(999); }, 1},
      {"a special skin not owned is ignored", 15, [](Skin* s) { s->ServerSelectSkin(50); }, 1},
      {"an owned special skin is taken", 1,
       [](Skin* s) {
         s->ServerUnlockSpecialSkin(50);
         s->ServerSelectSkin(50);
       },
       50},
  };
  for (const auto& c : cases) {
    SkinWorld w;
    Skin* s = w.LoadedShip(302, c.eliteLevel);
    c.act(s);
    EXPECT_EQ(s->selectedSkinId.Value(), c.selected) << c.what;
    // The fallback of 1 makes a refused choice read as 1 whether or not anything was saved, while
    // an accepted one must really be in the store.
    EXPECT_EQ(PSU::LoadInt(302, Skin::SelectedSkinKey, 1), c.selected) << c.what;
  }
}

TEST(ShipSkinsServer, SelectionBeforeLoadingLastOneCounts) {
  SkinWorld w;
  Skin* s = w.Ship(303, 5);
  s->ServerSelectSkin(3);
  s->ServerSelectSkin(4);
  // The choice is held back, not applied: level and ownership can't be judged before loading, so
  // the ship goes on showing the default skin.
  EXPECT_EQ(s->selectedSkinId.Value(), 1);
  s->ServerLoadSkinNow();
  EXPECT_EQ(s->selectedSkinId.Value(), 4);
  // The held-back choice is cleared to 0 once it has been dealt with; otherwise a later load could
  // apply it again over a newer choice.
  EXPECT_EQ(s->pendingSelectedSkin, 0);
  // A held-back selection that is not usable after loading is dropped.
  Skin* t = w.Ship(304, 2);
  // Skin 9 is accepted for waiting without a check. The rules are applied after loading, where
  // level 2 is too low.
  t->ServerSelectSkin(9);
  t->ServerLoadSkinNow();
  EXPECT_EQ(t->selectedSkinId.Value(), 1);
}

TEST(ShipSkinsServer, Favourites) {
  SkinWorld w;
  PSU::SaveString(305, Skin::FavoriteSkinsKey, "3, 3,0,-4,2,x,3");
  Skin* s = w.LoadedShip(305, 15);
  EXPECT_EQ(s->favoriteSkins.Value(), "3,2") << "the stored text comes back cleaned";
  // The same call adds and removes. Skin 3 is in the list, so this takes it out.
  s->ServerToggleFavoriteSkin(3);
  EXPECT_EQ(s->favoriteSkins.Value(), "2");
  EXPECT_EQ(PSU::LoadString(305, Skin::FavoriteSkinsKey, ""), "2");
  s->ServerToggleFavoriteSkin(50);  // special, not owned
  s->ServerToggleFavoriteSkin(999);  // no definition
  EXPECT_EQ(s->favoriteSkins.Value(), "2");
  // Thirty favourites: one more is refused, removing still works.
  for (int id = 145; id <= 173; ++id) s->ServerUnlockSpecialSkin(id);
  // Ids 145 to 173 are 29 skins; with skin 2 still in the list that makes exactly thirty. They
  // were unlocked first because a special skin has to be owned to become a favourite.
  for (int id = 145; id <= 173; ++id) s->ServerToggleFavoriteSkin(id);
  ASSERT_EQ(Skin::ParseFavorites(s->favoriteSkins.Value()).size(), 30u);
  s->ServerToggleFavoriteSkin(5);
  EXPECT_FALSE(s->IsFavoriteSkin(5));
  // At the limit a removal must still go through, since it is what frees the place that skin 5
  // takes next.
  s->ServerToggleFavoriteSkin(2);
  EXPECT_FALSE(s->IsFavoriteSkin(2));
  s->ServerToggleFavoriteSkin(5);
  EXPECT_TRUE(s->IsFavoriteSkin(5));
  const auto defs = s->GetFavoriteSkinDefs();
  ASSERT_EQ(defs.size(), 30u);
  // The definitions come in the order the favourites were added. Skin 2 stood first and is gone,
  // so 145 leads, and skin 5 was added last.
  EXPECT_EQ(defs.front()->skinId, 145);
  EXPECT_EQ(defs.back()->skinId, 5);
  // Toggles before loading are ignored.
  Skin* early = w.Ship(306, 15);
  // Unlike grants and selections, an early toggle is not held back: it is dropped, and the list
  // stays empty.
  early->ServerToggleFavoriteSkin(2);
  EXPECT_EQ(early->favoriteSkins.Value(), "");
}

TEST(ShipSkinsServer, OlderFilesAreReadOnceAndSetAside) {
  SkinWorld w;
  const auto folder = w.world().persistentDataPath();
  std::filesystem::create_directories(folder);
  // The blanks and the line break are part of the test, as the older files may contain them and
  // the ids must still be read.
  std::ofstream(folder / "specialskins_307.dat") << " 50,52 \n";
  std::ofstream(folder / "selectedskin_307.dat") << "52\n";
  Skin* s = w.LoadedShip(307);
  EXPECT_EQ(s->unlockedSpecialSkins.items(), (std::vector<int32_t>{50, 52}));
  // Skin 52 is a special skin, so this choice stands only because the older list of owned skins is
  // taken over as well.
  EXPECT_EQ(s->selectedSkinId.Value(), 52);
  // The files are renamed, not deleted. Under the new name they are no longer picked up, so they
  // can't overwrite later progress at the next load.
  EXPECT_TRUE(std::filesystem::exists(folder / "specialskins_307.dat.migrated"));
  EXPECT_TRUE(std::filesystem::exists(folder / "selectedskin_307.dat.migrated"));
  EXPECT_FALSE(std::filesystem::exists(folder / "specialskins_307.dat"));
  // The value is now in the normal store too, so later loads don't depend on the file.
  EXPECT_EQ(PSU::LoadInt(307, Skin::SelectedSkinKey, 0), 52);
  // The preferences store's older list when no file exists.
  w.world().prefs().SetString("SpecialSkins_Account_308", "145");
  // Here there is no file, so the owned skins come from the preferences entry that carries the
  // account number in its key.
  Skin* t = w.LoadedShip(308);
  EXPECT_EQ(t->unlockedSpecialSkins.items(), std::vector<int32_t>{145});
}

TEST(ShipSkinsServer, LoadWaitsForTheAccountId) {
  SkinWorld w;
  auto* g = w.NewShip();
  w.Spawn(g);  // no account id yet
  Skin* s = test::Part<Skin>(g);
  PSU::SaveInt(309, Skin::SelectedSkinKey, 2);
  // This is just past the moment when the delayed load makes its first attempt, at about 3
  // seconds. With no account id it can't load, and it must not mark the skins as loaded.
  w.StepSeconds(3.2);
  EXPECT_FALSE(s->skinsLoaded) << "the safety net found no account";
  test::Part<PlayerShipProfileOnline>(g)->accountId = 309;
  // Setting the id doesn't start a load by itself; the next retry has to notice it.
  EXPECT_FALSE(s->skinsLoaded);
  // A little more than one retry interval of 0.5 s, so at least one attempt falls into this time.
  w.StepSeconds(0.6);
  EXPECT_TRUE(s->skinsLoaded) << "the retry every 0.5 s finds the account";
  EXPECT_EQ(s->selectedSkinId.Value(), 2);
  // A ship whose account is known from the start loads once, by the safety net.
  Skin* t = w.Ship(310);
  // Stored after the ship was made but before the delayed load. Finding skin 50 later proves that
  // the store is read at that moment and not at spawn.
  PSU::SaveString(310, Skin::SpecialSkinsKey, "50");
  w.StepSeconds(2.8);
  EXPECT_FALSE(t->skinsLoaded);
  // 2.8 and 0.4 add up to 3.2 seconds, so the load must happen between those two points.
  w.StepSeconds(0.4);
  EXPECT_TRUE(t->skinsLoaded);
  EXPECT_TRUE(t->HasSpecialSkin(50));
}

TEST(ShipSkinsServer, ForceSave) {
  SkinWorld w;
  auto* g = w.NewShip();
  w.Spawn(g);
  // Removes messages from the setup, so that the warning found below can only come from the forced
  // save.
  w.world().ClearCapturedLogs();
  test::Part<Skin>(g)->ServerForceSaveNow();
  bool warned = false;
  for (const auto& e : w.world().CapturedLogs())
    warned |= e.message.find("[SkinForceSave] accountId <= 0, KAYDEDİLEMEDİ! gameObject=Player") != std::string::npos;
  EXPECT_TRUE(warned);
  // Before the account's skins are loaded a save would overwrite them with the defaults.
  PSU::SaveString(311, Skin::SpecialSkinsKey, "50,51");
  Skin* s = w.Ship(311);
  s->ServerForceSaveNow();
  // The ship knows no owned skins yet, so saving now would replace "50,51" with an empty list and
  // the player would lose them.
  EXPECT_EQ(PSU::LoadString(311, Skin::SpecialSkinsKey, ""), "50,51");
  s->ServerLoadSkinNow();
  s->ServerUnlockSpecialSkin(52);
  // The store is blanked behind the ship's back. Just a real write by the forced save can bring
  // the text back, now with the new skin 52.
  PSU::SaveString(311, Skin::SpecialSkinsKey, "");
  s->ServerForceSaveNow();
  EXPECT_EQ(PSU::LoadString(311, Skin::SpecialSkinsKey, ""), "50,51,52");
}

TEST(ShipSkinsServer, ChampionsCollectionGrantsTheChampionShip) {
  SkinWorld w;
  Skin* s = w.LoadedShip(312);
  // The loop stops at 179, which gives 35 of the 36 team skins. One missing skin must be enough to
  // hold back the reward.
  for (int id = 145; id < 180; ++id) s->ServerUnlockSpecialSkin(id);
  EXPECT_FALSE(s->HasSpecialSkin(181));
  s->ServerUnlockSpecialSkin(180);
  EXPECT_TRUE(s->HasSpecialSkin(181));
  // A stored collection is completed at the next load.
  std::string all;
  // The text ends in a comma, which the reader accepts. Skin 181 is left out on purpose, as
  // loading has to add it.
  for (int id = 145; id <= 180; ++id) all += std::to_string(id) + ",";
  PSU::SaveString(313, Skin::SpecialSkinsKey, all);
  Skin* t = w.LoadedShip(313);
  EXPECT_TRUE(t->HasSpecialSkin(181));
}

// The look on a server ship with sprites of its own (no pictures are loaded there).
struct LookSkin {
  std::shared_ptr<ShipSkinDefinition> def = std::make_shared<ShipSkinDefinition>();
  ShipSkinPictures::Set* pics = nullptr;
  LookSkin(engine::World& world, int id, bool withAllDamaged) {
    def->skinId = id;
    // The sprites go into the set kept for this world and this definition. ApplySkin finds them
    // there only if the ship lives in the same world and uses the same definition object, which is
    // why the tests hand def itself to the ship.
    pics = &ShipSkinPictures::Of(world, *def);
    for (auto* p : {&pics->topRight, &pics->topLeft, &pics->bottomRight, &pics->bottomLeft, &pics->damagedTopRight,
                    &pics->damagedTopLeft, &pics->damagedBottomRight})
      *p = Pic();
    // Without this one the set lacks a damaged bottom-left picture, which is the case the fallback
    // to the normal sprite needs.
    if (withAllDamaged) pics->damagedBottomLeft = Pic();
  }
};

TEST(ShipSkinLook, DamagedSpritesAtFortyPercent) {
  struct Case {
    int current, max;
    bool damaged;
  };
  // The limit belongs to the damaged side: 400 of 1000 is exactly 40 percent and counts, 401 does
  // not. A maximum of 0 means that no hit points are known yet, so 0/0 is drawn healthy although
  // the current value is 0.
  const Case cases[] = {{400, 1000, true}, {401, 1000, false}, {0, 1000, true}, {1000, 1000, false}, {0, 0, false}};
  for (const auto& c : cases) {
    // The look is the drawing client's: its copy of the ship carries the sprites.
    SkinWorld w;
    auto& owner = w.Join(320);
    engine::World::Scope scope(*owner.world);
    Skin* s = test::Part<Skin>(owner.localPlayer());
    LookSkin look(*owner.world, 77, false);
    // Replaces the catalogue on this one ship, so that id 77 resolves to the test's own
    // definition.
    s->skins = {look.def};
    auto* stats = test::Part<PlayerStatsOnline>(&s->gameObject());
    stats->maxHp = c.max;
    stats->currentHp = c.current;
    s->ApplySkin(77);
    auto* sc = test::Part<ShipSpriteController>(&s->gameObject());
    const auto& d = *look.pics;
    SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.max));
    EXPECT_EQ(sc->topright, c.damaged ? d.damagedTopRight : d.topRight);
    EXPECT_EQ(sc->topleft, c.damaged ? d.damagedTopLeft : d.topLeft);
    EXPECT_EQ(sc->bottomright, c.damaged ? d.damagedBottomRight : d.bottomRight);
    // The fallback is decided for each facing alone: at 400/1000 the other three show their
    // damaged sprites while this one stays normal.
    EXPECT_EQ(sc->bottomleft, d.bottomLeft) << "no damaged bottom-left: the normal one for that facing";
  }
}

TEST(ShipSkinLook, HitPointChangesRefreshTheLook) {
  SkinWorld w;
  auto& owner = w.Join(321);
  engine::World::Scope scope(*owner.world);
  Skin* s = test::Part<Skin>(owner.localPlayer());
  LookSkin look(*owner.world, 77, true);
  s->skins = {look.def};
  auto* stats = test::Part<PlayerStatsOnline>(&s->gameObject());
  // RefreshDamageState takes no id; it redraws the selected skin, so 77 has to be selected before
  // the first call.
  s->selectedSkinId = 77;
  stats->maxHp = 1000;
  stats->currentHp = 1000;
  s->RefreshDamageState();
  auto* sc = test::Part<ShipSpriteController>(&s->gameObject());
  EXPECT_EQ(sc->topright, look.pics->topRight);
  stats->currentHp = 300;
  // 300 of 1000 is 30 percent, below the limit of 40, so the same skin now has to switch to its
  // damaged sprites.
  s->RefreshDamageState();
  EXPECT_EQ(sc->topright, look.pics->damagedTopRight);
}

TEST(ShipSkinLook, EffectsFollowTheSkinOnClientsOnly) {
  SkinWorld w;
  auto& owner = w.Join(330);
  auto* server = w.ServerShipOf(owner);
  Skin* ss = test::Part<Skin>(server);
  ss->ServerUnlockSpecialSkin(181);
  ss->ServerUnlockSpecialSkin(50);
  ss->ServerUnlockSpecialSkin(51);
  auto* local = owner.localPlayer();
  // An effect component may not exist on a ship, so a missing one counts as switched off in all
  // three helpers.
  auto trailOn = [](engine::GameObject* g) {
    auto* t = g->GetComponent<ChampionTrailEffect>();
    return t && t->enabled();
  };
  auto ghostOn = [](engine::GameObject* g) {
    auto* t = g->GetComponent<ShipSkinGhostEffect>();
    return t && t->enabled();
  };
  auto sparkleOn = [](engine::GameObject* g) {
    // The sparkle sits on a child object, which may be inactive; passing true makes the search
    // include it. It counts as on only when both its own flag and the component are on.
    auto* t = g->GetComponentInChildren<ShipSkinSparkleEffect>(true);
    return t && t->active && t->enabled();
  };
  struct Case {
    int skin;
    bool trail, ghost, sparkle;
  };
  // The rows run one after another on the same ship, so each one also checks that the effect of
  // the skin before it was switched off. Skin 1 comes last because it has no effect and must leave
  // all three off.
  const Case cases[] = {{181, true, false, false}, {50, false, false, true}, {51, false, true, false},
                        {1, false, false, false}};
  for (const auto& c : cases) {
    {
      engine::World::Scope sc(w.world());
      ss->ServerSelectSkin(c.skin);
    }
    // The choice was made on the server; the client's ship changes its effects only after the new
    // skin id has reached it.
    w.Sync();
    SCOPED_TRACE(c.skin);
    EXPECT_EQ(trailOn(local), c.trail);
    EXPECT_EQ(ghostOn(local), c.ghost);
    EXPECT_EQ(sparkleOn(local), c.sparkle);
    // The headless server shows none of them.
    EXPECT_FALSE(trailOn(server));
    EXPECT_FALSE(ghostOn(server));
    EXPECT_FALSE(sparkleOn(server));
  }
  // Taken before the change to skin 53 and read after it, so the existing component must be given
  // the new colour instead of being replaced.
  auto* sparkle = local->GetComponentInChildren<ShipSkinSparkleEffect>(true);
  ss->ServerSelectSkin(53);  // not owned: nothing changes
  ss->ServerUnlockSpecialSkin(53);
  ss->ServerSelectSkin(53);
  w.Sync();
  EXPECT_EQ(sparkle->currentColor, render::Color(0.7f, 0.9f, 1, 1));
}

TEST(ShipSkinsWorld, TwoClientsSeeTheOwnersSkinAndItComesBackAfterARestart) {
  SkinWorld w;
  // Saved before the owner joins, so that the level is already 4 when the login loads it. Skin 3
  // could not be chosen at the starting level.
  PSU::SaveInt(340, "ElitePoint", EliteLevels::RequiredPointForLevel(4));
  auto& owner = w.Join(340);
  auto& other = w.Join(341);
  auto* server = w.ServerShipOf(owner);
  // A client has a copy only of ships within its sight. Without this, looking up the owner's ship
  // in the other client's world would find nothing.
  w.BringInSight(other, server);
  Skin* ss = test::Part<Skin>(server);
  auto* stats = test::Part<PlayerStatsOnline>(server);
  {
    engine::World::Scope sc(w.world());
    // This grant reaches the owner before the subscriptions exist, so it isn't counted; the
    // counters below measure the grant of skin 52 alone.
    ss->ServerUnlockSpecialSkin(51);
  }
  w.Sync();
  int notices = 0, pageRefreshes = 0, selected = 0;
  // Declared outside the block so that the subscriptions are still held when the later steps raise
  // the events.
  ViewSubscription n, p, sel;
  {
    engine::World::Scope sc(*owner.world);
    n = ViewEvent<ShortNotice>::Subscribe(*owner.world, [&](const ShortNotice& e) {
      notices += e.text.find("Yeni gemi tasarımı") != std::string::npos && e.text.find("🚢") == std::string::npos;
    });
    p = ViewEvent<DesignPageRefresh>::Subscribe(*owner.world, [&](const DesignPageRefresh&) { ++pageRefreshes; });
    sel = ViewEvent<SelectedSkinChanged>::Subscribe(*owner.world, [&](const SelectedSkinChanged&) { ++selected; });
  }
  {
    engine::World::Scope sc(w.world());
    ss->ServerUnlockSpecialSkin(52);
  }
  w.Sync();
  EXPECT_EQ(notices, 1) << "the owner is told of the new skin";
  EXPECT_EQ(pageRefreshes, 1);
  const int maxBefore = stats->maxHp;

  // The owner chooses skin 3 through its command.
  auto* ownLocal = owner.localPlayer();
  {
    engine::World::Scope sc(*owner.world);
    test::Part<Skin>(ownLocal)->CmdSelectSkin(3);
  }
  w.Sync();
  EXPECT_EQ(ss->selectedSkinId.Value(), 3);
  EXPECT_EQ(selected, 1);
  const ShipSkinDefinition* three = ss->GetSkin(3);
  ASSERT_NE(three, nullptr);
  // The ship wore skin 1 before, and that skin has hit points too. Its bonus goes and that of skin
  // 3 comes, so the maximum changes by the difference and not by the full new bonus.
  EXPECT_EQ(stats->maxHp, maxBefore + three->bonusHp - ss->GetSkin(1)->bonusHp);
  // Every world has its own object for the ship; the network id is what they share.
  auto* seenByOther = net::NetworkClient::For(*other.world).FindSpawned(server->GetComponent<net::NetworkIdentity>()->netId());
  ASSERT_NE(seenByOther, nullptr);
  for (engine::GameObject* copy : {ownLocal, seenByOther->Owner()}) {
    auto* view = test::Part<Skin>(copy);
    auto* sc = test::Part<ShipSpriteController>(copy);
    const ShipSkinDefinition* def = view->GetSkin(3);
    ASSERT_NE(def, nullptr);
    // Pictures are kept per world, so each copy is compared with the set of its own client.
    const ShipSkinPictures::Set& pics = ShipSkinPictures::Of(copy->world(), *def);
    ASSERT_TRUE(pics.topRight) << "the client loaded the skin's pictures";
    EXPECT_EQ(sc->topright, pics.topRight);
    EXPECT_EQ(sc->bottomleft, pics.bottomLeft);
    EXPECT_EQ(test::Part<PlayerStatsOnline>(copy)->maxHp.Value(), stats->maxHp.Value());
  }

  // Commands from another player's connection and from a player not logged in change nothing.
  {
    engine::World::Scope sc(*other.world);
    auto* foreign = test::Part<Skin>(seenByOther->Owner());
    // The command is sent from a ship that this connection can see but doesn't own. Skin 1 would
    // be allowed by level, so ownership of the ship is the sole reason for the refusal.
    foreign->CmdSelectSkin(1);
    foreign->CmdToggleFavoriteSkin(1);
  }
  w.Sync();
  EXPECT_EQ(ss->selectedSkinId.Value(), 3);
  EXPECT_EQ(ss->favoriteSkins.Value(), "");
  // This player is connected and has a ship, but the login is not finished.
  auto& late = w.Connect("slow-342");
  {
    engine::World::Scope sc(*late.world);
    test::Part<Skin>(late.localPlayer())->CmdSelectSkin(2);
    test::Part<Skin>(late.localPlayer())->CmdToggleFavoriteSkin(1);
  }
  w.Sync();
  Skin* lateServer = test::Part<Skin>(w.ServerShipOf(late));
  // The refusal comes before the waiting mechanism: a direct ServerSelectSkin before loading would
  // have been held back here, while the command leaves nothing behind.
  EXPECT_EQ(lateServer->pendingSelectedSkin, 0);
  EXPECT_EQ(lateServer->favoriteSkins.Value(), "");

  {
    engine::World::Scope sc(*owner.world);
    test::Part<Skin>(ownLocal)->CmdToggleFavoriteSkin(3);
  }
  w.Sync();
  int notOwner = 0, notLoggedIn = 0;
  for (const auto& e : w.world().CapturedLogs()) {
    if (e.message.find("PlayerShipSkinOnline::Cmd") == std::string::npos) continue;
    notOwner += e.message.find("sahibi değil") != std::string::npos;
    notLoggedIn += e.message.find("giriş tamamlanmadı") != std::string::npos;
  }
  // Each refused player sent two commands, one to select and one to toggle, so two messages of
  // each kind are expected. The owner's own toggle must add none.
  EXPECT_EQ(notOwner, 2) << "both commands of the other player are refused";
  EXPECT_EQ(notLoggedIn, 2) << "both commands before the login are refused";
  EXPECT_EQ(ss->favoriteSkins.Value(), "3");
  {
    engine::World::Scope sc(w.world());
    // The design texts are set on the ship and also put in the store by hand, so that the restart
    // has something to read back.
    ss->designFeatures = "3:0=700";
    ss->designStash = "9=2.5";
    PSU::SaveString(340, Skin::DesignFeaturesKey, "3:0=700");
    PSU::SaveString(340, Skin::DesignStashKey, "9=2.5");
  }

  // The restart ends the earlier worlds, so no ship, client or component pointer from above may be
  // used after this line; the code below fetches them anew.
  w.RestartWithSkins();
  auto& again = w.Join(340);
  Skin* back = test::Part<Skin>(w.ServerShipOf(again));
  EXPECT_TRUE(back->skinsLoaded);
  EXPECT_EQ(back->selectedSkinId.Value(), 3);
  EXPECT_EQ(back->unlockedSpecialSkins.items(), (std::vector<int32_t>{51, 52}));
  EXPECT_EQ(back->favoriteSkins.Value(), "3");
  EXPECT_EQ(back->designFeatures.Value(), "3:0=700");
  EXPECT_EQ(back->designStash.Value(), "9=2.5");
  Skin* seen = test::Part<Skin>(again.localPlayer());
  EXPECT_EQ(seen->selectedSkinId.Value(), 3);
  // Read on the client's copy: the text "3:0=700" has arrived there and been parsed, and its
  // single feature takes the place of the hit points and cannon damage that skin 3 has by
  // definition.
  EXPECT_EQ(seen->GetFeatures(3), (ShipDesignFeatures::FeatureList{{ShipDesignFeatures::Type::Hp, 700}}));
}

}  // namespace
}  // namespace tdw
