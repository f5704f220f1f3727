// The notice area on a headless client world with a fake clock: lines, their timers, the
// composite notices, the placement under a screen frame, and a picture of three lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/hud/GameHud.h"
#include "game/panels/settings/LogbookPanelUI.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/shell/ScreenFrameManager.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Texture.h"
#include "support/TempDir.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using render::Color;
using ui::RectTransform;

// Drives the notice area frame by frame and reads the result back from the line texts, the
// logbook, the area's rect and a saved picture. NoticeRig builds the world, a canvas, a logbook
// and the area, and its flags choose between cloned lines and a single legacy text. Time moves
// only through Step, so every expiry can be worked out from the calls before it. The last test
// does without the rig and checks the area that the real HUD builds.
constexpr int kScreenW = 1280, kScreenH = 720;
constexpr double kFrame = 0.05;

// With lines set, the area gets a template and a content parent; with legacy set, it gets one
// fixed text instead. Both are assigned before the first Step, so the area starts with its
// references in place.
struct NoticeRig {
  explicit NoticeRig(bool lines = true, bool legacy = false) : world(Options()), scope(world) {
    graphics = render::Graphics::Open(world, {.width = kScreenW, .height = kScreenH, .headless = true});
    camera = world.CreateObject("Main Camera")->AddComponent<render::Camera>();
    camera->backgroundColor = Color::FromBytes(25, 62, 96);
    canvas = ui::CreateCanvas(world, "Canvas");
    logbook = world.CreateObject("Logbook")->AddComponent<LogbookPanelUI>();
    auto* area = ui::CreateUiObject(world, "RewardMessages", &canvas->gameObject());
    notice = area->AddComponent<RewardMessageUI>();
    if (lines) {
      auto* tplObj = ui::CreateUiObject(world, "LineTemplate", area);
      auto* tpl = tplObj->AddComponent<ui::Text>();
      tpl->fontSize = 20;
      tpl->color = Color::FromBytes(255, 236, 170);
      tpl->outlineWidth = 2;
      // The template stays inactive so that it is never seen as a notice itself. It hangs under
      // the area and not under Content, which lets a test expect Content to be empty once all
      // lines are gone.
      tplObj->SetActive(false);
      notice->messageLinePrefab = tpl;
      notice->content = RectTransform::Of(ui::CreateUiObject(world, "Content", area));
    }
    if (legacy) {
      auto* t = ui::CreateUiObject(world, "Legacy", area)->AddComponent<ui::Text>();
      // A leftover text for the legacy test, which expects the area to clear it on start.
      t->text = "from the scene";
      notice->messageText = t;
    }
    // One frame lets the area start and place itself before a test looks at it.
    Step();
  }
  static engine::WorldOptions Options() {
    // Static, so all rigs share one directory and it outlives each of their worlds.
    static test::TempDir dir;
    engine::WorldOptions o;
    o.persistentDataPath = dir.path();
    return o;
  }
  void Step(double seconds = kFrame) {
    // Repeated adding of 0.05 can land a hair under the target, which would run one frame too
    // many; the 1e-9 absorbs that. Step(0.5) is therefore ten frames, and the default is exactly
    // one.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) world.Step(kFrame);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    // Handles whose text no longer exists are skipped. The order is that of activeLines, oldest
    // first.
    for (auto& h : notice->activeLines)
      if (auto* t = h.Get()) out.push_back(t->text);
    return out;
  }
  RectTransform* Area() const { return RectTransform::Of(&notice->gameObject()); }

  // The world must be declared before the scope: members are built in this order and destroyed in
  // reverse, so the scope is left while its world still exists.
  engine::World world;
  engine::World::Scope scope;
  render::Graphics* graphics = nullptr;
  render::Camera* camera = nullptr;
  ui::Canvas* canvas = nullptr;
  LogbookPanelUI* logbook = nullptr;
  RewardMessageUI* notice = nullptr;
};

TEST(RewardMessage, SixNoticesLeaveFiveLinesEachGoneFourSecondsAfterItWasShown) {
  NoticeRig rig;
  for (int i = 1; i <= 6; ++i) {
    rig.notice->ShowSimple("n" + std::to_string(i));
    // No wait after the sixth, so the notices come at 0, 0.5, 1, 1.5, 2 and 2.5 s and the checks
    // start at 2.5 s. The sixth has already pushed out n1, long before its four seconds were over.
    if (i < 6) rig.Step(0.5);
  }
  EXPECT_EQ(rig.Lines(), (std::vector<std::string>{"n2", "n3", "n4", "n5", "n6"}));
  rig.Step(1.7);  // n2 (shown at 0.5) has 0.3 s left
  EXPECT_EQ(rig.Lines().size(), 5u);
  rig.Step(0.5);  // 4.2 s after n2, 3.7 s after n3
  EXPECT_EQ(rig.Lines(), (std::vector<std::string>{"n3", "n4", "n5", "n6"}));
  // Now at 6.7 s; the last line, shown at 2.5 s, ended at 6.5 s.
  rig.Step(2.0);
  EXPECT_TRUE(rig.Lines().empty());
  // The lines leave the list first; another frame gives their objects time to leave the hierarchy.
  rig.Step(kFrame);
  EXPECT_TRUE(rig.notice->content->gameObject().children().empty()) << "expired lines are destroyed";
  // Includes n1, which lost its place on screen early.
  EXPECT_EQ(rig.logbook->entries.size(), 6u) << "every notice reaches the logbook";
}

// A long session: the record of shown texts keeps the newest ones only, oldest first.
TEST(RewardMessage, TheRecordOfShownTextsStaysBounded) {
  NoticeRig rig;
  // Several times the bound plus an odd rest, so trimming has to work repeatedly and still end on
  // the exact size. With a bound of 50, for example, 157 texts would leave n107 to n156.
  const size_t total = RewardMessageUI::ShownKept * 3 + 7;
  for (size_t i = 0; i < total; ++i) rig.notice->ShowSimple("n" + std::to_string(i));
  ASSERT_EQ(rig.notice->shown.size(), RewardMessageUI::ShownKept);
  EXPECT_EQ(rig.notice->shown.front(), "n" + std::to_string(total - RewardMessageUI::ShownKept));
  EXPECT_EQ(rig.notice->shown.back(), "n" + std::to_string(total - 1));
}

TEST(RewardMessage, PerMapRaisesTheLimitForGoodAndSkipsBlankEntries) {
  NoticeRig rig;
  rig.notice->ShowPerMap("1, 2, ,4,5,6,7", [](const std::string& m) { return "map " + m; });
  // The list has seven entries, one of them blank. Six lines appear, all of which fit under the
  // raised limit, and the space before the 2 is trimmed away.
  EXPECT_EQ(rig.notice->maxMessages, 7);
  EXPECT_EQ(rig.Lines(), (std::vector<std::string>{"map 1", "map 2", "map 4", "map 5", "map 6", "map 7"}));
  rig.notice->ShowPerMap("3", [](const std::string& m) { return "map " + m; });
  EXPECT_EQ(rig.notice->maxMessages, 7) << "never lowered";
  EXPECT_EQ(rig.Lines().size(), 7u);
  rig.notice->ShowPerMap(" ", [](const std::string& m) { return m; });
  rig.notice->ShowPerMap("8", nullptr);
  EXPECT_EQ(rig.Lines().size(), 7u);
}

TEST(RewardMessage, CompositeNoticesAndNumberText) {
  NoticeRig rig;
  // Amounts of zero are left out of the reward line, and with nothing but zeros the line itself is
  // dropped, as the next call shows. Gold is grouped with dots, whereas the 1500 BP of the kill
  // reward stays plain.
  rig.notice->ShowNpcReward("Kara Korsan", 1234567, 0, 250, 0);
  rig.notice->ShowNpcReward("Yelkenli", 0, 0, 0, 0);
  rig.notice->ShowKillReward("Sea Dog", 1500);
  // Of the levels 0, 5 and 4 only 5 produces a notice, because that is where the protection of
  // levels 1 to 4 ends.
  rig.notice->ShowNoviceStatus(0);
  rig.notice->ShowNoviceStatus(5);
  rig.notice->ShowNoviceStatus(4);
  rig.notice->ShowNoviceTargetProtected("");
  const std::vector<std::string> want{
      "Kara Korsan batırdın!",
      "+1.234.567 Altın +250 EXP",
      "Yelkenli batırdın!",
      "Sea Dog oyuncusunu batırdın.",
      "1500 BP kazandın.",
      "Seviye 5 oldun — acemi koruman sona erdi, artık oyuncular sana saldırabilir.",
      "Bu geminin acemi koruması var! (Seviye 1-4) Saldıramazsın."};
  // Compared through the logbook because the seven texts are more than the five lines the area
  // shows by default.
  EXPECT_EQ(rig.logbook->Messages(), want);

  struct NumberCase {
    int64_t value;
    const char* text;
  };
  // 999 and 1000 stand on either side of the first separator; a minus sign stays in front of the
  // grouped digits.
  for (const auto& c : std::vector<NumberCase>{{0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"},
                                               {-2500, "-2.500"}})
    EXPECT_EQ(RewardMessageUI::FormatNumber(c.value), c.text) << c.value;

  struct SpotCase {
    const char* label;
    const char* line;
  };
  // Exactly two parts around one slash are read as map and layer, trimmed and joined again. No
  // slash, or a second one, falls back to the list wording with the label as given.
  for (const auto& c : std::vector<SpotCase>{{"12/2", "Amiral 12/2 haritasında görüldü!"},
                                             {" 12 / 2 ", "Amiral 12/2 haritasında görüldü!"},
                                             {"12", "Amiral görüldü! Haritalar: 12"},
                                             {"12/2/1", "Amiral görüldü! Haritalar: 12/2/1"}})
    EXPECT_EQ(RewardMessageUI::ShipSpottedOnMapLine("Amiral", c.label), c.line) << c.label;
}

TEST(RewardMessage, LegacyTextShowsTheNewestNoticeForItsOwnFullTime) {
  NoticeRig rig(false, true);
  auto* legacy = rig.notice->messageText.Get();
  EXPECT_EQ(legacy->text, "") << "cleared when the area starts";
  rig.notice->ShowSimple("first");
  rig.Step(2.0);
  rig.notice->ShowSimple("second");
  // Now at 5 s: the first notice ran out at 4 s, the second, shown at 2 s, lasts until 6 s. The
  // older timer must not wipe the newer text.
  rig.Step(3.0);  // the first one's time is over, the second's is not
  EXPECT_EQ(legacy->text, "second");
  rig.Step(1.2);
  EXPECT_EQ(legacy->text, "");
  EXPECT_EQ(rig.logbook->entries.size(), 2u);
}

TEST(RewardMessage, NoticesFollowTheScreenFrameAndComeBackAtFullScreen) {
  NoticeRig rig;
  EXPECT_FLOAT_EQ(rig.Area()->anchoredPosition.x, 0);
  // Full screen is a case of its own: the framed formula used further down would give -55 for a
  // view that fills the canvas.
  EXPECT_FLOAT_EQ(rig.Area()->anchoredPosition.y, -100);
  EXPECT_FLOAT_EQ(rig.Area()->sizeDelta.x, 760);

  auto* frames = BuildScreenFrames(rig.world, {rig.camera});
  ASSERT_NE(frames, nullptr);
  frames->ApplyFrame(0);
  rig.Step(2 * kFrame);
  const render::Rect view = rig.camera->rect;
  ASSERT_LT(view.width, 0.999f) << "the preset frames the view";
  const engine::Vec2 canvas = RectTransform::Of(&rig.canvas->gameObject())->size();
  // The distance from the canvas centre to the view centre. A view starting at 0.2 and 0.5 wide
  // has its centre at 0.45, which on a canvas 1000 wide gives -50.
  const float expectX = canvas.x * (view.x + view.width * 0.5f - 0.5f);
  // The gap above the view plus 55, negative because the area hangs down from the top edge.
  const float expectY = -(canvas.y * (1 - (view.y + view.height)) + 55);
  EXPECT_NEAR(rig.Area()->anchoredPosition.x, expectX, 1e-3);
  EXPECT_NEAR(rig.Area()->anchoredPosition.y, expectY, 1e-3);
  EXPECT_NEAR(rig.Area()->sizeDelta.x, std::min(760.f, view.width * canvas.x * 0.92f), 1e-3);
  EXPECT_FLOAT_EQ(rig.notice->content->sizeDelta.x, rig.Area()->sizeDelta.x);

  frames->ApplyFrame(ScreenFrameManager::FullscreenIndex);
  rig.Step(2 * kFrame);
  EXPECT_FLOAT_EQ(rig.Area()->anchoredPosition.x, 0);
  EXPECT_FLOAT_EQ(rig.Area()->anchoredPosition.y, -100);
  EXPECT_FLOAT_EQ(rig.Area()->sizeDelta.x, 760);

  // A narrow frame: the width is 92 % of the view.
  const auto p = RewardMessageUI::PlaceFor({0.25f, 0.1f, 0.5f, 0.8f}, {1000, 600});
  EXPECT_FLOAT_EQ(p.x, 0);
  // The view ends at 0.9 of the height, leaving 60 above it; with the 55 that makes -115.
  EXPECT_FLOAT_EQ(p.y, -(600 * 0.1f + 55));
  // Half of 1000 is 500, and 92 % of that is 460, below the cap of 760.
  EXPECT_FLOAT_EQ(p.width, 460);
}

TEST(RewardMessage, ThreeLinesRenderToPng) {
  NoticeRig rig;
  ASSERT_NE(rig.graphics, nullptr);
  rig.notice->ShowNpcReward("Kara Korsan", 1234567, 40, 250, 3);
  rig.notice->ShowSimple("Sandık açıldı: +100 Altın");
  rig.Step(2 * kFrame);
  ASSERT_EQ(rig.Lines().size(), 3u);
  rig.graphics->RenderFrame();
  const auto png = std::filesystem::current_path() / "reward_notices.png";
  ASSERT_TRUE(rig.graphics->SaveScreenshot(png));
  std::cout << "reward notices: " << png.string() << "\n";
  auto shot = render::Texture::Load(png);
  ASSERT_TRUE(shot);
  // Something bright stands in the strip 100..200 below the top, and nothing near the bottom.
  auto brightestIn = [&](int yTop, int yBottom) {
    int best = 0;
    // Pixel rows count from the bottom, so the strip 100 to 200 below the top becomes rows 520 to
    // 619 of 720.
    for (int y = kScreenH - yBottom; y < kScreenH - yTop; ++y)
      for (int x = kScreenW / 2 - 300; x < kScreenW / 2 + 300; x += 2) {
        auto c = shot->GetPixel32(x, y);
        // Red alone is enough: the text colour has 255 of it and the camera background only 25,
        // which leaves room for the limits of 200 and 60 below.
        best = std::max(best, static_cast<int>(c.r));
      }
    return best;
  };
  EXPECT_GT(brightestIn(100, 200), 200);
  EXPECT_LT(brightestIn(kScreenH - 100, kScreenH - 10), 60);
}

TEST(RewardMessage, TheGameHudCarriesANoticeAreaInLineMode) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World w(o);
  engine::World::Scope scope(w);
  // Opened before the HUD is built, so the HUD finds a screen size and graphics in its world.
  ASSERT_NE(render::Graphics::Open(w, {.width = kScreenW, .height = kScreenH, .headless = true}), nullptr);
  BuildGameHud(w);
  auto* notice = w.FindObjectOfType<RewardMessageUI>(true);
  ASSERT_NE(notice, nullptr);
  w.Step(kFrame);
  notice->ShowSimple("Hoş geldin");
  ASSERT_EQ(notice->activeLines.size(), 1u);
  EXPECT_EQ(notice->activeLines.front()->text, "Hoş geldin");
  EXPECT_FALSE(notice->messageLinePrefab->gameObject().activeSelf()) << "the template itself never shows";
}

}  // namespace
}  // namespace tdw
