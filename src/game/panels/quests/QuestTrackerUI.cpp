/*
 * Shows the running quests in a small panel at the screen's right edge, one block per quest with a
 * title and goal lines. Refresh compares the player's active ids with questBlocks, the map from
 * quest id to block that the methods share: it removes blocks no longer active, then creates or
 * updates the others. Relayout follows such changes and places the blocks by hand, measuring
 * wrapped text and fitting the panel's height. Refresh does nothing while the panel is hidden, so
 * the panel has to be switched on first.
 */
#include "game/panels/quests/QuestTrackerUI.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/level/QuestText.h"
#include "game/level/QuestViewEvents.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/quests/QuestPanelModel.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Sprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using render::Color;
using Layout = QuestTrackerLayout;

constexpr Color kCream{0.95f, 0.9f, 0.8f, 1};
constexpr Color kGold{1, 0.85f, 0.45f, 1};

// Leaves the position and size to the caller, which uses Place, Stretch or StretchTop. The text
// takes no raycasts, so the X label does not catch clicks meant for the close button.
ui::Text* TextAt(GameObject* parent, const std::string& name, float size, Color color) {
  GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  auto* t = go->AddComponent<ui::Text>();
  t->fontSize = size;
  t->color = color;
  t->alignment = ui::TextAnchor::MiddleLeft;
  t->richText = false;  // quest texts are shown as written
  t->raycastTarget = false;
  return t;
}

// Anchors at the parent's top corners, pivot at the top middle, the parent's width, `height`
// high and `offset` below the parent's top.
void StretchTop(ui::RectTransform* rt, float offset, float height) {
  if (!rt) return;
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  // The anchors span the parent, so a width of 0 here means exactly the parent's width. Offsets
  // count downwards while y points up, hence the minus sign below.
  rt->sizeDelta = {0, height};
  rt->anchoredPosition = {0, -offset};
}

// A direct child wins over a deeper object of the same name; the deep search is the fallback.
GameObject* DirectOrDeep(GameObject* block, std::string_view name) {
  if (!block) return nullptr;
  if (GameObject* c = block->FindChild(name)) return c;
  return block->FindInChildren(name);
}

// Tries direct children first, QuestTitleText before QuestName, then texts at any depth with
// either name. Null means the block has no title, and Relayout then starts its goal rows at the
// top.
ui::Text* TitleOf(GameObject* block) {
  if (!block) return nullptr;
  for (const char* n : {"QuestTitleText", "QuestName"})
    if (GameObject* c = block->FindChild(n))
      if (auto* t = c->GetComponent<ui::Text>()) return t;
  for (ui::Text* t : block->GetComponentsInChildren<ui::Text>(true)) {
    const std::string& n = t->Owner()->name();
    if (n == "QuestTitleText" || n == "QuestName") return t;
  }
  return nullptr;
}

// Falls back on the block itself when it has no rows object. Goal texts may then lie beside the
// title, which is why UpdateBlock skips the title as it counts.
GameObject* RowsOf(GameObject* block) {
  GameObject* rows = DirectOrDeep(block, "GoalRowsContent");
  return rows ? rows : block;
}

}  // namespace

void QuestTrackerUI::Build(engine::World& world, GameObject* canvas) {
  GameObject* holder = ui::CreateUiObject(world, "QuestTracker", canvas);
  ui::RectTransform::Of(holder)->Stretch();
  // Inactive until the references below are set, so that Awake and Start run on a complete
  // tracker.
  holder->SetActive(false);
  auto* tracker = holder->AddComponent<QuestTrackerUI>();

  GameObject* panel = ui::CreateUiObject(world, "QuestTrackerPanel", holder);
  auto* prt = ui::RectTransform::Of(panel);
  // Anchor and pivot are both the top-right corner, so the panel grows downwards and to the left
  // from a fixed point. Its first height is the one for empty content.
  prt->anchorMin = prt->anchorMax = {1, 1};
  prt->pivot = {1, 1};
  prt->sizeDelta = {Width, Layout::Panel(0)};
  prt->anchoredPosition = {-16, -400};  // below the minimap
  auto* bg = panel->AddComponent<ui::Image>();
  bg->sprite = MarketSkin::Panel();
  bg->type = ui::ImageType::Sliced;
  bg->color = {0.07f, 0.06f, 0.05f, 0.86f};
  tracker->panelRoot = panel;

  ui::Text* header = TextAt(panel, "QuestTrackerTitle", 18, kGold);
  auto* hrt = ui::RectTransform::Of(&header->gameObject());
  hrt->Place({0.5f, 1}, {-10, -34}, {Width - 64, 30});
  header->fontStyle = ui::FontStyle::Bold;
  header->text = LocalizationManager::Text("QUEST_TRACKER_TITLE", "Görev Takibi");
  tracker->questNameText = header;

  GameObject* close = ui::CreateUiObject(world, "QuestTrackerClose", panel);
  ui::RectTransform::Of(close)->Place({1, 1}, {-22, -34}, {26, 26});
  auto* cimg = close->AddComponent<ui::Image>();
  cimg->color = {0.42f, 0.28f, 0.1f, 1};
  auto* cb = close->AddComponent<ui::Button>();
  cb->targetGraphic = cimg;
  ui::Text* x = TextAt(close, "Label", 15, kCream);
  ui::RectTransform::Of(&x->gameObject())->Stretch();
  x->alignment = ui::TextAnchor::MiddleCenter;
  x->text = "X";
  tracker->closeButton = cb;

  // A vertical group the one-time layout takes away again: the content is placed by hand.
  GameObject* content = ui::CreateUiObject(world, "GoalsContent", panel);
  content->AddComponent<ui::VerticalLayoutGroup>();
  tracker->goalsContent = ui::RectTransform::Of(content);

  // The templates hang under the holder and not in the content, so they do not count as blocks
  // when Relayout goes through the content's children.
  GameObject* block = ui::CreateUiObject(world, "QuestBlockTemplate", holder);
  TextAt(block, "QuestTitleText", 16, kGold)->fontStyle = ui::FontStyle::Bold;
  ui::CreateUiObject(world, "GoalRowsContent", block);
  block->SetActive(false);
  tracker->questBlockTemplate = block;
  GameObject* row = ui::CreateUiObject(world, "GoalRowTemplate", holder);
  ui::RectTransform::Of(TextAt(row, "Text", 14, kCream)->Owner())->Stretch();
  row->SetActive(false);
  tracker->goalRowTemplate = row;
  holder->SetActive(true);
}

void QuestTrackerUI::Awake() {
  show_ = ViewEvent<QuestTrackerShowAsked>::Subscribe(world(), [this](const QuestTrackerShowAsked& e) { ShowQuest(e.questId); });
  completed_ = ViewEvent<QuestTrackerCompleted>::Subscribe(
      world(), [this](const QuestTrackerCompleted& e) { OnQuestCompleted(e.questId); });
}

void QuestTrackerUI::Start() {
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Hide(); });
  // Hides the panel but not the holder, so the component keeps receiving its events.
  if (GameObject* p = panelRoot.Get()) p->SetActive(false);
}

void QuestTrackerUI::OnDestroy() {
  show_.Reset();
  completed_.Reset();
}

bool QuestTrackerUI::IsShown() const { return panelRoot.Get() && panelRoot->activeSelf(); }

PlayerQuestOnline* QuestTrackerUI::LocalQuests() const {
  auto* id = net::NetworkClient::For(world()).localPlayer();
  return id ? id->Owner()->GetComponent<PlayerQuestOnline>() : nullptr;
}

// Uses the same line as the quest window but with "✓" as its mark for a finished goal, since here
// the text is shown without the skin's bullet.
std::string QuestTrackerUI::BuildGoalText(const QuestGoal& goal, int64_t current) {
  return QuestPanelModel::GoalLine(goal, current, "✓");
}

void QuestTrackerUI::Toggle() {
  if (IsShown()) Hide();
  else Show();
}

void QuestTrackerUI::Show() {
  PlayerQuestOnline* quests = LocalQuests();
  // With no running quest the tracker stays closed and does not open as an empty frame.
  if (!quests || !quests->GetFirstActiveQuestId()) return;
  // The panel is switched on before Refresh, which returns at once while it is hidden.
  if (GameObject* p = panelRoot.Get()) p->SetActive(true);
  Refresh();
}

void QuestTrackerUI::Hide() {
  if (GameObject* p = panelRoot.Get()) p->SetActive(false);
}

// The id is not used: the refresh shows the running quests together. Unlike Show, it does not ask
// for a running quest first, so the panel opens right after an accept command, even with no active
// quest in the player's state yet.
void QuestTrackerUI::ShowQuest(const std::string&) {
  if (GameObject* p = panelRoot.Get()) p->SetActive(true);
  Refresh();
}

// Works from the recorded blocks without asking the player's state. When the last block goes, the
// panel closes; otherwise the rest move up to fill the space.
void QuestTrackerUI::OnQuestCompleted(const std::string& questId) {
  if (auto it = questBlocks.find(questId); it != questBlocks.end()) {
    if (GameObject* b = it->second.Get()) {
      // Out of the content at once, so the relayout below no longer counts it.
      b->SetParent(nullptr, false);
      world().Destroy(b);
    }
    questBlocks.erase(it);
  }
  if (questBlocks.empty()) Hide();
  else Relayout();
}

void QuestTrackerUI::Refresh() {
  if (!IsShown()) return;
  PlayerQuestOnline* quests = LocalQuests();
  auto* db = QuestDatabase::Instance();
  if (!quests || !db) return;
  // The larger of the layout's number and the player's own limit is asked for: with 3 and 5 it
  // would be 5.
  const auto ids = quests->GetActiveQuestIds(static_cast<size_t>(std::max(Layout::MaxQuests, quests->MaxActiveTotal())));
  // The iterator moves on in one of two ways: by ++ for a block that stays, or through erase's
  // return value for one that goes. Detaching the block first keeps it out of the relayout at the
  // end.
  for (auto it = questBlocks.begin(); it != questBlocks.end();) {
    if (std::find(ids.begin(), ids.end(), it->first) != ids.end()) {
      ++it;
      continue;
    }
    if (GameObject* b = it->second.Get()) {
      b->SetParent(nullptr, false);
      world().Destroy(b);
    }
    it = questBlocks.erase(it);
  }
  for (const std::string& id : ids) {
    const QuestDefinition* q = db->GetQuest(id);
    if (!q) continue;
    const auto progress = quests->GetProgress(id, q->goals.size());
    auto it = questBlocks.find(id);
    // The id may still be recorded although its block object is gone. The dead entry is dropped so
    // that the block is made again below.
    if (it != questBlocks.end() && !it->second.Get()) {
      questBlocks.erase(it);
      it = questBlocks.end();
    }
    if (it == questBlocks.end()) CreateBlock(id, *q, progress);
    else UpdateBlock(it->second.Get(), *q, progress);
  }
  Relayout();
}

void QuestTrackerUI::CreateBlock(const std::string& questId, const QuestDefinition& quest,
                                 const std::vector<int32_t>& progress) {
  GameObject* templ = questBlockTemplate.Get();
  if (!templ || !goalsContent.Get()) return;
  GameObject* block = UiCopy::Copy(templ, &goalsContent->gameObject(), "Block_" + questId);
  if (!block) return;
  block->SetActive(true);
  // Recording the block is what makes it count: Relayout passes over children of the content that
  // are not in this map. It also gives the block its position and height, so none are set here.
  questBlocks[questId] = block;
  if (ui::Text* title = TitleOf(block)) title->text = QuestText::Name(&quest);
  GameObject* rows = RowsOf(block);
  GameObject* rowTempl = goalRowTemplate.Get();
  for (size_t g = 0; g < quest.goals.size() && rowTempl; ++g) {
    GameObject* row = UiCopy::Copy(rowTempl, rows, "GoalRow" + std::to_string(g));
    if (!row) continue;
    row->SetActive(true);
    if (auto* t = row->GetComponentInChildren<ui::Text>(true))
      t->text = BuildGoalText(quest.goals[g], g < progress.size() ? progress[g] : 0);
  }
}

// Changes texts only and adds or removes no rows. Texts are matched to goals by order, and g moves
// on only after a goal text: with title, row 0 and row 1 found in that sequence, the title is
// skipped and row 0 gets goal 0.
void QuestTrackerUI::UpdateBlock(GameObject* block, const QuestDefinition& quest, const std::vector<int32_t>& progress) {
  ui::Text* title = TitleOf(block);
  if (title) title->text = QuestText::Name(&quest);
  GameObject* rows = RowsOf(block);
  size_t g = 0;
  for (ui::Text* t : rows->GetComponentsInChildren<ui::Text>(true)) {
    if (g >= quest.goals.size()) break;
    if (t == title || t->Owner() == block) continue;
    t->text = BuildGoalText(quest.goals[g], g < progress.size() ? progress[g] : 0);
    ++g;
  }
}

// Runs from the first Relayout, when panel and content are known to exist. It must not run again
// on every pass, as it swaps the sprite and destroys components.
void QuestTrackerUI::OneTimeLayout() {
  layoutReady = true;
  GameObject* panel = panelRoot.Get();
  // A sprite without borders cannot be stretched in slices, so a bordered one is made from the
  // same texture and rectangle. The source sprite is left unchanged for other users, and one that
  // has borders is kept.
  if (auto* img = panel ? panel->GetComponent<ui::Image>() : nullptr; img && img->sprite && img->sprite->border().IsZero()) {
    const render::Sprite& s = *img->sprite;
    auto sliced = render::Sprite::Create(s.texture(), s.rect(), s.pivot(), s.pixelsPerUnit(), {20, 20, 20, 95});
    sliced->name = s.name + "_sliced";
    img->sprite = sliced;
    img->type = ui::ImageType::Sliced;
    img->fillCenter = true;
    img->pixelsPerUnitMultiplier = 1.4f;
  }
  if (ui::Text* header = questNameText.Get(); header && panel) {
    // Anchored to the panel's top edge where it stands now.
    auto* hrt = ui::RectTransform::Of(&header->gameObject());
    auto* prt = ui::RectTransform::Of(panel);
    const float topY = prt->rect().height * (1 - prt->pivot.y);
    const engine::Vec2 local = hrt->anchoredPosition;
    // Both heights are measured from the panel's pivot. With height 100, pivot 1, anchor 0.5 and a
    // header 10 above it, anchorY is -50 and topY 0, so the new offset is -40: still 40 below the
    // top. A header already anchored at the top keeps its offset.
    const float anchorY = (hrt->anchorMin.y - prt->pivot.y) * prt->rect().height;
    hrt->anchorMin.y = hrt->anchorMax.y = 1;
    hrt->anchoredPosition = {local.x, local.y + anchorY - topY};
  }
  if (ui::RectTransform* content = goalsContent.Get()) {
    GameObject* go = &content->gameObject();
    // A layout group or size fitter left on the content would set positions and sizes of its own
    // against those from Relayout.
    for (auto* g : go->GetComponents<ui::LayoutGroup>()) world().Destroy(g);
    for (auto* f : go->GetComponents<ui::ContentSizeFitter>()) world().Destroy(f);
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    // With anchors across the parent, the negative width leaves SidePadding free on both sides.
    content->sizeDelta = {-2 * Layout::SidePadding, content->sizeDelta.y};
    content->anchoredPosition = {0, -Layout::HeaderHeight};
  }
}

void QuestTrackerUI::Relayout() {
  GameObject* panel = panelRoot.Get();
  ui::RectTransform* content = goalsContent.Get();
  if (!panel || !content) return;
  if (!layoutReady) OneTimeLayout();
  auto* prt = ui::RectTransform::Of(panel);
  const float width = prt->rect().width;
  std::vector<float> blockHeights;
  float y = 0;
  for (GameObject* child : content->gameObject().children()) {
    // A destroyed child can still be in the list of children, so it is skipped, or it would leave
    // a hole between the blocks.
    if (child->Destroyed()) continue;
    const bool recorded = std::any_of(questBlocks.begin(), questBlocks.end(),
                                      [child](const auto& kv) { return kv.second.Get() == child; });
    if (!recorded) continue;
    // Spacing goes between blocks, so the first gets none: heights 60 and 40 give 60 +
    // BlockSpacing + 40.
    if (!blockHeights.empty()) y += Layout::BlockSpacing;
    ui::Text* title = TitleOf(child);
    if (title) StretchTop(ui::RectTransform::Of(&title->gameObject()), 0, Layout::TitleHeight);
    std::vector<float> rowHeights;
    GameObject* rows = DirectOrDeep(child, "GoalRowsContent");
    if (rows && rows != child) {
      // Groups and fitters in the rows object are switched off here, on each pass, as blocks are
      // created after the one-time layout has run.
      for (auto* g : rows->GetComponents<ui::LayoutGroup>()) g->SetEnabled(false);
      for (auto* f : rows->GetComponents<ui::ContentSizeFitter>()) f->SetEnabled(false);
      float rowY = 0;
      for (GameObject* row : rows->children()) {
        if (row->Destroyed()) continue;
        ui::Text* t = row->GetComponentInChildren<ui::Text>(true);
        std::optional<float> pref;
        if (t) {
          // Wrapping has to be on before measuring, so that the preferred height covers the extra
          // lines of a long goal. A row without a text passes no height, and Layout::GoalRow
          // settles it.
          t->enableWordWrapping = true;
          pref = t->GetPreferredValues(t->text, Layout::TextWidth(width)).y;
        }
        const float h = Layout::GoalRow(pref);
        StretchTop(ui::RectTransform::Of(row), rowY, h);
        rowY += h;
        rowHeights.push_back(h);
      }
      // Rows were placed from 0 within their own object; this moves the whole object below the
      // title, or to the top if there is none.
      StretchTop(ui::RectTransform::Of(rows), title ? Layout::TitleBlock : 0, rowY);
    }
    const float h = Layout::Block(title != nullptr, rowHeights);
    StretchTop(ui::RectTransform::Of(child), y, h);
    y += h;
    blockHeights.push_back(h);
  }
  content->sizeDelta.y = y;
  const float wanted = Layout::Panel(y);
  const float current = prt->sizeDelta.y;
  // Example: growing from 200 to 260 with a pivot at 0.5 moves the position down by 30, and the
  // top edge stays. With the pivot at the top, as Build sets it, the position does not move.
  if (Layout::Resizes(current, wanted)) {
    // The top edge stays: the pivot's share of the change moves the anchored position.
    prt->anchoredPosition.y -= (wanted - current) * (1 - prt->pivot.y);
    prt->sizeDelta.y = wanted;
  }
}

}  // namespace tdw
