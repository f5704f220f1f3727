// Guild tags under ships as a client draws them, headless to PNG for a person to look at: the
// own guild's tag in gold, a friend's in green and, once the local player's guild marks them,
// both ships of an enemy guild in red in the same frame; the help button beside the minimap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "ClientDriver.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/guild/view/GuildHelpButtonUI.h"
#include "game/guild/view/GuildTagWorldUI.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "render/Graphics.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using ClientDriverRect = clientdriver::ClientDriver::PixelRect;

// Logs a real client in beside a server, sets guild tags on four ships and checks the label
// colours first as values and then as drawn pixels. Guild fields are written on the server and
// reach the client by stepping, so each change is followed by steps before it is read. The labels
// are looked up once and kept, and the same objects must change colour when the enemy mark
// arrives. At the end the client is drawn off screen, the button's place is measured and a picture
// is written to the temporary directory.
TEST(GuildTagPicture, GoldGreenAndRedTagsAndTheHelpButtonBesideTheMinimap) {
  test::CameraRig rig;
  rig.StartClient(800, 480);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  // With the fog on, ships out of the player's sight could be hidden and their tags missing from
  // the picture.
  FogOfWar::SetEnabledIn(*rig.client, false);
  struct Other {
    const char* name;
    int account, guild;
    const char* tag;
    engine::Vec2 offset;
    engine::GameObject* server = nullptr;
  };
  // Two ships share guild 9 and the tag ARX, so one enemy mark has to recolour both; the third
  // belongs to a guild marked as a friend.
  std::vector<Other> others = {{"Raider", 301, 9, "ARX", {2.4f, 0.6f}},
                               {"Corsair", 302, 9, "ARX", {-2.2f, 0.9f}},
                               {"Ally", 303, 11, "GRN", {-0.4f, 1.9f}}};
  engine::Vec2 home;
  {
    engine::World::Scope scope(*rig.server);
    home = rig.ServerShip()->transform().position().xy();
    for (Other& o : others) {
      // An offset from the player's ship may fall on land, so the ship goes to the nearest water
      // instead.
      o.server = rig.SpawnOtherShip(1, 1, WorldBlocker::GetNearestWater(home + o.offset));
      ASSERT_TRUE(o.server);
      o.server->GetComponent<PlayerShipProfileOnline>()->ServerApplyLoginInfo(o.name, o.account);
    }
  }
  // The accounts' guilds (none) are applied first; the picture's guild fields come after.
  ASSERT_TRUE(rig.StepUntil([&] {
    bool loaded = rig.ServerShip()->GetComponent<PlayerGuildOnline>()->guildDataLoaded;
    for (const Other& o : others) loaded = loaded && o.server->GetComponent<PlayerGuildOnline>()->guildDataLoaded;
    return loaded;
  }));
  {
    engine::World::Scope scope(*rig.server);
    auto* mine = rig.ServerShip()->GetComponent<PlayerGuildOnline>();
    mine->guildId = 7;
    mine->guildTag = "BLU";
    // Friends and enemies are matched by tag text, not guild id: GRN here makes the ship of guild
    // 11 green.
    mine->friendTagsSync = "GRN";
    for (const Other& o : others) {
      auto* g = o.server->GetComponent<PlayerGuildOnline>();
      g->guildId = o.guild;
      g->guildTag = o.tag;
    }
  }
  rig.Step(30);
  engine::World::Scope scope(*rig.client);
  auto labelOf = [&](engine::GameObject* serverShip) -> ui::Text* {
    // A server ship and its client copy share a net id. A ship the client does not have yet gives
    // a null label, which the assertions below catch.
    auto* id = rig.C().FindSpawned(serverShip->GetComponent<net::NetworkIdentity>()->netId());
    auto* label = id ? id->Owner()->GetComponentInChildren<GuildTagWorldUI>(true) : nullptr;
    return label ? label->tagText.Get() : nullptr;
  };
  std::vector<ui::Text*> labels;
  for (const Other& o : others) labels.push_back(labelOf(o.server));
  ui::Text* own = labelOf(rig.ServerShip());
  for (ui::Text* t : labels) ASSERT_TRUE(t) << "every ship carries its tag label";
  ASSERT_TRUE(own);
  EXPECT_EQ(own->text, "[BLU]");
  EXPECT_EQ(own->color, GuildTagWorldUI::ColorNormal);
  EXPECT_EQ(labels[0]->color, GuildTagWorldUI::ColorNormal) << "not yet an enemy";
  EXPECT_EQ(labels[2]->color, GuildTagWorldUI::ColorFriend);

  // The enemy mark arrives in one state message: every label with that tag is red in the
  // frame that applies it.
  {
    engine::World::Scope s(*rig.server);
    rig.ServerShip()->GetComponent<PlayerGuildOnline>()->enemyTagsSync = "ARX";
  }
  auto* localGuild = rig.ClientShip()->GetComponent<PlayerGuildOnline>();
  // The wait ends at the first step where the client holds the new value, and no step follows
  // before the colours are read. A label that turned red a frame later would fail.
  ASSERT_TRUE(rig.StepUntil([&] { return localGuild->enemyTagsSync.Value() == "ARX"; }, 60));
  EXPECT_EQ(labels[0]->color, GuildTagWorldUI::ColorEnemy);
  EXPECT_EQ(labels[1]->color, GuildTagWorldUI::ColorEnemy);
  EXPECT_EQ(labels[2]->color, GuildTagWorldUI::ColorFriend);
  EXPECT_EQ(own->color, GuildTagWorldUI::ColorNormal);

  GuildHelpButtonUI* help = GuildHelpButtonUI::Instance(*rig.client);
  ASSERT_TRUE(help && help->Owner()->activeInHierarchy()) << "the help button is shown beside the minimap";
  // Twice the 800 by 480 the client started with, so the proportions stay 5 to 3.
  constexpr int kWidth = 1600, kHeight = 960;
  const auto dir = std::filesystem::temp_directory_path() / "tidewatch-guild-tags";
  std::filesystem::create_directories(dir);
  clientdriver::ClientDriver driver(*rig.client, {.width = kWidth, .height = kHeight, .pictureDir = dir});
  // The driver runs the client's frames; this hook steps the server by the same time, so the two
  // worlds advance together.
  driver.beside = [&](double dt) { rig.server->Step(dt); };
  rig.Cam().orthographicSize = 3.4f;
  rig.Cam().transform().SetPosition({home.x, home.y + 0.4f, rig.Cam().transform().position().z});
  driver.Frames(2);
  // The button stands inside the frame, beside the minimap panel it was made under.
  const auto button = driver.RectOf(help->Owner()), panel = driver.RectOf(help->Owner()->parent());
  ASSERT_TRUE(button && panel);
  EXPECT_GT(button->width, 8);
  EXPECT_TRUE(button->x >= 0 && button->y >= 0 && button->x + button->width <= kWidth && button->y + button->height <= kHeight);
  // The panel grown by 40 pixels on each side, hence 80 more in width and height. A button just
  // outside the panel still counts as beside it.
  const ClientDriverRect grown{panel->x - 40, panel->y - 40, panel->width + 80, panel->height + 80};
  EXPECT_TRUE(button->Overlaps(grown)) << "button at " << button->x << "," << button->y;
  std::printf("help button: %.0f,%.0f %.0fx%.0f; minimap panel %.0f,%.0f %.0fx%.0f\n", button->x, button->y,
              button->width, button->height, panel->x, panel->y, panel->width, panel->height);
  ASSERT_FALSE(driver.Shot("guild-tags-and-help-button.png").empty());
  std::printf("picture: %s\n", (dir / "guild-tags-and-help-button.png").string().c_str());
  auto shot = driver.graphics().renderer().Capture();
  ASSERT_TRUE(shot);
  // Each tag's colour is drawn where its label stands.
  auto drawn = [&](ui::Text* t, render::Color want) {
    const engine::Vec2 c = rig.Cam().WorldToScreenPoint(t->gameObject().transform().position());
    // Counts matching pixels in a box of 41 by 17 around the label, 697 in all.
    int hits = 0;
    for (int dy = -8; dy <= 8; ++dy)
      for (int dx = -20; dx <= 20; ++dx) {
        const auto p = shot->GetPixel32(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy);
        // Label colours run from 0 to 1 and pixels from 0 to 255. Each channel may be off by less
        // than 40, so a full red of 255 accepts 216 and up, which lets slightly blended letter
        // edges count.
        hits += std::abs(p.r - want.r * 255) < 40 && std::abs(p.g - want.g * 255) < 40 && std::abs(p.b - want.b * 255) < 40;
      }
    return hits;
  };
  // A few pixels are enough, since thin letters fill little of the box; more than 5 shows that the
  // tag was drawn in its colour.
  EXPECT_GT(drawn(labels[0], GuildTagWorldUI::ColorEnemy), 5);
  EXPECT_GT(drawn(labels[1], GuildTagWorldUI::ColorEnemy), 5);
  EXPECT_GT(drawn(labels[2], GuildTagWorldUI::ColorFriend), 5);
  EXPECT_GT(drawn(own, GuildTagWorldUI::ColorNormal), 5);
}

}  // namespace
}  // namespace tdw
