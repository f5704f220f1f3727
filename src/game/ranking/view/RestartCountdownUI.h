#pragma once
// The slim countdown bar of a staff restart: a pulsing dot, a label, an mm:ss timer and a fill
// line that shrinks as the seconds run out. The restart manager's client calls drive it second
// by second; world events reuse it with a label text of their own (the kraken map's final
// countdown). Only the label is placed in
// the scene; the bar is built round it the first time it shows. It throbs in the last 10 s.
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"

namespace tdw::ui {
class Image;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class RestartCountdownUI : public engine::Component {
 public:
  static constexpr float BarW = 520, BarH = 46;
  static constexpr int ThrobSeconds = 10;

  // What is shown and hidden; the component's own object when unset.
  engine::Handle<engine::GameObject> root;
  // The label; nothing shows without it.
  engine::Handle<ui::Text> countdownText;
  render::Color textColor{1, 0.15f, 0.15f, 1};
  std::string format = "SUNUCU {0} SANİYE İÇİNDE YENİDEN BAŞLIYOR";

  bool built = false;
  engine::Handle<ui::RectTransform> bar;
  engine::Handle<ui::Image> dot, fill;
  engine::Handle<ui::Text> timerText;
  int32_t startSeconds = 1;
  int32_t lastSeconds = INT32_MAX;
  std::optional<std::string> activeCustomText;

  void Show(int32_t seconds) { Show(seconds, std::nullopt); }
  void Show(int32_t seconds, std::optional<std::string> customText);
  void UpdateSeconds(int32_t seconds);
  void Hide();
  bool Shown() const;

  // "mm:ss" of the seconds.
  static std::string TimerText(int32_t seconds);
  // The fill line's share: seconds of the full line, clamped to 0..1.
  static float FillFraction(int32_t seconds, int32_t startSeconds);
  // The timer is gold above 10 s, in the alarm colour from 10 s down.
  static render::Color TimerColour(int32_t seconds, render::Color alarm);
  // Whether the bar throbs: in the last 10 s, never with a custom text.
  static bool Throbs(int32_t lastSeconds, bool customText);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Build();
  engine::GameObject* Root() const;
  ViewSubscription shown_, updated_, hidden_, finalShown_, finalHidden_;
};

}  // namespace tdw
