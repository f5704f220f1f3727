// The rankings windows' rules with no scene: the own-rank page's texts over the states of its
// progress, the battle-rank reward text, the scroll that centres the own battle rank, and the
// number and place formats of the table and the older list.
#include <gtest/gtest.h>

#include <string>

#include "game/panels/ranking/BattleRankListPanelUI.h"
#include "game/panels/ranking/RankPanelUI.h"
#include "game/panels/ranking/RankingRowUI.h"
#include "game/panels/ranking/RankingTable.h"
#include "game/ranking/BattleRankDatabase.h"

namespace tdw {
namespace {

using Figures = RankPanelUI::Figures;

// Each case hands one Figures to RankPanelUI::Compose and compares the four texts it returns, so a
// wrong text is reported on its own. An empty tier name selects a fixed sentence or an empty text,
// while a 0 or -1 in a number can select a dash, depending on the field.
TEST(RankPageTexts, FollowTheTierAndTheProgressAnswer) {
  struct Case {
    const char* what;
    Figures in;
    const char *current, *lower, *next, *top;
  };
  // The base the cases start from: 1500 points against a need of 2500 leaves the 1.000 in the gold
  // line. Changing a number here changes the expected texts of the cases that don't override it.
  const Figures mid{.current = "Kaptan", .lower = "Lostromo", .next = "Amiral", .rankPoint = 1500, .progress = true,
                    .nextRankNeededPoint = 2500, .lowerRankTopPoint = 1400, .topHolderPoint = 9000, .topHolderName = "Anne"};
  // Changes a copy, so mid stays as it is for the later cases and a case names just the fields it
  // is about.
  auto with = [&](auto change) {
    Figures f = mid;
    change(f);
    return f;
  };
  // The border lies at equality: a need of 1501 against 1500 points leaves 1 in gold, a need of
  // 1500 gives the green line. Zero differs by field: lowerRankTopPoint 0 prints a dash,
  // topHolderPoint 0 prints 0 with the holder's name, and topHolderPoint -1 prints a dash and
  // drops the name. With progress false the own points still show.
  const Case cases[] = {
      {"before the first answer every figure that needs it waits", with([](Figures& f) { f.progress = false; }),
       "Mevcut Puan\nKaptan\n1.500", "Bir alttaki rütbe\nLostromo\nHesaplanıyor...",
       "Bir üst seviye için\nAmiral\nHesaplanıyor...", "En Yüksek Sıralama:\nHesaplanıyor..."},
      {"points missing show in gold", mid, "Mevcut Puan\nKaptan\n1.500", "Bir alttaki rütbe\nLostromo\n1.400",
       "Bir üst seviye için\nAmiral\n2.500\n<color=#FFD66E>1.000 puan kaldı</color>",
       "En Yüksek Sıralama:\n9.000\n<color=#FFD66E>Anne</color>"},
      {"one point short", with([](Figures& f) { f.nextRankNeededPoint = 1501; }), "Mevcut Puan\nKaptan\n1.500",
       "Bir alttaki rütbe\nLostromo\n1.400", "Bir üst seviye için\nAmiral\n1.501\n<color=#FFD66E>1 puan kaldı</color>",
       "En Yüksek Sıralama:\n9.000\n<color=#FFD66E>Anne</color>"},
      {"enough points show the green line", with([](Figures& f) { f.nextRankNeededPoint = 1500; }),
       "Mevcut Puan\nKaptan\n1.500", "Bir alttaki rütbe\nLostromo\n1.400",
       "Bir üst seviye için\nAmiral\n1.500\n<color=#7CD67C>Yeterli! Günlük hesapta yükselirsin.</color>",
       "En Yüksek Sıralama:\n9.000\n<color=#FFD66E>Anne</color>"},
      {"no known holder above and nobody below; a top of 0 prints 0",
       with([](Figures& f) { f.nextRankNeededPoint = -1, f.lowerRankTopPoint = 0, f.topHolderPoint = 0; }),
       "Mevcut Puan\nKaptan\n1.500", "Bir alttaki rütbe\nLostromo\n-", "Bir üst seviye için\nAmiral\n-",
       "En Yüksek Sıralama:\n0\n<color=#FFD66E>Anne</color>"},
      {"nobody holds a tier yet", with([](Figures& f) { f.topHolderPoint = -1; }), "Mevcut Puan\nKaptan\n1.500",
       "Bir alttaki rütbe\nLostromo\n1.400", "Bir üst seviye için\nAmiral\n2.500\n<color=#FFD66E>1.000 puan kaldı</color>",
       "En Yüksek Sıralama:\n-"},
      {"unranked: no lower text, the lowest tier is next",
       with([](Figures& f) { f.current = "", f.lower = "", f.next = "Güverte Eri", f.nextRankNeededPoint = 2000; }),
       "Mevcut Puan\nHenüz rütben yok\n1.500", "",
       "Bir üst seviye için\nGüverte Eri\n2.000\n<color=#FFD66E>500 puan kaldı</color>",
       "En Yüksek Sıralama:\n9.000\n<color=#FFD66E>Anne</color>"},
      {"the lowest tier", with([](Figures& f) { f.lower = ""; }), "Mevcut Puan\nKaptan\n1.500", "En alt rütbedesin",
       "Bir üst seviye için\nAmiral\n2.500\n<color=#FFD66E>1.000 puan kaldı</color>",
       "En Yüksek Sıralama:\n9.000\n<color=#FFD66E>Anne</color>"},
      {"the highest tier", with([](Figures& f) { f.next = ""; }), "Mevcut Puan\nKaptan\n1.500",
       "Bir alttaki rütbe\nLostromo\n1.400", "En yüksek rütbedesin", "En Yüksek Sıralama:\n9.000\n<color=#FFD66E>Anne</color>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RankPanelUI::Texts t = RankPanelUI::Compose(c.in);
    EXPECT_EQ(t.current, c.current);
    EXPECT_EQ(t.lower, c.lower);
    EXPECT_EQ(t.next, c.next);
    EXPECT_EQ(t.top, c.top);
  }
}

// The top text puts the name inside its own colour tag, so a tag within the name would be read as
// markup too. The test wants the exact opening tag gone and the word between the tags kept; it
// leaves open how the tag is broken up.
TEST(RankPageTexts, TheTopHoldersNameIsShownAsTypedNotAsMarkup) {
  Figures f{.current = "Kaptan", .progress = true, .topHolderPoint = 5, .topHolderName = "<color=red>Kral</color>"};
  const std::string top = RankPanelUI::Compose(f).top;
  EXPECT_EQ(top.find("<color=red>"), std::string::npos) << top;
  EXPECT_NE(top.find("Kral"), std::string::npos) << top;
}

TEST(BattleRankRewardText, ListsEachRewardInOrder) {
  struct Case {
    const char* what;
    BattleRankDefinition rank;
    const char* text;
  };
  // Parts keep the order gold, pearls, mojo, special design, extras, and a zero amount leaves its
  // part out. Skin id 3 gives a text without a number, and the cannon id is printed as it stands.
  // An extra is dropped for a blank id, even with amount 4, or for an amount of 0.
  const Case cases[] = {
      {"nothing: a grey dash", {}, "<color=#6E6A60>-</color>"},
      {"gold and mojo", {.rewardGold = 1000, .rewardMojo = 5}, "+1.000 Altın, +5 Mojo"},
      {"every part in order",
       {.rewardGold = 1234567,
        .rewardPearl = 25,
        .rewardMojo = 10,
        .rewardSpecialSkinId = 3,
        .extraRewards = {{StarterPackRewardKind::Cannon, "no_such_cannon", 2}}},
       "+1.234.567 Altın, +25 İnci, +10 Mojo, Özel Gemi Tasarımı, +2 no_such_cannon"},
      {"blank or empty extras are left out",
       {.rewardPearl = 1, .extraRewards = {{StarterPackRewardKind::Item, "  ", 4}, {StarterPackRewardKind::Ammo, "x", 0}}},
       "+1 İnci"},
  };
  for (const Case& c : cases) EXPECT_EQ(BattleRankListPanelUI::RewardText(c.rank), c.text) << c.what;
}

// Row 10 of 20 in a 300-pixel view: the total is 1000, y = 500 - 150 + 25 = 375 of a possible 700,
// so the position is 1 - 375/700, about 0.464. Row 0 gives -125, clamped to 0, hence 1; row 19
// gives 825, clamped to 700, hence 0. Four rows make 200 pixels, less than the view, so the answer
// is the top.
TEST(BattleRankScroll, CentresTheOwnRowWithinTheList) {
  struct Case {
    // own counts from 0, with -1 for no rank held.
    int own, count;
    float view, want;
  };
  // 50-pixel rows: y = 50 i - h/2 + 25, clamped to 0..total - h; the position is 1 - y / (total - h).
  const Case cases[] = {
      {-1, 20, 300, 1},               // no own rank: the top
      {5, 4, 300, 1},                 // everything fits
      {0, 20, 300, 1},                // near the top: clamped to it
      {10, 20, 300, 1 - 375.0f / 700},  // the middle
      {19, 20, 300, 0},               // the last row: the bottom
  };
  for (const Case& c : cases)
    EXPECT_NEAR(BattleRankListPanelUI::ScrollPosition(c.own, c.count, 50, c.view), c.want, 1e-5f)
        << "own " << c.own << " of " << c.count;
}

TEST(RankingFormats, PlacesAndScores) {
  EXPECT_EQ(RankingRowUI::FormatNumber(1234567), "1.234.567");
  EXPECT_EQ(RankingRowUI::FormatNumber(999), "999");
  // Places start at 1, so 0 and negative numbers both count as unplaced.
  EXPECT_EQ(RankingTable::PlaceText(0), "-");
  EXPECT_EQ(RankingTable::PlaceText(-3), "-");
  EXPECT_EQ(RankingTable::PlaceText(12), "12");
  // The dash needs a score of 0 and a place of 0 together: with place 4 the 0 is a real score, and
  // a score above 0 shows even without a place.
  EXPECT_EQ(RankingTable::MineScoreText(0, 0), "-") << "no score and no place";
  EXPECT_EQ(RankingTable::MineScoreText(0, 4), "0");
  EXPECT_EQ(RankingTable::MineScoreText(1234567, 0), "1.234.567");
}

}  // namespace
}  // namespace tdw
