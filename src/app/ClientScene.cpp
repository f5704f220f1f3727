#include "app/ClientScene.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "render/Camera.h"
#include "render/SpriteRenderer.h"
#include "render/TrailRenderer.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw::app {

namespace {

using render::Color;

// A small sailing ship seen from above, bow to the right: 64 x 32 pixels.
std::shared_ptr<render::Sprite> ShipSprite() {
  const int w = 64, h = 32;
  auto t = render::Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Sampling at pixel centres keeps the ship symmetric: rows 15 and 16 both lie 0.5 from the
      // centre line at 16.
      float px = x + 0.5f, py = y + 0.5f;
      float dy = std::fabs(py - h / 2.0f);
      // Hull: a pointed bow on the right, a flat stern on the left.
      float half = px < 44 ? 11.0f : 11.0f * (1 - (px - 44) / 20);
      // The bow narrows linearly: column 54 has px 54.5, so half is 11 * (1 - 10.5 / 20), about
      // 5.2, which fills ten rows.
      bool hull = px > 4 && dy < half;
      bool deck = hull && dy < half - 2.5f && px > 7;
      bool sail = std::fabs(px - 30) < 3 && dy < 14;
      Color c = Color::Clear();
      // Later layers paint over earlier ones, so this order matters. The sail isn't limited to the
      // hull and sticks out three pixels on either side.
      if (hull) c = Color::FromBytes(92, 58, 30);
      if (deck) c = Color::FromBytes(150, 108, 64);
      if (sail) c = Color::FromBytes(236, 230, 214);
      t->SetPixel(x, y, c);
    }
  t->Apply();
  return render::Sprite::Whole(t);
}

// 16 x 16 frame for the button: a light rim around a dark face.
std::shared_ptr<render::Sprite> ButtonSprite() {
  auto t = render::Texture::Create(16, 16, render::FilterMode::Point);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Distance to the nearest edge, 0 on the border itself, so d < 2 gives a rim two pixels
      // wide.
      int d = std::min({x, y, 15 - x, 15 - y});
      float v = (y + 0.5f) / 16;
      t->SetPixel(x, y, d < 2 ? Color::FromBytes(200, 170, 100) : Color::FromBytes(20 + int(20 * v), 28 + int(24 * v), 40 + int(30 * v)));
    }
  t->Apply();
  // The 4-pixel borders contain the whole rim, which the button's Sliced image type relies on to
  // stretch only the face.
  return render::Sprite::Whole(t, {4, 4, 4, 4});
}

// Sails the ship slowly round a wide circle.
class CircleSailing : public engine::Component {
 public:
  float radius = 3;
  float speed = 0.25f;  // radians per second
 protected:
  void Update() override {
    // Derived from total time rather than summed per frame, so uneven frames cause no drift. A lap
    // takes 2π / 0.25, about 25 seconds.
    float a = static_cast<float>(world().time().time) * speed;
    transform().localPosition = {std::cos(a) * radius, std::sin(a) * radius, 0};
    // The direction of travel is a quarter turn ahead of the position angle, and the sprite's bow
    // points right at zero rotation. At a = 0 the ship is at (radius, 0), heading up.
    transform().localEulerAngles.z = a * engine::mathf::kRad2Deg + 90;
  }
};

}  // namespace

void BuildPlaceholderClientScene(engine::World& world) {
  auto* ship = world.CreateObject(kClientShipName);
  auto* sr = ship->AddComponent<render::SpriteRenderer>();
  sr->sprite = ShipSprite();
  sr->sortingOrder = 10;
  // Matches CircleSailing at angle zero with its default radius of 3; change both together.
  ship->transform().localPosition = {3, 0, 0};
  ship->AddComponent<CircleSailing>();
  auto* wake = ship->AddComponent<render::TrailRenderer>();
  // At 3 * 0.25 = 0.75 units per second, the wake is about 1.9 units long.
  wake->time = 2.5f;
  wake->startWidth = 0.35f;
  wake->endWidth = 0.05f;
  wake->startColor = Color(1, 1, 1, 0.55f);
  wake->endColor = Color(1, 1, 1, 0);

  auto* camGo = world.CreateObject(kClientCameraName);
  camGo->tag = "MainCamera";
  camGo->transform().localPosition = {0, 0, -10};
  auto* cam = camGo->AddComponent<render::Camera>();
  cam->orthographicSize = 3;
  cam->backgroundColor = Color::FromBytes(22, 74, 110);  // open sea
  cam->followTarget = ship;
  cam->followSharpness = 4;
  // Needs followTarget and the ship's position set first.
  cam->SnapToTarget();

  ui::Canvas* canvas = ui::CreateCanvas(world, kClientCanvasName);
  auto* scaler = canvas->GetComponent<ui::CanvasScaler>();
  scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1920, 1080};
  scaler->matchWidthOrHeight = 0.5f;
  engine::GameObject* root = &canvas->gameObject();

  auto* title = ui::CreateUiObject(world, "Title", root);
  auto* trt = ui::RectTransform::Of(title);
  trt->anchorMin = {0, 1};
  trt->anchorMax = {1, 1};
  trt->pivot = {0.5f, 1};
  trt->anchoredPosition = {0, -40};
  trt->sizeDelta = {0, 80};
  auto* tt = title->AddComponent<ui::Text>();
  tt->text = "Tidewatch";
  tt->fontSize = 56;
  tt->fontStyle = ui::FontStyle::Bold;
  tt->alignment = ui::TextAnchor::MiddleCenter;
  tt->outlineWidth = 2;
  tt->outlineColor = Color(0, 0, 0, 0.6f);
  tt->raycastTarget = false;

  auto* btnGo = ui::CreateUiObject(world, kClientQuitButtonName, root);
  auto* brt = ui::RectTransform::Of(btnGo);
  brt->anchorMin = brt->anchorMax = {0.5f, 0};
  brt->pivot = {0.5f, 0};
  brt->anchoredPosition = {0, 60};
  brt->sizeDelta = {260, 70};
  auto* img = btnGo->AddComponent<ui::Image>();
  img->sprite = ButtonSprite();
  img->type = ui::ImageType::Sliced;
  auto* button = btnGo->AddComponent<ui::Button>();
  // Holds the world by reference, so the listener must not outlive it. RunClient's loop sees the
  // request at its next check, after the current frame.
  button->onClick.AddListener([&world] { world.RequestQuit(); });
  auto* label = ui::CreateUiObject(world, "Label", btnGo);
  ui::RectTransform::Of(label)->Stretch();
  auto* lt = label->AddComponent<ui::Text>();
  lt->text = "Çıkış";
  lt->fontSize = 30;
  lt->fontStyle = ui::FontStyle::Bold;
  lt->alignment = ui::TextAnchor::MiddleCenter;
  lt->color = Color::FromBytes(255, 214, 110);
  // Keeps the label, which covers the whole button, from taking the pointer hits meant for it.
  lt->raycastTarget = false;
}

}  // namespace tdw::app
