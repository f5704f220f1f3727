// The client half of the release check, paired with a "-v35server" scenario server: for each
// client fix it writes what this build shows beside what a fixed build shows, for a person to
// read with the screenshots. Beside it the panel recorder logs every change of the target's
// hit-point text to its own file.
#include <fstream>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/panels/bot/BotScreenProbe.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/view/ScoutRangeRings.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/combat/CombatInfoPanelUI.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/ImageCodec.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using Bot = LoadTestMode::Bot;

namespace {

// The text of the first text element under an object, inactive ones too.
std::string FirstText(engine::GameObject* go) {
  // An empty string stands both for no object and for no text element under it.
  auto* t = go ? go->GetComponentInChildren<ui::Text>(true) : nullptr;
  return t ? t->text : std::string();
}

// A default MapBox is returned while the layout or the ship's location is unknown, so callers have
// to check the size before they trust the corners.
MapBox PlayerMapBounds(const engine::Handle<MapLocationOnline>& location) {
  auto* layout = MapGridLayout::Instance();
  auto* loc = location.Get();
  return layout && loc ? layout->GetMapBounds(loc->mapNumber.Value(), loc->mapLayer.Value()) : MapBox{};
}

// Writes the frame drawn last to the output folder at once.
void CaptureNow(engine::World& w, const std::string& name) {
  // Without an open graphics window there is no frame to take, and the call does nothing.
  auto* g = render::Graphics::Of(w);
  if (!g || !g->isOpen()) return;
  auto frame = g->renderer().Capture();
  const std::string png = frame ? render::ImageCodec::EncodePng(*frame) : std::string();
  // Checked before the file is opened, so a failed capture or encoding leaves no empty picture
  // behind.
  if (png.empty()) return;
  std::ofstream out(LoadTestMode::LogDir() / name, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
}

// The recorder's routine: one row per change of the hit-point text, until the process ends.
engine::Routine PanelRecorder(engine::World& w) {
  // The stream and the recorder live in the routine's own frame and so last from one game frame to
  // the next. The loop has no end of its own, which is why each row is flushed as it is written.
  std::ofstream csv(LoadTestMode::LogDir() / "v35_panel.csv", std::ios::binary | std::ios::trunc);
  csv << "t_s,target_hp_text\n" << std::flush;
  const double start = w.time().realtimeSinceStartup();
  ScreenChecks::HpTextRecorder recorder;
  for (;;) {
    // The panel and its parts are looked up afresh in each pass, so no raw pointer is carried over
    // the wait at the end of the loop.
    auto* panel = CombatInfoPanelUI::Instance();
    auto* slot = panel ? panel->targetSlot.Get() : nullptr;
    auto* hp = slot ? slot->hpText.Get() : nullptr;
    auto* root = panel ? panel->targetRoot.Get() : nullptr;
    // A text under an inactive root counts as not shown, and the recorder then gets an empty
    // string instead of the stale text.
    const bool shown = hp && root && root->activeInHierarchy();
    if (auto row = recorder.Offer(shown, shown ? std::string_view(hp->text) : std::string_view())) {
      std::string text = *row;
      // The file has two columns, so commas in the text are replaced: "1,200" is written as
      // "1;200".
      std::replace(text.begin(), text.end(), ',', ';');
      csv << ScreenChecks::Fixed(w.time().realtimeSinceStartup() - start, 3) << ',' << text << '\n' << std::flush;
    }
    co_await engine::NextFrame();
  }
}

}  // namespace

// Runs its steps in a fixed order and mostly records what it sees without stopping on a bad
// result. Waits have a time limit, after which the routine goes on. The two early exits and the
// normal end all write the "done" row, so a reader can tell a finished run from one that was cut
// off.
engine::Routine Bot::V35Client(net::NetworkIdentity& me, std::string) {
  auto E = this->E("v35_");
  engine::World& w = world();
  // The ship can disappear during any wait, so it is held by a handle and tested before each use.
  engine::Handle<engine::GameObject> player(me.Owner());
  const auto Shot35 = [this](std::string name) { return Shot("v35_" + name + ".png"); };

  // 1
  StartRoutine(PanelRecorder(w));
  co_await engine::WaitSeconds(4);

  // 2
  if (auto* lb = LoginBonusPanelUI::Instance()) lb->Hide();
  for (auto* invite : w.FindObjectsOfType<InvitePanelUI>(true)) invite->gameObject().SetActive(false);
  // Without a settings panel the whole block is skipped, and neither its rows nor its picture are
  // written.
  engine::Handle<SettingsPanelUI> settings(w.FindObjectOfType<SettingsPanelUI>(true));
  if (settings) {
    // 3: the first click leaves the window open.
    settings->Show();
    // One frame passes before the check, so that anything which closes the window again right
    // after Show has had its turn.
    co_await engine::NextFrame();
    const bool open = settings && settings->root && settings->root->activeInHierarchy();
    E("settings_first_click",
      fmt::format("panel_open={} (fixed: True; old: False = first click closes it again)", open ? "True" : "False"));
    if (auto* s = settings.Get()) {
      // A window that did not stay open is shown once more, so the controls page can be read
      // whatever the check above found.
      if (!open) s->Show();
      s->ShowControls();
    }
    co_await engine::WaitSeconds(0.5);
    // 4: the key-binding rows and the boarding row in the right-hand column.
    if (auto* controls = w.FindObjectOfType<SettingsControlsUI>(true); controls && !controls->rows.empty()) {
      std::string rows;
      for (const auto& row : controls->rows)
        rows += row.actionId + "=" + (row.buttonText ? row.buttonText->text : std::string("?")) + " ";
      E("controls_rows", rows);
      // The expected place in the right-hand column is tried first, then the name anywhere under
      // the controls. Both are reported as "found", so the written position has to tell them
      // apart.
      engine::GameObject* boarding = controls->gameObject().FindChild("ControlsContentRight/BoardingRow");
      if (!boarding) boarding = controls->gameObject().FindInChildren("BoardingRow");
      if (boarding) {
        auto* rt = ui::RectTransform::Of(boarding);
        std::string texts;
        // Each text gets its own brackets, so an empty one still shows as "[]".
        for (auto* t : boarding->GetComponentsInChildren<ui::Text>(true)) texts += "[" + t->text + "]";
        E("boarding_row", fmt::format("found pos={} texts={}",
                                      ScreenChecks::Pair(rt ? rt->anchoredPosition : engine::Vec2{}), texts));
      } else {
        E("boarding_row", "not found");
      }
    }
    co_await Shot35("controls");
    if (auto* s = settings.Get()) s->Hide();
  }

  // 7: the server half sails the ship into its map's lower-left corner.
  engine::Handle<MapLocationOnline> location(player ? player->GetComponent<MapLocationOnline>() : nullptr);
  {
    // Ends as soon as the ship is within 4 units of the corner, or after 40 s wherever it is. With
    // the corner at (-50, -30) and the ship at (-48, -27) the distance is about 3.6, and the wait
    // is over.
    const double deadline = w.time().realtimeSinceStartup() + 40;
    while (w.time().realtimeSinceStartup() < deadline) {
      // The bounds are read again in each pass, because the ship's map and layer may reach the
      // client late. The width test keeps a default box from passing as a map.
      const MapBox bounds = PlayerMapBounds(location);
      if (player && bounds.size().x > 10) {
        const auto p = player->transform().position();
        if (std::hypot(p.x - bounds.min().x, p.y - bounds.min().y) < 4) break;
      }
      co_await engine::WaitSeconds(0.25);
    }
    co_await engine::WaitSeconds(2.5);
  }

  // 8: eight presses of the centre-on-ship button from the map's middle.
  {
    engine::Handle<BottomPanelUI> bottom(w.FindObjectOfType<BottomPanelUI>(true));
    engine::Handle<render::Camera> cam(render::Camera::Main(w));
    // Read once for all eight presses, so the ship has to stay on this map until the loop ends.
    const MapBox bounds = PlayerMapBounds(location);
    // A missing button or camera ends the whole test here, so the scout and admin steps write no
    // rows either.
    if (!bottom || !bottom->centerShipButton || !cam) {
      E("error", !cam ? "no main camera" : "no BottomPanelUI centerShipButton");
      E("done", true);
      co_return;
    }
    int outside = 0;
    float worst = 0;
    for (int press = 0; press < 8; ++press) {
      if (auto* c = cam.Get()) {
        // The camera goes back to the middle before each press, so each press starts from the same
        // place. Its depth is kept, since only x and y belong to the map.
        const auto z = c->gameObject().transform().position().z;
        c->gameObject().transform().SetPosition({bounds.center.x, bounds.center.y, z});
      }
      co_await engine::NextFrame();
      if (auto* b = bottom.Get(); b && b->centerShipButton) b->centerShipButton->onClick.Invoke();
      // The position is read at the end of the very frame in which the button was pressed. A later
      // reading could miss a single frame that shows the outside of the map.
      co_await engine::EndOfFrame();
      if (auto* c = cam.Get()) {
        const auto pos = c->gameObject().transform().position();
        const float over = ScreenChecks::Overshoot({pos.x, pos.y}, c->orthographicSize, c->aspect(), bounds);
        outside += ScreenChecks::ShowsOutside(over);
        // Starts at 0 and keeps the largest value, so a run in which the view never passes the
        // edge reports 0.
        worst = std::max(worst, over);
      }
      // The first press is captured before the next wait, while the frame just measured is still
      // the last one drawn.
      if (press == 0) CaptureNow(w, "v35_toship_frame.png");
      co_await engine::WaitSeconds(0.3);
    }
    E("toship_corner",
      fmt::format("presses=8 frames_showing_outside_map={} worst={}u (fixed: 0)", outside, ScreenChecks::Fixed(worst, 2)));
  }

  // 9-11: the scout item shows its rings and its buff slot, and both go away.
  engine::Handle<PlayerItemInventoryOnline> items(player ? player->GetComponent<PlayerItemInventoryOnline>() : nullptr);
  {
    // Allows up to 240 s for the item to appear in the inventory.
    const double deadline = w.time().realtimeSinceStartup() + 240;
    while ((!items || items->GetItemAmount("scouts_knowledge") < 1) && w.time().realtimeSinceStartup() < deadline)
      co_await engine::WaitSeconds(0.5);
  }
  // A missing item costs only the scout rows; the routine goes on to the admin steps.
  if (!items || items->GetItemAmount("scouts_knowledge") < 1) {
    E("scout", "no item (old build)");
  } else {
    items->CmdUseItem("scouts_knowledge");
    co_await engine::WaitSeconds(2);
    // Looked up after the item was used and the wait has passed, so rings created by the use are
    // found as well.
    engine::Handle<ScoutRangeRings> rings(player ? player->GetComponentInChildren<ScoutRangeRings>(true) : nullptr);
    // Taking the radius getter as a parameter lets the three radii share one check for missing
    // rings, which are written as "-".
    const auto R = [&](float (ScoutRangeRings::*radius)() const) {
      auto* r = rings.Get();
      return r ? ReportValue((r->*radius)()).text : std::string("-");
    };
    // Has three answers: "True", "False" and "-" for no rings. The wait for the rings to go
    // compares with "True", so it also ends when the rings object has been destroyed.
    const auto Showing = [&] {
      auto* r = rings.Get();
      return r ? std::string(r->IsShowing() ? "True" : "False") : std::string("-");
    };
    auto* slot = BotScreen::FindNamed(w, "BonusMap_scout");
    // buffSlot=False covers both a hidden and a missing slot; text=- is written only for the
    // missing one.
    E("scout_on", fmt::format("showing={} cannon={} harpoon={} boarding={} buffSlot={} text={}", Showing(),
                              R(&ScoutRangeRings::CannonRadius), R(&ScoutRangeRings::HarpoonRadius),
                              R(&ScoutRangeRings::BoardingRadius), slot && slot->activeInHierarchy() ? "True" : "False",
                              slot ? FirstText(slot) : std::string("-")));
    co_await Shot35("scout_rings");
    const double deadline = w.time().realtimeSinceStartup() + 30;
    while (Showing() == "True" && w.time().realtimeSinceStartup() < deadline) co_await engine::WaitSeconds(0.25);
    // The slot is searched for again because the earlier raw pointer may have become invalid
    // during the waits. Rings that outlast the 30 s appear here as showing=True.
    slot = BotScreen::FindNamed(w, "BonusMap_scout");
    E("scout_off", fmt::format("showing={} buffSlotVisible={}", Showing(),
                               slot && slot->activeInHierarchy() ? "True" : "False"));
    co_await Shot35("scout_after");
  }

  // 12: admin functions only through the role the server grants.
  engine::Handle<AdminSystem> admin(player ? player->GetComponent<AdminSystem>() : nullptr);
  {
    const double deadline = w.time().realtimeSinceStartup() + 240;
    while ((!admin || !admin->IsAdmin()) && w.time().realtimeSinceStartup() < deadline) {
      co_await engine::WaitSeconds(0.5);
      // The component itself may arrive late, so the lookup is repeated until it succeeds; after
      // that only the role is waited for.
      if (!admin && player) admin = engine::Handle<AdminSystem>(player->GetComponent<AdminSystem>());
    }
  }
  AdminPanelUI* found = AdminPanelUI::Instance(w);
  // The wider search also finds a panel that is inactive and has not registered itself as the
  // instance.
  if (!found) found = w.FindObjectOfType<AdminPanelUI>(true);
  engine::Handle<AdminPanelUI> panel(found);
  // Without the role the panel is never opened, and the test ends with a plain row and "done".
  if (!admin || !admin->IsAdmin() || !panel) {
    E("admin_row", "not admin / no panel");
    E("done", true);
    co_return;
  }
  // 13
  panel->Show();
  co_await engine::NextFrame();
  {
    const bool open = panel && panel->gameObject().activeInHierarchy() && panel->IsShown();
    E("admin_first_click", fmt::format("panel_open={} (fixed: True)", open ? "True" : "False"));
    // The result is already written, so showing the panel again does not alter it and lets the
    // economy page be tested in either case.
    if (!open && panel) {
      panel->Show();
      co_await engine::NextFrame();
    }
    if (auto* p = panel.Get()) p->OpenEconomy();
  }
  co_await engine::WaitSeconds(0.6);

  // 14
  engine::GameObject* page = panel ? panel->economyPage.Get() : nullptr;
  // A missing page and a missing input both leave the handle empty, and the row below then says
  // input=False. The raw page pointer is used only up to the next wait; after that the handles
  // take over.
  engine::Handle<ui::InputField> input(page ? [&]() -> ui::InputField* {
    auto* go = page->FindInChildren("BonusLimitInput");
    return go ? go->GetComponent<ui::InputField>() : nullptr;
  }()
                                            : nullptr);
  engine::Handle<ui::Button> save(page ? [&]() -> ui::Button* {
    auto* go = page->FindInChildren("BonusLimitSaveButton");
    return go ? go->GetComponent<ui::Button>() : nullptr;
  }()
                                       : nullptr);
  engine::Handle<engine::GameObject> current(page ? page->FindInChildren("BonusLimitCurrent") : nullptr);
  // "-" means that the label object is missing, an empty string that it has no text.
  const auto CurrentText = [&] { return current ? FirstText(current.Get()) : std::string("-"); };
  E("admin_row", fmt::format("input={} button={} current='{}'", input ? "True" : "False", save ? "True" : "False",
                             CurrentText()));
  co_await Shot35("admin_limit_row");
  engine::Handle<PlayerBonusMapOnline> bonus(player ? player->GetComponent<PlayerBonusMapOnline>() : nullptr);
  // The limit as this client sees it. "?" equals neither "0" nor "3", so without the component the
  // wait below runs its full 20 s.
  const auto Limit = [&] { return bonus ? std::to_string(bonus->dailyLimit.Value()) : std::string("?"); };

  // 15
  for (std::string v : {"0", "3"}) {
    // A field or button that is gone ends the loop but not the routine, so the panel is still
    // hidden and "done" still written.
    if (!input || !save) break;
    // The text has to be in the field before the button's handlers run.
    input->SetText(v);
    save->onClick.Invoke();
    const double clicked = w.time().realtimeSinceStartup();
    while (Limit() != v && w.time().realtimeSinceStartup() - clicked < 20) co_await engine::WaitSeconds(0.25);
    co_await engine::WaitSeconds(0.5);
    // Written whether or not the new limit arrived: if 3 was saved but the client still has 0
    // after 20 s, the row reads admin_set_3 with client_sees_limit=0.
    E("admin_set_" + v, fmt::format("client_sees_limit={} current='{}'", Limit(), CurrentText()));
    // The limit 0 gets its own picture and stays in place for 12 more seconds. Because 3 comes
    // last, the loop does not finish on the unlimited setting once that save has gone through.
    if (v == "0") {
      co_await Shot35("admin_limit_unlimited");
      co_await engine::WaitSeconds(12);
    }
  }
  // 16
  if (auto* p = panel.Get()) p->Hide();
  E("done", true);
}

}  // namespace tdw
