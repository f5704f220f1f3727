#pragma once
// The monthly login calendar window of the local player, built in code when the local player
// starts, with its own top-bar button beside the trophy button: the month's day cells
// (collected, next and future days with the first reward of each day's bundle), the month's
// progress, and the stage card with the chest, how far the next chest is or how many are
// ready, the next chest's content and the claim button. It opens by its button, and by itself
// with the day highlighted when a counted day's notice asks for it. One per client world.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "render/Color.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
struct Font;
class Image;
class Text;
class RectTransform;
}  // namespace tdw::ui
namespace tdw::util {
struct NumberCulture;
}

namespace tdw {

class PlayerLoginBonusOnline;

class LoginBonusPanelUI : public engine::Component, public engine::WorldSingleton<LoginBonusPanelUI> {
 public:
  static constexpr float W = 1000, H = 707;
  static constexpr int Cols = 7, Rows = 5;
  static constexpr float CellW = 58, CellH = 74, GapX = 6, GapY = 9;
  static constexpr float CalCX = 494, RX = 856, CardW = 222, BarW = 196, BarH = 18, MonthBarW = 442;

  static constexpr render::Color Gold{1, 0.84f, 0.45f, 1};
  static constexpr render::Color GoldDim{1, 0.84f, 0.45f, 0.35f};
  static constexpr render::Color Muted{0.82f, 0.77f, 0.66f, 1};
  static constexpr render::Color SlotBg{0.085f, 0.08f, 0.075f, 0.95f};
  static constexpr render::Color SlotBgCollected{0.17f, 0.12f, 0.06f, 0.97f};
  static constexpr render::Color SlotBgToday{0.24f, 0.12f, 0.04f, 0.97f};
  static constexpr render::Color BorderCollected{0.95f, 0.72f, 0.28f, 1};
  static constexpr render::Color BorderToday{1, 0.5f, 0.12f, 1};
  static constexpr render::Color BorderNext{0.62f, 0.5f, 0.3f, 1};
  static constexpr render::Color BorderFuture{0.24f, 0.21f, 0.17f, 1};
  static constexpr render::Color Green{0.3f, 0.82f, 0.32f, 1};
  static constexpr render::Color Orange{1, 0.58f, 0.12f, 1};

  struct CellView {
    engine::Handle<engine::GameObject> go;
    engine::Handle<ui::Image> border, slot, icon, check, checkBg, strip;
    engine::Handle<ui::Text> amount, day;
  };

  engine::Handle<engine::GameObject> root, openButton;
  engine::Handle<ui::Button> claimButton;
  engine::Handle<ui::Text> claimLabel, monthText, nextText, barText, totalText, monthCountText;
  engine::Handle<ui::Image> barFill, monthFill, chestGlow, claimGlow;
  engine::Handle<ui::RectTransform> chestGrid, claimRt;
  std::shared_ptr<const ui::Font> font;
  std::array<CellView, 35> cells;
  int highlightDay = 0;
  bool chestReady = false;
  float pulse = 0;

  // ---- what the window shows, as pure functions ----
  // Up to 999 999 the number with the culture's group separators, then millions "0.#" + "M".
  static std::string ShortAmount(int64_t n, const util::NumberCulture& culture);
  struct Month {
    int year = 0, month = 0;
  };
  // A "yyyy-MM" key read as a month; the fallback for any other text.
  static Month MonthOf(std::string_view monthKey, Month fallback);
  static int DaysIn(Month m);
  // The localised name of month 1..12 (below 1 the first, above 12 the last).
  static std::string MonthName(int month);
  enum class CellState { Hidden, Collected, Next, Future };
  static CellState StateOf(int index, int monthLogins, int daysInMonth);
  struct StageCard {
    int ready = 0;    // chests that can be opened now
    int target = 0;   // logins the bar counts to
    int missing = 0;  // logins before the next chest (when none is ready)
    float fill = 0;   // the bar's fraction
  };
  // T total logins, S logins per chest, c chests opened; without a local player nothing is ready.
  static StageCard Card(bool hasLocal, int total, int stageSize, int claimed);
  // The x, y offsets of the reward tiles of a chest with `count` rewards (at most six shown).
  static std::vector<engine::Vec2> TileOffsets(int count);
  // The width a fill of full width w and height h shows for a fraction (0: hidden).
  static float FillWidth(float w, float h, float fraction);
  // The generated pictures' shapes: f at a pixel centre (x right, y up), and its alpha byte.
  static float CircleF(float x, float y);
  static float RoundedF(float x, float y);
  static float CheckF(float x, float y);
  static float GlowF(float x, float y);
  static int AlphaByte(float f);
  // The highlighted cell's border for a pulse phase a in 0..1.
  static render::Color PulsedBorder(float a);

  // ---- the window ----
  // The client game scene's subscriptions: made when the local player starts, opened or
  // redrawn when a day's notice or a change of the counters arrives.
  static void InstallClientScene(engine::World& world);
  static void EnsureCreated(engine::World& world);
  static void ShowPanel(engine::World& world, int day);
  static void RefreshIfOpen(engine::World& world);
  // Whether the world's calendar window is shown (prompts that wait while it is).
  static bool ShownIn(engine::World& world);

  bool IsShown() const;
  void Show();
  void Hide();
  void Toggle();
  void Refresh();
  void OnClaim();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void BuildButton();
  PlayerLoginBonusOnline* Local() const;
  ui::Text* Label(engine::GameObject* parent, const std::string& name, float cx, float cy, float w, float h, float size,
                  render::Color colour, bool bold, int align);
};

}  // namespace tdw
