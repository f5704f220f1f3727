#pragma once
// The spy panel: the player types another player's visible account id or name and asks; the
// server takes its fee in pearls and answers with the map and grid cell, or a refusal. The
// answer opens the panel, translated like every server text, in the success colour or the
// error colour. The panel only sends the typed text and shows what comes back.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::ui {
class Button;
class InputField;
class Text;
}  // namespace tdw::ui

namespace tdw {

class PlayerSpyOnline;

class SpyPanelUI : public engine::Component {
 public:
  static constexpr const char* LayoutFile = "SpyUI/SpyPanel.json";
  // The sorting order of its canvas: over the HUD and the market, under the loading screen.
  static constexpr int CanvasOrder = 58;

  // ---- scene data ----
  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::InputField> searchInput;
  engine::Handle<ui::Button> spyButton, closeButton;
  engine::Handle<ui::Text> resultText;
  // ---- made by the skin ----
  engine::Handle<ui::Text> costText, hintText;
  engine::Handle<PlayerSpyOnline> localSpy;

  // Makes the panel (hidden) under the HUD canvas and puts the spy button on the minimap's
  // "SpyButton"; once per scene.
  static void InstallClientScene(engine::World& world);
  // The panel built from its layout file under `parent`, restyled, wired and hidden.
  static SpyPanelUI* Build(engine::World& world, engine::GameObject* parent);
  static SpyPanelUI* Find(engine::World& world);

  void Toggle();
  void Show();
  void Hide();
  bool IsShown() const;
  // Sends the input's text as typed through the local player's spy component.
  void RequestSpy();
  PlayerSpyOnline* FindLocalSpy();
  void RefreshCost();
  // Translates the server's text, opens the panel and shows it (the one-argument form is a
  // failure).
  void ShowResult(std::string_view message, bool success);
  void ShowResult(std::string_view message) { ShowResult(message, false); }
  void SetResult(std::string_view message, bool success);

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Restyles, wires the controls and hides the window, once its scene data is set.
  void Created();
  void SetTyping(bool typing);
  ViewSubscription result_;
  bool typing_ = false;
};

}  // namespace tdw
