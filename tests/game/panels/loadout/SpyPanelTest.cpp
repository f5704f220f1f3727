// The spy panel on a client of the real server: its button opens and closes it, the skin
// restyles it once, the fee reads the local spy component's copy, the typed text goes to the
// server as typed (from the button, or the submit key only while shown), the answer shows in
// the success or the error colour with the hint only while the result is empty, and the field
// keeps game keys off the keyboard while focused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/loadout/PlayerSpyOnline.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/loadout/SpyButtonUI.h"
#include "game/panels/loadout/SpyPanelSkin.h"
#include "game/panels/loadout/SpyPanelUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "game/shell/InputBlocker.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using test::Part;

struct SpySeat {
  test::PlayerWorld w;
  test::PlayerWorld::Client* c = nullptr;
  SpyPanelUI* panel = nullptr;
  ui::Button* opener = nullptr;
  std::vector<SpyResultShown> answers;
  ViewSubscription heard;
  size_t childrenAfterSkin = 0;

  SpySeat() {
    c = &w.AddClient(
        71,
        [this](engine::World& cw) {
          panel = SpyPanelUI::Build(cw, nullptr);
          if (panel) childrenAfterSkin = panel->root.Get()->children().size();
          engine::GameObject* button = ui::CreateUiObject(cw, "SpyButton", nullptr);
          opener = button->AddComponent<ui::Button>();
          SpyButtonUI::Attach(button, panel);
          heard = ViewEvent<SpyResultShown>::Subscribe(cw, [this](const SpyResultShown& e) { answers.push_back(e); });
        },
        "Kaptan");
  }
  engine::World& cw() { return *c->world; }
  void Click(ui::Button* b) {
    engine::World::Scope scope(cw());
    b->onClick.Invoke();
  }
  std::string Result() const { return ui::RichText::StripTags(panel->resultText.Get()->text); }
  bool HintShown() const { return panel->hintText.Get()->gameObject().activeSelf(); }
};

TEST(SpyPanel, TheSkinRestylesOnceAndTheFeeFollowsTheLocalSpyComponent) {
  SpySeat s;
  ASSERT_NE(s.panel, nullptr) << "the panel's layout file";
  engine::GameObject* root = s.panel->root.Get();
  EXPECT_EQ(ui::RectTransform::Of(root)->sizeDelta, (engine::Vec2{SpyPanelSkin::W, SpyPanelSkin::H}));
  EXPECT_FLOAT_EQ(root->transform().localScale.x, 0.85f);
  ASSERT_NE(root->FindChild(SpyPanelSkin::TitleName), nullptr);
  EXPECT_EQ(root->FindChild(SpyPanelSkin::TitleName)->GetComponent<ui::Text>()->text, "CASUS");
  for (const char* gone : {"IDText", "AmountText"}) EXPECT_FALSE(root->FindChild(gone)->activeSelf()) << gone;
  EXPECT_EQ(s.panel->resultText.Get()->gameObject().parent()->name(), "SpySkin_ResultBox");
  {
    engine::World::Scope scope(s.cw());
    SpyPanelSkin::Apply(s.panel);
  }
  EXPECT_EQ(root->children().size(), s.childrenAfterSkin) << "a second Apply changes nothing";
  EXPECT_FALSE(s.panel->IsShown()) << "hidden when made";
  EXPECT_EQ(s.panel->costText.Get()->text, "100") << "before the local component is found";

  // The local copy of the fee, in the full format, from the first Show on.
  Part<PlayerSpyOnline>(s.c->localPlayer())->spyPearlCost = 1000;
  s.Click(s.opener);
  EXPECT_TRUE(s.panel->IsShown());
  EXPECT_EQ(s.panel->costText.Get()->text, "1.000");
  EXPECT_TRUE(s.HintShown());
  s.Click(s.opener);
  EXPECT_FALSE(s.panel->IsShown()) << "the button closes it again";
}

TEST(SpyPanel, TheTypedTextGoesToTheServerAndTheAnswerShowsInItsColour) {
  SpySeat s;
  auto& target = s.w.AddClient(72, {}, "Hedef");
  engine::GameObject* mine = s.w.ServerShipOf(*s.c);
  ASSERT_NE(s.w.ServerShipOf(target), nullptr);
  Part<PlayerWalletOnline>(mine)->ServerAddPearl(500, TDW_CALLER);
  s.w.Sync();
  const int64_t pearls = Part<PlayerWalletOnline>(mine)->pearl;
  ui::InputField* field = s.panel->searchInput.Get();
  ASSERT_NE(field, nullptr);

  // The submit key while hidden sends nothing.
  {
    engine::World::Scope scope(s.cw());
    field->SetText(" hedef ");
    field->onSubmit.Invoke(field->text());
  }
  s.w.StepSeconds(0.5);
  EXPECT_TRUE(s.answers.empty());

  // Shown, the same key sends the text as typed; the server trims it and finds the player.
  s.Click(s.opener);
  {
    engine::World::Scope scope(s.cw());
    field->SetText(" hedef ");
    field->onSubmit.Invoke(field->text());
  }
  ASSERT_TRUE(s.w.StepUntil([&] { return !s.answers.empty(); })) << "the server's answer";
  EXPECT_TRUE(s.answers[0].success) << s.answers[0].message;
  EXPECT_EQ(s.Result().rfind("Hedef konumu: ", 0), 0u) << s.Result();
  EXPECT_EQ(s.panel->resultText.Get()->color, SpyPanelSkin::SuccessColor);
  EXPECT_EQ(s.panel->resultText.Get()->fontStyle, ui::FontStyle::Bold);
  EXPECT_FALSE(s.HintShown());
  EXPECT_EQ(Part<PlayerWalletOnline>(mine)->pearl, pearls - 100) << "the server's fee";

  // A refusal arrives in the error colour, in normal weight; closed, the answer opens the panel.
  s.Click(s.panel->closeButton.Get());
  s.w.StepSeconds(1.1);  // the server's one request a second
  {
    engine::World::Scope scope(s.cw());
    field->SetText("nobody-here");
    s.panel->RequestSpy();
  }
  ASSERT_TRUE(s.w.StepUntil([&] { return s.answers.size() == 2; }));
  EXPECT_FALSE(s.answers[1].success);
  EXPECT_TRUE(s.panel->IsShown());
  EXPECT_EQ(s.Result(), "Oyuncu bulunamadı.");
  EXPECT_EQ(s.panel->resultText.Get()->color, MarketSkin::ErrorColor);
  EXPECT_EQ(s.panel->resultText.Get()->fontStyle, ui::FontStyle::Normal);

  // The spy button sends too; a name in the answer reads as typed, never as markup.
  {
    engine::World::Scope scope(s.cw());
    s.panel->ShowResult("<b>Kimse</b> konumu: 5/1 12 AC", true);
  }
  EXPECT_EQ(s.Result(), "<b>Kimse</b> konumu: 5/1 12 AC");
  // Opening again clears the result and brings the hint back.
  s.Click(s.panel->closeButton.Get());
  s.Click(s.opener);
  EXPECT_EQ(s.Result(), "");
  EXPECT_TRUE(s.HintShown());
}

TEST(SpyPanel, WithoutALocalSpyComponentItSaysSoAndTheFieldBlocksGameKeysWhileFocused) {
  {
    engine::WorldOptions o;
    o.name = "alone";
    o.noGraphics = true;
    engine::World alone(o);
    engine::World::Scope scope(alone);
    SpyPanelUI* lone = SpyPanelUI::Build(alone, nullptr);
    ASSERT_NE(lone, nullptr);
    lone->RequestSpy();
    EXPECT_TRUE(lone->IsShown());
    EXPECT_EQ(lone->resultText.Get()->text, "Casus sistemi bulunamadı.");
    EXPECT_EQ(lone->resultText.Get()->color, MarketSkin::ErrorColor);
  }
  SpySeat s;
  s.Click(s.opener);
  s.w.Step(1);
  EXPECT_TRUE(s.panel->searchInput.Get()->isFocused()) << "Show puts the focus into the field";
  EXPECT_TRUE(InputBlocker::IsTypingIn(s.cw()));
  s.Click(s.panel->closeButton.Get());
  s.w.Step(1);
  EXPECT_FALSE(InputBlocker::IsTypingIn(s.cw())) << "leaving the field clears the flag";
}

}  // namespace
}  // namespace tdw
