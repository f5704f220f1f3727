#pragma once
// The hover tooltip: one panel, built in code with its own generated sprites, that shows a
// title and a body beside the pointer after a short real-time delay and fades in. Elements get
// tooltips by carrying an ItemTooltipTrigger whose texts their panel sets. Texts keep their
// markup: callers escape player-written text (ui::RichText::Escape) before handing it over.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "render/Color.h"
#include "render/Sprite.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

class TooltipUI : public engine::Component, public engine::WorldSingleton<TooltipUI> {
 public:
  static constexpr float MinW = 180;
  static constexpr float MaxW = 330;
  static constexpr float PadX = 14;
  static constexpr float PadY = 10;
  static constexpr float HeaderH = 26;
  static constexpr double FadeSeconds = 0.09;
  static constexpr render::Color TitleColor = render::Color::FromBytes(240, 204, 122);
  static constexpr render::Color BodyColor = render::Color::FromBytes(232, 228, 216);

  // Scene data, set before the component wakes.
  engine::Handle<ui::RectTransform> panelRect;  // its own rectangle when not set
  engine::Handle<ui::CanvasGroup> canvasGroup;  // optional: fades the tooltip
  engine::Handle<ui::Text> titleText;           // replaced by the built texts; lends its font
  engine::Handle<ui::Text> bodyText;
  engine::Vec2 cursorOffset{18, -18};  // pointer to the tooltip's top-left corner
  double showDelay = 0.12;             // real seconds

  // Found when the tooltip is built.
  engine::Handle<ui::Canvas> parentCanvas;
  engine::Handle<ui::RectTransform> canvasRect;

  // Shows the texts after the delay, replacing any pending show. Two blank texts are ignored
  // (a visible tooltip stays as it is).
  void RequestShow(std::string_view title, std::string_view body);
  // Cancels a pending show and hides at once.
  void Hide();

  bool isVisible() const { return isVisible_; }
  bool showPending() const { return pendingShow_ != 0; }
  // The built elements, for panels and tests that look at them.
  ui::Image* box() const { return box_.Get(); }
  ui::Image* header() const { return header_.Get(); }
  ui::Text* newTitle() const { return newTitle_.Get(); }
  ui::Text* newBody() const { return newBody_.Get(); }

  // The generated sprites, made once per run and shared by every tooltip.
  static const std::shared_ptr<render::Sprite>& sBox();
  static const std::shared_ptr<render::Sprite>& sHeader();
  static const std::shared_ptr<render::Sprite>& sOrnament();
  // Their pixel rules (components 0..1), kept apart so they can be checked pixel by pixel.
  static render::Color BoxPixel(int x, int y, int w, int h);
  static render::Color HeaderPixel(int x, int y, int w, int h);
  static render::Color OrnamentPixel(int x, int y, int w, int h);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Sprites;
  static const Sprites& MakeSprites();
  void BuildLook();
  engine::Routine ShowAfter(double delay, std::string title, std::string body);
  void ShowNow(const std::string& title, const std::string& body);
  void LayoutBox(const std::string& title, const std::string& body);
  void UpdatePosition();
  void ApplyFade();
  void CancelPending();

  bool live_ = false;
  bool isVisible_ = false;
  double fadeStart_ = 0;
  uint64_t pendingShow_ = 0;
  engine::Handle<ui::Image> box_, header_;
  engine::Handle<ui::Text> newTitle_, newBody_;
};

// Gives a hoverable element a tooltip: entering it asks the live tooltip to show the texts,
// leaving or disabling it hides the tooltip.
class ItemTooltipTrigger : public engine::Component, public ui::IPointerEnterHandler, public ui::IPointerExitHandler {
 public:
  std::string title;
  std::string body;

  void SetContent(std::string_view newTitle, std::string_view newBody);

  void OnPointerEnter(ui::PointerEventData& event) override;
  void OnPointerExit(ui::PointerEventData& event) override;

 protected:
  void OnDisable() override;
};

// The game scene's tooltip on the HUD canvas; a world without graphics gets none.
void BuildTooltip(engine::World& world);

}  // namespace tdw
