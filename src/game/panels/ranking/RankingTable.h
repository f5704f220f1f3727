#pragma once
// The rankings window's table, built in code: a header, up to 100 rows made on demand and
// reused for every later answer, the own row fixed under the list, and a loading indicator
// shown between a request and its answer for at least 0.35 s (an earlier answer is held until
// then, so fast answers do not flicker) and at most 6 s (the old rows then come back).
// Time is the world's unscaled clock. Client main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/ranking/RankingTypes.h"
#include "render/Color.h"

namespace tdw {

namespace ui {
class ScrollRect;
class Text;
struct Font;
}  // namespace ui

class RankingTable : public engine::Component {
 public:
  static constexpr float RowH = 38;
  static constexpr float HeaderH = 32;
  static constexpr float RankColW = 86;
  static constexpr float ScoreColW = 250;
  static constexpr double MinLoadingSeconds = 0.35;
  static constexpr double MaxLoadingSeconds = 6;
  static constexpr int MaxRows = 100;

  static constexpr render::Color RankYellow{1, 0.8392157f, 0, 1};
  static constexpr render::Color NameYellow{0.8862745f, 0.7294118f, 0.1568627f, 1};
  static constexpr render::Color MeGreen{0.2039216f, 0.6980392f, 0.2039216f, 1};
  static constexpr render::Color RowBg{0.0627451f, 0.0627451f, 0.0627451f, 1};
  static constexpr render::Color LineColor{0.2117647f, 0.1960784f, 0.1647059f, 1};
  static constexpr render::Color HeaderText{0.8392157f, 0.8235294f, 0.7843137f, 1};
  static constexpr render::Color SeparatorColor{0.5882353f, 0.4784314f, 0.2509804f, 1};

  struct Row {
    engine::Handle<engine::GameObject> row;
    engine::Handle<ui::Text> rank, name, score;
  };

  std::shared_ptr<const ui::Font> font;
  engine::Handle<engine::GameObject> content;
  engine::Handle<ui::ScrollRect> scroll;
  std::vector<Row> rows;
  engine::Handle<ui::Text> myRank, myName, myScore;
  int32_t lastMyRank = 0;
  engine::Handle<engine::GameObject> loading;
  double loadingStart = -1;
  bool hasPending = false;
  std::vector<RankingEntry> pendingEntries;
  int32_t pendingMyRank = 0;

  // The table under the window, centred at `centre` from the window's centre.
  static RankingTable* Build(engine::GameObject* panel, std::shared_ptr<const ui::Font> font, engine::Vec2 centre,
                             engine::Vec2 size);

  void BeginLoading();
  void EndLoading();
  bool IsLoading() const { return loadingStart >= 0; }
  void Show(const std::vector<RankingEntry>& entries, int32_t ownPosition);
  void ShowMine(std::string_view name, int64_t score);
  // The number of list rows currently showing an entry.
  int ActiveRows() const;

  // "-" for a place below 1, else the place.
  static std::string PlaceText(int32_t place);
  // The own row's score: "-" when neither a score nor a place is known.
  static std::string MineScoreText(int64_t score, int32_t lastPlace);

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void BuildLoading();
  Row& MakeRow(int i);
  double Now() const;
};

}  // namespace tdw
