// The mojo cauldron test: the panel opened from the top bar, a text dump of its object tree,
// then three uses with three quantity choices, each with its picture and the reward rows.
#include <fstream>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotPanelSteps.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/items/ItemPanelUI.h"
#include "game/panels/items/MojoPanelUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

using Bot = LoadTestMode::Bot;
namespace steps = BotPanelSteps;

namespace {

// Two fixed decimals: (0.5, 1) is written as "(0.50, 1.00)".
std::string VectorText(engine::Vec2 v) { return util::Format("({0:F2}, {1:F2})", v.x, v.y); }

std::string ColorText(const render::Color& c) { return util::Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", c.r, c.g, c.b, c.a); }

}  // namespace

// Appends one line for the object, then recurses into its children, so a parent stands directly
// above its subtree, two spaces further left. The caller passes depth 0 for the root; an object
// deeper than MojoDumpDepth is dropped, and everything under it with it. Text already in `out` is
// kept.
void Bot::MojoDump(engine::GameObject& object, int depth, std::string& out) {
  if (depth > MojoDumpDepth) return;
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += object.name();
  // This is the object's own switch: a child that is hidden only because its parent is off carries
  // no mark.
  if (!object.activeSelf()) out += " [off]";
  out += " {";
  // A flag and not the loop position decides on the comma, because the skipped rectangle may be
  // the first component in the list.
  bool first = true;
  for (const auto& component : object.components()) {
    // The rectangle is the object's transform here: its place is written below.
    if (dynamic_cast<const ui::RectTransform*>(component.get())) continue;
    if (!first) out += ',';
    first = false;
    out += component->TypeName();
  }
  out += '}';
  if (auto* rect = object.GetComponent<ui::RectTransform>()) {
    engine::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    out += util::Format(" screen=({0:0},{1:0})-({2:0},{3:0}) anchors={4}-{5} pos={6} size={7} pivot={8}", corners[0].x,
                        corners[0].y, corners[2].x, corners[2].y, VectorText(rect->anchorMin), VectorText(rect->anchorMax),
                        VectorText(rect->anchoredPosition), VectorText(rect->sizeDelta), VectorText(rect->pivot));
  }
  if (auto* text = object.GetComponent<ui::Text>())
    out += " text='" + text->text + "' font=" + util::Format("{0}", text->fontSize) + " color=" + ColorText(text->color);
  if (auto* image = object.GetComponent<ui::Image>(); image && image->sprite) out += " sprite=" + image->sprite->name;
  out += '\n';
  for (auto* child : object.children()) {
    // Bag rows and reward rows come and go with the player's items: they are no part of the layout.
    if (child->GetComponent<ItemPanelRow>() || child->name().find("RewardRow") != std::string::npos) continue;
    MojoDump(*child, depth + 1, out);
  }
}

// Waits for mojo, opens the panel, writes the dump and then runs the three uses. Objects may be
// destroyed while the routine is suspended, so it holds them in handles and tests the panel again
// after a wait before using it.
engine::Routine Bot::MojoUi(net::NetworkIdentity& me, std::string) {
  const auto E = this->E("mojo_ui_");
  const engine::Handle<PlayerWalletOnline> wallet(me.GetComponent<PlayerWalletOnline>());
  // Polls twice a second for a balance of at least 300, for at most 120 real seconds. Running out
  // of time does not end the test: it goes on with whatever the wallet holds.
  const double deadline = steps::Now() + 120;
  while (steps::Now() < deadline && !(wallet.Get() && wallet->mojo.Value() >= 300)) co_await engine::WaitSeconds(0.5);
  co_await engine::WaitSeconds(2);

  steps::HideLoginBonus();
  engine::Handle<TopPanelUI> top(world().FindObjectOfType<TopPanelUI>(true));
  engine::Handle<MojoPanelUI> panel;
  // The top bar's own panel is preferred, and the world is searched only when there is no top bar.
  // A top bar without a panel leaves the handle empty, which ends in the error row below.
  if (top.Get()) {
    if (auto* object = top->mojoPanel.Get()) panel = object->GetComponent<MojoPanelUI>();
  } else {
    panel = world().FindObjectOfType<MojoPanelUI>(true);
  }
  if (!panel.Get()) {
    E("error", "no MojoPanelUI");
    co_return;
  }
  // The panel is opened by a click on the top bar's button if that button is active, and by a
  // direct call otherwise.
  auto* mojoButton = top.Get() ? top->mojoButton.Get() : nullptr;
  if (mojoButton && mojoButton->Owner()->activeInHierarchy()) ClickUi(mojoButton->Owner());
  else panel->Open();
  co_await engine::WaitSeconds(1.2);
  if (!panel.Get()) co_return;
  // If the panel's root is still not active after the wait, the panel is opened directly, so the
  // dump and the pictures do not depend on the click having worked.
  if (!steps::ActiveInHierarchy(panel->panelRoot.Get())) panel->Open();
  co_await engine::WaitSeconds(0.8);
  co_await Shot("mojo_1_open.png");
  if (!panel.Get()) co_return;

  {
    std::string dump;
    // With no panel root the dump holds just the SCREEN line added below, and the file is still
    // written.
    if (auto* root = panel->panelRoot.Get()) MojoDump(*root, 0, dump);
    const auto& screen = render::Screen::Of(world());
    auto* canvas = panel->panelRoot.Get() ? panel->panelRoot->GetComponentInParent<ui::Canvas>() : nullptr;
    dump += "SCREEN " + std::to_string(screen.width) + "x" + std::to_string(screen.height) +
            " canvasScale=" + util::Format("{0}", canvas ? canvas->scaleFactor() : 1.0f) + "\n";
    std::ofstream file(LoadTestMode::LogDir() / "mojo_hierarchy.txt", std::ios::binary | std::ios::trunc);
    file << dump;
  }

  // Number 1 went to the picture of the opened panel, so the loop yields mojo_2_after_0.png,
  // mojo_3_after_2.png and mojo_4_after_3.png.
  int counter = 2;
  for (int choice : {0, 2, 3}) {
    if (!panel.Get()) co_return;
    // The quantity is chosen before the button is fetched and pressed, with a pause between them.
    // A panel without a dropdown is still used, at whatever quantity it has.
    if (auto* dropdown = panel->quantityDropdown.Get()) dropdown->SetValue(choice);
    co_await engine::WaitSeconds(0.3);
    if (!panel.Get()) co_return;
    auto* use = panel->useMojoButton.Get();
    if (!use) co_return;
    // An inactive button gets no simulated click; its handlers are called directly instead.
    if (use->Owner()->activeInHierarchy()) ClickUi(use->Owner());
    else use->onClick.Invoke();
    co_await engine::WaitSeconds(2.5);
    const std::string shotName = "mojo_" + std::to_string(counter++) + "_after_" + std::to_string(choice) + ".png";
    co_await Shot(shotName);
    if (!panel.Get()) co_return;
    auto* rewards = panel->rewardContainer.Get();
    // -1 means that there is no reward container, while 0 means a container without rows.
    E("rows_after_" + std::to_string(choice), rewards ? static_cast<int>(rewards->gameObject().children().size()) : -1);
  }
  // Reached only after all three uses; the early exits above leave this row out.
  E("done", true);
}

}  // namespace tdw
