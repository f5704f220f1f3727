// What a player sees of a chat selection: a drag across a line of the chat window, on the real
// game scene drawn headless, paints the highlight box behind the dragged characters.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "ClientDriver.h"
#include "engine/GameObject.h"
#include "game/panels/chat/ChatPanelUI.h"
#include "game/panels/chat/ChatTextSelection.h"
#include "game/shell/CameraRig.h"
#include "render/Graphics.h"
#include "render/Renderer.h"
#include "ui/Text.h"

namespace tdw {
namespace {

TEST(ChatSelectionPicture, ADragAcrossALineDrawsTheHighlightBehindItsCharacters) {
  constexpr int kW = 1280, kH = 720;
  test::CameraRig rig;
  rig.StartClient(kW, kH);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  clientdriver::ClientDriver driver(
      *rig.client, {.width = kW, .height = kH, .pictureDir = std::filesystem::temp_directory_path() / "tidewatch-chat"});
  driver.beside = [&](double dt) {
    engine::World::Scope s(*rig.server);
    rig.server->Step(dt);
  };
  driver.Seconds(1);

  ChatPanelUI* chat = nullptr;
  engine::GameObject* line = nullptr;
  {
    engine::World::Scope s(*rig.client);
    chat = ChatPanelUI::Find(*rig.client);
    ASSERT_NE(chat, nullptr);
    chat->Show();
    chat->AddMessage("3_Ann", "Rüzgar kuzeyden esiyor, yelkenler fora", 0, 1, 0);
    ASSERT_FALSE(chat->messageContent->Owner()->children().empty());
    line = chat->messageContent->Owner()->children().back();
  }
  driver.Frames(3);
  const auto rect = driver.RectOf(line);
  ASSERT_TRUE(rect && rect->width > 40 && rect->height > 4) << "the line is on screen";

  // The frame's pixels inside the line's box that are bluer than they are red: the highlight
  // colour (#3399FF at a third) over the window's dark background.
  auto bluish = [&] {
    std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
    {
      engine::World::Scope s(*rig.client);
      driver.graphics().RenderFrame();
      EXPECT_TRUE(driver.graphics().renderer().ReadPixels(px));
    }
    int n = 0;
    for (int y = static_cast<int>(rect->y); y < static_cast<int>(rect->y + rect->height); ++y)
      for (int x = static_cast<int>(rect->x); x < static_cast<int>(rect->x + rect->width); ++x) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
        if (p[2] > p[0] + 40 && p[2] > p[1]) ++n;
      }
    return n;
  };
  const int before = bluish();

  // Drag from near the line's left end across most of it, as a player selects.
  const float midY = rect->y + rect->height / 2;
  ASSERT_TRUE(driver.Drag({rect->x + 4, midY}, {rect->x + rect->width * 0.6f, midY}));
  driver.Frames(2);
  {
    engine::World::Scope s(*rig.client);
    auto* selection = line->GetComponent<ChatTextSelection>();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(ChatTextSelection::ActiveSelection(), selection);
    EXPECT_FALSE(selection->SelectedText().empty());
  }
  const int after = bluish();
  EXPECT_GT(after, before + 200) << "the highlight box is drawn (" << before << " bluish pixels before, " << after
                                 << " after)";
  std::printf("picture: %s\n", driver.Shot("chat-selection.png").string().c_str());
}

}  // namespace
}  // namespace tdw
