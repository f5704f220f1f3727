// The announcement popup on the client's real game scene: its title, its height from the
// body, one popup at a time, its close control with and without the optional pictures; and an
// item icon an admin uploaded, shown in the item bag in place of the built-in one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ClientDriver.h"
#include "engine/GameObject.h"
#include "game/admin/Announcement.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/admin/ItemImageOverrides.h"
#include "game/common/GameMessages.h"
#include "game/common/SceneNames.h"
#include "game/common/ViewEvent.h"
#include "game/data/InstalledTable.h"
#include "game/data/ItemDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/panels/admin/AnnouncementPopupUI.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/items/ItemPanelUI.h"
#include "game/panels/ship/ShipSupportPageUI.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/shell/CameraRig.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/Graphics.h"
#include "render/ImageCodec.h"
#include "render/PixelSprite.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// Shared by the tests below for their screenshots. Unlike the TempDir folders it has a fixed name,
// so the paths the tests print lead to the same place on each run.
fs::path PictureDir() { return fs::temp_directory_path() / "tidewatch-admin"; }

// Stand-ins for the optional pictures, in a folder the client reads before the game's data.
fs::path DrawOptionalPictures(const fs::path& root) {
  const fs::path dir = root / "SocialUI";
  fs::create_directories(dir);
  // `px` is called once per pixel with its coordinates and returns the colour; the result is saved
  // as `<name>.png`, the file name under which the client finds the picture.
  auto draw = [&](const char* name, int w, int h, auto px) {
    auto tex = render::Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) tex->SetPixel(x, y, px(x, y));
    tex->Apply();
    EXPECT_TRUE(render::SavePng(*tex, dir / (std::string(name) + ".png"))) << name;
  };
  // A frame four pixels wide on each side: 0 to 3 and 60 to 63 of the 64 pixels are gold, the rest
  // blue.
  draw("panel_bg", 64, 64, [](int x, int y) {
    const bool edge = x < 4 || y < 4 || x > 59 || y > 59;
    return edge ? render::Color{0.75f, 0.55f, 0.25f, 1} : render::Color{0.2f, 0.3f, 0.45f, 1};
  });
  // A green disc on a transparent ground. 15.5 is the middle of pixels 0 to 31, and the radius
  // too: at (1, 15) the squared distance is 210.25 + 0.25 = 210.5, under 240.25, so green; at the
  // corner (0, 0) it is 480.5, so clear.
  draw("panel_close", 32, 32, [](int x, int y) {
    const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
    return dx * dx + dy * dy > 15.5f * 15.5f ? render::Color{0, 0, 0, 0} : render::Color{0.1f, 0.6f, 0.2f, 1};
  });
  // The root goes back, not the SocialUI folder, because the caller uses it as the client's data
  // path and SocialUI is a folder below that.
  return root;
}

// The server and a logged-in client with the game scene, drawn in memory.
struct Rig {
  // A constructor cannot use the ASSERT macros, so the outcome of the login goes into `ok`, and
  // each test must check that before it touches the client.
  explicit Rig(fs::path pictures = {}) {
    engine::WorldOptions co;
    co.name = "client";
    co.persistentDataPath = clientDir.path();
    // Without a picture folder the world keeps its default data path. With one, that folder holds
    // just the two drawn pictures, so the scene's other data has to come from the fallback path.
    if (!pictures.empty()) {
      co.dataPath = std::move(pictures);
      co.dataFallbackPath = engine::SourceDataDir();
    }
    world = std::make_unique<engine::World>(co);
    engine::World::Scope scope(*world);
    EXPECT_TRUE(render::Graphics::Open(*world, {.width = 1280, .height = 720, .headless = true}));
    ::tdw::StartClient(*world);
    EXPECT_TRUE(world->LoadSceneImmediate(kGameSceneName));
    // The account's name and token are in the scene before the client starts, so they are there
    // for the login to read.
    auto* data = world->CreateObject("Login")->AddComponent<ClientLoginData>();
    data->playerName = "Bravo";
    data->token = "good-8:Bravo";
    rig.Manager(*world)->StartClient();
    driver = std::make_unique<clientdriver::ClientDriver>(
        *world, clientdriver::DriverOptions{.width = 1280, .height = 720, .pictureDir = PictureDir()});
    // The server has no loop of its own here; it advances by the same time step as the client's
    // frames. Without this hook the wait below would never see a local player. The lambda keeps
    // `this`, so the Rig must stay where it was built.
    driver->beside = [this](double dt) { rig.server->Step(dt); };
    // Ready means two things: the local player has spawned, and the social panels have a canvas to
    // hang a popup on.
    ok = driver->WaitUntil([&] {
      driver->Frame();
      auto* lp = net::NetworkClient::For(*world).localPlayer();
      return lp && SocialUi::FindHost(*world).canvas;
    }, 60);
  }
  // The announcement as the server sends it, to this client.
  void Announce(const std::string& title, const std::string& text) {
    {
      // The server's world is current only while sending; the block ends before the client's
      // frames run.
      engine::World::Scope s(*rig.server);
      for (const auto& [id, conn] : net::NetworkServer::For(*rig.server).connections())
        conn->Send(AnnouncementMsg{title, text});
    }
    driver->Frames(3);
  }
  // The order of the members matters: they are destroyed from the last to the first, so the driver
  // goes before the world it drives, and the world before its data folder and the server.
  test::CameraRig rig;
  test::TempDir clientDir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<clientdriver::ClientDriver> driver;
  bool ok = false;
};

// Counts only popups active in the hierarchy, so a popup that is hidden and one that is destroyed
// both count as closed.
int OpenPopups(engine::World& w) {
  int n = 0;
  for (auto* p : w.FindObjectsOfType<AnnouncementPopupUI>())
    if (p->Owner()->activeInHierarchy()) ++n;
  return n;
}

TEST(AnnouncementPopup, TitleHeightOnePopupAndTheKitsCloseButton) {
  Rig r;
  ASSERT_TRUE(r.ok);
  engine::World& w = *r.world;
  r.Announce("", "");
  AnnouncementPopupUI* p = nullptr;
  {
    engine::World::Scope s(w);
    p = AnnouncementPopupUI::Find(w);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->titleText->text, "Duyuru") << "a blank title shows the default";
    EXPECT_EQ(p->height, 170) << "an empty body: the least height";
  }
  // 40 sentences of 51 characters, about 2,000 in all, so that the body overflows even the tallest
  // popup.
  const std::string longText = [] {
    std::string t;
    for (int i = 0; i < 40; ++i) t += "Bakım yarın sabah dokuzda başlıyor, limanda kalın. ";
    return t;
  }();
  r.Announce("Bakım", longText);
  {
    engine::World::Scope s(w);
    EXPECT_EQ(OpenPopups(w), 1) << "the newest replaces the older";
    // Looked up afresh, since the second announcement replaced the popup `p` pointed to.
    p = AnnouncementPopupUI::Find(w);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->titleText->text, "Bakım");
    // The height stops here although the text needs more room, as the cut-off body shows.
    EXPECT_EQ(p->height, 430);
    EXPECT_TRUE(p->bodyText->isTruncated()) << "the body ends in an ellipsis";
    GameObject* win = p->window.Get();
    auto* bg = win->GetComponent<ui::Image>();
    ASSERT_TRUE(bg);
    EXPECT_FALSE(bg->sprite) << "the kit's dark panel without the optional picture";
    EXPECT_EQ(bg->color, SocialUi::DarkPanel);
    GameObject* close = win->FindChild("Close");
    ASSERT_TRUE(close);
    EXPECT_EQ(ui::RectTransform::Of(close)->sizeDelta, (engine::Vec2{30, 30}));
  }
  r.driver->Frames(2);
  std::printf("picture: %s\n", r.driver->Shot("announcement-kit.png").string().c_str());
  {
    engine::World::Scope s(w);
    // Runs the button's handler directly, without a pointer click; the frames after it let the
    // closing take effect before the count.
    p->window->FindChild("Close")->GetComponent<ui::Button>()->onClick.Invoke();
  }
  r.driver->Frames(2);
  engine::World::Scope s(w);
  EXPECT_EQ(OpenPopups(w), 0);
}

TEST(AnnouncementPopup, WithTheOptionalPicturesThePopupShowsThem) {
  // Declared before the Rig so that the folder outlives the client reading from it.
  test::TempDir pictures;
  Rig r(DrawOptionalPictures(pictures.path()));
  ASSERT_TRUE(r.ok);
  std::string text;
  for (int i = 0; i < 30; ++i) text += "Karaborsa bu akşam açık. ";
  r.Announce("Karaborsa", text);
  engine::World::Scope s(*r.world);
  AnnouncementPopupUI* p = AnnouncementPopupUI::Find(*r.world);
  ASSERT_TRUE(p);
  auto* bg = p->window->GetComponent<ui::Image>();
  ASSERT_TRUE(bg->sprite);
  EXPECT_EQ(bg->type, ui::ImageType::Sliced);
  GameObject* close = p->window->FindChild("Close");
  ASSERT_TRUE(close);
  // Smaller than the 30 by 30 button of the kit, which the test above expects without the picture.
  EXPECT_EQ(ui::RectTransform::Of(close)->sizeDelta, (engine::Vec2{22, 22}));
  EXPECT_TRUE(close->GetComponent<ui::Image>()->sprite);
  r.driver->Frames(2);
  std::printf("picture: %s\n", r.driver->Shot("announcement-pictures.png").string().c_str());
}

TEST(ItemIconOverride, TheItemBagShowsAnUploadedIconInPlaceOfTheBuiltInOne) {
  Rig r;
  ASSERT_TRUE(r.ok);
  engine::World& w = *r.world;
  std::string itemId;
  {
    engine::World::Scope s(w);
    // One the items bag lists: no buff, map, puzzle piece or chest key.
    const BonusMapDatabase* maps = BonusMapDatabase::Load();
    // Takes the first fitting item of the installed table, so the test depends on no particular
    // id. Its built-in icon must load, or there would be nothing to replace.
    for (const auto& def : InstalledTable<ItemDatabase>::Current()->items)
      if (!def.icon.empty() && render::PixelSprite::LoadPicture(def.icon) && !ItemDatabase::IsDisabled(def.itemId) &&
          !def.IsBuffPanelItem() && !ShipSupportPageUI::IsChestKey(def.itemId) &&
          !(maps && (maps->IndexOfMapItem(def.itemId) >= 0 || maps->IndexOfPieceItem(def.itemId) >= 0))) {
        itemId = def.itemId;
        break;
      }
  }
  ASSERT_FALSE(itemId.empty());
  // The login's loading is over once the ship's last component has its account.
  PlayerItemInventoryOnline* serverBag = nullptr;
  // The grant needs the server's copy of the bag, reached through the connection's ship, and waits
  // for a positive player id with no load routine still running.
  ASSERT_TRUE(r.driver->WaitUntil([&] {
    r.driver->Frame();
    engine::World::Scope s(*r.rig.server);
    for (const auto& [id, conn] : net::NetworkServer::For(*r.rig.server).connections())
      if (auto* identity = conn->identity()) {
        auto* ship = &identity->gameObject();
        auto* login = ship->GetComponent<PlayerIdentityOnline>();
        if (login && login->playerId.Value() > 0 && login->serverLoginLoadRoutine == 0)
          serverBag = ship->GetComponent<PlayerItemInventoryOnline>();
      }
    return serverBag != nullptr;
  }, 60));
  {
    engine::World::Scope s(*r.rig.server);
    ASSERT_TRUE(serverBag->ServerAddItem(itemId, 3)) << itemId;
  }
  r.driver->Frames(5);
  // A picture no built-in icon looks like: red and white quarters.
  auto tex = render::Texture::Create(64, 64);
  // Red where x and y lie in the same half: (0, 0) and (40, 40) are red, (40, 0) is white.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      tex->SetPixel(x, y, (x < 32) == (y < 32) ? render::Color{0.9f, 0.1f, 0.1f, 1} : render::Color::White());
  tex->Apply();
  const std::string png = render::ImageCodec::EncodePng(*tex);
  const std::vector<uint8_t> bytes(png.begin(), png.end());
  ItemPanelUI* bag = nullptr;
  PlayerItemInventoryOnline* inv = nullptr;
  {
    engine::World::Scope s(w);
    // The same panel class serves several modes, so the mode picks the bag; `true` also finds
    // panels that are not shown yet.
    for (auto* b : w.FindObjectsOfType<ItemPanelUI>(true))
      if (b->mode == ItemPanelUI::PanelMode::Items) bag = b;
    ASSERT_TRUE(bag);
    // The client's own copy of the inventory, not `serverBag`, which belongs to the server's
    // world.
    inv = net::NetworkClient::For(w).localPlayer()->Owner()->GetComponent<PlayerItemInventoryOnline>();
    bag->Show(inv);
  }
  // The granted item has to travel from server to client first, so the bag is refreshed after each
  // frame until its row appears.
  ASSERT_TRUE(r.driver->WaitUntil([&] {
    r.driver->Frame();
    engine::World::Scope s(w);
    bag->Refresh(inv);
    return bag->rowMap.contains(itemId);
  }, 30)) << "the granted item never reached the bag";
  {
    engine::World::Scope s(w);
    // As the download ends: every chunk of the picture under its hash.
    ItemImageOverrides::For(w).ClientAcceptChunk(itemId, ItemImageOverrides::Hash(bytes), 0, 1, &bytes);
    // No frame or Refresh comes between the chunk and this lookup, so accepting the picture must
    // itself update the icon on show.
    auto it = bag->rowMap.find(itemId);
    ASSERT_NE(it, bag->rowMap.end());
    ASSERT_TRUE(it->second.Get());
    auto* icon = it->second->icon.Get();
    ASSERT_TRUE(icon && icon->sprite);
    EXPECT_EQ(icon->sprite->texture()->width(), 64) << "the uploaded picture";
  }
  r.driver->Frames(2);
  std::printf("picture: %s\n", r.driver->Shot("item-icon-override.png").string().c_str());
}

}  // namespace
}  // namespace tdw
