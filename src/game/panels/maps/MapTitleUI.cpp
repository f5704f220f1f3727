/*
 * Puts a short banner with the map's name and kind on the HUD when a LocalMapShown event arrives.
 * BuildMapTitle makes the objects under the HUD and wires them into a MapTitleUI, whose Awake
 * subscribes to the event. The handler filters the map through ShowsTitle and passes it to
 * ShowMap, which replaces a running Show routine with a new one. Show fills the texts, waits
 * showSeconds and hides the root again.
 */
#include "game/panels/maps/MapTitleUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/MapRulesOnline.h"
#include "game/common/SceneNames.h"
#include "game/maps/MapViewEvents.h"
#include "game/panels/login/LoginScene.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

void MapTitleUI::Awake() {
  world().SetSingleton<MapTitleUI>(this);
  isInstance_ = true;
  if (auto* r = root.Get()) {
    r->SetActive(false);
    // The title never takes a click meant for the sea.
    auto* group = r->GetComponent<ui::CanvasGroup>();
    if (!group) group = r->AddComponent<ui::CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
  }
  mapShown_ = ViewEvent<LocalMapShown>::Subscribe(world(), [this](const LocalMapShown& e) {
    if (!ShowsTitle(e.mapNumber, e.mapLayer)) return;
    ShowMap(MapRulesOnline::DisplayCode(e.mapNumber, e.mapLayer), !MapRulesOnline::IsPveMap(e.mapNumber, e.mapLayer),
            MapRulesOnline::IsSafeHaven(e.mapNumber));
  });
}

void MapTitleUI::OnDestroy() {
  // Only an instance whose Awake has registered it may clear the singleton.
  if (isInstance_) world().ClearSingleton<MapTitleUI>(this);
}

bool MapTitleUI::ShowsTitle(int mapNumber, int mapLayer) { return mapNumber >= 1 && mapLayer >= 1; }

std::string MapTitleUI::TitleText(std::string_view mapCode, bool rawTitle) {
  std::string text(mapCode);
  if (rawTitle) return text;
  // A grid code such as "7/2" becomes "Map 7-2"; a raw title has returned above with its slashes
  // intact.
  std::replace(text.begin(), text.end(), '/', '-');
  return "Map " + text;
}

void MapTitleUI::ShowMap(std::string_view mapCode, bool pvp, bool rawTitle) {
  // An earlier routine still in its wait would otherwise hide the new title too soon.
  if (routine) StopRoutine(routine);
  routine = StartRoutine(Show(TitleText(mapCode, rawTitle), pvp, rawTitle));
}

// The text is taken by value because the routine outlives the call that started it.
engine::Routine MapTitleUI::Show(std::string text, bool pvp, bool rawTitle) {
  if (auto* r = root.Get()) r->SetActive(true);
  if (auto* t = mapText.Get()) {
    // The style must be read before the first change below, since a raw title overwrites these
    // same fields.
    if (!titleStyleCached) {
      titleStyleCached = true;
      titleWrap = t->enableWordWrapping;
      titleAutoSize = t->enableAutoSizing;
      titleFontMin = t->fontSizeMin;
      titleFontMax = t->fontSizeMax;
      titleFontSize = t->fontSize;
    }
    if (rawTitle) {
      t->enableWordWrapping = false;
      t->enableAutoSizing = true;
      t->fontSizeMax = titleFontSize;
      // The lower bound never exceeds the upper one: a size of 36 gives the range 14 to 36, a size
      // of 12 gives 12 to 12.
      t->fontSizeMin = std::min(titleFontSize, 14.0f);
    } else {
      // Puts back all five values, so a grid title after a haven's looks as it was built.
      t->enableWordWrapping = titleWrap;
      t->enableAutoSizing = titleAutoSize;
      t->fontSizeMin = titleFontMin;
      t->fontSizeMax = titleFontMax;
      t->fontSize = titleFontSize;
    }
    t->text = text;
  }
  if (auto* t = typeText.Get()) t->text = pvp ? "PVP" : "PVE";
  co_await engine::WaitSeconds(showSeconds);
  // The handle is looked up again because the root may have been destroyed during the wait.
  if (auto* r = root.Get()) r->SetActive(false);
  // Zero tells ShowMap that there is no routine left to stop.
  routine = 0;
}

// A dark plate under the top edge with the map's name over its kind.
void BuildMapTitle(engine::World& w) {
  engine::World::Scope scope(w);
  engine::GameObject* hud = GameSceneHud(w);
  if (!hud || w.FindObjectOfType<MapTitleUI>(true)) return;
  auto* holder = ui::CreateUiObject(w, "MapTitleUI", hud);
  ui::RectTransform::Of(holder)->Stretch();
  auto* rootObj = ui::CreateUiObject(w, "MapTitle", holder);
  ui::RectTransform::Of(rootObj)->Place({0.5f, 1}, {0, -190}, {420, 96});
  auto* plate = rootObj->AddComponent<ui::Image>();
  plate->color = {0.05f, 0.07f, 0.1f, 0.72f};
  plate->raycastTarget = false;
  auto text = [&](const char* name, float y, float h, float size, render::Color color) {
    auto* rt = ui::RectTransform::Of(ui::CreateUiObject(w, name, rootObj));
    rt->Place({0.5f, 0.5f}, {0, y}, {400, h});
    auto* t = rt->gameObject().AddComponent<ui::Text>();
    t->fontSize = size;
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->color = color;
    t->outlineWidth = 2;
    t->outlineColor = render::Color::FromBytes(10, 8, 4);
    t->raycastTarget = false;
    t->enableWordWrapping = false;
    return t;
  };
  auto* title = holder->AddComponent<MapTitleUI>();
  title->mapText = text("MapText", 14, 52, 36, render::Color::FromBytes(255, 236, 170));
  title->typeText = text("TypeText", -30, 28, 20, render::Color::FromBytes(230, 120, 90));
  title->root = rootObj;
  // root is set only after AddComponent, so hiding here does not depend on Awake having seen it.
  rootObj->SetActive(false);
}

// Worlds that never draw have no HUD.

}  // namespace tdw
