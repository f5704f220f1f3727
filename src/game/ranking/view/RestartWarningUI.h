#pragma once
// The restart card: it opens on each daily warning (30, 15 and 5 minutes before) and during
// the shutdown. A title, a round timer with the time left, the server's message, a hint with
// the local clock time of the restart, a row of stage chips for the warning minutes and an OK
// button. The card, its message text and its OK button are placed in the scene; everything
// else is built the first time it opens. The ring turns orange from 15 minutes and red from 5,
// and pulses in the last minute; at 0 it shows 00:00 in red and stays open.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"

namespace tdw::ui {
class Button;
class CanvasGroup;
struct Font;
class Image;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class RestartWarningUI : public engine::Component {
 public:
  static constexpr float W = 560, H = 320;
  static constexpr float LeftX = -172;
  static constexpr render::Color Muted = render::Color::FromBytes(170, 164, 150, 255);
  static constexpr render::Color CGold = render::Color::FromBytes(255, 214, 110, 255);
  static constexpr render::Color COrange = render::Color::FromBytes(255, 150, 60, 255);
  static constexpr render::Color CRed = render::Color::FromBytes(235, 72, 56, 255);

  engine::Handle<engine::GameObject> panelRoot;
  engine::Handle<ui::Text> messageText;
  engine::Handle<ui::Button> okButton;

  bool built = false;
  std::shared_ptr<const ui::Font> font;
  engine::Handle<ui::Text> titleText, timeText, leftText, hintText;
  engine::Handle<ui::Image> ringFill, compass;
  engine::Handle<ui::RectTransform> ringRoot, chipRow;
  engine::Handle<ui::CanvasGroup> group;
  struct Chip {
    int32_t minutes = 0;
    engine::Handle<ui::Image> image;
    engine::Handle<ui::Text> text;
  };
  std::vector<Chip> chips;
  double endTime = -1;
  bool shuttingDown = false;
  int32_t lastShownSecond = -1;
  float openedAt = -10;
  // Turns a text the server composed into the player's language (set by the interface's
  // install); the text as it stands when unset.
  std::function<std::string(const std::string&)> translate;

  void Show(const std::string& message);
  void Show(const std::string& message, int32_t minutes);
  void ShowShuttingDown(const std::string& message);
  void Open(const std::string& message);
  void Hide();
  void Refresh(bool force);
  bool Shown() const;

  // The restart manager's warning minutes (30, 15, 5 without one), those below 1 removed,
  // largest first.
  static std::vector<int32_t> WarningMinutes(const engine::World& world);
  static int32_t MaxWarningMinutes(const engine::World& world);
  // The text from its first letter, digit or "<": a leading symbol and spaces go, a leading
  // rich-text tag stays.
  static std::string StripLeadingSymbols(std::string_view text);
  // Red from 300 s left, orange from 900 s, gold above.
  static render::Color StateColour(int32_t secondsLeft);
  // The smallest chip whose minutes cover the seconds left (one second's allowance); 0: none.
  static int32_t CurrentStage(const std::vector<int32_t>& minutes, int32_t secondsLeft);
  // The ring's share: seconds left of the largest warning, clamped to 0..1.
  static float RingFraction(int32_t secondsLeft, int32_t maxWarningMinutes);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Build();
  ViewSubscription warned_, shutting_;
};

}  // namespace tdw
