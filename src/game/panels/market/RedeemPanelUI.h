#pragma once
// The code window: the player types a promotional or invite code and sends it; the server's
// answer shows translated, in its colour and with its picture. The button rests for 2 s after
// each send, whatever the answer, and the window stays open after a result. The ship panel's
// code button opens it.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace tdw::ui

namespace tdw {

class PlayerRedeemOnline;

class RedeemPanelUI : public engine::Component, public engine::WorldSingleton<RedeemPanelUI> {
 public:
  static constexpr double ReenableSeconds = 2.0;
  static constexpr int CharacterLimit = 32;

  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Button> closeButton;
  engine::Handle<ui::InputField> codeInput;
  engine::Handle<ui::Button> redeemButton;
  engine::Handle<engine::GameObject> resultPanel;
  engine::Handle<ui::Text> resultText;
  engine::Handle<ui::Image> resultIcon;
  std::shared_ptr<render::Sprite> successSprite, failSprite;
  render::Color successColor{0.2f, 0.8f, 0.2f, 1};
  render::Color failColor{0.9f, 0.2f, 0.2f, 1};

  void Open(PlayerRedeemOnline* redeem);
  void Hide();
  void OnRedeemClicked();
  void ReenableButton();
  void ShowResult(bool success, std::string_view message);
  bool IsOpen() const;

  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Handle<PlayerRedeemOnline> redeem_;
  ViewSubscription result_;
  bool inputFocused_ = false;
  uint64_t reenableTimer_ = 0;
};

// Builds the code window under its own canvas of the client's game scene (hidden until opened).
RedeemPanelUI* BuildRedeemPanel(engine::World& world);

}  // namespace tdw
