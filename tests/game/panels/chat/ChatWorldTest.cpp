// The chat window on the owner's client of a real server: a typed line passes the server's
// gate and comes back to the window with its label, and the guild tab follows the guild the
// server sets.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "game/chat/ChatModule.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/chat/ChatHistory.h"
#include "game/panels/chat/ChatPanelUI.h"
#include "game/panels/hud/GameHud.h"
#include "support/PlayerWorld.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/InputField.h"

namespace tdw {
namespace {

TEST(ChatWorld, TypedLinesReachTheServerAndTheGuildTabFollowsTheGuild) {
  test::PlayerWorld pw;
  auto& c = pw.AddClient(515, [](engine::World& cw) {
    render::Screen::Of(cw).width = 1920;
    render::Screen::Of(cw).height = 1080;
    BuildGameHud(cw);
    ChatModule::InstallClientScene(cw);
  });
  engine::GameObject* ship = pw.ServerShipOf(c);
  ChatPanelUI* p = ChatPanelUI::Find(*c.world);
  ASSERT_NE(p, nullptr);
  auto in = [&](auto&& f) {
    engine::World::Scope s(*c.world);
    f();
  };
  in([&] {
    p->Show();
    p->SetChannel(1);
    p->inputField->SetText("  ahoy   ");
    p->SendMessageFromInput(p->inputField->text());
  });
  pw.Step(3);
  in([&] {
    const auto& fleet = ChatHistory::Ensure()->Fleet;
    ASSERT_EQ(fleet.size(), 1u);
    EXPECT_EQ(fleet.back().sender, "515_Captain 515");
    EXPECT_EQ(fleet.back().message, "ahoy");
    EXPECT_GT(fleet.back().id, 0);
  });
  EXPECT_EQ(p->inputField->text(), "");

  EXPECT_FALSE(p->guildChatTabButton->Owner()->activeSelf()) << "in no guild";
  test::Part<PlayerGuildOnline>(ship)->guildId = 7;
  pw.Sync();
  EXPECT_TRUE(p->guildChatTabButton->Owner()->activeSelf()) << "the guild's change shows the tab";
  in([&] { p->SetChannel(2); });
  test::Part<PlayerGuildOnline>(ship)->guildId = 0;
  pw.Sync();
  EXPECT_FALSE(p->guildChatTabButton->Owner()->activeSelf());
  EXPECT_EQ(p->currentChannel, 0) << "leaving the guild on its channel goes back to general";
}

}  // namespace
}  // namespace tdw
