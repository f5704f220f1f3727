// What a player sees of the grants staff queued while it was away: the game scene's notice
// line, shown after the login's wait, drawn headless to a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ClientDriver.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/shell/CameraRig.h"
#include "support/TempDir.h"
#include "ui/Text.h"

namespace tdw {
namespace {

// Puts a save and a pending grant file for account 7 in place on the server, starts a client, and
// steps until the matching notice appears. The text is compared in the history of shown lines and
// among the lines still active. A picture is then drawn, and the test checks just that its file
// exists, not its pixels. The grant file has to be written before the client logs in.
TEST(GiftNoticePicture, TheGiftsQueuedWhileAwayShowAsANoticeAfterTheLogin) {
  test::CameraRig rig;
  {
    engine::World::Scope s(*rig.server);
    // Account 7 played here and has gold and a winter buff waiting.
    PlayerSaveUtility::SaveString(7, "PlayerName", "Captain");
    PlayerSaveUtility::FlushNow(7);
    ASSERT_TRUE(PlayerSaveUtility::FlushAllAndWait(15000));
  }
  std::filesystem::create_directories(rig.serverDir.path() / "admin_pending");
  // Two grants, one per line, are expected back as a single notice: 25000 gold reads "25.000
  // Altın" and the 7 of fog_wall reads "7 gün".
  test::WriteText(rig.serverDir.path() / "admin_pending" / "7.txt",
                  "currency|gold|25000|Amiral|1800000000\nbuff|fog_wall|7|Amiral|1800000000\n");
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  RewardMessageUI* notices = nullptr;
  {
    engine::World::Scope s(*rig.client);
    notices = rig.client->FindObjectOfType<RewardMessageUI>(true);
  }
  ASSERT_NE(notices, nullptr);
  const std::string gift = "Yöneticiden hediye: 25.000 Altın, Sis Duvarı 7 gün";
  // Matches the prefix alone, so a notice with wrong amounts ends the wait and fails at the exact
  // comparison, which prints it.
  auto shownGift = [&] {
    for (const std::string& line : notices->shown)
      if (line.starts_with("Yöneticiden hediye: ")) return true;
    return false;
  };
  ASSERT_TRUE(rig.StepUntil(shownGift, 60 * 40)) << "no gift notice";
  EXPECT_EQ(notices->shown.back(), gift);
  bool onScreen = false;
  for (const auto& line : notices->activeLines)
    if (line.Get() && line->text == gift && line->gameObject().activeInHierarchy()) onScreen = true;
  EXPECT_TRUE(onScreen) << "the line stands among the notices on screen";

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tidewatch-gift-notice";
  std::filesystem::create_directories(dir);
  clientdriver::ClientDriver driver(*rig.client, clientdriver::DriverOptions{.width = 1280, .height = 720, .pictureDir = dir});
  // The driver is built on the client world, so this hook advances the server by the same dt under
  // its own scope.
  driver.beside = [&](double dt) {
    engine::World::Scope s(*rig.server);
    rig.server->Step(dt);
  };
  const auto picture = driver.Shot("gift-notice.png");
  std::printf("picture: %s\n", picture.string().c_str());
  EXPECT_TRUE(std::filesystem::exists(picture));
}

}  // namespace
}  // namespace tdw
