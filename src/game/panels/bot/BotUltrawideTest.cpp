// The wide-screen layout test: how the HUD, the sea-grid labels and the windows behind the top
// bar lie on this process's screen, in every screen frame. It judges nothing: it writes what
// it measures, marks the suspicious findings in capitals and keeps screenshots for a person.
#include <charconv>
#include <memory>
#include <set>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotScreenProbe.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/hud/TopBarPanel.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/maps/SeaMapCoordinateOverlay.h"
#include "game/shell/ScreenFrameManager.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using Bot = LoadTestMode::Bot;
using BotScreen::Box;
using ScreenChecks::Fixed;
using ScreenChecks::R;

namespace {

struct Screen {
  float W, H;
};
// Converts the sizes to float once, so that the area and edge arithmetic below does not mix
// integers with box coordinates.
Screen ScreenOf(engine::World& w) {
  const auto& s = render::Screen::Of(w);
  return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

// The groups of the layout check: containers that cover 60 % of the screen or more are opened
// down to depth 3; everything smaller is judged whole.
void Groups(engine::GameObject* t, int depth, float screenArea, std::vector<ScreenChecks::Group>& out) {
  if (!t || !t->activeInHierarchy() || t->name() == "SeaMapCoordinateOverlay") return;
  Box bounds;
  if (!BotScreen::BoundsOf(t, bounds)) return;
  // Layout starts at depth 1, so containers at depths 1 to 3 can be opened and whatever sits at
  // depth 4 is judged whole, however large. On a 2000x1000 screen the limit is 1,200,000 square
  // pixels: a 1600x800 container is opened, a 1000x1000 one becomes a group.
  if (depth > 3 || bounds.area() < 0.6f * screenArea) {
    out.push_back({BotScreen::Path(t), bounds});
    return;
  }
  // An opened container is not listed itself, just what its children yield; one without visible
  // children adds nothing. The loop runs over a copy of the child list.
  for (auto* child : std::vector<engine::GameObject*>(t->children())) Groups(child, depth + 1, screenArea, out);
}

// The drawn extent of a label's text: its preferred size around the rectangle's centre.
Box TextBox(ui::Text* t) {
  const Box r = BotScreen::ScreenRect(t->rectTransform());
  auto* canvas = t->canvas();
  // Preferred sizes are in canvas units and the rectangle is in screen pixels, so the root
  // canvas's factor converts them. A text 40 units wide at factor 1.5 covers 60 px, 30 on either
  // side of the centre.
  const float scale = canvas ? canvas->rootCanvas()->scaleFactor() : 1;
  const float hw = t->preferredWidth() * scale / 2, hh = t->preferredHeight() * scale / 2;
  const auto c = r.centre();
  return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

// A container that is gone gives an empty list, so callers can loop without a check of their own.
std::vector<ui::Text*> Labels(const engine::Handle<ui::RectTransform>& container) {
  auto* rt = container.Get();
  return rt ? rt->gameObject().GetComponentsInChildren<ui::Text>(false) : std::vector<ui::Text*>{};
}

}  // namespace

// The lambdas below each take a tag, measure one aspect and write rows under that tag; the steps
// after them bring the game into a state and then call them. They read the screen size afresh at
// each call, whereas screenArea is taken once here. Objects needed across a wait are held by
// handle, since they can be destroyed while the routine sleeps.
engine::Routine Bot::UltrawideTest(net::NetworkIdentity& me, std::string) {
  auto E = this->E("uw_");
  engine::World& w = world();
  const float screenArea = ScreenOf(w).W * ScreenOf(w).H;
  engine::Handle<engine::GameObject> player(me.Owner());
  int shotNo = 1;

  const auto Layout = [&](std::string_view tag) {
    const auto [W, H] = ScreenOf(w);
    std::vector<ScreenChecks::Group> groups;
    for (auto* canvas : BotScreen::ScreenCanvases(w, true))
      for (auto* child : std::vector<engine::GameObject*>(canvas->gameObject().children()))
        Groups(child, 1, screenArea, groups);
    for (const auto& g : groups) E(fmt::format("{}_group", tag), g.path + " " + R(g.box));
    // The findings refer to groups by index, so the vector must keep its order and content until
    // the last row below is written.
    const auto findings = ScreenChecks::JudgeLayout(groups, W, H);
    for (const auto& off : findings.offscreen) {
      const auto& g = groups[off.group];
      E(fmt::format("{}_OFFSCREEN", tag),
        fmt::format("{} {} out x={} y={}", g.path, R(g.box), std::lround(off.out.ox), std::lround(off.out.oy)));
    }
    for (const auto& o : findings.overlaps)
      E(fmt::format("{}_OVERLAP", tag), fmt::format("{} x {} {}%", groups[o.a].path, groups[o.b].path, o.percent));
    E(fmt::format("{}_summary", tag), fmt::format("groups={} offscreen={} overlaps={}", groups.size(),
                                                   findings.offscreen.size(), findings.overlaps.size()));
  };

  // Misses come in two kinds: a button off the screen is reported with its box, another one with
  // the point tried and what was hit there instead. A null scope, as used for the HUD, sets no
  // limit to one window.
  const auto ClickCheck = [&](std::string_view tag, engine::GameObject* scope) {
    const auto result = BotScreen::ClickCheck(w, scope);
    for (const auto& m : result.misses) {
      if (m.offscreen) E(fmt::format("{}_CLICK_OFFSCREEN", tag), m.path + " " + R(m.box));
      else
        E(fmt::format("{}_CLICK_MISS", tag),
          fmt::format("{} at {};{} -> {}", m.path, std::lround(m.centre.x), std::lround(m.centre.y), m.hit));
    }
    E(fmt::format("{}_clicks", tag), fmt::format("ok={} miss={}", result.ok, result.miss));
    return result.miss;
  };

  // Compares where the coordinate labels are drawn with where the camera projects the grid lines
  // they name. The overlay, the map and the camera are all needed; without one of them a single
  // row says so and nothing is measured.
  const auto Coords = [&](std::string_view tag) {
    const auto [W, H] = ScreenOf(w);
    auto* overlay = w.FindObjectOfType<SeaMapCoordinateOverlay>(true);
    auto* map = OnlineSeaMap::Instance();
    render::Camera* cam = overlay ? overlay->targetCamera.Get() : nullptr;
    if (!overlay || !map || !cam) {
      E(fmt::format("{}_coords", tag), "overlay/map/camera missing");
      return;
    }
    ScreenChecks::TopLabelTally top;
    for (auto* label : Labels(overlay->topContainer)) {
      int k = 0;
      const auto& s = label->text;
      // The number is read from the start of the text: "12" gives 12, while an empty text or one
      // that starts with a letter is skipped. A number too large for an int is skipped as well.
      if (std::from_chars(s.data(), s.data() + s.size(), k).ec != std::errc() ) continue;
      const float gx = cam->WorldToScreenPoint({map->GetWorldXForColumn(k), 0, 0}).x;
      top.Add(k, BotScreen::ScreenRect(label->rectTransform()).centre().x, gx, W);
    }
    // The columns are counted from the grid itself, independent of the labels. If 20 columns
    // project onto the screen and 18 labels were tallied, two columns have no label, which the
    // error in pixels alone would not reveal.
    int columns = 0;
    for (int c = map->grid.minColumn; c <= map->grid.maxColumn; ++c) {
      const float gx = cam->WorldToScreenPoint({map->GetWorldXForColumn(c), 0, 0}).x;
      columns += gx >= 0 && gx <= W;
    }
    E(fmt::format("{}_coords_top", tag), fmt::format("labels on screen={} grid columns on screen={} worst error px={} [label/grid] {}",
                                                      top.labels, columns, std::lround(top.worst), top.samples));
    int left = 0;
    float worst = 0;
    for (auto* label : Labels(overlay->leftContainer)) {
      const float gy =
          cam->WorldToScreenPoint({0, map->GetWorldYForRowIndex(OnlineSeaMap::RowToIndex(label->text)), 0}).y;
      // Rows that project above or below the screen are left out of both the count and the error.
      if (gy < 0 || gy > H) continue;
      ++left;
      // Keeps the largest distance in either direction. A label centred at 512 for a row at 509.5
      // is 2.5 px off, which the row below rounds to 3.
      worst = std::max(worst, std::fabs(BotScreen::ScreenRect(label->rectTransform()).centre().y - gy));
    }
    E(fmt::format("{}_coords_left", tag), fmt::format("labels on screen={} worst error px={}", left, std::lround(worst)));
  };

  // A screen frame can make the camera's view smaller than the screen, so a label may be on the
  // screen and still lie on the frame. This counts labels within and beyond the view, and measures
  // how far they sit from its edge.
  const auto Inside = [&](std::string_view tag) {
    const auto [W, H] = ScreenOf(w);
    auto* overlay = w.FindObjectOfType<SeaMapCoordinateOverlay>(true);
    render::Camera* cam = overlay ? overlay->targetCamera.Get() : nullptr;
    if (!overlay || !cam) return;
    const auto view = cam->pixelRect();
    const auto in = [&](engine::Vec2 c) {
      // The lower edges belong to the view and the upper ones do not: in a view from 0 to 1920, x
      // = 0 is inside and x = 1920 is outside.
      return c.x >= view.xMin() && c.x < view.xMax() && c.y >= view.yMin() && c.y < view.yMax();
    };
    int topIn = 0, topOut = 0, leftIn = 0, leftOut = 0;
    float topGap = 0, leftGap = 0;
    const auto tops = Labels(overlay->topContainer), lefts = Labels(overlay->leftContainer);
    for (auto* label : tops) {
      const Box b = BotScreen::ScreenRect(label->rectTransform());
      // Top labels are dropped by x alone, as that is the axis they are spread along. A wrong y is
      // not a reason to skip: it has to reach the test below and be counted as outside.
      if (b.centre().x < 0 || b.centre().x > W) continue;
      if (in(b.centre())) {
        ++topIn;
        // Holds the gap of the last label found inside, and stays 0 if there was none. With the
        // view's top at 1080 and the label's top edge at 1070 the gap is 10; a negative value
        // means that the label sticks out although its centre is inside.
        topGap = view.yMax() - b.y1;
      } else {
        ++topOut;
      }
    }
    for (auto* label : lefts) {
      const Box b = BotScreen::ScreenRect(label->rectTransform());
      if (b.centre().y < 0 || b.centre().y > H) continue;
      if (in(b.centre())) {
        ++leftIn;
        leftGap = b.x0 - view.xMin();
      } else {
        ++leftOut;
      }
    }
    // Counts pairs, so one top label lying over two left labels adds 2. The drawn text is compared
    // and not the rectangles, which can be wider than what is seen. Boxes that merely touch do not
    // count, because the comparisons are strict.
    int corner = 0;
    for (auto* t : tops)
      for (auto* l : lefts) {
        const Box a = TextBox(t), b = TextBox(l);
        corner += a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
      }
    E(fmt::format("{}_corner", tag), fmt::format("top/left labels drawn on top of each other={}", corner));
    E(fmt::format("{}_inside", tag),
      fmt::format("view={} top labels inside={} OUTSIDE={} (gap to view top {}px) | left labels inside={} OUTSIDE={} "
                  "(gap to view left {}px)",
                  R({view.xMin(), view.yMin(), view.xMax(), view.yMax()}), topIn, topOut, std::lround(topGap), leftIn,
                  leftOut, std::lround(leftGap)));
  };

  // 1-3: the sea map, then a quiet HUD.
  const double deadline = w.time().realtimeSinceStartup() + 60;
  while (!OnlineSeaMap::Instance() && w.time().realtimeSinceStartup() < deadline) co_await engine::WaitSeconds(0.5);
  // Reached also when the map did not appear within 60 s. The run then goes on, and Coords reports
  // what is missing.
  co_await engine::WaitSeconds(6);
  if (auto* lb = LoginBonusPanelUI::Instance()) lb->Hide();
  co_await engine::WaitSeconds(1);

  // 4: the screen, the canvases and the camera.
  {
    const auto& s = render::Screen::Of(w);
    // The aspect is given as 0 for a screen of height 0, which avoids a division by zero.
    E("screen", fmt::format("{}x{} aspect={} mode={} dpi={}", s.width, s.height,
                            Fixed(s.height > 0 ? double(s.width) / s.height : 0, 3), render::Name(s.fullScreenMode),
                            std::lround(s.dpi)));
    for (auto* c : BotScreen::ScreenCanvases(w, false)) {
      auto* rt = ui::RectTransform::Of(&c->gameObject());
      const auto size = rt ? rt->rect().size() : engine::Vec2{};
      std::string row = fmt::format("{} active={} mode={} scale={} size={}x{}", BotScreen::Path(&c->gameObject()),
                                    c->gameObject().activeInHierarchy() ? "True" : "False", ui::Name(c->renderMode),
                                    Fixed(c->scaleFactor(), 3), std::lround(size.x), std::lround(size.y));
      if (auto* scaler = c->GetComponent<ui::CanvasScaler>())
        row += fmt::format(" scaler={}/{}/{}", ui::Name(scaler->uiScaleMode), ui::Name(scaler->screenMatchMode),
                           Fixed(scaler->matchWidthOrHeight, 2));
      E("canvas", row);
    }
    if (auto* cam = render::Camera::Main(w)) {
      // Projects the ship to the screen and back again; the distance between the two world
      // positions shows whether a click would land where it was aimed. Without a player object the
      // camera's own position serves as the point. The error covers x and y, not depth.
      const engine::Vec3 ship = player ? player->transform().position() : cam->gameObject().transform().position();
      const auto sp = cam->WorldToScreenPoint(ship);
      const auto back = cam->ScreenToWorldPoint(sp);
      const double err = std::hypot(double(back.x) - ship.x, double(back.y) - ship.y);
      E("camera", fmt::format("rect=(x:{}, y:{}, width:{}, height:{}) ortho={} ship on screen={};{} click->world error={}",
                              Fixed(cam->rect.x, 2), Fixed(cam->rect.y, 2), Fixed(cam->rect.width, 2),
                              Fixed(cam->rect.height, 2), Fixed(cam->orthographicSize, 2), std::lround(sp.x),
                              std::lround(sp.y), Fixed(err, 3)));
    }
  }

  // 5: the HUD.
  Coords("hud");
  Layout("hud");
  ClickCheck("hud", nullptr);
  co_await Shot("uw_0_hud.png");
  Inside("hud");

  // 6: every screen frame; the frame chosen before comes back also when the bot quits meanwhile.
  if (auto* frames = ScreenFrameManager::Instance()) {
    engine::Handle<ScreenFrameManager> manager(frames);
    const int origFrame = frames->currentIndex;
    // The flag is shared because the quit hook may run after this routine's locals are gone. Once
    // the normal path has restored the frame it clears the flag, and the hook then leaves the
    // frame alone.
    auto restorePending = std::make_shared<bool>(true);
    w.AddQuitHook([manager, origFrame, restorePending] {
      if (*restorePending)
        if (auto* m = manager.Get()) m->ApplyFrame(origFrame);
    });
    const int count = static_cast<int>(frames->frameOptions.size());
    for (int f = 0; f < count; ++f) {
      // count was taken before the first wait, so the manager and the size of its list are checked
      // again on each turn. The label is copied for the same reason: it is used after waits during
      // which the list could change.
      auto* m = manager.Get();
      if (!m || f >= static_cast<int>(m->frameOptions.size())) break;
      const std::string label = m->frameOptions[static_cast<size_t>(f)].label;
      m->ApplyFrame(f);
      // The new frame gets a second to take effect, so that the labels and the camera's view are
      // not measured halfway through the change.
      co_await engine::WaitSeconds(1);
      Coords(fmt::format("frame{}", f));
      Inside(fmt::format("frame{}", f));
      co_await Shot(fmt::format("uw_frame{}_{}.png", f, label));
    }
    if (auto* m = manager.Get()) m->ApplyFrame(origFrame);
    *restorePending = false;
    co_await engine::WaitSeconds(0.5);
  } else {
    E("frames", "no ScreenFrameManager");
  }

  // 7
  if (LoadTestMode::HasArg("-uwframesonly")) {
    E("done", true);
    co_return;
  }

  // 8: the panel walk over the top bar's buttons.
  TopPanelUI* top = nullptr;
  for (auto* t : w.FindObjectsOfType<TopPanelUI>(true)) {
    E("toppanel", fmt::format("{} active={}", BotScreen::Path(&t->gameObject()), t->isActiveAndEnabled() ? "True" : "False"));
    // The first panel found is kept until an enabled one turns up, and an enabled one is not
    // replaced. With A disabled, B and C enabled, in that order, the choice is B.
    if (!top || (t->isActiveAndEnabled() && !top->isActiveAndEnabled())) top = t;
  }
  struct Entry {
    std::string name;
    engine::Handle<ui::Button> button;
    engine::Handle<engine::GameObject> panel;  // the top bar's handle of the window behind it
  };
  std::vector<Entry> entries;
  if (top) {
    entries = {{"settings", top->settingsButton, top->settingsPanel}, {"market", top->marketButton, top->marketPanel},
               {"logbook", top->logbookButton, top->logbookPanel},    {"ship", top->shipPanelButton, top->shipPanel},
               {"ranking", top->rankingButton, top->rankingPanel},    {"guild", top->guildButton, top->guildPanel},
               {"mojo", top->mojoButton, top->mojoPanel},             {"quest", top->questButton, top->questPanel},
               {"trophy", top->trophyButton, top->trophyPanel}};
  }
  // Castle and items have no panel handle, so the fallback that toggles a window directly does not
  // apply to them.
  if (auto* castle = BotScreen::FindNamed(w, "CastleButton"))
    entries.push_back({"castle", engine::Handle<ui::Button>(castle->GetComponent<ui::Button>()), {}});
  if (auto* bottom = w.FindObjectOfType<BottomPanelUI>(true); bottom && bottom->itemPanelButton)
    entries.push_back({"items", bottom->itemPanelButton, {}});

  for (auto& entry : entries) {
    if (!entry.button) {
      E(entry.name + "_missing", true);
      continue;
    }
    // A snapshot of what was visible before the click. The window is recognised by what is new
    // against it, not by its name, so the snapshot must be taken before the button is invoked.
    std::set<ui::Graphic*> before;
    for (auto* g : BotScreen::VisibleGraphics(w)) before.insert(g);
    const auto opened = [&] {
      std::vector<engine::GameObject*> roots;
      for (auto* g : BotScreen::VisibleGraphics(w)) {
        if (before.count(g)) continue;
        auto* canvas = g->canvas();
        const engine::GameObject* top = canvas ? &canvas->rootCanvas()->gameObject() : nullptr;
        // Climbs to the object directly below the root canvas, so that the many graphics of one
        // window lead to a single root. In a tree Canvas/Market/List/Row, a new graphic on Row
        // gives Market.
        engine::GameObject* root = &g->gameObject();
        while (root->parent() && root->parent() != top) root = root->parent();
        const auto& n = root->name();
        // The map's labels and the minimap can gain graphics while the ship moves, which would
        // otherwise pass for an opened window.
        if (n == "SeaMapCoordinateOverlay" || n == "MinimapPanel" || n.find("Coordinate") != std::string::npos) continue;
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
      }
      return roots;
    };
    // Invokes the handler itself and not a click at the button's place, so a button that is
    // covered still opens its window. Whether buttons can be hit is ClickCheck's matter.
    if (auto* b = entry.button.Get()) b->onClick.Invoke();
    co_await engine::WaitSeconds(1.2);
    TopBarPanel* direct = nullptr;
    engine::Handle<engine::GameObject> panelObj;
    // The fallback runs if the button made nothing new visible. It toggles the first live
    // TopBarPanel on the window's object and remembers it, since the closing step has to use the
    // same way. The extra row tells the reader that the button did not open it.
    if (opened().empty() && top)
      if (auto* panel = entry.panel.Get())
        for (const auto& c : panel->components())
          if (auto* p = dynamic_cast<TopBarPanel*>(c.get()); p && !c->Destroyed()) {
            direct = p;
            panelObj = engine::Handle<engine::GameObject>(panel);
            p->Toggle();
            E(entry.name + "_direct", std::string(p->PanelTypeName()) + ".Toggle");
            co_await engine::WaitSeconds(1.2);
            break;
          }
    // Taken as handles, because the screenshot and the closing wait below give the windows time to
    // be destroyed.
    std::vector<engine::Handle<engine::GameObject>> roots;
    for (auto* r : opened()) roots.emplace_back(r);
    if (roots.empty()) {
      E(entry.name + "_opened", "nothing new visible");
      continue;
    }
    const auto [W, H] = ScreenOf(w);
    for (auto& r : roots) {
      Box b;
      if (!r || !BotScreen::BoundsOf(r.Get(), b)) continue;
      std::string row = BotScreen::Path(r.Get()) + " " + R(b);
      if (auto out = ScreenChecks::OutsideScreen(b, W, H); out.reported())
        row += fmt::format(" OFFSCREEN x={} y={}", std::lround(out.ox), std::lround(out.oy));
      E(entry.name + "_panel", row);
    }
    for (auto& r : roots)
      if (r) ClickCheck(entry.name, r.Get());
    // The number goes up for entries that opened something, so the files are numbered without
    // gaps: if "settings" shows nothing, "market" gets number 1.
    const std::string shotName = fmt::format("uw_{}_{}.png", shotNo++, entry.name);
    co_await Shot(shotName);
    // Close the way it was opened: the panel's own toggle, else the button again.
    if (panelObj && direct) direct->Toggle();
    else if (auto* b = entry.button.Get()) b->onClick.Invoke();
    co_await engine::WaitSeconds(0.6);
    // Whatever is still open is switched off by force. Left visible, it would be part of the next
    // entry's snapshot, cover its screenshot and disturb its click check.
    for (auto& r : roots)
      if (auto* go = r.Get(); go && go->activeInHierarchy()) go->SetActive(false);
    co_await engine::WaitSeconds(0.3);
  }
  E("done", true);
}

}  // namespace tdw
