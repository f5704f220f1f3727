// What the trophy room, its dialogs and its information panel compute from a trophy's state:
// the skin's geometry, the unlock fraction, the list row's line, the purchase title, the
// pearl sums, the price texts, the information panel's place and its effects text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/panels/trophy_room/TrophyDialogsUI.h"
#include "game/panels/trophy_room/TrophyInfoPanelUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/panels/trophy_room/TrophyRoomSkin.h"
#include "game/trophy_room/TrophyDefinitions.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

using engine::Vec2;

// A trophy without a stat key: its effects are the levels' own texts.
TrophyDefinition Trophy(std::vector<int> needs, std::vector<int64_t> pearls, std::string name = "Kanlı Pala") {
  TrophyDefinition d;
  d.trophyId = "t_test";
  d.displayName = std::move(name);
  d.description = "Eski bir hatıra";
  for (int n : needs) d.unlockRequirements.push_back({"sink_npc", "Batır", n});
  for (size_t i = 0; i < pearls.size(); ++i)
    d.levels.push_back({"+" + std::to_string(i + 1) + "% hasar", pearls[i], static_cast<float>(i + 1)});
  return d;
}

TEST(TrophyRoomSkin, ShelvesShareTheContentBandAndSlotsSpreadEvenly) {
  struct Case {
    int index, count;
    float top, bottom;
  };
  const Case cases[] = {
      {0, 3, 206, 48}, {1, 3, 40, -118}, {2, 3, -126, -284},  // three shelves 158 high
      {0, 6, 206, 131}, {5, 6, -209, -284},                   // six shelves 75 high
      {0, 1, 206, -284}, {0, 0, 206, -284},                   // one shelf (or none) fills the band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.count));
    const auto band = TrophyRoomSkin::ShelfBand(c.index, c.count);
    EXPECT_FLOAT_EQ(band.top, c.top);
    EXPECT_FLOAT_EQ(band.bottom, c.bottom);
  }
  EXPECT_FLOAT_EQ(TrophyRoomSkin::SlotX(0, 3), 80);
  EXPECT_FLOAT_EQ(TrophyRoomSkin::SlotX(2, 3), 400);
  EXPECT_FLOAT_EQ(TrophyRoomSkin::SlotX(0, 1), 240);
  const render::Rect art = TrophyRoomSkin::ArtRect({0, 0, 1000, 600});
  EXPECT_FLOAT_EQ(art.x, 30);
  EXPECT_NEAR(art.y, 20, 1e-3);
  EXPECT_FLOAT_EQ(art.width, 210);
  EXPECT_NEAR(art.height, 482, 1e-3);
}

TEST(TrophyRoom, TheUnlockFractionIsTheMeanOfTheCappedRequirementShares) {
  struct Case {
    std::vector<int> needs, counts;
    float want;
  };
  const Case cases[] = {
      {{10, 10, 10}, {10, 5, 0}, 0.5f},
      {{10}, {12}, 1.0f},           // a count above its need counts as met
      {{0, 4}, {1, 1}, 0.625f},     // a need below 1 counts as 1
      {{5, 5}, {5}, 0.5f},          // counts missing at the end count 0
      {{3}, {-2}, 0.0f},            // never below 0
      {{}, {7}, 0.0f},              // no requirements
  };
  for (const Case& c : cases) {
    const TrophyDefinition def = Trophy(c.needs, {});
    EXPECT_FLOAT_EQ(TrophyRoomPanelUI::ProgressFraction(&def, c.counts), c.want);
  }
  EXPECT_FLOAT_EQ(TrophyRoomPanelUI::ProgressFraction(nullptr, {1}), 0);
}

TEST(TrophyRoom, ARowShowsTheEffectWhenUnlockedAndTheProgressWhenLocked) {
  const TrophyDefinition three = Trophy({10, 10, 10}, {0, 40, 90});
  const TrophyDefinition none = Trophy({1}, {});
  const TrophyDefinition marked = Trophy({1}, {0}, "<color=red>Pala</b>");
  struct Case {
    const TrophyDefinition* def;
    int level;
    float fraction;
    std::string want;
  };
  const Case cases[] = {
      {&three, 0, 0.5f, "<b>Kanlı Pala</b>  <nobr>0/3</nobr>\n<size=80%><color=#9AA4AE>Kilitli · %50 · +1% hasar</color></size>"},
      {&three, 0, 0.999f, "<b>Kanlı Pala</b>  <nobr>0/3</nobr>\n<size=80%><color=#9AA4AE>Kilitli · %99 · +1% hasar</color></size>"},
      {&three, 2, 1, "<b>Kanlı Pala</b>  <nobr>2/3</nobr>\n<size=80%><color=#B8E0A8>+2% hasar</color></size>"},
      {&three, 7, 1, "<b>Kanlı Pala</b>  <nobr>7/3</nobr>\n<size=80%><color=#B8E0A8>+3% hasar</color></size>"},
      {&none, 0, 1.5f, "<b>Kanlı Pala</b>  <nobr>0/0</nobr>\n<size=80%><color=#9AA4AE>Kilitli · %100</color></size>"},
      // A name's markup is shown as it stands, it does not break the row's own.
      {&marked, 1, 1,
       "<b><noparse><</noparse>color=red>Pala<noparse><</noparse>/b></b>  <nobr>1/1</nobr>\n<size=80%><color=#B8E0A8>+1% "
       "hasar</color></size>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(TrophyListRowUI::Line(c.def, c.level, c.fraction), c.want);
  }
}

TEST(TrophyDialogs, TitlesPricesAndPearlSums) {
  EXPECT_EQ(TrophyActivateShelfDialogUI::Title("Avcı Rafı", 0, 0),
            "Avcı Rafı\n<size=80%>Yuva 1 — Raf yuvasını etkinleştir</size>");
  EXPECT_EQ(TrophyActivateShelfDialogUI::Title("Avcı Rafı", 2, 2),
            "Avcı Rafı\n<size=80%>Yuva 3 — Raf yuvası seviyesi 2 → 3</size>");
  // Without a localisation manager the invariant culture groups with commas.
  struct Price {
    int64_t amount;
    std::string want;
  };
  for (const Price& p : {Price{0, "-"}, Price{-5, "-"}, Price{1, "1"}, Price{1500, "1,500"}, Price{2500000, "2,500,000"}})
    EXPECT_EQ(TrophyPrice(p.amount), p.want);

  const TrophyDefinition def = Trophy({1}, {0, 40, 90, 200, 500});
  struct Sum {
    int current, target;
    int64_t want;
  };
  for (const Sum& s : {Sum{2, 4, 290}, Sum{2, 3, 90}, Sum{0, 2, 40}, Sum{4, 9, 500}, Sum{3, 3, 0}}) {
    SCOPED_TRACE(std::to_string(s.current) + "->" + std::to_string(s.target));
    EXPECT_EQ(TrophyLevelUpDialogUI::PearlsBetween(&def, s.current, s.target), s.want);
  }
  EXPECT_EQ(TrophyLevelBreakdownRowUI::Line(2, "+2% hasar", true), "<color=#9BE08C>Seviye 2: +2% hasar</color>");
  EXPECT_EQ(TrophyLevelBreakdownRowUI::Line(3, "<x>", false), "Seviye 3: <noparse><</noparse>x>");
}

TEST(TrophyInfoPanel, OpensOnTheSideWhereItFitsAndStaysInsideTheCanvas) {
  // A 1280 x 720 canvas centred on its origin and a 300 x 250 panel.
  const Vec2 lo{-640, -360}, hi{640, 360}, size{300, 250};
  struct Case {
    Vec2 pointer, offset, pivot, position;
  };
  const Case cases[] = {
      {{0, 0}, {18, -18}, {0, 0}, {18, 18}},             // room right and above
      {{500, 0}, {18, -18}, {1, 0}, {482, 18}},          // near the right edge: to the left
      {{0, 200}, {18, -18}, {0, 1}, {18, 182}},          // near the top: below
      {{500, 200}, {18, -18}, {1, 1}, {482, 182}},       // the top-right corner
      {{0, 0}, {4, 2}, {0, 0}, {16, 16}},                // the gap is at least 16
      {{0, 0}, {-30, 40}, {0, 0}, {30, 40}},             // and the offset's size on each axis
      {{-639, -359}, {18, -18}, {0, 0}, {-621, -341}},   // bottom-left corner
      {{-500, 300}, {18, -18}, {0, 1}, {-482, 282}},
      {{630, -355}, {18, -18}, {1, 0}, {612, -337}},
      {{100, 340}, {18, -18}, {0, 1}, {118, 322}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pointer.x) + "," + std::to_string(c.pointer.y));
    const auto p = TrophyInfoPanelUI::Place(c.pointer, c.offset, size, lo, hi);
    EXPECT_EQ(p.pivot, c.pivot);
    EXPECT_FLOAT_EQ(p.position.x, c.position.x);
    EXPECT_FLOAT_EQ(p.position.y, c.position.y);
  }
  struct Clamp {
    Vec2 position, pivot, want;
  };
  const Clamp clamps[] = {
      {{600, 0}, {0, 0}, {340, 0}},       // the right edge
      {{-700, -400}, {1, 1}, {-340, -110}},
      {{0, 300}, {0, 0}, {0, 110}},       // the top edge
      {{10, 20}, {0.5f, 0.5f}, {10, 20}}, // inside: kept
  };
  for (const Clamp& c : clamps) EXPECT_EQ(TrophyInfoPanelUI::ClampToCanvas(c.position, size, c.pivot, lo, hi), c.want);
}

TEST(TrophyInfoPanel, TheEffectsTextFollowsTheLevel) {
  const TrophyDefinition def = Trophy({1}, {0, 40, 90});
  const TrophyDefinition single = Trophy({1}, {0});
  const TrophyDefinition plain = Trophy({1}, {});
  struct Case {
    const TrophyDefinition* def;
    int level;
    std::string want;
  };
  const Case cases[] = {
      {&def, 0, "<color=#E8C872>Ödül:</color> +1% hasar\n<color=#A7B0B8>Maks. (Sv.3): +3% hasar</color>"},
      {&single, 0, "<color=#E8C872>Ödül:</color> +1% hasar"},
      {&def, 1, "<color=#E8C872>Şu an:</color> +1% hasar\n<color=#A7B0B8>Sonraki seviye: +2% hasar</color>"},
      {&def, 3, "<color=#E8C872>Şu an:</color> +3% hasar\n<color=#A7B0B8>Maksimum seviyede</color>"},
      {&def, 9, "<color=#E8C872>Şu an:</color> +3% hasar\n<color=#A7B0B8>Maksimum seviyede</color>"},
      {&plain, 0, "Eski bir hatıra"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrophyInfoPanelUI::Description(c.def, c.level), c.want);
}

}  // namespace
}  // namespace tdw
