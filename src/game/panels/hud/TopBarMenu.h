#pragma once
// The top bar in play: a thin black strip 23 units high whose known buttons become text tabs
// (a left and a right group, squeezed on narrow screens), with the chat bubble at the far
// left, the map location and the gold and pearl read-out in the middle; the buttons it does
// not know as tabs are hidden. The strip arranges itself every 0.25 s and at once in the
// frame the bar's buttons change (one added, removed, shown or hidden), so a button another
// panel adds never lies untidied over the tabs; a language change relabels them at the next
// frame.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Color.h"
#include "ui/EventSystem.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Image;
class RectTransform;
class Text;
struct Font;
}  // namespace tdw::ui

namespace tdw {

class ChatPanelUI;
class TopCurrencyUI;
class TopPanelUI;

class TopBarMenu : public engine::Component {
 public:
  static constexpr float BarH = 23, TabH = 23, TabW = 100, MinTabW = 72, LogoW = 40, CenterW = 460, AdminSize = 22,
                         RowY = 0;
  static constexpr float ArrangeSeconds = 0.25f;

  struct TabEntry {
    std::string_view button, key, fallback;
  };
  static constexpr std::array<TabEntry, 6> Left{{{"ChatButton", "TOPBAR_CHAT", "Sohbet"},
                                                 {"QuestButton", "TOPBAR_QUESTS", "Görevler"},
                                                 {"GuildButton", "TOPBAR_FLEET", "Filo"},
                                                 {"TrophyButton", "TOPBAR_TROPHY", "Kupa Odası"},
                                                 {"CastleButton", "TOPBAR_CASTLE", "Kale"},
                                                 {"ShipPanelButton", "TOPBAR_SHIP", "Gemi"}}};
  // From left to right.
  static constexpr std::array<TabEntry, 6> Right{{{"SkillTreeButton", "TOPBAR_SKILLTREE", "Yetenek Ağacı"},
                                                  {"MojoButton", "TOPBAR_MOJO", "Aruba Kazanı"},
                                                  {"RankingButton", "TOPBAR_RANKING", "Sıralama"},
                                                  {"MarketButton", "TOPBAR_MARKET", "Mağaza"},
                                                  {"SettingsButton", "TOPBAR_SETTINGS", "Ayarlar"},
                                                  {"LogoutButton", "TOPBAR_LOGOUT", "Çıkış"}}};
  static constexpr std::array<std::string_view, 6> Hidden{"LogbookButton",    "GroupButton",       "InviteButton",
                                                          "LoginBonusButton", "EventPuzzleButton", "WarBoardButton"};
  static constexpr render::Color BarColor{0, 0, 0, 1};
  static constexpr render::Color TextColor{1, 251.0f / 255.0f, 0, 1};
  // The tab picture's rows from the top, 0..255.
  static constexpr std::array<std::array<uint8_t, 3>, 23> TabRows{{
      {56, 46, 22},   {65, 55, 28},   {74, 64, 33},  {82, 71, 37},  {90, 78, 41},  {95, 84, 44},
      {100, 88, 46},  {104, 92, 48},  {107, 95, 50}, {107, 95, 50}, {106, 94, 49}, {102, 90, 48},
      {98, 87, 46},   {93, 81, 43},   {87, 75, 40},  {80, 69, 36},  {71, 61, 32},  {62, 52, 26},
      {52, 43, 21},   {44, 35, 17},   {36, 28, 14},  {72, 61, 45},  {131, 114, 93}}};

  engine::Handle<TopPanelUI> top;
  engine::Handle<ui::RectTransform> bar;
  engine::Handle<TopCurrencyUI> currency;
  engine::Handle<ui::Text> locationText;
  std::shared_ptr<const ui::Font> font;
  std::shared_ptr<render::Sprite> tabSprite;
  double nextArrange = 0, nextLocation = 0;
  std::string lastLocation;
  bool built = false;
  engine::Handle<ChatPanelUI> chatPanel;
  engine::Handle<ui::Image> bubble;
  std::shared_ptr<render::Sprite> bubbleActive, bubblePassive;

  // Whether a menu strip exists in the current world.
  static bool Active();
  static void Ensure(TopPanelUI* top);
  // The tab width for a bar of that width and that many tabs.
  static float TabWidth(float barWidth, int tabCount);
  // The 8 x 23 tab picture: the row colours in columns 0..6, black in column 7.
  static std::shared_ptr<render::Sprite> MakeTabSprite();
  // The map and the ship's grid place: "12/2 – 7 AC"; the map alone without a local ship.
  static std::string LocationOf(engine::World& world);

  void Build();
  void ArrangeTabs();
  void UpdateLocation();
  void RefreshBubble();

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void StyleTab(const TabEntry& tab, float w);
  void LayoutCurrency();
  // A digest of the bar's children and whether each is shown, as last arranged.
  uint64_t BarShape() const;
  uint64_t arrangedShape_ = 0;
  uint64_t languageSub_ = 0;
  bool activeCounted_ = false;
};

// Runs an action when the pointer enters or leaves its element (each only when set).
class TopBarMenuHover : public engine::Component, public ui::IPointerEnterHandler, public ui::IPointerExitHandler {
 public:
  std::function<void()> onEnter, onExit;
  void OnPointerEnter(ui::PointerEventData&) override {
    if (onEnter) onEnter();
  }
  void OnPointerExit(ui::PointerEventData&) override {
    if (onExit) onExit();
  }
};

}  // namespace tdw
