// The interface tests' shared toolkit on a bot's client world: clicks as the toolkit delivers
// them, the finders of the game scene's shelves and notices, and the screenshot of the frame
// just drawn.
#include <gtest/gtest.h>

#include "ClientDriver.h"
#include "game/bot/BotRig.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "render/Renderer.h"
#include "net/MemoryTransport.h"
#include "net/NetworkManager.h"
#include "render/Graphics.h"
#include "render/ImageCodec.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace tdw {
namespace {

using test::BotRig;
using Bot = LoadTestMode::Bot;

TEST(BotToolkit, ClickUiIsARealClickOnThatObjectAlone) {
  BotRig rig(false);
  auto& w = rig.AddBot("5", {}, false);
  rig.Step();
  engine::World::Scope s(w);
  auto* parentObject = w.CreateObject("Parent");
  parentObject->AddComponent<ui::RectTransform>();
  auto* parent = parentObject->AddComponent<ui::Button>();
  auto* childObject = w.CreateObject("Child", parentObject);
  childObject->AddComponent<ui::RectTransform>();
  auto* child = childObject->AddComponent<ui::Button>();
  int parentClicks = 0, childClicks = 0;
  parent->onClick.AddListener([&] { ++parentClicks; });
  child->onClick.AddListener([&] { ++childClicks; });

  EXPECT_TRUE(Bot::ClickUi(childObject));
  EXPECT_EQ(childClicks, 1);
  EXPECT_EQ(parentClicks, 0) << "no bubbling to the parent";
  child->interactable = false;
  Bot::ClickUi(childObject);
  EXPECT_EQ(childClicks, 1) << "a button that is not interactable ignores the click";
  child->onClick.Invoke();
  EXPECT_EQ(childClicks, 2) << "its click event still runs when invoked";
  EXPECT_FALSE(Bot::ClickUi(nullptr));
  EXPECT_EQ(Bot::Ped(ui::InputButton::Right).button, ui::InputButton::Right);
}

// A bot that draws in memory, as a bot process without a display does: the HUD and the
// panels exist only where there is a graphics device.
struct DrawingBot {
  DrawingBot(BotRig& rig, const std::string& n, bool toRigServer = false) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::WorldOptions co;
    co.name = "bot" + n;
    co.noGraphics = false;
    co.persistentDataPath = rig.dir().path() / co.name;
    co.args = engine::CommandLine(std::vector<std::string>{"-bot", n, "-loadtestlog", rig.out().string()});
    world = std::make_unique<engine::World>(co);
    engine::World::Scope s(*world);
    StartClient(*world);
    world->LoadSceneImmediate("Client");
    // Nobody listens on this network: the bot never reaches a real port of this machine.
    net::NetworkManager::Instance()->transport =
        toRigServer ? rig.transport() : std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
    driver = std::make_unique<clientdriver::ClientDriver>(
        *world, clientdriver::DriverOptions{.width = 800, .height = 600, .drawEveryFrame = true});
  }
  std::unique_ptr<engine::World> world;
  std::unique_ptr<clientdriver::ClientDriver> driver;
};

TEST(BotToolkit, FindersOfTheGameScene) {
  BotRig rig;
  DrawingBot bot(rig, "6", true);
  ASSERT_TRUE(bot.driver->ready());
  engine::World& w = *bot.world;
  bot.driver->beside = [&](double dt) { rig.server()->Step(dt); };
  ASSERT_TRUE(bot.driver->WaitUntil([&] { return BotRig::Me(w) && w.ActiveScene() == kGameSceneName; }, 120))
      << "the bot reaches the game scene";
  bot.driver->Frames(2);
  engine::World::Scope s(w);
  auto shelves = w.FindObjectsOfType<TrophyShelfUI>(true);
  ASSERT_FALSE(shelves.empty()) << "the game scene's trophy room has its shelves";
  TrophyShelfUI* shelf = shelves.front();
  const auto slots = shelf->gameObject().GetComponentsInChildren<TrophyShelfSlotUI>(true);
  ASSERT_FALSE(slots.empty());
  EXPECT_EQ(Bot::SlotUi(shelf->shelfId, 0), slots.front());
  EXPECT_EQ(Bot::SlotUi(shelf->shelfId, static_cast<int>(slots.size()) - 1), slots.back());
  EXPECT_EQ(Bot::SlotUi(shelf->shelfId, static_cast<int>(slots.size())), nullptr) << "beyond the shelf's slots";
  EXPECT_EQ(Bot::SlotUi(shelf->shelfId, -1), nullptr);
  EXPECT_EQ(Bot::SlotUi("no-such-shelf", 0), nullptr);
  EXPECT_EQ(Bot::RowUi("no-such-trophy"), nullptr);

  auto* notices = w.FindObjectOfType<RewardMessageUI>(true);
  ASSERT_NE(notices, nullptr);
  EXPECT_EQ(Bot::LastRewardMessage(), "") << "no notice yet, no text component: the empty text";
  notices->ShowSimple("Altın kazandın");
  notices->ShowSimple("Son haber, virgüllü");
  EXPECT_EQ(Bot::LastRewardMessage(), "Son haber, virgüllü") << "the newest notice";
  EXPECT_FALSE(Bot::TalismanChannelVisible());
}

// A screenshot waits for the frame to be drawn: it shows what this frame drew, never the
// previous frame.
TEST(BotToolkit, ShotWritesTheFrameJustDrawn) {
  BotRig rig(false);
  DrawingBot drawing(rig, "9");
  ASSERT_TRUE(drawing.driver->ready());
  drawing.driver->Frames(3);
  engine::World& w = *drawing.world;
  engine::World::Scope s(w);
  auto* bot = BotRig::BotOf(w);
  ASSERT_NE(bot, nullptr);
  // From this frame on a magenta square lies over everything; no frame before had it.
  render::Graphics::Of(w)->AddOverlayPass(1 << 30, [](render::Renderer& r) {
    r.FillRect({300, 200, 40, 40}, render::Color::FromBytes(200, 30, 140));
  });
  bot->StartRoutine(bot->Shot("toolkit_shot.png"));
  EXPECT_FALSE(std::filesystem::exists(rig.out() / "toolkit_shot.png")) << "written once the frame is drawn";
  drawing.driver->Frame();
  const auto path = rig.out() / "toolkit_shot.png";
  ASSERT_TRUE(std::filesystem::exists(path));
  auto picture = render::ImageCodec::Decode(BotRig::Read(path));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 800);
  EXPECT_EQ(picture->height(), 600);
  bool seen = false;
  for (int y = 0; y < 600 && !seen; y += 7)
    for (int x = 0; x < 800 && !seen; x += 7) {
      const auto c = picture->GetPixel32(x, y);
      seen = c.r == 200 && c.g == 30 && c.b == 140;
    }
  EXPECT_TRUE(seen) << "the picture holds the colour this frame drew";
  // Kept for a person to look at.
  const auto kept = std::filesystem::temp_directory_path() / "tidewatch-bot" / "bot_toolkit_shot.png";
  std::filesystem::create_directories(kept.parent_path());
  std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing);
  std::printf("picture: %s\n", kept.string().c_str());
}

}  // namespace
}  // namespace tdw
