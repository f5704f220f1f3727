// Both run-time theme kits: the generated sprites pixel by pixel against their drawing rules,
// their nine-slice borders and sharing, the loaded pictures and loading frames, the local
// balance and currency icons, and the builders panels are made with.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/events/WinterEventManager.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/theme/MarketSkin.h"
#include "render/PixelSprite.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/hud/TopCurrencyUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "support/TempDir.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "game/network/HostWorld.h"

namespace tdw {
namespace {

using render::Border;
using render::Color32;
using SpriteFn = std::function<std::shared_ptr<render::Sprite>()>;

// One pixel to sample and the exact colour it must have. The position is counted from the
// texture's bottom-left, so y = 0 is the bottom row.
struct Spot {
  int x, y;
  Color32 want;
};

// What one generated sprite must look like. The getter is stored rather than its result because
// the check calls it twice to prove that the sprite is shared. An empty border means the sprite is
// not sliced, and an empty spot list leaves only size, border and sharing to be checked.
struct SpriteCase {
  const char* name;
  SpriteFn get;
  int w, h;
  Border border;
  std::vector<Spot> spots;
};

// Colours are compared on all four channels, so this matches only transparent black. A transparent
// pixel that keeps a white colour needs its own constant, as the cart symbol has.
constexpr Color32 Clear{0, 0, 0, 0};
Color32 Opaque(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }

// Each kit caches its sprites for the process; every test starts from nothing in a world of
// its own so loaded pictures come from the data folder the test chose.
class ThemeKit : public ::testing::Test {
 protected:
  // The caches are emptied in the constructor's body, when the new world is already the current
  // one. No sprite made for an earlier test can then answer a call in this one.
  ThemeKit() : world_(Options()), scope_(world_) {
    MarketSkin::ResetCachesForTests();
    SettingsPanelSkin::ResetCachesForTests();
  }
  // This body runs before the members are destroyed, so the cached sprites are let go while the
  // world and its scope still exist.
  ~ThemeKit() override {
    MarketSkin::ResetCachesForTests();
    SettingsPanelSkin::ResetCachesForTests();
  }
  // Static because it is called from the constructor's initializer list, before there is a world.
  // No data folder is named here, so picture tests on this fixture use the engine's default one.
  static engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.noGraphics = true;
    return o;
  }
  // Runs the same checks over a table of sprites. It must return void because a fatal assertion
  // leaves the function: a null sprite ends the whole table, while a wrong size, border or pixel
  // is reported and the loop goes on.
  static void CheckSprites(const std::vector<SpriteCase>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      auto s = c.get();
      ASSERT_NE(s, nullptr);
      // Compares the two pointers, not the pixels. A getter that drew an equal sprite anew on each
      // call would fail here.
      EXPECT_EQ(s, c.get()) << "a second call gives the same sprite object";
      EXPECT_EQ(s->texture()->width(), c.w);
      EXPECT_EQ(s->texture()->height(), c.h);
      EXPECT_EQ(s->border(), c.border);
      EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 100.0f);
      EXPECT_FLOAT_EQ(s->pivot().x, 0.5f);
      EXPECT_FLOAT_EQ(s->pivot().y, 0.5f);
      EXPECT_EQ(s->texture()->wrapMode, render::WrapMode::Clamp);
      // The match is exact, with no rounding allowance, so changing how a drawing rule rounds can
      // fail a spot even if the picture looks the same.
      for (const auto& p : c.spots) {
        Color32 got = s->texture()->GetPixel32(p.x, p.y);
        EXPECT_EQ(got, p.want) << "pixel " << p.x << "," << p.y << " is " << int(got.r) << "," << int(got.g) << ","
                               << int(got.b) << "," << int(got.a);
      }
    }
  }
  // Calls f with the centre-measured coordinates of every pixel of the sprite.
  static void ForEachPixel(const render::Sprite& s, const std::function<void(int, int, Color32)>& f) {
    // The callback gets the plain column and row. Callers that need the distance from the centre
    // add 0.5 to reach the pixel's middle and subtract half the size: in a 64 wide sprite, column
    // 32 lies at 32.5 - 32 = 0.5.
    const auto& t = *s.texture();
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) f(x, y, t.GetPixel32(x, y));
  }

  // Must be declared before the scope, which is built from it. Members are destroyed in reverse
  // order, so the scope also ends before the world it refers to.
  engine::World world_;
  engine::World::Scope scope_;
};

TEST_F(ThemeKit, MarketSpritesFollowTheirPixelRules) {
  // The outermost pixel of the image frame, expected at all four corners, which shows that its
  // corners are square and not cut away.
  const Color32 frameOuter = Opaque(28, 20, 8);
  const Color32 none{255, 255, 255, 0};  // the cart symbol is white, shaped by its alpha
  const Color32 ink{255, 255, 255, 255};
  // The image frame's spots go inward one pixel at a time, each from some side: column 1 is 1 from
  // the left, row 2 is 2 from the bottom, column 28 is 31 - 28 = 3 from the right and row 4 is 4
  // from the bottom. All of these lie inside the 6 pixel border, so slicing keeps the rings at
  // their drawn thickness.
  CheckSprites({
      {"ImageFrame", MarketSkin::ImageFrame, 32, 32, {6, 6, 6, 6},
       {{0, 0, frameOuter}, {31, 0, frameOuter}, {0, 31, frameOuter}, {31, 31, frameOuter},
        {1, 16, Opaque(138, 105, 49)},    // the gold band's outer ring, t = 0.19
        {16, 2, Opaque(200, 163, 90)},    // its brightest ring, t = 0.79
        {28, 16, Opaque(181, 146, 77)},   // its inner ring, t = 0.61
        {16, 4, Opaque(14, 10, 4)},       // dark inner line
        {16, 16, Opaque(6, 6, 6)}}},      // inside
      {"InputBox", MarketSkin::InputBox, 16, 16, {3, 3, 3, 3},
       {{0, 0, Opaque(92, 88, 78)}, {15, 15, Opaque(92, 88, 78)}, {1, 8, Opaque(20, 20, 20)}, {8, 8, Opaque(4, 4, 4)}}},
      {"CartButton", MarketSkin::CartButton, 16, 28, {3, 3, 3, 3},
       {{0, 0, Opaque(150, 160, 176)}, {15, 27, Opaque(150, 160, 176)},
        {8, 1, Opaque(16, 22, 34)},      // darker at the bottom
        {8, 26, Opaque(42, 54, 74)}}},   // lighter at the top
      {"CartIcon", MarketSkin::CartIcon, 32, 32, {},
       {{0, 0, none}, {31, 0, none}, {0, 31, none}, {31, 31, none},
        {5, 25, ink},    // handle
        {18, 18, ink},   // basket
        {12, 7, ink},    // left wheel's centre
        {23, 7, ink},    // right wheel's centre
        {18, 3, none},   // between the wheels
        {30, 18, none}}},  // right of the basket
      {"Panel", MarketSkin::Panel, 16, 16, {2, 2, 2, 2},
       {{0, 0, Opaque(118, 108, 84)}, {15, 15, Opaque(118, 108, 84)}, {8, 8, Color32{5, 5, 5, 245}}}},
      {"Header", MarketSkin::Header, 16, 26, {2, 2, 2, 2},
       {{0, 0, Opaque(118, 108, 84)}, {8, 0, Opaque(118, 108, 84)},
        {8, 25, Opaque(35, 34, 32)},   // the top row is no outline, the gradient's light end
        {0, 12, Opaque(21, 21, 20)}}},
  });
}

// The same table check for the second kit. The spots pin down colours, while outlines that follow
// a distance formula are covered over whole textures in the next test.
TEST_F(ThemeKit, SettingsSpritesFollowTheirPixelRules) {
  const Color32 frameOuter = Opaque(20, 14, 6);
  const Color32 tabEdge = Opaque(142, 132, 106);
  const Color32 bar = Opaque(110, 92, 52);
  // The frame's spots again count inward from different sides: column 4 is 4 in, row 8 is 8 in,
  // column 54 is 63 - 54 = 9 in and row 53 is 10 in, all within the 12 pixel border. Its centre
  // has alpha 250, so the inside is not fully opaque. The diamond has no spots here and is checked
  // for size, border and sharing alone.
  CheckSprites({
      {"FrameSprite", SettingsPanelSkin::FrameSprite, 64, 64, {12, 12, 12, 12},
       {{0, 0, frameOuter}, {63, 0, frameOuter}, {0, 63, frameOuter}, {63, 63, frameOuter},
        {4, 32, Opaque(207, 170, 92)},   // the bevel near its brightest
        {32, 8, Opaque(16, 12, 6)}, {54, 32, Opaque(110, 88, 46)}, {32, 53, Opaque(10, 9, 7)},
        {32, 32, Color32{9, 9, 9, 250}}}},
      {"PillSprite", SettingsPanelSkin::PillSprite, 64, 32, {16, 15, 16, 15},
       {{0, 0, Clear}, {63, 0, Clear}, {0, 31, Clear}, {63, 31, Clear}}},
      {"TabSprite", SettingsPanelSkin::TabSprite, 16, 31, {2, 2, 2, 2},
       {{0, 0, tabEdge}, {15, 30, tabEdge}, {7, 0, tabEdge}, {0, 15, tabEdge}, {8, 15, Opaque(4, 4, 4)}}},
      {"TabActiveSprite", SettingsPanelSkin::TabActiveSprite, 150, 31, {},
       {{75, 15, Opaque(93, 91, 85)},    // the glow's middle
        {1, 15, Opaque(14, 14, 13)}}},   // fades out towards the sides
      {"CircleSprite", SettingsPanelSkin::CircleSprite, 64, 64, {},
       {{60, 32, Opaque(226, 190, 104)},  // the ring at radius 28.5
        {32, 32, Opaque(47, 43, 35)}}},   // the disc's centre
      {"DiamondSprite", SettingsPanelSkin::DiamondSprite, 48, 48, {}, {}},  // shape checked below
      {"track", SettingsPanelSkin::TrackSprite, 24, 10, {6, 4, 6, 4},
       {{0, 0, Clear}, {23, 9, Clear}, {12, 0, Opaque(126, 102, 58)}, {12, 5, Opaque(8, 8, 8)}}},
      {"fill", SettingsPanelSkin::FillSprite, 16, 6, {2, 2, 2, 2},
       {{0, 0, Opaque(148, 112, 46)}, {15, 5, Opaque(228, 192, 106)}}},
      {"BarSprite", SettingsPanelSkin::BarSprite, 16, 30, {2, 2, 2, 2},
       {{0, 0, bar}, {8, 0, bar}, {8, 29, bar}, {8, 15, Opaque(18, 18, 16)}}},
  });
}

// Checks rules that must hold for whole regions of a sprite, where a few sampled pixels could miss
// a gap. Each failure prints its own coordinates, so a broken edge can be read off the output.
TEST_F(ThemeKit, SettingsShapesHoldOverEveryPixel) {
  // Pill: the middle column is opaque from bottom to top.
  auto pill = SettingsPanelSkin::PillSprite();
  // The width of 64 is even, so the middle falls between columns 31 and 32 and both are tested.
  // All 32 rows count, including the first and last, where the pill's corners are already clear.
  for (int y = 0; y < 32; ++y)
    for (int x : {31, 32}) EXPECT_EQ(pill->texture()->GetPixel32(x, y).a, 255) << x << "," << y;

  // Active tab: every outermost pixel, corners included, is the edge colour.
  ForEachPixel(*SettingsPanelSkin::TabActiveSprite(), [](int x, int y, Color32 c) {
    // 149 and 30 are the last column and row of the 150 by 31 texture. They have to change
    // together with the sprite's size in the table above.
    if (x == 0 || y == 0 || x == 149 || y == 30) {
      EXPECT_EQ(c, Opaque(208, 190, 138)) << x << "," << y;
    }
  });

  // Circle: clear outside radius 31.5, opaque inside 30.5.
  ForEachPixel(*SettingsPanelSkin::CircleSprite(), [](int x, int y, Color32 c) {
    // Distance from the sprite's centre to the middle of the pixel. Pixel (0, 31) gives
    // hypot(-31.5, -0.5) = 31.504, just past the limit, so it must be clear. Pixels between 30.5
    // and 31.5 form the soft rim and are left unchecked, since their alpha may lie anywhere
    // between.
    const float r = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
    if (r > 31.5f) {
      EXPECT_EQ(c.a, 0) << x << "," << y;
    } else if (r <= 30.5f) {
      EXPECT_EQ(c.a, 255) << x << "," << y;
    }
  });

  // Diamond: clear in the gap between its inner ring and its outline; the core, the inner
  // ring and the outline are drawn.
  int gapPixels = 0;
  ForEachPixel(*SettingsPanelSkin::DiamondSprite(), [&](int x, int y, Color32 c) {
    // The sum of the two axis distances is constant along a diamond's edge. Both parts end in .5,
    // so m is a whole number: pixel (36, 23) gives 12.5 + 0.5 = 13. The range below therefore
    // covers exactly m = 15, 16, 17 and 18.
    const float m = std::fabs(x + 0.5f - 24) + std::fabs(y + 0.5f - 24);
    if (m >= 14.6f && m <= 18.8f) {
      ++gapPixels;
      EXPECT_EQ(c.a, 0) << x << "," << y << " m=" << m;
    }
  });
  // Proves that the loop really tested something, since a changed size or formula could leave the
  // range empty and pass. There are 4m pixels at each m, so the gap holds 4 * (15 + 16 + 17 + 18)
  // = 264 of them.
  EXPECT_GT(gapPixels, 100);
  auto diamond = SettingsPanelSkin::DiamondSprite()->texture();
  for (auto [x, y] : {std::pair{0, 0}, {47, 0}, {0, 47}, {47, 47}}) EXPECT_EQ(diamond->GetPixel32(x, y).a, 0);  // m = 47
  EXPECT_EQ(diamond->GetPixel32(23, 23).a, 255);  // core, m = 1
  EXPECT_GT(diamond->GetPixel32(36, 23).a, 200);  // inner ring, m = 13
  EXPECT_EQ(diamond->GetPixel32(44, 23).a, 255);  // outline, m = 21
  // Compares two pixels near the bottom and top tips, where m is 22 and 21. Only the order of
  // their red values matters, so the gradient's colours can be tuned without touching this line.
  EXPECT_LT(diamond->GetPixel32(23, 2).r, diamond->GetPixel32(23, 44).r);  // lighter towards the top
}

// Covers the pictures that are loaded and not drawn. A loaded sprite's name is its resource path,
// and the checks below use that to prove which picture was taken.
TEST_F(ThemeKit, CheckBoxesAndCookieComeFromTheGameData) {
  for (const auto& s : {MarketSkin::CheckOn(), MarketSkin::CheckOff(), SettingsPanelSkin::CheckOnSprite(),
                        SettingsPanelSkin::CheckOffSprite(), MarketSkin::CurrencyIcon(MarketCurrencyType::Cookie, nullptr)}) {
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->texture()->width(), 1);
  }
  // A non-null sprite could still be the wrong box, so the names tell the ticked picture from the
  // empty one.
  EXPECT_EQ(MarketSkin::CheckOn()->name, "SettingsUI/checkbox_on");
  EXPECT_EQ(MarketSkin::CheckOff()->name, "SettingsUI/checkbox_off");
  // Both calls must give the same object: once found, the cookie picture is kept.
  EXPECT_EQ(MarketSkin::CurrencyIcon(MarketCurrencyType::Cookie, nullptr),
            MarketSkin::CurrencyIcon(MarketCurrencyType::Cookie, nullptr));
  auto frames = SettingsPanelSkin::LoadingFrames();
  // Fatal because the lines below index the list. Each file name pairs a number from 1 to 8 with
  // the same number less one, so checking the first and last entries fixes both ends of the order.
  ASSERT_EQ(frames.size(), 8u);
  EXPECT_EQ(frames[0]->name, "Loading/1_preloader_bmpref0");
  EXPECT_EQ(frames[7]->name, "Loading/8_preloader_bmpref7");
}

// A world whose data folder holds only the pictures the test writes.
class ThemeKitOwnData : public ::testing::Test {
 protected:
  // Empties the caches but makes no world, because a test decides for itself whether pictures are
  // written before or after the world starts.
  void SetUp() override {
    MarketSkin::ResetCachesForTests();
    SettingsPanelSkin::ResetCachesForTests();
  }
  // The test's world and scope are locals of its body, so they are already gone when this runs.
  // The reset keeps sprites from the temporary folder out of the tests that follow.
  void TearDown() override {
    MarketSkin::ResetCachesForTests();
    SettingsPanelSkin::ResetCachesForTests();
  }
  // Saves a small white picture under the resource path without its extension, the same form that
  // sprite names have. Missing folders are created first, since saving needs them. A failed save
  // ends only this helper and marks the test as failed; the test's body carries on.
  void WritePicture(const std::string& path) {
    auto tex = render::Texture::Create(4, 4);
    tex->Fill(render::Color::White());
    std::filesystem::create_directories((dir / path).parent_path());
    ASSERT_TRUE(render::SavePng(*tex, dir / (path + ".png")));
  }
  // Points the data folder at the temporary directory, so a lookup can find nothing but what the
  // test wrote there. The caller must also open a scope on the world, because the skins are called
  // without being given one.
  std::unique_ptr<engine::World> MakeWorld() {
    engine::WorldOptions o;
    o.noGraphics = true;
    o.dataPath = dir.path();
    return std::make_unique<engine::World>(o);
  }
  test::TempDir dir;
};

// Of the three files two count as frames, 1 with 0 and 4 with 3. The absent numbers 2 and 3 leave
// no empty entries: the list closes up, and picture 4 sits at index 1.
TEST_F(ThemeKitOwnData, LoadingFramesKeepTheOrderOfThePicturesPresent) {
  WritePicture("Loading/1_preloader_bmpref0");
  WritePicture("Loading/4_preloader_bmpref3");
  WritePicture("Loading/4_preloader_bmpref4");  // wrong pairing of numbers: not a frame
  auto world = MakeWorld();
  engine::World::Scope scope(*world);
  auto frames = SettingsPanelSkin::LoadingFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->name, "Loading/1_preloader_bmpref0");
  EXPECT_EQ(frames[1]->name, "Loading/4_preloader_bmpref3");
  // Comparing the lists compares the pointers in them, so equality means the same sprite objects
  // were returned.
  EXPECT_EQ(SettingsPanelSkin::LoadingFrames(), frames);  // kept once found
}

// The data folder starts out empty. A lookup that fails must give null or an empty list without
// remembering that failure, or pictures that turn up later would stay invisible until the caches
// were reset.
TEST_F(ThemeKitOwnData, MissingPicturesLeaveTheirSpritesEmptyAndAreLookedForAgain) {
  auto world = MakeWorld();
  engine::World::Scope scope(*world);
  EXPECT_EQ(MarketSkin::CheckOn(), nullptr);
  EXPECT_EQ(SettingsPanelSkin::CheckOffSprite(), nullptr);
  EXPECT_NE(MarketSkin::ImageFrame(), nullptr);  // generated sprites do not need data
  EXPECT_TRUE(SettingsPanelSkin::LoadingFrames().empty());
  EXPECT_EQ(MarketSkin::CurrencyIcon(MarketCurrencyType::Cookie, nullptr), nullptr);

  // Written while the world is already running and after both lookups have failed once. The same
  // calls must now succeed with no reset in between.
  WritePicture("Loading/2_preloader_bmpref1");
  WritePicture("WinterEvent/cookie");
  EXPECT_EQ(SettingsPanelSkin::LoadingFrames().size(), 1u);  // an empty set is loaded again
  EXPECT_NE(MarketSkin::CurrencyIcon(MarketCurrencyType::Cookie, nullptr), nullptr);
}

// Coin icons are read from the market panel passed in, while gold and pearl icons are read from
// the top bar found in the world. That is why the gold and pearl calls can pass a null panel.
TEST_F(ThemeKit, CurrencyIconsComeFromTheTopBarAndTheMarketPanel) {
  EXPECT_EQ(MarketSkin::CurrencyIcon(MarketCurrencyType::Coin, nullptr), nullptr);
  EXPECT_EQ(MarketSkin::CurrencyIcon(MarketCurrencyType::Gold, nullptr), nullptr);  // no top bar yet

  // Three separate sprite objects. The checks compare pointers, so the colours only help to tell
  // them apart when debugging.
  auto goldSprite = render::PixelSprite::Draw(2, 2, [](int, int, int, int) { return render::Color::Yellow(); });
  auto pearlSprite = render::PixelSprite::Draw(2, 2, [](int, int, int, int) { return render::Color::White(); });
  auto coinSprite = render::PixelSprite::Draw(2, 2, [](int, int, int, int) { return render::Color::Gray(); });
  auto* barObj = world_.CreateObject("TopBar");
  auto* bar = barObj->AddComponent<TopCurrencyUI>();
  // Only the gold image is attached for now, which lets the pearl lookup below find a bar that has
  // no picture to lend.
  bar->goldIcon = world_.CreateObject("Gold", barObj)->AddComponent<ui::Image>();
  bar->goldIcon->sprite = goldSprite;
  barObj->SetActive(false);  // an inactive bar still lends its icons
  EXPECT_EQ(MarketSkin::CurrencyIcon(MarketCurrencyType::Gold, nullptr), goldSprite);
  EXPECT_EQ(MarketSkin::CurrencyIcon(MarketCurrencyType::Pearl, nullptr), nullptr);  // bar has no pearl image

  // Filled in after a pearl lookup has already returned null, so the next call shows that the
  // empty answer was not kept.
  bar->pearlIcon = world_.CreateObject("Pearl", barObj)->AddComponent<ui::Image>();
  bar->pearlIcon->sprite = pearlSprite;
  EXPECT_EQ(MarketSkin::CurrencyIcon(MarketCurrencyType::Pearl, nullptr), pearlSprite);  // looked up again
  // A number outside the four kinds used in these tests is answered with the pearl icon and not
  // with null.
  EXPECT_EQ(MarketSkin::CurrencyIcon(static_cast<MarketCurrencyType>(9), nullptr), pearlSprite);

  // The freshly built panel has no coin image, so the lookup must cope with a panel that is
  // present but incomplete.
  auto* market = BuildMarketPanel(world_);
  EXPECT_EQ(MarketSkin::CurrencyIcon(MarketCurrencyType::Coin, market), nullptr);  // panel without its image
  market->vipMarketCoinIcon = world_.CreateObject("Coin")->AddComponent<ui::Image>();
  market->vipMarketCoinIcon->sprite = coinSprite;
  EXPECT_EQ(MarketSkin::CurrencyIcon(MarketCurrencyType::Coin, market), coinSprite);
  // Swapping the picture on the same image must show at the next call, so the coin icon has to be
  // read from the panel every time.
  market->vipMarketCoinIcon->sprite = goldSprite;  // never cached
  EXPECT_EQ(MarketSkin::CurrencyIcon(MarketCurrencyType::Coin, market), goldSprite);
}

// -1 means there is no player to ask, which keeps that case apart from a real balance of 0. It
// holds for cookies too, although they do not come from the wallet.
TEST(ThemeKitBalance, MinusOneWithoutALocalPlayer) {
  engine::World world;
  engine::World::Scope scope(world);
  for (auto c : {MarketCurrencyType::Gold, MarketCurrencyType::Pearl, MarketCurrencyType::Coin, MarketCurrencyType::Cookie})
    EXPECT_EQ(MarketSkin::Balance(c), -1) << static_cast<int>(c);
}

// Runs a real host so that a local player with a wallet exists. The winter steps depend on their
// order: the event is off, then a record arrives, then the event starts, then the record is taken
// away.
TEST(ThemeKitBalance, ReadsTheLocalWalletAndCookiesOnlyWhileTheWinterEventRuns) {
  test::TempDir dir;
  auto hostWorld = test::MakeHostWorld(dir.path());
  engine::World& host = *hostWorld;
  engine::World::Scope scope(host);
  ASSERT_NE(test::StartTestHost(host), nullptr);
  // The local player may need some frames to appear. The loop stops as soon as it does and gives
  // up after 20 steps, a third of a second of game time; the assertion below then reports the
  // failure.
  for (int i = 0; i < 20 && !net::NetworkClient::For(host).localPlayer(); ++i) host.Step(1.0 / 60);
  auto* local = net::NetworkClient::For(host).localPlayer();
  ASSERT_NE(local, nullptr);
  auto* wallet = local->Owner()->GetComponent<PlayerWalletOnline>();
  ASSERT_NE(wallet, nullptr);
  // Three different amounts, so a balance read from the wrong field cannot pass.
  wallet->gold = 1200;
  wallet->pearl = 34;
  wallet->coin = 5;
  EXPECT_EQ(MarketSkin::Balance(MarketCurrencyType::Gold), 1200);
  EXPECT_EQ(MarketSkin::Balance(MarketCurrencyType::Pearl), 34);
  EXPECT_EQ(MarketSkin::Balance(MarketCurrencyType::Coin), 5);

  // The host's winter manager with its event off, before and after a record arrived, then on.
  auto* winter = WinterEventManager::Instance();
  ASSERT_NE(winter, nullptr);
  ASSERT_FALSE(winter->eventActive.Value());
  // 0 and not -1: there is a local player, but no cookies count while the event is off.
  EXPECT_EQ(MarketSkin::Balance(MarketCurrencyType::Cookie), 0);
  // A record of 77 cookies is present from here on, yet the balance stays 0 until the event is
  // switched on. Both conditions are needed.
  WinterEventManager::SetClientState(WinterEventManager::PlayerState{.cookies = 77});
  EXPECT_EQ(MarketSkin::Balance(MarketCurrencyType::Cookie), 0);
  winter->eventActive = true;
  EXPECT_EQ(MarketSkin::Balance(MarketCurrencyType::Cookie), 77);
  // With the event still running, losing the record brings the balance back to 0.
  WinterEventManager::SetClientState(std::nullopt);
  EXPECT_EQ(MarketSkin::Balance(MarketCurrencyType::Cookie), 0);
}

// Checks the helpers that panels are built with. Quiet means that what they make does not take
// pointer hits, so decoration cannot block the buttons behind it.
TEST_F(ThemeKit, BuildersMakeQuietChildrenOnTheParentsLayer) {
  auto* root = ui::CreateUiObject(world_, "Root", nullptr);
  // Set before any child is made, so that the image built below can take the layer over from its
  // parent.
  root->layer = 5;
  auto* rootRt = ui::RectTransform::Of(root);

  auto* img = MarketSkin::MakeImage("Frame", rootRt, MarketSkin::ImageFrame());
  EXPECT_EQ(img->gameObject().name(), "Frame");
  EXPECT_EQ(img->gameObject().parent(), root);
  EXPECT_EQ(img->gameObject().layer, 5);
  EXPECT_EQ(img->sprite, MarketSkin::ImageFrame());
  EXPECT_FALSE(img->raycastTarget);
  // A null sprite is allowed: the image is still created and stays without a picture.
  EXPECT_EQ(MarketSkin::MakeImage("Empty", rootRt, nullptr)->sprite, nullptr);

  auto font = ui::Font::Default();
  auto* label = MarketSkin::MakeText("Amount", rootRt, font, 18, MarketSkin::GoldText, ui::TextAnchor::MiddleRight);
  // Italic is set between building and styling. The checks below then describe a label that went
  // through both calls, and the surviving italic shows that Style left it alone.
  label->fontStyle = ui::FontStyle::Italic;
  MarketSkin::Style(label, 18, MarketSkin::GoldText, ui::TextAnchor::MiddleRight);
  EXPECT_EQ(label->gameObject().parent(), root);
  EXPECT_EQ(label->font, font);
  EXPECT_TRUE(label->text.empty());
  EXPECT_FLOAT_EQ(label->fontSize, 18);
  // The extra parentheses are needed because the macro would otherwise split its arguments at the
  // commas inside the braces.
  EXPECT_EQ(label->color.To32(), (Color32{255, 214, 110, 255}));
  EXPECT_EQ(label->alignment, ui::TextAnchor::MiddleRight);
  EXPECT_FALSE(label->enableWordWrapping);
  EXPECT_FALSE(label->enableAutoSizing);
  EXPECT_EQ(label->overflow, ui::TextOverflow::Ellipsis);
  EXPECT_FALSE(label->raycastTarget);
  EXPECT_EQ(label->fontStyle, ui::FontStyle::Italic);  // Style keeps the font style
  // A null font is kept as null and not replaced with the default one.
  EXPECT_EQ(MarketSkin::MakeText("Plain", rootRt, nullptr, 12, MarketSkin::TextColor, ui::TextAnchor::UpperLeft)->font,
            nullptr);

  // Unlike the market kit's Style, this one does reset the font style, so the italic set above
  // must turn back to normal.
  SettingsPanelSkin::StyleText(label, 15, SettingsPanelSkin::LabelColor, ui::TextAnchor::MiddleLeft);
  EXPECT_EQ(label->fontStyle, ui::FontStyle::Normal);
  SettingsPanelSkin::HeaderStyle(label);
  EXPECT_FLOAT_EQ(label->fontSize, 17);
  EXPECT_EQ(label->color.To32(), (Color32{222, 190, 112, 255}));
  EXPECT_EQ(label->alignment, ui::TextAnchor::MiddleLeft);
  EXPECT_EQ(label->fontStyle, ui::FontStyle::Bold);

  // The font lookup finds the first label below, inactive ones included.
  auto* holder = ui::CreateUiObject(world_, "Holder", nullptr);
  // With no label below the object, the lookup returns null, so callers have to be ready for a
  // missing font.
  EXPECT_EQ(RankingPanelSkin::FontOf(holder), nullptr);
  auto* hidden = ui::CreateUiObject(world_, "Hidden", holder);
  hidden->AddComponent<ui::Text>()->font = font;
  hidden->SetActive(false);
  EXPECT_EQ(RankingPanelSkin::FontOf(holder), font);

  auto* rt = ui::RectTransform::Of(&img->gameObject());
  // The object is scaled and turned first so that the reset is visible. Without this the scale and
  // rotation checks below would pass even if PlaceTop never touched them.
  img->gameObject().transform().localScale = {2, 2, 1};
  img->gameObject().transform().localEulerAngles = {0, 0, 30};
  // The distance from the top is given to the upper edge, while the pivot sits at half the height.
  // The position is therefore -(40 + 30 / 2) = -55, and with a pivot x of 0 the 12 places the left
  // edge.
  MarketSkin::PlaceTop(rt, 12, 40, 200, 30, 0);
  EXPECT_EQ(rt->anchorMin, (engine::Vec2{0.5f, 1}));
  EXPECT_EQ(rt->anchorMax, (engine::Vec2{0.5f, 1}));
  EXPECT_EQ(rt->pivot, (engine::Vec2{0, 0.5f}));
  EXPECT_EQ(rt->anchoredPosition, (engine::Vec2{12, -55}));
  EXPECT_EQ(rt->sizeDelta, (engine::Vec2{200, 30}));
  EXPECT_EQ(img->gameObject().transform().localScale, (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(img->gameObject().transform().localEulerAngles, (engine::Vec3{0, 0, 0}));

  // The single point {0, 1} serves as pivot and as both anchors, so the position is the offset of
  // the image's top-left corner from the parent's top-left corner.
  auto* tab = SettingsPanelSkin::MakeImage("Tab", rootRt, SettingsPanelSkin::TabSprite(), {0, 1}, {10, -20}, {150, 31});
  auto* tabRt = ui::RectTransform::Of(&tab->gameObject());
  EXPECT_EQ(tabRt->pivot, (engine::Vec2{0, 1}));
  EXPECT_EQ(tabRt->anchorMin, (engine::Vec2{0, 1}));
  EXPECT_EQ(tabRt->anchorMax, (engine::Vec2{0, 1}));
  EXPECT_EQ(tabRt->anchoredPosition, (engine::Vec2{10, -20}));
  EXPECT_EQ(tabRt->sizeDelta, (engine::Vec2{150, 31}));
  EXPECT_TRUE(tab->preserveAspect);
  EXPECT_FALSE(tab->raycastTarget);
  // Without a sprite there is no aspect to keep, so the flag stays off, in contrast to the tab
  // above.
  auto* bare = SettingsPanelSkin::MakeImage("Bare", rootRt, nullptr, {0.5f, 0.5f}, {}, {10, 10});
  EXPECT_EQ(bare->sprite, nullptr);
  EXPECT_FALSE(bare->preserveAspect);

  // Gives the parent a real size before stretching. With 8 left free on each side the tab becomes
  // 400 - 16 = 384 by 300 - 16 = 284, and the far offsets are negative because they point inward
  // from the top-right.
  rootRt->sizeDelta = {400, 300};
  SettingsPanelSkin::Stretch(tabRt, 8);
  EXPECT_EQ(tabRt->anchorMin, (engine::Vec2{0, 0}));
  EXPECT_EQ(tabRt->anchorMax, (engine::Vec2{1, 1}));
  EXPECT_EQ(tabRt->offsetMin(), (engine::Vec2{8, 8}));
  EXPECT_EQ(tabRt->offsetMax(), (engine::Vec2{-8, -8}));
  // A key without a translation gives back the fallback text and not the key or an empty string.
  EXPECT_EQ(SettingsPanelSkin::L("NO_SUCH_KEY_X", "Yedek"), "Yedek");
}

}  // namespace
}  // namespace tdw
