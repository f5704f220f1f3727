#pragma once
// The trophy room's tutorial film on a bot client ("-trophydemo"): a short fight that unlocks
// a trophy, then a walk through the room's shelves, hover panel, slot purchase, placing,
// refusal, levelling and removal, pressed on the real controls with a drawn pointer
// (TrophyDemoKit.cpp) and filmed by the frame recorder. Captions and emphasised areas go to
// the timeline; the film itself shows no captions.
//
// The class also holds what every director films with: the frame recorder (FrameRecorder.h)
// and the drawn pointer's sprites (CursorSprites.cpp).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/panels/bot/DemoTimeline.h"
#include "game/data/GameLanguage.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::net {
class NetworkIdentity;
}
namespace tdw::ui {
class Image;
class RectTransform;
struct PointerEventData;
}  // namespace tdw::ui

namespace tdw {

class NpcIdentityOnline;
class PlayerTrophyOnline;
class TrophyListRowUI;
class TrophyRoomPanelUI;
class TrophyShelfUI;
struct ScreenRectF;

class TrophyDemoDirector : public engine::Component {
 public:
  class FrameRecorder;

  // The drawn pointer: 72 x 100 pixels, pivot at its top-left corner where the tip is.
  static std::shared_ptr<render::Sprite> ArrowSprite();
  // The click ring: 128 x 128 pixels, pivot at its centre.
  static std::shared_ptr<render::Sprite> RingSprite();
  // Signed distance in pixels from p to a closed polygon's outline: negative inside.
  static float SignedDist(engine::Vec2 p, std::span<const engine::Vec2> polygon);

  static constexpr const char* Renegade = "t_renegade_colours";
  static constexpr const char* Ironjaw = "t_ironjaw_tooth";
  static constexpr const char* FrozenHeart = "t_frozen_heart";
  static constexpr const char* FoughtShip = "Red Korsar";
  // The fight needs the renegade's first requirement this close to its count.
  static constexpr int PreparedShortBy = 10;
  static constexpr const char* DefaultFolder = "trophydemo";
  // The exit code of a film that could not be recorded or finished.
  static constexpr int ExitFailed = 4;

  // --- the script ---
  engine::Handle<net::NetworkIdentity> me;
  engine::Handle<PlayerTrophyOnline> trophy;
  std::filesystem::path outDir;
  DemoTimeline timeline;
  engine::Handle<FrameRecorder> rec;
  GameLanguage originalLanguage = GameLanguage::Turkish;
  bool languageChanged = false;
  // Set once "done.txt" or "failed.txt" is written.
  bool finished = false;

  void Begin(net::NetworkIdentity* player);
  // The argument after the first one equal to `name` (ignoring case); the last argument is
  // never taken as a name.
  static std::string StrArg(std::string_view name, std::string_view def);
  double RecTime() const;
  void Mark(std::string_view type);
  void Caption(std::string_view text, double dur);
  // Marks the rectangle's screen area once its layout has settled (alongside the script).
  void Focus(ui::RectTransform* rt, double dur, double zoom);
  engine::Routine FocusNextFrame(engine::Handle<ui::RectTransform> rt, double dur, double zoom);
  // A focus mark's fields for a screen rectangle (origin bottom-left) on a screen `screenH`
  // high: whole pixels, "y" from the top.
  struct FocusBox {
    int x = 0, y = 0, w = 0, h = 0;
  };
  static FocusBox FocusOf(const ScreenRectF& r, int screenH);
  // Tests `done` at once and then each frame until it holds or `timeout` real seconds passed.
  engine::Routine WaitFor(std::function<bool()> done, double timeout);

  // --- finders ---
  // An object's name as a ship's name: "(Clone)" removed, "_" read as a blank, trimmed.
  static std::string ShipNameOf(std::string_view objectName);
  static std::string NpcName(const NpcIdentityOnline& npc);
  NpcIdentityOnline* FindNpc(std::string_view name) const;
  static TrophyShelfUI* Shelf(std::span<TrophyShelfUI* const> shelves, std::string_view id);
  static TrophyListRowUI* Row(TrophyRoomPanelUI* room, std::string_view trophyId);
  // The room's own counts for the captions: its shelf views and the rows of its trophy list
  // (the rows on their way out and the list's template not counted).
  static size_t ShelvesShown(TrophyRoomPanelUI* room);
  static size_t TrophiesListed(TrophyRoomPanelUI* room);
  // The captions that name what the room shows: the number of shelves ("Six shelves — ..."),
  // a shelf by the name its title shows, and the closing count.
  static std::string ShelvesCaption(size_t shelves);
  static std::string ShelfCaption(std::string_view shelfName, std::string_view holds);
  static std::string ClosingCaption(size_t trophies, size_t shelves);
  // The shelf's name as the room titles it, in the language shown.
  static std::string ShelfTitle(const TrophyShelfUI* shelf);
  // Turns the wheel over the room's trophy list, one notch at a time as a player would, until
  // the row of `trophyId` lies wholly inside the list's view or the list moves no further.
  engine::Routine ScrollIntoView(engine::Handle<TrophyRoomPanelUI> room, std::string trophyId);
  static constexpr double WheelNotch = 0.08;
  static constexpr int MaxWheelNotches = 60;
  engine::Routine Attack(engine::Handle<NpcIdentityOnline> target);

  // --- pointer kit (TrophyDemoKit.cpp) ---
  static constexpr float BendLimit = 80;
  static constexpr float RippleSeconds = 0.35f;
  static constexpr float SqueezeSeconds = 0.12f;
  static constexpr double ClickHold = 0.09;
  static constexpr double ReHoverDelay = 0.45;
  engine::Handle<ui::RectTransform> cursorRt;
  engine::Handle<ui::Image> ripple;
  engine::Vec2 cursorPos{0, 0};
  std::vector<engine::Handle<engine::GameObject>> hovered;
  std::unique_ptr<ui::PointerEventData> ped;
  bool dragging = false;
  std::vector<engine::Handle<ui::RectTransform>> scaled;

  void BuildCursor();
  engine::GameObject* TopUnderCursor();
  void UpdateHover();
  void KeepTooltipAtCursor();
  static engine::Vec2 BendPoint(engine::Vec2 from, engine::Vec2 to);
  engine::Routine MoveCursorTo(engine::Vec2 to, float dur);
  engine::Routine MoveCursorTo(ui::RectTransform* rt, float dur);
  engine::Routine MoveCursorWorld(engine::Vec3 worldPoint, float dur);
  engine::Routine Wiggle(float dur);
  engine::Routine ClickRipple();
  // 0 the left button, 1 the right one.
  engine::Routine Click(int button = 0);
  engine::Routine Drag(engine::GameObject* source, ui::RectTransform* to, float dur);
  engine::Routine ReHoverSoon();
  void ScaleUp(ui::RectTransform* t, float s);

  ~TrophyDemoDirector() override;

 protected:
  void LateUpdate() override;
  void OnApplicationQuit() override;

 private:
  engine::Routine Run();
  engine::Routine Finish();
  void RestoreLanguage();
  // A control or ship the script needs is not there: its step is left out.
  static void Skipped(std::string_view what);
};

}  // namespace tdw
