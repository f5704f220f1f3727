// The death screen: its intro on the unscaled clock, the killer's name as it stands, both built
// looks (with and without the frame picture) and their pictures on a headless HUD; then on a
// client of the real server: the sink, the killer's name, where the ship sank, the respawn
// button and the hide after the server's respawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/panels/HudRigs.h"
#include "game/combat/CombatRig.h"
#include "game/combat/view/ShipExplosionEffect.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/MapLocationOnline.h"
#include "game/panels/combat/DeathRespawnUI.h"
#include "game/player/PlayerStatsOnline.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

using ui::RectTransform;

// Follows the death screen from Show, which starts the intro under a black curtain, through
// SetDeathReason, which rewrites the message, to Hide, which stops the intro and resets the panel.
// Bare HUD worlds cover timing, text and the two looks, one of them on an empty data folder. The
// server fixture then runs the whole course: a death on the server opens the client's screen, a
// button press asks for the respawn, and the respawn closes it. Server state is changed inside the
// server world's scope and needs steps or a sync to reach the client.
DeathRespawnUI* PanelOf(engine::World& w) { return DeathRespawnUI::Find(w); }

// Looks the child up by name under the panel root, so the child must exist; the position is the
// one relative to its anchors.
engine::Vec2 PosOf(DeathRespawnUI* p, const char* child) {
  return RectTransform::Of(p->root->FindChild(child))->anchoredPosition;
}

TEST(DeathScreen, TheIntroRunsOnTheUnscaledClockAndPopsWithAnOvershoot) {
  test::HudWorld hud;
  hud.Build();
  DeathRespawnUI* p = PanelOf(hud.w());
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->root->activeSelf()) << "hidden from the start";
  // With the time scale at 0 an intro on scaled time would never move on, and the loop below would
  // run to its 2 s bound.
  hud.w().time().timeScale = 0;
  {
    engine::World::Scope s(hud.w());
    p->Show();
  }
  ASSERT_NE(p->blackout.Get(), nullptr);
  EXPECT_TRUE(p->blackout->gameObject().activeSelf());
  // The curtain hangs under the root canvas and not inside the panel, so the panel's pop does not
  // scale it.
  EXPECT_EQ(p->blackout->gameObject().parent(), p->root->GetComponentInParent<ui::Canvas>()->rootCanvas()->Owner());
  EXPECT_EQ(p->blackout->GetComponent<ui::Canvas>()->sortingOrder, DeathRespawnUI::BlackoutSortingOrder);
  // The panel sorts one above the curtain; at an equal or lower order the black could cover it.
  EXPECT_EQ(p->root->GetComponent<ui::Canvas>()->sortingOrder, DeathRespawnUI::BlackoutSortingOrder + 1);
  double t = 0;
  float maxScale = 0;
  const double dt = 0.02;
  // The intro is over when its routine id returns to 0. The bound of 2 s ends the loop if that
  // never happens, and the length check after it then fails.
  while (p->introRoutine != 0 && t < 2) {
    hud.Step(1, dt);
    t += dt;
    const float alpha = p->panelGroup->alpha;
    // The panel stays unseen for the first 0.18 s, nine steps of 0.02. The small margin keeps
    // rounding in the summed time from counting the ninth step as early.
    if (t < 0.18 - 1e-6) {
      EXPECT_EQ(alpha, 0) << "at " << t;
    }
    maxScale = std::max(maxScale, p->root->transform().localScale.x);
  }
  // The end is only seen at whole steps, so the tolerance is just over one step of 0.02.
  EXPECT_NEAR(t, 0.48, 0.021) << "the whole intro";
  EXPECT_GT(maxScale, 1.0f) << "the pop overshoots";
  EXPECT_EQ(p->root->transform().localScale.x, 1);
  EXPECT_EQ(p->panelGroup->alpha, 1);
  EXPECT_EQ(p->blackout->color.a, 1);
  EXPECT_EQ(p->messageText->text, LocalizationManager::Text("DEATH_SHIP_SUNK", "Geminiz battı."));
  // The pop starts at 0.85 and lands on 1; the overshoot measured above lies between these two
  // ends.
  EXPECT_EQ(DeathRespawnUI::PopScale(0), 0.85f);
  EXPECT_NEAR(DeathRespawnUI::PopScale(1), 1.0f, 1e-6);
  // Hidden: the scale and the group alpha are reset, curtain and panel go.
  {
    engine::World::Scope s(hud.w());
    p->Show();
    // Three steps make 0.06 s, well inside the intro and before the panel fades in. Hide therefore
    // has a running routine to stop and an alpha of 0 to put back to 1.
    hud.Step(3, dt);
    p->Hide();
  }
  EXPECT_EQ(p->introRoutine, 0u);
  EXPECT_FALSE(p->root->activeSelf());
  EXPECT_FALSE(p->blackout->gameObject().activeSelf());
  EXPECT_EQ(p->root->transform().localScale.x, 1);
  EXPECT_EQ(p->panelGroup->alpha, 1);
}

// The names hold tags of their own, one of which tries to close a noparse block and change the
// colour. Such tags must appear as plain characters, and the styling of the name must cover them
// too.
TEST(DeathScreen, TheKillersNameIsShownAsItStands) {
  test::HudWorld hud;
  hud.Build();
  DeathRespawnUI* p = PanelOf(hud.w());
  engine::World::Scope s(hud.w());
  const std::string pattern = LocalizationManager::Text("DEATH_SUNK_BY", "{0} tarafından batırıldın.");
  const std::string names[] = {"Barbaros", "</noparse><color=#00FF00>Yeşil</color>", "<b>kalın</b> <i>",
                               "a<noparse>b", ""};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    p->SetDeathReason(name);
    // An empty name is shown as a question mark, so the sentence never has a gap.
    const std::string shown = name.empty() ? "?" : name;
    ui::TextStyle base;
    // A white base makes sure that the killer's colour found below comes from the message's own
    // markup.
    base.color = render::Color::White();
    ui::ParsedText parsed = ui::RichText::Parse(p->messageText->text, base, true);
    EXPECT_EQ(ui::RichText::StripTags(p->messageText->text), util::Format(pattern, shown));
    // Every character of the name is bold and in the killer's colour.
    const std::string before = pattern.substr(0, pattern.find("{0}"));
    // Positions are counted in decoded characters and not in bytes, because letters such as "ş"
    // and "ı" take two bytes in UTF-8 and would push the range past the name.
    const size_t start = util::DecodeUtf8(before).size();
    const size_t count = util::DecodeUtf8(shown).size();
    ASSERT_GE(parsed.chars.size(), start + count);
    for (size_t i = start; i < start + count; ++i) {
      const ui::TextStyle& st = parsed.styles[parsed.chars[i].style];
      EXPECT_TRUE(st.bold);
      // 235, 87 and 61 are the parts of #EB573D, the colour tag that the server test looks for in
      // the raw text.
      EXPECT_NEAR(st.color.r * 255, 235, 0.01);
      EXPECT_NEAR(st.color.g * 255, 87, 0.01);
      EXPECT_NEAR(st.color.b * 255, 61, 0.01);
    }
  }
}

// The framed look over the frame picture, with its positions in frame pixels.
TEST(DeathScreen, TheFramedLook) {
  test::HudWorld hud;
  hud.Build();
  DeathRespawnUI* p = PanelOf(hud.w());
  EXPECT_EQ(RectTransform::Of(p->root.Get())->sizeDelta, (engine::Vec2{780, 520}));
  EXPECT_NE(p->root->GetComponent<ui::Image>()->sprite, nullptr);
  EXPECT_EQ(p->root->FindChild("DeathSkin_TitleR"), nullptr) << "one title in the framed look";
  struct Case {
    const char* child;
    float x, y;
  };
  // Each hint shares its button's x and sits below it: -113.242 - 25.391 - 13 = -151.633.
  const Case cases[] = {{"DeathSkin_TitleL", 1.016f, 133.555f}, {"Message", 0, 89.883f},
                        {"DeathSkin_Info", 0, 64.492f},          {"RespawnButton", -130, -113.242f},
                        {"ExitButton", 130, -113.242f},          {"DeathSkin_RepairHint", -130, -113.242f - 25.391f - 13},
                        {"DeathSkin_ExitHint", 130, -113.242f - 25.391f - 13}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.child);
    EXPECT_NEAR(PosOf(p, k.child).x, k.x, 2e-3);
    EXPECT_NEAR(PosOf(p, k.child).y, k.y, 2e-3);
  }
  EXPECT_NEAR(RectTransform::Of(p->root->FindChild("DeathSkin_ExitHint"))->sizeDelta.x, 192.969f, 2e-3);
  EXPECT_EQ(p->infoText.Get(), p->root->FindChild("DeathSkin_Info")->GetComponent<ui::Text>());
  // Applying the skin again changes nothing.
  const size_t children = p->root->children().size();
  // A second run that built its parts again would raise the child count, and one that moved them
  // again would shift the button.
  DeathPanelSkin::Apply(p);
  EXPECT_EQ(p->root->children().size(), children);
  EXPECT_NEAR(PosOf(p, "RespawnButton").x, -130, 2e-3);
}

// A HUD on a data folder without the frame picture.
struct PlainHud {
  // Declared before the world so that it is destroyed after it: the folder must outlast the world
  // that has its paths there.
  test::TempDir dir;
  std::unique_ptr<engine::World> world;
  explicit PlainHud(bool graphics) {
    engine::WorldOptions o;
    o.noGraphics = !graphics;
    o.persistentDataPath = dir.path() / "prefs";
    o.dataPath = dir.path() / "res";
    // The folder is created but left empty, so the panel finds no frame picture and takes the
    // plain look.
    std::filesystem::create_directories(o.dataPath);
    world = std::make_unique<engine::World>(o);
    engine::World::Scope s(*world);
    if (graphics) render::Graphics::Open(*world, {.width = 1920, .height = 1080, .headless = true});
    // The screen size is set with or without graphics, and before the HUD is built on it.
    render::Screen::Of(*world).width = 1920;
    render::Screen::Of(*world).height = 1080;
    BuildGameHud(*world);
  }
};

TEST(DeathScreen, WithoutTheFramePictureThePlainLookStands) {
  PlainHud hud(false);
  DeathRespawnUI* p = PanelOf(*hud.world);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->root->GetComponent<ui::Image>()->sprite, nullptr);
  // The plain look has two titles, mirrored about the centre, where the framed look has one.
  EXPECT_EQ(PosOf(p, "DeathSkin_TitleL").x, -160);
  EXPECT_EQ(PosOf(p, "DeathSkin_TitleR").x, 160);
  EXPECT_EQ(PosOf(p, "DeathSkin_TitleR").y, 158);
  EXPECT_EQ(PosOf(p, "Message").y, 112);
  EXPECT_EQ(PosOf(p, "DeathSkin_Info").y, 82);
  EXPECT_EQ(PosOf(p, "RespawnButton").x, -130) << "the scene's position";
  EXPECT_NEAR(RectTransform::Of(p->root->FindChild("DeathSkin_RepairHint"))->sizeDelta.x, 230, 1e-4);
  // The hint follows the same sum as in the framed look with the plain button's numbers: -120 - 26
  // - 13 = -159.
  EXPECT_EQ(PosOf(p, "DeathSkin_RepairHint").y, -120 - 26 - 13);
}

TEST(DeathScreenPicture, FramedAndPlain) {
  {
    test::HudWorld hud(true);
    hud.Build();
    DeathRespawnUI* p = PanelOf(hud.w());
    {
      engine::World::Scope s(hud.w());
      p->Show();
      p->SetDeathReason("Kara <Korsan>");
    }
    // 40 steps of 0.02 are 0.8 s, past the 0.48 s intro, so the picture shows the panel at rest.
    // The plain look below gets the same time.
    hud.Step(40, 0.02);
    ASSERT_TRUE(hud.Picture("death_screen_framed.png"));
  }
  PlainHud plain(true);
  engine::World& w = *plain.world;
  DeathRespawnUI* p = PanelOf(w);
  engine::World::Scope s(w);
  p->Show();
  for (int i = 0; i < 40; ++i) w.Step(0.02);
  auto* g = render::Graphics::Of(w);
  ASSERT_NE(g, nullptr);
  g->RenderFrame();
  // The link to the running program gives its folder, so the picture lands beside the test binary
  // whatever the working directory is. This path exists on Linux.
  const auto out = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pictures" / "hud";
  std::filesystem::create_directories(out);
  std::cout << "picture: " << (out / "death_screen_plain.png").string() << "\n";
  ASSERT_TRUE(g->SaveScreenshot(out / "death_screen_plain.png"));
}

// On a client of the real server.
class DeathScreenWorld : public ::testing::Test {
 protected:
  DeathScreenWorld() {
    me = &rig.w.AddClient(301, rig.Scene(), "Batan");
    mine = test::CombatOf(rig.w.ServerShipOf(*me));
    rig.Place(mine, {0, 0});
    rig.w.Sync();
    engine::World::Scope s(*me->world);
    panel = PanelOf(*me->world);
  }
  // Runs the given code at once inside the server's world. What it changes is not on the client
  // until the caller steps or syncs.
  void OnServer(const std::function<void()>& f) {
    engine::World::Scope s(rig.w.world());
    f();
  }
  PlayerStatsOnline* Stats() { return mine.go->GetComponent<PlayerStatsOnline>(); }

  test::CombatRig rig;
  test::PlayerWorld::Client* me = nullptr;
  test::CombatShip mine;
  DeathRespawnUI* panel = nullptr;
};

TEST_F(DeathScreenWorld, SinkKillerRespawnAndHide) {
  ASSERT_NE(panel, nullptr);
  // The place is set and synced before the sinking, so that the client already knows 7/2 when the
  // screen opens and writes its line.
  OnServer([&] { mine.go->GetComponent<MapLocationOnline>()->ServerSetMap(7, 2); });
  rig.w.Sync();
  OnServer([&] { Stats()->ServerDie(); });
  rig.w.Step(2);
  ASSERT_TRUE(panel->root->activeSelf());
  EXPECT_EQ(panel->messageText->text, "Geminiz battı.");
  EXPECT_TRUE(panel->infoText->gameObject().activeSelf());
  EXPECT_EQ(panel->infoText->text, "Batma yeri: 7/2");
  // Compared with the sprite instead of a fixed value, so it holds whether or not a wreck picture
  // was loaded: without one the image is hidden.
  EXPECT_EQ(panel->wreckImage->gameObject().activeSelf(), panel->wreckImage->sprite != nullptr);
  // A nonzero id means that the intro is running. It is kept to show later that the killer's name,
  // which arrives after the screen has opened, does not start another.
  const uint64_t intro = panel->introRoutine;
  ASSERT_NE(intro, 0u);

  // The killer's name through cannon combat's call to the victim.
  OnServer([&] {
    mine.combat->TargetShowDeathMessage(mine.combat->connectionToClient(), "Kaptan <b>X</b>");
  });
  rig.w.Step(2);
  // Only the screen's own tags are stripped; those in the captain's name remain as typed.
  EXPECT_EQ(ui::RichText::StripTags(panel->messageText->text), "Kaptan <b>X</b> tarafından batırıldın.");
  EXPECT_NE(panel->messageText->text.find("<color=#EB573D><b>"), std::string::npos);
  EXPECT_EQ(panel->introRoutine, intro) << "the intro does not replay";

  // Respawn clicked twice sends one request; the server respawns and the screen hides.
  panel->standardRepairButton->Press();
  panel->standardRepairButton->Press();
  EXPECT_EQ(panel->respawnRequests, 1);
  EXPECT_FALSE(panel->standardRepairButton->interactable);
  {
    engine::World::Scope s(*me->world);
    // Only the button's state is reset here. The request sent by the first press is still under
    // way, and it brings the respawn awaited below.
    panel->Show();  // a new show before the hide re-arms the button
  }
  EXPECT_TRUE(panel->standardRepairButton->interactable);
  EXPECT_FALSE(panel->respawnClicked);
  // This reads the server's flag; the three steps after it let the respawn reach the client, which
  // hides the screen.
  ASSERT_TRUE(rig.w.StepUntil([&] { return !Stats()->isDead.Value(); }));
  rig.w.Step(3);
  EXPECT_FALSE(panel->root->activeSelf());
  EXPECT_FALSE(panel->blackout->gameObject().activeSelf());

  // On the hunt map the line naming where the ship sank is hidden.
  OnServer([&] { mine.go->GetComponent<MapLocationOnline>()->ServerSetMap(0, 0); });
  rig.w.Sync();
  OnServer([&] { Stats()->ServerDie(); });
  rig.w.Step(2);
  ASSERT_TRUE(panel->root->activeSelf());
  EXPECT_FALSE(panel->infoText->gameObject().activeSelf());
}

// The sinking hides the ship's own look but leaves its explosion playing in sight.
TEST_F(DeathScreenWorld, TheSinkingHidesTheHullNotTheExplosion) {
  engine::GameObject* ship = me->localPlayer();
  ASSERT_NE(ship, nullptr);
  render::SpriteRenderer* explosion = nullptr;
  render::SpriteRenderer* hull = nullptr;
  {
    engine::World::Scope s(*me->world);
    auto* fx = ship->GetComponentInChildren<ShipExplosionEffect>(true);
    ASSERT_NE(fx, nullptr) << "the player template carries the explosion";
    explosion = fx->Renderer();
    // A client without graphics loads no frames; two plain ones make it play.
    const auto frame = render::PixelSprite::Draw(4, 4, [](int, int, int, int) { return render::Color::White(); });
    fx->explosionFrames = {frame, frame};
    if (engine::GameObject* h = ship->FindChild("Hull")) hull = h->GetComponent<render::SpriteRenderer>();
  }
  ASSERT_NE(explosion, nullptr);
  ASSERT_NE(hull, nullptr);
  OnServer([&] { Stats()->ServerDie(); });
  rig.w.Step(2);
  ASSERT_TRUE(ship->GetComponent<PlayerStatsOnline>()->clientDeadVisual);
  // Makes sure that the explosion has started, so the last check is about one that plays and not
  // about a renderer nobody touched.
  ASSERT_GE(ship->GetComponent<PlayerStatsOnline>()->clientExplosionsPlayed, 1);
  // The explosion's renderer sits under the same ship, so switching off every renderer of the ship
  // would take it away with the hull.
  EXPECT_FALSE(hull->enabled()) << "the sunk hull is hidden";
  EXPECT_TRUE(explosion->enabled()) << "its explosion plays on";
}

TEST(DeathScreen, ARespawnWithoutAnOwnShipReArmsTheButton) {
  test::HudWorld hud;
  hud.Build();
  DeathRespawnUI* p = PanelOf(hud.w());
  engine::World::Scope s(hud.w());
  p->Show();
  // This world has no ship of its own, so the press sends nothing. The click state must clear
  // within the call itself, as no step follows; otherwise the player would be left with a dead
  // button.
  p->standardRepairButton->Press();
  EXPECT_EQ(p->respawnRequests, 0);
  EXPECT_FALSE(p->respawnClicked);
  EXPECT_TRUE(p->standardRepairButton->interactable);
}

}  // namespace
}  // namespace tdw
