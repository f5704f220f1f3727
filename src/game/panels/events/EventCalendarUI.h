#pragma once
// The head-up display's list of the world events running now: one row per event with its
// icon, title, a line of description and a live countdown to its end. It reads the client's
// copies of the event managers, the pearl promotion and the calendar the server sends; it
// decides nothing and sends nothing. The top bar makes it once; it can be dragged, collapsed
// to its header and placed with the HUD layout editor as "EventCalendar". The winter row
// opens the winter window.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"
#include "ui/EventSystem.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Canvas;
class Image;
class RectTransform;
class Text;
struct Font;
}  // namespace tdw::ui

namespace tdw {

class EventGainBoostOnline;
class RoamingShipEventManager;

class EventCalendarUI : public engine::Component, public ui::IDragHandler, public ui::IEndDragHandler {
 public:
  static constexpr const char* kObjectName = "EventCalendar";
  static constexpr float W = 330;
  static constexpr float HeaderH = 24;
  static constexpr float RowH = 76;
  static constexpr const char* PosKey = "EventCalendar_Pos";
  static constexpr const char* CollapsedKey = "EventCalendar_Collapsed";
  static constexpr const char* HudId = "EventCalendar";
  static constexpr engine::Vec2 DefaultPos{12, -160};
  static constexpr render::Color Yellow{1, 0.839f, 0.251f, 1};
  static constexpr double ScanSeconds = 0.5;
  static constexpr double RoamingFindSeconds = 10;

  struct Entry {
    std::string id, title, desc;
    std::shared_ptr<render::Sprite> icon;
    double secondsLeft = -1;
  };
  struct Row {
    engine::Handle<engine::GameObject> go;
    engine::Handle<ui::Image> icon;
    engine::Handle<ui::Text> title, desc, remainLabel, remain;
    std::string id;
    // The second the countdown shows now: its text is written only when this changes.
    long long shownSecond = -2;
  };

  // --- rules ---
  // "Nd HH:MM:SS" with the seconds rounded up; days always shown.
  static std::string FormatDuration(double seconds);
  // (max(xp, elite) - 1) x 100 in single precision, rounded half to even.
  static int BoostPercent(float xp, float elite);
  // Every entry's id, title and description: rows are rebuilt only when this changes.
  static std::string Signature(const std::vector<Entry>& entries);
  // The same into `out`, reusing its memory.
  static void SignatureInto(const std::vector<Entry>& entries, std::string& out);
  // The calendar keys that add a generic row, in calendar order: not already covered by an
  // entry (its id, or "boost_" + key), with time left, and not a roaming event kept out of
  // the calendar (letter case ignored throughout).
  static std::vector<std::string> GenericKeys(const std::vector<std::string>& calendarKeys,
                                              const std::vector<Entry>& entries,
                                              const std::vector<std::string>& hiddenRoamingKeys,
                                              double (*secondsLeft)(std::string_view));
  // Whether one of the first `count` entries shows the key already (its id, or "boost_" + key).
  static bool Covers(const std::vector<Entry>& list, size_t count, std::string_view key);
  // The key with "_" turned into blanks and its first character upper-cased.
  static std::string GenericTitle(std::string_view key);
  // The saved free position "x;y"; anything else gives the default.
  static engine::Vec2 ParseSavedPos(std::string_view text);

  // Makes the canvas's "EventCalendar" child with the calendar when it has none.
  static void Ensure(ui::Canvas* rootCanvas, std::shared_ptr<const ui::Font> font);

  std::shared_ptr<const ui::Font> font;
  bool collapsed = false;
  bool hudRegistered = false;
  bool lastConfiguring = false;
  std::vector<Entry> entries;
  std::vector<Row> rows;
  std::string lastSignature;
  int rebuildCount = 0;

  void ToggleCollapse();
  void OnRowClicked(size_t index);
  // The scan of the managers and the calendar, as the panel runs it twice a second.
  void Collect();
  bool Shown() const;
  ui::RectTransform* Root() const;

  void OnDrag(ui::PointerEventData& event) override;
  void OnEndDrag(ui::PointerEventData& event) override;

 protected:
  void Update() override;

 private:
  void Build();
  void BuildRow();
  void Rebuild();
  void ApplyCollapsed();
  void RefreshCountdowns();
  void SetShown(bool shown);
  void TryRegister();
  float CanvasScale() const;
  // What a collected row's texts were made from: the texts are made again only when this
  // changes, so a scan that finds the same events allocates nothing.
  struct Made {
    int kind = -1;
    int64_t a = 0, b = 0, c = 0;
    const void* source = nullptr;
    int language = -2;
    bool operator==(const Made&) const = default;
  };
  // The entry at `n` (appended when new); true when its texts must be made.
  bool Slot(size_t n, const Made& made, std::string_view id);
  std::vector<Made> made_;
  std::vector<std::string> keys_;
  std::vector<const std::string*> hiddenRoaming_;
  std::vector<RoamingShipEventManager*> roamingFound_;
  std::vector<EventGainBoostOnline*> boosts_;
  std::string signature_;

  engine::Handle<ui::RectTransform> root_, body_;
  engine::Handle<ui::Text> collapseText_, titleText_;
  double nextScan_ = 0;
  double nextRoamingFind_ = 0;
  std::vector<engine::Handle<RoamingShipEventManager>> roamingCache_;
  std::shared_ptr<render::Sprite> iconInvaders_, iconPearl_, iconWinter_, iconChampions_, iconDefault_;
};

}  // namespace tdw
