#pragma once
// The showcase director: the filming bot (test bot 1, "-showcase") adds it to itself and calls
// Begin. It writes its run log, sends stage commands to its server half by appending lines to
// the showcase command file (the only channel between the two), writes timeline marks while
// recording, and finds the ships and controls its scenes drive. The presentation kit (drawn
// cursor, hover and clicks through the event system, overlay cards) is in ShowcaseKit.cpp.
#include <array>
#include <cstdio>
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
#include "game/panels/bot/FrameRecorder.h"
#include "render/Color.h"
#include "ui/EventSystem.h"
#include "ui/Text.h"

namespace tdw::net {
class NetworkIdentity;
}
namespace tdw::ui {
class CanvasGroup;
struct Font;
class Image;
class RectTransform;
class ScrollRect;
class Selectable;
class Text;
}  // namespace tdw::ui

namespace tdw {

class BottomPanelUI;
class MapLocationOnline;
class NpcIdentityOnline;
class RankDatabase;
struct RankingEntry;
class RankPanelUI;
class ShipPanelUI;
class ShipSkinButtonUI;
class TargetableEntity;
class TopPanelUI;

struct ScreenRectF {
  float x = 0, y = 0, width = 0, height = 0;
};

class ShowcaseDirector : public engine::Component {
 public:
  static constexpr int HeroRankPos = 44;
  static constexpr int64_t HeroRankPoint = 1284500;
  static constexpr int64_t FakeNextRankPoint = 1520000;
  static constexpr int64_t FakeLowerRankTopPoint = 1150000;
  static constexpr const char* RivalName = "BlackwaterJack";
  static constexpr const char* CommandFile = "showcase_cmd.txt";
  static const std::array<const char*, 60>& RankNames();
  static constexpr render::Color Gold{1, 0.8f, 0.36f, 1};

  // --- run ---
  std::filesystem::path outDir;
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  using Writer = std::unique_ptr<std::FILE, FileCloser>;
  Writer dump;  // "run_log.txt" (tour) or "dump.txt" (interface dump)
  // The frame recorder, added when filming starts; its Seconds stamps the marks.
  engine::Handle<TrophyDemoDirector::FrameRecorder> rec;
  DemoTimeline timeline;  // "timeline.jsonl", opened when filming starts

  void Begin(net::NetworkIdentity* player);
  static bool HasArg(std::string_view name);
  static std::string StrArg(std::string_view name, std::string_view def);
  // The load-test output folder, where the command file lies on both sides.
  static std::filesystem::path CommandPath();
  void D(std::string_view s);
  void Cmd(std::string_view c);
  void Mark(std::string_view type);

  // --- finders ---
  net::NetworkIdentity* me() const;
  // The own-rank page shows a mid-table tier; the client alone is changed.
  void FakeRankProgress(RankPanelUI* rk);
  // The tier the fake page shows: the middle one of the usable ids; none with fewer than two.
  static std::optional<int32_t> FakeRankId(const RankDatabase& db);
  net::NetworkIdentity* FindRival() const;
  NpcIdentityOnline* NearestNpc() const;
  // The index of the point nearest to `from`; the first of equally near ones; none when empty.
  static std::optional<size_t> NearestIndex(std::span<const engine::Vec2> points, engine::Vec2 from);
  static ShipSkinButtonUI* FindSkinButton(ShipPanelUI* sp, std::string_view name);
  static ui::Selectable* FindByText(engine::GameObject* root, std::span<const std::string> texts);
  static ui::Selectable* FindNamed(engine::GameObject* root, std::string_view name);
  static std::string PathOf(const engine::GameObject* t);
  static std::string TextOf(const engine::GameObject* o);
  static ScreenRectF ScreenRect(ui::RectTransform* r);

  // --- actions and waits (ShowcaseActions.cpp) ---
  // The bars the scenes press; found by the scene script.
  engine::Handle<TopPanelUI> top;
  engine::Handle<BottomPanelUI> bottom;
  // Runs `e` so that an error in it or in any routine it awaits writes "ERR name: ..." to the
  // run log and ends only the routine that threw; the awaiter goes on with its next step.
  engine::Routine Safe(engine::Routine e, std::string name);
  // Until the game has been ready for more than 8 s of real time (at most 180 s).
  engine::Routine WaitInGame();
  // The game is ready: connected, own ship on a map (>= 1), an active top and bottom bar.
  bool GameReady() const;
  // While `loc` is on a bonus map (at most 12 s of real time), then 0.8 s more.
  engine::Routine WaitLeft(MapLocationOnline* loc);
  // While `loc` is not on a bonus map (at most 12 s of real time), then 1 s more.
  engine::Routine WaitBonus(MapLocationOnline* loc);
  engine::Routine ClickAt(ui::Selectable* s, float dur);
  // A pointer click sent to `go` itself (not to its parents); no cursor.
  static void ClickUi(engine::GameObject* go);
  engine::Routine CloseVia(engine::GameObject* root, std::function<void()> fallback);
  void CloseAllPanels();
  engine::Routine HoverCards(engine::GameObject* root, int count, float each);
  engine::Routine HoverChildren(engine::GameObject* root, int count, float each);
  // The indexes HoverCards and HoverChildren visit among `n` cards or candidates.
  static std::vector<int> CardPicks(int n, int count);
  static std::vector<int> ChildPicks(int n, int count);
  engine::Routine ScrollTo(ui::ScrollRect* sr, float target, float dur);
  engine::Routine ScrollIntoView(ui::ScrollRect* sr, ui::RectTransform* item, float dur);
  engine::Routine Attack(net::NetworkIdentity* target);
  engine::Routine SelectAndAttack(engine::GameObject* target, TargetableEntity* te);
  engine::Routine FightNearestNpc(float seconds);
  engine::Routine SelectAmmo(std::string ammoId, std::vector<std::string> names);
  engine::Routine UseItem(std::string itemId, std::string spriteHint);
  // The drawn frame as PNG in `outDir` / n + ".png".
  engine::Routine Shot(std::string n);
  // The routine clock of deadlines: real seconds since the application started.
  double RealNow() const;

  // --- run and interface tour (ShowcaseTour.cpp) ---
  static constexpr int ExitFailed = 1;
  // The scenes "-scenes" names, in playing order, by their names under Safe: all eleven for
  // "all"; otherwise the comma-separated items "ship", "chase" and "maps" as written.
  static std::vector<std::string> ScenePlan(std::string_view scenes);
  // The 60 rows the rankings window shows, the hero on row HeroRankPos.
  static std::vector<RankingEntry> FakeRanking();
  // The player's stored choices the film changes on camera, put back at the end and on quit.
  struct StoredSetting {
    std::string key;
    bool had = false;
    int value = 0;
  };
  std::vector<StoredSetting> storedSettings;
  void KeepStoredSettings();
  void RestoreStoredSettings();
  // A failure outside the scenes: "failed.txt" with the reason, the settings put back, and
  // the application quits with ExitFailed.
  void Fail(std::string_view reason);
  engine::Routine SceneIntro();
  engine::Routine SceneSettings();
  engine::Routine SceneMarket();
  engine::Routine SceneRanking();
  engine::Routine SceneShip();
  engine::Routine SceneCastleTrophy();
  engine::Routine SceneFleet();
  engine::Routine SceneQuests();

  // --- sea scenes and end card (ShowcaseSea.cpp) ---
  // One check of the chase loop (every 0.5 s): `since` real seconds since the attack began.
  struct ChaseCheck {
    bool end = false;    // send "end" and stop the attack: 17 s passed or the rival is gone
    bool fight = false;  // send "fight": past 4.5 s and not told yet
  };
  static ChaseCheck CheckChase(double since, bool rivalThere, bool toldToFight);
  // The command that puts the hero on the bonus map of this id ("red", "blue", "green"): its
  // index is looked up in the shipped table, whatever order the table lists the maps in.
  static std::optional<std::string> EnterCommand(std::string_view mapId);
  // Whether the row lies wholly inside the view of its scroll list (a row only partly shown
  // is not clicked).
  static bool WhollyInside(const ScreenRectF& row, const ScreenRectF& view);
  engine::Routine SceneMaps();
  engine::Routine SceneChase();
  engine::Routine SceneEnd();

  // --- interface dump (ShowcaseDump.cpp) ---
  // "-showcasedump": every visible control of the tour's panels to "dump.txt"; quits at the end.
  engine::Routine Dump();
  // "==== label", then a line per active control under `root` (the whole scene without one)
  // and, under a root, a line per active scroll view with its content's child count.
  void DumpTree(std::string_view label, engine::GameObject* root);

  // --- presentation kit (ShowcaseKit.cpp) ---
  engine::Handle<ui::RectTransform> cursorRt;
  engine::Handle<ui::Image> ripple;
  engine::Vec2 cursorPos{0, 0};
  std::vector<engine::Handle<engine::GameObject>> hovered;
  std::unique_ptr<ui::PointerEventData> ped;

  engine::Handle<ui::Text> chapterTitle, chapterSub, subText, titleMain, titleSub, webLine;
  engine::Handle<ui::Image> fade;
  engine::Handle<ui::CanvasGroup> chapterGroup, subGroup, titleGroup, endGroup;
  std::shared_ptr<const ui::Font> font;
  uint64_t chapterCo = 0, subCo = 0;

  void BuildCursor();
  void BuildOverlay();
  ui::CanvasGroup* Group(engine::GameObject* parent, std::string_view name);
  static ui::Image* Img(engine::GameObject* parent, render::Color c);
  ui::Text* Txt(engine::GameObject* parent, float size, render::Color c, ui::TextAnchor align, ui::FontStyle style);
  static void Place(ui::RectTransform* r, engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 pos, engine::Vec2 size);
  void Chapter(std::string_view title, std::string_view sub, float dur);
  engine::Routine ChapterCo(std::string title, std::string sub, float dur);
  void SubCaption(std::string_view text);
  engine::Routine SubCo(std::string text);
  engine::Routine Title(std::string main, std::string sub, float dur);
  engine::Routine Fade(float a, float b, float dur);
  engine::Routine ClickRipple();
  // The end card's web line: "-publicwebsite", else the configured website.
  std::string PublicWebsite() const;

  static float Ease(float t);
  // The control point of a move: the path bows to the left of the travel direction by 12 %
  // of the distance, at most 70 pixels.
  static engine::Vec2 BendPoint(engine::Vec2 from, engine::Vec2 to);
  engine::GameObject* TopUnderCursor();
  void UpdateHover();
  engine::Routine MoveCursorTo(engine::Vec2 to, float dur);
  engine::Routine MoveCursorTo(ui::RectTransform* rt, float dur);
  engine::Routine MoveCursorWorld(engine::Vec3 worldPoint, float dur);
  engine::Routine Wiggle(float dur);
  engine::Routine Click();

 protected:
  void LateUpdate() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  engine::Routine Run();
};

}  // namespace tdw
