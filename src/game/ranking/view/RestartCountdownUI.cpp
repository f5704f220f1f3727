#include "game/ranking/view/RestartCountdownUI.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/events/KrakenViewEvents.h"
#include "render/Color.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

void RestartCountdownUI::Awake() {
  shown_ = ViewEvent<KrakenFinalCountdownShown>::Subscribe(
      world(), [this](const KrakenFinalCountdownShown& e) { Show(e.seconds, e.format); });
  hidden_ = ViewEvent<KrakenFinalCountdownHidden>::Subscribe(world(), [this](const KrakenFinalCountdownHidden&) { Hide(); });
}

void RestartCountdownUI::Show(int seconds, const std::string& format) {
  if (!root || !label) return;
  label->text = util::Format(format, seconds);
  root->SetActive(true);
}

void RestartCountdownUI::Hide() {
  if (root) root->SetActive(false);
}

bool RestartCountdownUI::Shown() const { return root && root->activeSelf(); }

RestartCountdownUI* RestartCountdownUI::Build(engine::World& world, engine::GameObject* hud) {
  engine::World::Scope scope(world);
  if (!hud) return nullptr;
  auto* holder = ui::CreateUiObject(world, "RestartCountdownUI", hud);
  ui::RectTransform::Of(holder)->Place({0.5f, 1}, {0, -150}, {720, 44});
  auto* bar = holder->AddComponent<RestartCountdownUI>();
  auto* root = ui::CreateUiObject(world, "RestartCountdownBar", holder);
  ui::RectTransform::Of(root)->Stretch(0, 0, 0, 0);
  auto* text = root->AddComponent<ui::Text>();
  text->fontSize = 26;
  text->fontStyle = ui::FontStyle::Bold;
  text->color = render::Color::FromBytes(255, 214, 120);
  text->alignment = ui::TextAnchor::MiddleCenter;
  text->enableWordWrapping = false;
  text->enableAutoSizing = true;
  text->fontSizeMin = 12;
  text->fontSizeMax = 26;
  text->raycastTarget = false;
  text->outlineWidth = 1;
  text->outlineColor = render::Color::FromBytes(0, 0, 0, 200);
  bar->root = root;
  bar->label = text;
  root->SetActive(false);
  return bar;
}

}  // namespace tdw
