// The top bar dump: the layout settings of every top-bar button, the screen extent of the
// buttons in the top fifth of the screen, the pairs that cover each other and a screenshot
// named after the screen size; optionally the camera zoom that the castle vision bonus causes.
#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotScreenProbe.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/castles/CastleDatabase.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/data/InstalledTable.h"
#include "game/login_bonus/LoginBonusDefinition.h"
#include "game/panels/castles/CastlePanelUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace tdw {

using Bot = LoadTestMode::Bot;
using ScreenChecks::Fixed;
using ScreenChecks::Pair;

namespace {

// The button's name after at most three of its parents, stopping below the top panel.
std::string ShortPath(const engine::GameObject* button, const engine::GameObject* panel) {
  // For a button under panel/A/B/C/D the parents D, C and B are put in front, giving
  // "B/C/D/button". A is left out because three parents have been taken by then.
  std::string path = button->name();
  int parents = 0;
  for (const engine::GameObject* g = button->parent(); g && g != panel && parents < 3; g = g->parent(), ++parents)
    path = g->name() + "/" + path;
  return path;
}

}  // namespace

engine::Routine Bot::TopBarDump(net::NetworkIdentity& me, std::string) {
  auto E = this->E("topbar_");
  engine::World& w = world();
  // Held as a handle because the castle is looked up on it only at the very end, after many waits
  // during which the player object may vanish.
  engine::Handle<engine::GameObject> player(me.Owner());

  // Gives the interface time to settle after login, 14 seconds by default. Zero or a negative
  // value still waits one frame.
  const int wait = LoadTestMode::IntArg("-topbarwait", 14);
  if (wait > 0) co_await engine::WaitSeconds(wait);
  else co_await engine::NextFrame();

  if (auto* lb = LoginBonusPanelUI::Instance()) lb->Hide();
  engine::Handle<TopPanelUI> top(w.FindObjectOfType<TopPanelUI>(true));
  if (!top || !top->trophyButton) {
    E("error", "no TopPanelUI");
    co_return;
  }
  if (LoadTestMode::HasArg("-topbaradmin"))
    if (auto* admin = top->adminButton.Get()) admin->gameObject().SetActive(true);
  // Switches on the features whose buttons may otherwise be missing, so that the bar is measured
  // at its fullest. The wait after it lets the buttons appear before they are read.
  if (LoadTestMode::HasArg("-topbarall")) {
    if (auto* castles = InstalledTable<CastleDatabase>::MutableIn(w)) castles->active = true;
    if (LoginBonusDefinition::Ensure(w))
      if (auto* bonus = LoginBonusDefinition::Instance()) bonus->data.enabled = true;
    CastlePanelUI::EnsureCreated();
    co_await engine::WaitSeconds(1.5);
    // The panel can be destroyed during a wait, so the handle is tested again before it is used.
    if (!top) co_return;
  }

  // Inactive buttons are listed here too, with their active flag in the row; the measuring pass
  // further down takes only those active in the hierarchy.
  for (auto* b : top->gameObject().GetComponentsInChildren<ui::Button>(true)) {
    const auto& go = b->gameObject();
    auto* rt = ui::RectTransform::Of(&go);
    if (!go.parent() || !rt) continue;
    E("rt", fmt::format("{} active={} parent={} aMin={} aMax={} pivot={} pos={} size={}", go.name(),
                        go.activeSelf() ? "True" : "False", go.parent()->name(), Pair(rt->anchorMin), Pair(rt->anchorMax),
                        Pair(rt->pivot), Pair(rt->anchoredPosition), Pair(rt->sizeDelta)));
  }
  co_await engine::NextFrame();
  if (!top) co_return;

  const auto& screen = render::Screen::Of(w);
  const float H = static_cast<float>(screen.height);
  std::vector<ScreenChecks::TopButton> buttons;
  for (auto* b : top->gameObject().GetComponentsInChildren<ui::Button>(false)) {
    if (!b->gameObject().activeInHierarchy()) continue;
    const auto box = BotScreen::ScreenRect(ui::RectTransform::Of(&b->gameObject()));
    // The lower edge is what gets tested, so a button that only reaches into the top fifth from
    // below is judged by where it starts.
    if (!ScreenChecks::InTopFifth(box.y0, H)) continue;
    buttons.push_back({ShortPath(&b->gameObject(), &top->gameObject()), box});
  }
  // The list is moved away here. Overlaps refer to buttons by index into findings.buttons, so
  // paths must be read from there and not from the emptied local list.
  const auto findings = ScreenChecks::JudgeTopBar(std::move(buttons));
  for (const auto& b : findings.buttons)
    E("button", fmt::format("{} x={}..{} y={}..{}", b.path, std::lround(b.box.x0), std::lround(b.box.x1),
                            std::lround(b.box.y0), std::lround(b.box.y1)));
  for (const auto& o : findings.overlaps)
    E("overlap", fmt::format("{} <> {} {}px", findings.buttons[o.a].path, findings.buttons[o.b].path, std::lround(o.width)));
  // Without a button bar the width is reported as 0 and the row is still written.
  engine::GameObject* bar = top->ButtonBar();
  const float barWidth = bar ? BotScreen::ScreenRect(ui::RectTransform::Of(bar)).width() : 0;
  E("bar", fmt::format("barWidth={} screen={}x{} count={} overlaps={}", std::lround(barWidth), screen.width,
                       screen.height, findings.buttons.size(), findings.overlaps.size()));
  co_await Shot(fmt::format("topbar_{}x{}.png", screen.width, screen.height));

  // The zoom watch is optional; without it the dump ends here with its own done row.
  if (!LoadTestMode::HasArg("-visionwatch")) {
    E("done", true);
    co_return;
  }
  // The main camera is looked up on each call, since it can change or vanish between waits. No
  // camera reads as -1.
  const auto Ortho = [&] {
    auto* cam = render::Camera::Main(w);
    return cam ? cam->orthographicSize : -1.f;
  };
  const float o0 = Ortho();
  co_await Shot("vision_before.png");
  const double deadline = w.time().realtimeSinceStartup() + 60;
  // Waits for the first change in zoom, for at most 60 seconds. The tolerance is relative: at a
  // size of 5, a difference up to 0.000005 counts as unchanged. A missing camera ends the loop at
  // once.
  while (render::Camera::Main(w) && std::fabs(Ortho() - o0) <= 1e-6f * std::fabs(o0) &&
         w.time().realtimeSinceStartup() < deadline)
    co_await engine::WaitSeconds(0.2);
  // The loop stops at the first change, which may be the start of a gradual zoom, so a further
  // second passes before the final size is read.
  co_await engine::WaitSeconds(1);
  const float o1 = Ortho();
  co_await Shot("vision_after.png");
  auto* castle = player ? player->GetComponent<PlayerCastleOnline>() : nullptr;
  // The factor is the new size over the old: 5.00 to 5.45 gives x1.090. A starting size that is
  // not positive, such as the -1 for no camera, gives "?" instead of a meaningless ratio.
  E("vision", fmt::format("orthoSize {} -> {} x{} castleVision%={} (expect x1.09 at telescope L5)", Fixed(o0, 2),
                          Fixed(o1, 2), o0 > 0 ? Fixed(double(o1) / o0, 3) : std::string("?"),
                          castle ? std::to_string(std::lround(castle->GetValue(CastleStat::VisionPercent))) : std::string("?")));
  E("done", true);
}

}  // namespace tdw
