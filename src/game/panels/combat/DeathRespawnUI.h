#pragma once
// The death screen: when the own ship sinks the whole screen darkens behind a curtain and
// the death panel pops up, saying the ship has sunk (naming the killer in player fights),
// where it sank and showing the wreck, with a respawn button (same map, a tenth of the hit
// points) and an exit button. The server drives it through the owner's player object: the
// sink shows it, the killer's name follows, the respawn hides it.
//
// DeathPanelSkin restyles the panel once, when it is made, into the framed look (over the
// frame picture "DeathPanel/deathpanel_frame") or, without that picture, the plain look.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"

namespace tdw::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace tdw::ui

namespace tdw {

class DeathRespawnUI : public engine::Component {
 public:
  static constexpr int BlackoutSortingOrder = 32000;

  // --- scene references ---
  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Text> messageText;
  engine::Handle<ui::Button> standardRepairButton;
  engine::Handle<ui::Button> exitButton;
  engine::Handle<ui::Image> wreckImage;  // optional

  // --- settings (scene data may override) ---
  render::Color blackoutColor{0, 0, 0, 1};
  render::Color killerNameColor{0.92157f, 0.34118f, 0.23922f, 1};
  float blackoutFadeTime = 0.45f;
  float panelPopTime = 0.3f;

  // --- state ---
  bool respawnClicked = false;
  engine::Handle<ui::Image> blackout;
  engine::Handle<ui::CanvasGroup> panelGroup;
  uint64_t introRoutine = 0;
  engine::Handle<ui::Text> infoText;  // made by the skin
  // Respawn requests sent (what the button did; the server answers with the hide).
  int respawnRequests = 0;

  // The scene's death panel; none when the scene has none.
  static DeathRespawnUI* Find(engine::World& world);

  void Show(std::optional<std::string> message = std::nullopt);
  void SetDeathReason(std::string_view killerName);
  void Hide();
  void RequestRespawn();
  void ExitGame();

  // The death text naming the killer: bold, in killerNameColor, shown as it stands.
  std::string DeathReasonText(std::string_view killerName) const;
  // The intro's panel scale at pop progress p (0..1): an ease-out with a slight overshoot.
  static float PopScale(float p);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void EnsureBlackout();
  void RefreshInfoAndWreck();
  void PlayIntro();
  engine::Routine Intro();
  ui::Image* Curtain() const;

  ViewSubscription shown_, hidden_, reason_;
};

class DeathPanelSkin {
 public:
  static constexpr render::Color TitleColor = render::Color::FromBytes(240, 205, 130, 255);
  static constexpr render::Color CaptionColor = render::Color::FromBytes(178, 166, 140, 255);
  static constexpr float BandY = 158;
  static constexpr float BandHalfX = 160;
  static constexpr float MessageY = 112;
  static constexpr float InfoY = 82;
  static constexpr const char* FramedSpritePath = "DeathPanel/deathpanel_frame";
  static constexpr float FramedW = 780;
  static constexpr float FramedH = 520;
  static constexpr float K = 0.5078125f;

  // A pixel of the 1536 x 1024 frame picture (origin top left) in panel units about the
  // panel's centre.
  static constexpr engine::Vec2 Px(float x, float y) { return {(x - 768) * K, (512 - y) * K}; }

  static void Apply(DeathRespawnUI* panel);
  static void FitButton(ui::Button* button, float maxSize);
  static ui::Text* Caption(ui::Button* button, const char* name, const std::string& text, float width);
};

// Builds the death screen into the game scene's HUD: the holder of the panel's behaviour and,
// under it, the hidden panel with its message, buttons and wreck picture.
void BuildDeathPanel(engine::World& world, engine::GameObject* hud);

}  // namespace tdw
