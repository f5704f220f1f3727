// The loading screen's run: shown for its time in real seconds, faded out in game time;
// the frame animator's modes.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/login/SceneLoader.h"
#include "game/data/LocalizationManager.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw {
namespace {

// Checks the loading screen from its smallest part upward. Frame stepping is tried first as a
// plain function on an index and a direction, then as a component whose picture changes while a
// world is stepped. The remaining cases drive the loader: LoadGameScene shows the screen, stepped
// time ends the wait, and a fade then hides it. Time passes through World::Step, so a case decides
// how many seconds go by before it looks.
TEST(SkullAnimator, ModesStepThroughTheFramesInTheirOrder) {
  struct Case {
    SkullAnimator::AnimationMode mode;
    int count;
    std::vector<int> want;  // indexes shown, the first included
  };
  using M = SkullAnimator::AnimationMode;
  // Ping-pong turns at either end without showing the end frame twice: four frames give 0 1 2 3 2
  // 1 and then start over, a cycle of six.
  const Case cases[] = {
      {M::PingPong, 4, {0, 1, 2, 3, 2, 1, 0, 1, 2}},
      {M::Loop, 4, {0, 1, 2, 3, 0, 1}},
      {M::Once, 4, {0, 1, 2, 3}},
      {M::PingPong, 1, {0}},
      {M::PingPong, 2, {0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    std::vector<int> shown{0};
    int index = 0, dir = 1;
    while (shown.size() < c.want.size() + 3 && SkullAnimator::Advance(c.mode, c.count, index, dir)) shown.push_back(index);
    // The loop may run up to three steps past the wanted list, so a repeating mode's surplus is
    // cut here; a mode that stops too early keeps its shorter list and fails the comparison.
    shown.resize(std::min(shown.size(), c.want.size()));
    EXPECT_EQ(shown, c.want) << static_cast<int>(c.mode) << " x" << c.count;
  }
}

// A new texture per frame, so comparing sprite pointers tells the frames apart.
std::vector<std::shared_ptr<render::Sprite>> Frames(int n) {
  std::vector<std::shared_ptr<render::Sprite>> out;
  for (int i = 0; i < n; ++i) out.push_back(render::Sprite::Whole(render::Texture::Create(2, 2)));
  return out;
}

TEST(SkullAnimator, PlaysAtItsRateOnlyWhileActive) {
  engine::World w;
  engine::World::Scope scope(w);
  auto* go = w.CreateObject("Skull");
  go->SetActive(false);
  auto* img = go->AddComponent<ui::Image>();
  auto* anim = go->AddComponent<SkullAnimator>();
  anim->frames = Frames(3);
  anim->fps = 0;  // counts as one frame a second
  anim->animMode = SkullAnimator::AnimationMode::Loop;
  anim->StartAnimation();
  EXPECT_FALSE(anim->running()) << "an inactive object does not start";
  // No second StartAnimation follows, so activation itself must set it running.
  go->SetActive(true);
  EXPECT_TRUE(anim->running());
  EXPECT_EQ(img->sprite, anim->frames[0]);
  for (int i = 0; i < 50; ++i) w.Step(0.02);  // 1 s
  EXPECT_EQ(img->sprite, anim->frames[1]);
  anim->StopAnimation();
  // Two seconds would take a running loop of three from frame 1 through 2 to 0, so frame 1 proves
  // the stop.
  for (int i = 0; i < 100; ++i) w.Step(0.02);
  EXPECT_EQ(img->sprite, anim->frames[1]) << "the last picture stays";
}

class LoadingScreenTest : public ::testing::Test {
 protected:
  LoadingScreenTest() {
    LocalizationManager::Boot(w);
    scope = std::make_unique<engine::World::Scope>(w);
    loader = EnsureSceneLoader(w);
    screen = loader->loadingScreen.Get();
  }
  // Whole steps only; the 1e-9 keeps rounding in the sum from adding one. Run(0.2) takes four
  // steps of 0.05.
  void Run(double seconds, double dt = 0.05) {
    for (double t = 0; t < seconds - 1e-9; t += dt) w.Step(dt);
  }
  // Declared before scope, so it is destroyed after it: the scope is built on this world and must
  // end first.
  engine::World w;
  std::unique_ptr<engine::World::Scope> scope;
  SceneLoader* loader = nullptr;
  LoadingScreenUI* screen = nullptr;
};

TEST_F(LoadingScreenTest, ShowsForItsTimeInRealSecondsThenFadesInGameTime) {
  ASSERT_TRUE(screen);
  EXPECT_EQ(EnsureSceneLoader(w), loader);
  EXPECT_FALSE(screen->gameObject().activeSelf());
  w.time().timeScale = 0.5f;  // slow game time does not lengthen the wait
  loader->tipKeys = {"TIP_3"};
  loader->LoadGameScene();
  EXPECT_TRUE(screen->gameObject().activeSelf());
  EXPECT_EQ(screen->CG()->alpha, 1.0f);
  EXPECT_TRUE(screen->CG()->blocksRaycasts);
  EXPECT_EQ(screen->infoText->text, "İpucu: Görev deneyimi seviye atlatır; yeni seviyeler yeni haritaların kapısını açar.");
  EXPECT_EQ(screen->bottomText->text, "sunucuya bağlanılıyor...");
  EXPECT_TRUE(screen->skullAnimator->running());
  EXPECT_EQ(screen->GetComponent<ui::Canvas>()->sortingOrder, 32767);

  Run(9.9);
  EXPECT_EQ(screen->CG()->alpha, 1.0f);
  // 10.1 s have now been stepped. Counted in game time that would be 5.05 s, and the screen would
  // still be waiting.
  Run(0.2);
  EXPECT_EQ(screen->bottomText->text, "denize açılıyorsun...");
  EXPECT_TRUE(screen->fading());
  EXPECT_FALSE(screen->skullAnimator->running());
  Run(0.8);  // 0.4 s of game time at half speed: half way
  EXPECT_GT(screen->CG()->alpha, 0.3f);
  EXPECT_LT(screen->CG()->alpha, 0.7f);
  Run(1.0);
  EXPECT_FALSE(screen->gameObject().activeSelf());
  EXPECT_EQ(screen->CG()->alpha, 0.0f);
  EXPECT_FALSE(screen->CG()->blocksRaycasts);
}

TEST_F(LoadingScreenTest, ShowDuringAFadeRestoresItAndEmptyTipsShowNothing) {
  loader->tipKeys.clear();
  loader->loadingDurationSeconds = 0.1f;
  loader->LoadGameScene();
  EXPECT_EQ(screen->infoText->text, "");
  Run(0.5);  // into the fade
  ASSERT_TRUE(screen->fading());
  screen->Show(true);
  EXPECT_EQ(screen->CG()->alpha, 1.0f);
  // Longer than a whole fade, so one still in progress would have hidden the screen by now.
  Run(2);
  EXPECT_EQ(screen->CG()->alpha, 1.0f) << "the fade does not resume";
  EXPECT_TRUE(screen->gameObject().activeSelf());
  screen->Show(false);
  Run(1);
  EXPECT_FALSE(screen->gameObject().activeSelf());
  screen->Show(false);  // already hidden: nothing happens
  EXPECT_FALSE(screen->fading());
  EXPECT_FALSE(screen->gameObject().activeSelf());
}

TEST(SceneLoader, OneLoaderKeptAcrossScenesAndAMissingScreenIsReported) {
  engine::World w;
  w.EnableLogCapture(true);
  // An empty scene: whatever is found after the load was carried over.
  w.RegisterScene("Other", [](engine::World&) {});
  engine::World::Scope scope(w);
  auto* loader = EnsureSceneLoader(w);
  auto* second = w.CreateObject("Another")->AddComponent<SceneLoader>();
  w.LoadSceneImmediate("Other");
  w.Step(0.016);
  EXPECT_EQ(SceneLoader::Instance(), loader);
  EXPECT_TRUE(loader->loadingScreen) << "the screen survives with its loader";
  // Here second is printed as an address and not dereferenced, because its object is gone by now.
  EXPECT_EQ(w.FindObjectsOfType<SceneLoader>().size(), 1u) << second;

  loader->loadingScreen.Reset();
  loader->LoadGameScene();
  EXPECT_TRUE(w.LogContains("[SceneLoader] loadingScreen NULL - Inspector'da atanmamış!"));
}

}  // namespace
}  // namespace tdw
