// The game scene's sea camera and its zoom slider on the HUD.
#include "engine/World.h"
#include "game/panels/login/LoginScene.h"
#include "game/shell/SeaCameraController.h"
#include "render/Camera.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"

namespace tdw {

namespace {

// A plain horizontal slider with its "Background" and its fill; the skin restyles it when the
// camera starts.
ui::Slider* BuildZoomSlider(engine::World& w, engine::GameObject* hud) {
  engine::GameObject* go = ui::CreateUiObject(w, "ZoomSlider", hud);
  // Under the minimap and its coordinate line (the panel reaches 330 units down from the top
  // right), centred on it, with room for its badges on both sides.
  ui::RectTransform::Of(go)->Place({1, 1}, {-170, -372}, {180, 20});
  auto* slider = go->AddComponent<ui::Slider>();

  engine::GameObject* bg = ui::CreateUiObject(w, "Background", go);
  ui::RectTransform::Of(bg)->Stretch();
  bg->AddComponent<ui::Image>()->color = render::Color{0.05f, 0.10f, 0.15f, 0.78f};

  engine::GameObject* area = ui::CreateUiObject(w, "Fill Area", go);
  ui::RectTransform::Of(area)->Stretch();
  engine::GameObject* fill = ui::CreateUiObject(w, "Fill", area);
  auto* fillRect = ui::RectTransform::Of(fill);
  fillRect->Stretch();
  fill->AddComponent<ui::Image>()->color = render::Color{0.93f, 0.76f, 0.40f, 1};
  slider->fillRect = fillRect;
  slider->targetGraphic = bg->GetComponent<ui::Image>();
  return slider;
}

}  // namespace

void BuildSeaCamera(engine::World& w) {
  render::Camera* camera = GameSceneCamera(w);
  if (!camera) return;
  auto* controller = camera->GetComponent<SeaCameraController>();
  if (!controller) controller = camera->gameObject().AddComponent<SeaCameraController>();
  if (engine::GameObject* hud = GameSceneHud(w)) {
    if (!hud->FindChild("ZoomSlider")) controller->zoomSlider = BuildZoomSlider(w, hud);
  }
}

}  // namespace tdw
