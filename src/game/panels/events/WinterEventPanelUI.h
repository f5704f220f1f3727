#pragma once
// The winter event's window, built in code on its first opening as a full-screen host on the
// HUD canvas: the calendar page with its 14 doors (today's door glows and opens once, with a
// folding animation and the reward's popup) and the ship-design puzzle page (four pieces
// traded for cookies or bought for coins, then the design claimed). Everything is decided by
// the server; the window sends the winter commands and redraws from the state sent back.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "game/common/ViewEvent.h"
#include "game/events/WinterEventManager.h"
#include "render/Color.h"
#include "render/Rect.h"
#include "ui/Text.h"

namespace tdw::render {
class Sprite;
class Texture;
}  // namespace tdw::render
namespace tdw::ui {
class Button;
class Image;
class RawImage;
class RectTransform;
class Text;
struct Font;
}  // namespace tdw::ui

namespace tdw {

class WinterEventPanelUI : public engine::Component {
 public:
  static constexpr const char* kHostName = "WinterEventPanelUI";
  static constexpr float W = 880, H = 600, HeadH = 34;
  static constexpr int Days = 14;
  static constexpr render::Color Gold{1, 0.839216f, 0.431373f, 1};
  static constexpr render::Color Muted{0.666667f, 0.643137f, 0.588235f, 1};
  static constexpr render::Color HeadRed{0.360784f, 0.070588f, 0.054902f, 1};
  static constexpr double FoldSeconds = 0.55;
  static constexpr int Sparks = 10;
  // The doors as fractions (x from the left, y from the top, width, height) of the door area.
  static constexpr std::array<render::Rect, Days> DoorRects{{
      {0.45f, 0.38f, 0.10f, 0.16f}, {0.09f, 0.60f, 0.10f, 0.16f}, {0.33f, 0.09f, 0.10f, 0.16f},
      {0.70f, 0.70f, 0.12f, 0.16f}, {0.83f, 0.38f, 0.10f, 0.16f}, {0.62f, 0.09f, 0.10f, 0.16f},
      {0.40f, 0.72f, 0.20f, 0.16f}, {0.06f, 0.09f, 0.10f, 0.16f}, {0.27f, 0.36f, 0.10f, 0.16f},
      {0.15f, 0.36f, 0.08f, 0.16f}, {0.47f, 0.09f, 0.10f, 0.16f}, {0.19f, 0.09f, 0.10f, 0.16f},
      {0.64f, 0.38f, 0.10f, 0.16f}, {0.78f, 0.09f, 0.12f, 0.16f},
  }};

  struct Door {
    engine::Handle<ui::RectTransform> rt;
    engine::Handle<ui::Image> frame, leaf, glow, reward;
    engine::Handle<ui::Text> number, amount;
    engine::Handle<ui::Button> button;
  };

  // --- the window's texts, for both pages ---
  // "Seviye a–b" of the bracket; no rank yet, or the rank with the range.
  static std::string GiftRankText(int rank, int bracket);
  // "Tur bitişine: h sa m dk".
  static std::string GiftRoundText(int64_t roundEndUnix, int64_t nowUnix);

  // Makes the window on its first call; flips its visibility and, when it opens, asks the
  // server for the state.
  static void Toggle(engine::World& world);
  static void Hide(engine::World& world);
  // The world's window, or null before its first toggle.
  static WinterEventPanelUI* Find(engine::World& world);

  bool Visible() const;
  engine::GameObject* WindowObject() const;
  void ShowPage(bool puzzle);
  bool PuzzlePageShown() const;
  void OpenDay(int day);
  void Refresh();
  void TradePiece(int piece);
  void BuyPiece(int piece);
  void Claim();
  // The coin price the pill of piece i shows.
  static int64_t CoinPriceOf(int piece);

  std::shared_ptr<const ui::Font> font;
  std::array<Door, Days> doors;
  std::array<bool, Days> animating{};
  int pendingOpenDay = -1;
  int lastOpenedMask = -1;
  float pulse = 0;
  // Times the cover was drawn (it is drawn only when the owned pieces change).
  int coverDraws = 0;
  engine::Handle<ui::Text> giftCalText;
  engine::Handle<engine::GameObject> popup;
  engine::Handle<ui::Image> popupIcon;
  engine::Handle<ui::Text> popupAmount;
  // --- the puzzle page ---
  engine::Handle<ui::RectTransform> board;
  engine::Handle<ui::RawImage> ship, cover;
  std::shared_ptr<render::Texture> coverTex;
  int coverPieces = -1;
  std::array<engine::Handle<ui::Button>, 4> tradeButtons, coinButtons;
  std::array<engine::Handle<ui::Text>, 4> coinLabels;
  engine::Handle<ui::Text> cookieText, priceText, infoText, claimText;
  engine::Handle<ui::Button> claimButton;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void BuildCalendarPage(ui::RectTransform* page);
  void BuildPopup();
  void BuildPuzzlePage(ui::RectTransform* page);
  void RefreshPuzzle(const WinterEventManager::PlayerState& state, WinterEventManager& manager);
  void RedrawCover();
  void ShowPopup(int day);
  engine::Routine OpenAnimation(int day);
  const WinterEventManager::Reward* RewardOf(int day) const;
  std::shared_ptr<render::Sprite> RewardIcon(const WinterEventManager::Reward* reward) const;
  ui::Button* Pill(ui::RectTransform* parent, const std::string& name, const std::string& label, float x, float y,
                   float w, float h, std::function<void()> click, ui::Text** labelOut = nullptr);
  ui::Text* Text(ui::RectTransform* parent, const std::string& text, ui::TextAnchor alignment, float size, render::Color colour,
                 float x, float y, float w, float h);

  engine::Handle<engine::GameObject> window_;
  engine::Handle<ui::RectTransform> calendarPage_, puzzlePage_, doorArea_;
  engine::Handle<ui::Text> title_;
  engine::Handle<ui::Image> tabCalImg_, tabPuzImg_;
  std::shared_ptr<render::Sprite> doorSprite_;
  ViewSubscription stateSub_;
};

}  // namespace tdw
