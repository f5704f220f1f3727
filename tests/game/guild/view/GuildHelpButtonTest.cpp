// The guild help button beside the real minimap of a client's HUD: made once when the local
// player's guild component starts, pressed by a pointer event, greyed out for the cooldown in
// a guild and not without one; its disc picture.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/guild/view/GuildHelpButtonUI.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/hud/GameHud.h"
#include "support/PlayerWorld.h"
#include "render/Screen.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"

namespace tdw {
namespace {

TEST(GuildHelpButton, MadeOnceUnderTheMinimapPressedAndCooledDownInAGuild) {
  test::PlayerWorld pw;
  auto scene = [](engine::World& cw) {
    render::Screen::Of(cw).width = 1920;
    render::Screen::Of(cw).height = 1080;
    BuildGameHud(cw);
    GuildPanelUI::InstallClientScene(cw);
  };
  auto& c = pw.AddClient(61, scene, "Caller");
  engine::World& cw = *c.world;
  engine::World::Scope s(cw);
  GuildHelpButtonUI* help = GuildHelpButtonUI::Instance(cw);
  ASSERT_NE(help, nullptr) << "made when the local player's guild component started";
  EXPECT_EQ(help->Owner()->parent()->name(), "MinimapPanel");
  EXPECT_EQ(help->Owner()->parent()->FindChild("GuildHelpButton"), help->Owner());
  EXPECT_EQ(GuildHelpButtonUI::EnsureCreated(cw, help->Owner()->parent()), help) << "no second button";
  EXPECT_EQ(GuildPanelUI::Find(cw)->root->activeSelf(), false) << "the guild window waits hidden";

  auto* button = help->ButtonComponent.Get();
  ASSERT_NE(button, nullptr);
  ui::PointerEventData e;
  // Without a guild the server refuses and no cooldown starts.
  button->OnPointerClick(e);
  pw.Step(3);
  EXPECT_TRUE(button->interactable);
  EXPECT_EQ(cw.Service<GuildHelpTexts>().lastResult, "Yardım çağırmak için bir filoda olmalısın.");

  {
    engine::World::Scope ss(pw.world());
    GuildData* g = nullptr;
    std::string error;
    ASSERT_TRUE(GuildManagerOnline::Instance()->ServerCreateGuild(61, "Caller", 5, "Harbor", "HRB", g, error)) << error;
    PlayerGuildOnline::ServerRefreshOnlinePlayerGuild(61);
  }
  pw.Sync();
  button->OnPointerClick(e);
  pw.Step(3);
  EXPECT_FALSE(button->interactable) << "greyed out for the cooldown";
  EXPECT_EQ(cw.Service<GuildHelpTexts>().lastResult, "Yardım çağrın filona gönderildi (0 kişi çevrimiçi).");
  pw.StepSeconds(59);
  EXPECT_FALSE(button->interactable);
  pw.StepSeconds(1.2);
  EXPECT_TRUE(button->interactable);
}

TEST(GuildHelpButton, TheDiscIsOpaqueTo30PixelsAndClearFrom31) {
  const struct {
    int x, y, alpha;
  } cases[] = {
      {32, 32, 255},  // the centre
      {61, 32, 255},  // 29.5 from the centre
      {62, 32, 126},  // 30.5: about half, truncated
      {63, 32, 0},    // 31.5
      {0, 0, 0},      // a corner
      {53, 53, 151},  // 30.4 on the diagonal
  };
  for (const auto& c : cases) EXPECT_EQ(GuildHelpButtonUI::DiscAlpha(c.x, c.y), c.alpha) << c.x << "," << c.y;
  const auto& sprite = GuildHelpButtonUI::CircleSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture()->width(), 64);
  EXPECT_EQ(&GuildHelpButtonUI::CircleSprite(), &sprite) << "made once";
}

}  // namespace
}  // namespace tdw
