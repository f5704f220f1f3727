/*
 * Builds the rankings table in code, then refills the same rows for each answer. BeginLoading
 * hides the list and starts a clock; Show either holds an early answer in the pending fields or
 * writes it to the rows; Update delivers a held answer once the minimum has passed, or gives up at
 * the maximum. They share loadingStart, where a negative value means no loading is under way.
 * ShowMine relies on the own place that Show recorded when it last filled the rows.
 */
#include "game/panels/ranking/RankingTable.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/login/SceneLoader.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/shell/LocalizedText.h"
#include "ui/Image.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/LayoutRebuilder.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using render::Color;
using ui::RectTransform;

RectTransform* Rt(engine::GameObject* g) { return RectTransform::Of(g); }

// Anchored to the bottom or top edge across the whole width, with corner offsets.
void Band(RectTransform* rt, float anchorY, engine::Vec2 offMin, engine::Vec2 offMax) {
  // Both anchors lie on one edge, so the y offsets alone fix the height: the header's -32 and -1
  // make it 31 high, starting one unit below the top.
  rt->anchorMin = {0, anchorY};
  rt->anchorMax = {1, anchorY};
  rt->pivot = {0.5f, anchorY};
  rt->SetOffsetMin(offMin);
  rt->SetOffsetMax(offMax);
}

ui::Image* Plate(engine::GameObject* parent, const char* name, Color colour) {
  ui::Image* img = MarketSkin::MakeImage(name, Rt(parent), nullptr);
  img->color = colour;
  return img;
}

ui::Text* Cell(engine::GameObject* row, const char* name, const std::shared_ptr<const ui::Font>& font, float size, Color colour,
               float anchorX, float left, float right) {
  ui::Text* t = MarketSkin::MakeText(name, Rt(row), font, size, colour, ui::TextAnchor::MiddleLeft);
  t->richText = false;  // names come from other players and show as typed
  auto* rt = Rt(t->Owner());
  // With equal x anchors, left and right are both measured from the same vertical line: the Rank
  // cell's 10 and 82 make it 72 wide at any table width.
  rt->anchorMin = {anchorX, 0};
  rt->anchorMax = {anchorX, 1};
  rt->pivot = {0, 0.5f};
  rt->SetOffsetMin({left, 0});
  rt->SetOffsetMax({right, 0});
  return t;
}

void VLine(engine::GameObject* row, float anchorX, float x) {
  ui::Image* line = Plate(row, "VLine", RankingTable::LineColor);
  auto* rt = Rt(line->Owner());
  rt->anchorMin = {anchorX, 0};
  rt->anchorMax = {anchorX, 1};
  rt->pivot = {0.5f, 0.5f};
  // Two units wide and centred on x: the line for 86 covers 85 to 87.
  rt->SetOffsetMin({x - 1, 0});
  rt->SetOffsetMax({x + 1, 0});
}

// The three cells and two column lines of a header, own or list row.
RankingTable::Row Cells(engine::GameObject* row, const std::shared_ptr<const ui::Font>& font, float size, Color colour,
                        bool bold) {
  RankingTable::Row r;
  r.row = row;
  r.rank = Cell(row, "Rank", font, size, colour, 0, 10, 82);
  r.name = Cell(row, "Name", font, size - 1, colour, 0, RankingTable::RankColW + 12, 0);
  // The name spans to 256 from the right edge.
  auto* nrt = Rt(r.name->Owner());
  // Moving only the right anchor to the far edge lets the name take the width between the two
  // fixed columns; the right offset of 0 passed to Cell is replaced here.
  nrt->anchorMax = {1, 1};
  nrt->SetOffsetMax({-(RankingTable::ScoreColW + 6), 0});
  // Measured from the right edge, from -238 to -6, so the score keeps a width of 232 however wide
  // the table is.
  r.score = Cell(row, "Score", font, size, colour, 1, -RankingTable::ScoreColW + 12, -6);
  // Only place and score turn bold; the name keeps its weight.
  if (bold) {
    r.rank->fontStyle = ui::FontStyle::Bold;
    r.score->fontStyle = ui::FontStyle::Bold;
  }
  VLine(row, 0, RankingTable::RankColW);
  VLine(row, 1, -RankingTable::ScoreColW);
  return r;
}

void Colour(const RankingTable::Row& r, Color rank, Color name, Color score) {
  if (auto* t = r.rank.Get()) t->color = rank;
  if (auto* t = r.name.Get()) t->color = name;
  if (auto* t = r.score.Get()) t->color = score;
}

}  // namespace

std::string RankingTable::PlaceText(int32_t place) { return place < 1 ? "-" : std::to_string(place); }

std::string RankingTable::MineScoreText(int64_t score, int32_t lastPlace) {
  // A score of 0 is shown as a number only for a placed player: score 0 at place 5 gives the
  // formatted 0, score 0 at place 0 gives "-".
  return score > 0 || lastPlace > 0 ? MarketSkin::Full(score) : "-";
}

RankingTable* RankingTable::Build(engine::GameObject* panel, std::shared_ptr<const ui::Font> font, engine::Vec2 centre,
                                  engine::Vec2 size) {
  if (!panel) return nullptr;
  ui::Image* bg = MarketSkin::MakeImage("RankingTable", Rt(panel), MarketSkin::Panel());
  bg->type = ui::ImageType::Sliced;
  engine::GameObject* go = bg->Owner();
  auto* rt = Rt(go);
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = centre;
  rt->sizeDelta = size;
  auto* table = go->AddComponent<RankingTable>();
  table->font = font;

  ui::Image* header = MarketSkin::MakeImage("Header", rt, SettingsPanelSkin::BarSprite());
  header->type = ui::ImageType::Sliced;
  Band(Rt(header->Owner()), 1, {1, -HeaderH}, {-1, -1});
  const Row head = Cells(header->Owner(), font, 15, HeaderText, false);
  LocalizedText::Keep(head.rank.Get(), "RANKING_COL_RANK", "Sıra");
  LocalizedText::Keep(head.name.Get(), "RANKING_COL_NAME", "Oyuncu Adı");
  LocalizedText::Keep(head.score.Get(), "RANKING_COL_SCORE", "Puan");

  // The list: a clipped viewport that catches the pointer, its content a column of rows.
  ui::Image* view = MarketSkin::MakeImage("Scroll", rt, nullptr);
  view->color = Color(0, 0, 0, 0.01f);
  view->raycastTarget = true;
  view->Owner()->AddComponent<ui::RectMask2D>();
  // The 42 matches the separator's upper edge and the 33 is one more than HeaderH, so the
  // scrolling rows stay clear of both.
  Rt(view->Owner())->Stretch(1, 42, 1, 33);
  const VerticalScrollList list = VerticalScrollList::Make(view->Owner(), RowH);
  table->content = list.content;
  table->scroll = list.scroll;

  ui::Image* separator = Plate(go, "MySeparator", SeparatorColor);
  Band(Rt(separator->Owner()), 0, {1, 40}, {-1, 42});
  // A child of the table rather than of the scrolled content, so it stays put. It spans 1 to 39
  // from the bottom, just under the separator at 40 to 42.
  ui::Image* mine = Plate(go, "MyRow", RowBg);
  Band(Rt(mine->Owner()), 0, {1, 1}, {-1, 39});
  const Row own = Cells(mine->Owner(), font, 16, MeGreen, true);
  own.rank->text = "-";
  table->myRank = own.rank;
  table->myName = own.name;
  table->myScore = own.score;
  return table;
}

// Show passes rows.size() as i, so object names follow the list index. The returned reference
// points into rows and holds only until the next row is added.
RankingTable::Row& RankingTable::MakeRow(int i) {
  ui::Image* bg = MarketSkin::MakeImage("Row" + std::to_string(i), Rt(content.Get()), nullptr);
  bg->color = RowBg;
  bg->raycastTarget = true;
  engine::GameObject* row = bg->Owner();
  Rt(row)->sizeDelta = {0, RowH};
  auto* le = row->AddComponent<ui::LayoutElement>();
  le->preferredHeightValue = RowH;
  ui::Image* line = Plate(row, "Line", LineColor);
  Band(Rt(line->Owner()), 0, {0, 0}, {0, 2});
  Row r = Cells(row, font, 16, RankYellow, true);
  // Cells gives all three texts one colour; this sets the name's own shade.
  Colour(r, RankYellow, NameYellow, RankYellow);
  rows.push_back(r);
  return rows.back();
}

double RankingTable::Now() const { return world().time().unscaledTime; }

// Made at the first request and kept. When there are no frames nothing is created, and the next
// request tries again.
void RankingTable::BuildLoading() {
  if (loading.Get()) return;
  auto frames = SettingsPanelSkin::LoadingFrames();
  if (frames.empty()) return;
  ui::Image* img = MarketSkin::MakeImage("RankingLoading", Rt(Owner()), frames.front());
  img->preserveAspect = true;
  auto* rt = Rt(img->Owner());
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {0, 5};
  rt->sizeDelta = {96, 96};
  img->Owner()->SetActive(false);
  auto* anim = img->Owner()->AddComponent<SkullAnimator>();
  anim->frames = frames;
  anim->targetImage = img;
  anim->fps = 14;
  loading = img->Owner();
}

void RankingTable::BeginLoading() {
  BuildLoading();
  // A new request drops an answer still held for the previous one, so Update cannot deliver an
  // outdated list.
  hasPending = false;
  pendingEntries.clear();
  engine::GameObject* indicator = loading.Get();
  // Without the frames the rows stay visible while the request is under way.
  if (!indicator) return;
  if (auto* c = content.Get()) c->SetActive(false);
  indicator->SetActive(true);
  indicator->SetAsLastSibling();
  // Not reached without an indicator, so an idle table stays at -1 and its next Show fills the
  // rows with no minimum wait.
  loadingStart = Now();
}

// Leaves the held answer as it is: with loadingStart negative neither Update nor OnDisable looks
// at it, and BeginLoading clears it.
void RankingTable::EndLoading() {
  loadingStart = -1;
  if (auto* indicator = loading.Get()) indicator->SetActive(false);
  if (auto* c = content.Get()) c->SetActive(true);
}

void RankingTable::Update() {
  if (loadingStart < 0) return;
  const double waited = Now() - loadingStart;
  // Tested before the timeout, so after a long stall a held answer is still shown: at 7 s with one
  // pending, this branch runs, not the other.
  if (hasPending && waited >= MinLoadingSeconds) {
    hasPending = false;
    const int32_t place = pendingMyRank;
    std::vector<RankingEntry> held = std::move(pendingEntries);
    pendingEntries.clear();
    EndLoading();
    Show(held, place);
    // The held vector gives its storage back for the next answer.
    pendingEntries = std::move(held);
    pendingEntries.clear();
  } else if (waited >= MaxLoadingSeconds) {
    EndLoading();
  }
}

// Loading does not outlast the table being disabled: a held answer is written at once, otherwise
// the old rows come back.
void RankingTable::OnDisable() {
  if (loadingStart < 0) return;
  if (!hasPending) {
    EndLoading();
    return;
  }
  hasPending = false;
  const int32_t place = pendingMyRank;
  std::vector<RankingEntry> held = std::move(pendingEntries);
  pendingEntries.clear();
  // Has to precede Show, as the minimum may not have passed yet: with loadingStart already
  // negative, Show writes the rows instead of holding the list again.
  EndLoading();
  Show(held, place);
}

void RankingTable::Show(const std::vector<RankingEntry>& entries, int32_t ownPosition) {
  if (loadingStart >= 0) {
    // An answer after 0.1 s is held, one after 0.5 s goes straight to the rows. A disabled table
    // does not hold, since delivery depends on Update.
    if (Now() - loadingStart < MinLoadingSeconds && isActiveAndEnabled()) {
      // Copied because the caller's list need not outlive this call. A second early answer
      // replaces the first.
      pendingEntries.assign(entries.begin(), entries.end());
      pendingMyRank = ownPosition;
      hasPending = true;
      return;
    }
    EndLoading();
  }
  lastMyRank = ownPosition;
  const int n = std::min(static_cast<int>(entries.size()), MaxRows);
  // Rows are added but never removed: 20 entries followed by 8 leave 20 rows, 12 of them switched
  // off. Entries beyond MaxRows are ignored.
  if (content.Get())
    for (int i = static_cast<int>(rows.size()); i < n; ++i) MakeRow(i);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    Row& r = rows[i];
    engine::GameObject* row = r.row.Get();
    if (!row) continue;
    const bool on = i < n;
    if (row->activeSelf() != on) row->SetActive(on);
    if (!on) continue;
    const RankingEntry& e = entries[i];
    if (auto* t = r.rank.Get()) t->text = PlaceText(e.rank);
    if (auto* t = r.name.Get()) t->text = e.playerName;
    if (auto* t = r.score.Get()) t->text = MarketSkin::Full(e.score);
    // The test for a positive place keeps an unplaced player, at 0, from matching entries whose
    // rank is also 0. The colours are set on both paths because a reused row may still be green
    // from an earlier answer.
    if (ownPosition > 0 && e.rank == ownPosition)
      Colour(r, MeGreen, MeGreen, MeGreen);
    else
      Colour(r, RankYellow, NameYellow, RankYellow);
  }
  if (auto* t = myRank.Get()) t->text = PlaceText(ownPosition);
  if (auto* c = content.Get()) {
    // The new row count changes the content's height, so the layout is rebuilt before the list is
    // scrolled to the top, which is position 1.
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(Rt(c));
    if (auto* s = scroll.Get()) s->SetVerticalNormalizedPosition(1);
  }
}

void RankingTable::ShowMine(std::string_view name, int64_t score) {
  if (auto* t = myRank.Get()) t->text = PlaceText(lastMyRank);
  if (auto* t = myName.Get()) t->text = std::string(name);
  if (auto* t = myScore.Get()) t->text = MineScoreText(score, lastMyRank);
}

int RankingTable::ActiveRows() const {
  int n = 0;
  for (const Row& r : rows)
    if (r.row.Get() && r.row->activeSelf()) ++n;
  return n;
}

}  // namespace tdw
