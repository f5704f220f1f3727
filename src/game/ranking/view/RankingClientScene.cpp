// The rankings' part of the client's game scene (declared in RankingModule.h): the restart
// manager's copy, matched to the server's by its scene id, so the game day's timers read the
// same restart time, and the restart card and countdown bar on a canvas of their own above the
// rest of the interface.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/ranking/RankingModule.h"
#include "game/ranking/ServerRestartManager.h"
#include "game/ranking/view/RestartCountdownUI.h"
#include "game/ranking/view/RestartWarningUI.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw::RankingModule {

namespace {

constexpr const char* kCanvasName = "RestartCanvas";
// Above the windows and the notices: a restart concerns every one of them.
constexpr int kCanvasOrder = 900;

ui::Text* Label(engine::World& w, const char* name, engine::GameObject* parent, const char* text) {
  auto* go = ui::CreateUiObject(w, name, parent);
  auto* t = go->AddComponent<ui::Text>();
  t->text = text;
  return t;
}

void BuildRestartPanels(engine::World& w) {
  if (w.FindObjectOfType<RestartWarningUI>(true)) return;
  ui::Canvas* canvas = ui::CreateCanvas(w, kCanvasName, kCanvasOrder);
  if (auto* scaler = canvas->GetComponent<ui::CanvasScaler>()) {
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
  }
  canvas->UpdateRootRect();
  engine::GameObject* host = &canvas->gameObject();

  // The card: its frame image, the message text and the OK button; the rest is built in code.
  auto* holder = ui::CreateUiObject(w, "RestartWarning", host);
  holder->SetActive(false);
  auto* card = ui::CreateUiObject(w, "RestartCard", holder);
  card->AddComponent<ui::Image>();
  ui::RectTransform::Of(card)->Place({0.5f, 0.5f}, {0, 40}, {RestartWarningUI::W, RestartWarningUI::H});
  ui::Text* message = Label(w, "RestartMessage", card, "");
  auto* okGo = ui::CreateUiObject(w, "RestartOk", card);
  auto* ok = okGo->AddComponent<ui::Button>();
  Label(w, "RestartOkLabel", okGo, "TAMAM");
  ui::RectTransform::Of(okGo->GetComponentInChildren<ui::Text>(true)->Owner())->Stretch();
  auto* warning = holder->AddComponent<RestartWarningUI>();
  warning->panelRoot = card;
  warning->messageText = message;
  warning->okButton = ok;
  holder->SetActive(true);

  // The bar: its label, near the top of the screen.
  auto* barGo = ui::CreateUiObject(w, "RestartCountdown", host);
  barGo->SetActive(false);
  ui::RectTransform::Of(barGo)->Stretch();
  ui::Text* label = Label(w, "RestartCountdownText", barGo, "");
  ui::RectTransform::Of(&label->gameObject())->Place({0.5f, 1}, {0, -96}, {RestartCountdownUI::BarW, RestartCountdownUI::BarH});
  auto* bar = barGo->AddComponent<RestartCountdownUI>();
  bar->countdownText = label;
  barGo->SetActive(true);
}

}  // namespace

void InstallClientScene(engine::World& world) {
  engine::World::Scope scope(world);
  ServerRestartManager::EnsureSceneObject(world);
  BuildRestartPanels(world);
}

}  // namespace tdw::RankingModule
