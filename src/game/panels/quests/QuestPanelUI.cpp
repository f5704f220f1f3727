/*
 * Builds the quest window in code as a hidden object tree with row templates, then fills it by
 * copying those templates at each refresh. InstallClientScene builds it once; waking the holder
 * runs Awake, which applies the skin and subscribes to refresh events, and Start, which wires the
 * buttons. Toggle, OpenRaid and the events lead to Refresh, which rebuilds the list and then
 * redraws the detail of selectedQuestId. That id and raidMode are the state the methods share:
 * raidMode decides what is listed, the id what the right side shows. A row click goes straight to
 * ShowQuestDetail.
 */
#include "game/panels/quests/QuestPanelUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/events/EventQuestManager.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/WinterEventManager.h"
#include "game/level/LevelViewEvents.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/level/QuestText.h"
#include "game/level/QuestViewEvents.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/login_bonus/RewardUtil.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/quests/DailyMissionsUI.h"
#include "game/panels/quests/QuestPanelModel.h"
#include "game/panels/quests/QuestPanelSkin.h"
#include "game/panels/quests/QuestTrackerUI.h"
#include "game/shell/AudioManager.h"
#include "game/shell/LocalizedText.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

using engine::GameObject;
using render::Color;

constexpr Color kRunningRow{0.5f, 0.4f, 0.1f, 0.8f};
constexpr Color kNormalRow{0.15f, 0.1f, 0.08f, 0.9f};
constexpr Color kWindow{0.09f, 0.07f, 0.05f, 0.96f};
constexpr Color kCream{0.95f, 0.9f, 0.8f, 1};
constexpr Color kGold{1, 0.85f, 0.45f, 1};
constexpr Color kButton{0.42f, 0.28f, 0.1f, 1};
// Height and gap together give the list's step: rows start 58 + 6 = 64 px apart.
constexpr float kListRowHeight = 58;
constexpr float kListRowGap = 6;

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// An element by its centre, measured from its parent's top-left corner (y down).
GameObject* At(GameObject* parent, const std::string& name, float cx, float cy, float w, float h) {
  return ui::CreateUiObjectAt(parent, name, cx, cy, w, h);
}

// One line of text that ends in an ellipsis when too long; callers that need several lines turn
// word wrapping on afterwards. It takes no raycasts, so a click on a label reaches the button or
// row behind it.
ui::Text* Label(GameObject* parent, const std::string& name, float cx, float cy, float w, float h, float size, Color color,
                ui::TextAnchor align) {
  auto* t = At(parent, name, cx, cy, w, h)->AddComponent<ui::Text>();
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Ellipsis;
  t->raycastTarget = false;
  t->richText = false;  // quest texts are shown as written
  return t;
}

// The label is 8 px narrower than the button, 4 px free on either side. labelOut is for callers
// that change the text later; left null, the label is not handed out.
ui::Button* MakeButton(GameObject* parent, const std::string& name, float cx, float cy, float w, float h,
                       const std::string& text, ui::Text** labelOut = nullptr) {
  GameObject* go = At(parent, name, cx, cy, w, h);
  auto* img = go->AddComponent<ui::Image>();
  img->color = kButton;
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = img;
  ui::Text* label = Label(go, "Label", w / 2, h / 2, w - 8, h, 16, kCream, ui::TextAnchor::MiddleCenter);
  label->fontStyle = ui::FontStyle::Bold;
  label->text = text;
  if (labelOut) *labelOut = label;
  return b;
}

// A button's state on its label too: a disabled one's text is dimmed with its frame, so a
// quest already taken does not offer "Görevi Başlat" in the bright look of an open choice.
void SetState(ui::Button* b, bool interactable) {
  if (!b) return;
  b->interactable = interactable;
  // Dimming goes through the tint's alpha, so the label's own colour stays as the skin or Build
  // set it and comes back in full at 1.0.
  for (auto* t : b->Owner()->GetComponentsInChildren<ui::Text>(true)) t->tint.a = interactable ? 1.0f : 0.45f;
}

// Writes to the first text found in or under the row, hidden ones included. A null row or a row
// without text is ignored.
void SetText(GameObject* row, const std::string& text) {
  if (auto* t = row ? row->GetComponentInChildren<ui::Text>(true) : nullptr) t->text = text;
}

// A handle whose row is already gone is skipped. The vector is emptied in any case, so the next
// fill starts at index 0.
void DestroyRows(std::vector<engine::Handle<GameObject>>& rows) {
  for (auto& h : rows)
    if (GameObject* g = h.Get()) g->world().Destroy(g);
  rows.clear();
}

// Kept as a service of the world and not in the window, so the daily-missions subscription does
// not depend on the window having been built.
struct QuestPanelScene {
  ViewSubscription dailyStarted;
};

}  // namespace

// ---- the scene ----

void QuestPanelUI::InstallClientScene(engine::World& world) {
  // The subscription comes before the early returns below, so it is made even when the window
  // already exists or no canvas is found. The Active check keeps a second call from subscribing
  // twice.
  auto& scene = world.Service<QuestPanelScene>();
  if (!scene.dailyStarted.Active())
    scene.dailyStarted = ViewEvent<DailyMissionsLocalStarted>::Subscribe(
        world, [](const DailyMissionsLocalStarted&) { DailyMissionsUI::EnsureCreated(); });
  if (Find(world)) return;
  // The HUD's canvas, the one the top bar sits on (a loading screen has a canvas of its own).
  TopPanelUI* top = TopPanelUI::Find(world);
  GameObject* canvas = top ? ui::OutermostCanvasObject(top->Owner()) : nullptr;
  if (!canvas)
    if (auto* c = world.FindObjectOfType<ui::Canvas>()) canvas = c->Owner();
  // Without a canvas nothing is built, and a later call can try again because Find still returns
  // null.
  if (!canvas) return;
  Build(world, canvas);
  QuestTrackerUI::Build(world, canvas);
}

QuestPanelUI* QuestPanelUI::Find(engine::World& world) { return world.FindObjectOfType<QuestPanelUI>(true); }

// The holder stays active for good and carries the component; opening and closing switch just the
// QuestWindow object below it. The templates are children of that window, switched off, and serve
// as sources for UiCopy. Positions are centres from the parent's top-left corner, so the list box
// at x 180 with width 320 covers 20 to 340, and the detail box at 670 with width 620 covers 360 to
// 980.
void QuestPanelUI::Build(engine::World& world, GameObject* canvas) {
  GameObject* holder = ui::CreateUiObject(world, "QuestPanel", canvas);
  ui::RectTransform::Of(holder)->Stretch();
  holder->SetActive(false);  // wakes with its references in place
  auto* p = holder->AddComponent<QuestPanelUI>();

  GameObject* root = ui::CreateUiObject(world, "QuestWindow", holder);
  ui::RectTransform::Of(root)->Place({0.5f, 0.5f}, {0, 0}, {Width, Height});
  root->AddComponent<ui::Image>()->color = kWindow;
  root->AddComponent<DraggablePanelLite>();
  p->panelRoot = root;

  // The window's backdrop, under everything else.
  ui::RectTransform::Of(At(root, "Body", Width / 2, Height / 2, Width - 8, Height - 8))->Stretch(4, 4, 4, 4);
  root->FindChild("Body")->AddComponent<ui::Image>()->color = kWindow;
  GameObject* titleBar = At(root, "TitleBar", 140, 34, 240, 32);
  ui::Text* title = Label(titleBar, "Title", 120, 16, 240, 32, 24, kGold, ui::TextAnchor::MiddleLeft);
  title->fontStyle = ui::FontStyle::Bold;
  LocalizedText::Keep(title, "TOPBAR_QUESTS", "Görevler");
  p->closeButton = MakeButton(root, "QuestCloseButton", 964, 34, 32, 32, "X");

  // The list box on the left, its rows in a scrolled content.
  GameObject* listBox = At(root, "QuestListBox", 180, 326, 320, 516);
  ui::RectTransform::Of(At(listBox, "LeftPanel", 160, 258, 320, 516))->Stretch();
  listBox->FindChild("LeftPanel")->AddComponent<ui::Image>()->color = {0.06f, 0.05f, 0.04f, 0.92f};
  ui::Text* listHeader = Label(listBox, "LeftHeader", 160, 14, 300, 24, 15, kGold, ui::TextAnchor::MiddleCenter);
  listHeader->text = L("QUEST_SKIN_LIST", "Görevler");
  auto* listHeaderKey = listHeader->Owner()->AddComponent<LocalizedText>();
  listHeaderKey->key = "QUEST_SKIN_LIST";
  listHeaderKey->turkishFallback = "Görevler";
  // The header above ends at y 14 + 12 = 26 and the viewport begins at 270 - 242 = 28, so scrolled
  // rows do not run under the header.
  GameObject* viewport = At(listBox, "Viewport", 160, 270, 312, 484);
  auto* scroll = viewport->AddComponent<ui::ScrollRect>();
  scroll->horizontal = false;
  GameObject* content = ui::CreateUiObject(world, "QuestListContent", viewport);
  auto* contentRt = ui::RectTransform::Of(content);
  // The content hangs from the viewport's top edge across its full width, so raising sizeDelta.y
  // makes it grow downwards. Its height stays 0 until RebuildList sets it.
  contentRt->anchorMin = {0, 1};
  contentRt->anchorMax = {1, 1};
  contentRt->pivot = {0.5f, 1};
  contentRt->sizeDelta = {0, 0};
  scroll->content = contentRt;
  p->questListContent = contentRt;

  // The list row template: image, button, "QuestName", "LevelText", "QuestIcon", a status chip.
  GameObject* row = At(root, "QuestRowTemplate", 0, 0, 300, kListRowHeight);
  row->AddComponent<ui::Image>()->color = kNormalRow;
  // The image has to be added first, since the button takes it from the row as its target graphic.
  row->AddComponent<ui::Button>()->targetGraphic = row->GetComponent<ui::Image>();
  auto* icon = At(row, "QuestIcon", 30, kListRowHeight / 2, 44, 44)->AddComponent<ui::Image>();
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  icon->sprite = render::PixelSprite::LoadPicture("Quests/quest_icon.png");
  // The child names are a contract: RebuildList finds QuestName, LevelText and QuestIcon by name
  // and skips a part it cannot find. Name and level share the left edge 57 (162 - 105 and 132 -
  // 75).
  Label(row, "QuestName", 162, 20, 210, 22, 16, kCream, ui::TextAnchor::MiddleLeft)->fontStyle = ui::FontStyle::Bold;
  Label(row, "LevelText", 132, 42, 150, 18, 13, kCream, ui::TextAnchor::MiddleLeft);
  Label(row, "StatusChip", 252, 42, 84, 18, 11, kGold, ui::TextAnchor::MiddleRight);
  row->SetActive(false);
  p->questListRowTemplate = row;

  // The detail box on the right.
  GameObject* detail = At(root, "QuestDetailBox", 670, 326, 620, 516);
  ui::RectTransform::Of(At(detail, "RightPanel", 310, 258, 620, 516))->Stretch();
  detail->FindChild("RightPanel")->AddComponent<ui::Image>()->color = {0.06f, 0.05f, 0.04f, 0.92f};
  GameObject* iconFrame = At(detail, "QuestDetailIconFrame", 50, 44, 64, 64);
  iconFrame->AddComponent<ui::Image>()->color = {0.12f, 0.1f, 0.08f, 0.95f};
  auto* detailIcon = At(detail, "QuestDetailIcon", 50, 44, 56, 56)->AddComponent<ui::Image>();
  detailIcon->preserveAspect = true;
  detailIcon->raycastTarget = false;
  p->questNameText = Label(detail, "QuestNameText", 352, 28, 500, 30, 20, kGold, ui::TextAnchor::MiddleLeft);
  p->questNameText->fontStyle = ui::FontStyle::Bold;
  p->questNameText->enableWordWrapping = true;
  p->questDescriptionText = Label(detail, "QuestDescriptionText", 352, 74, 500, 56, 14, kCream, ui::TextAnchor::UpperLeft);
  p->questDescriptionText->enableWordWrapping = true;
  LocalizedText::Keep(Label(detail, "GoalsLabel", 120, 128, 200, 22, 16, kGold, ui::TextAnchor::MiddleLeft),
                      "QUEST_GOALS_HEADER", "Hedefler");
  // The area is 156 high, which holds six goal rows of 26.
  GameObject* goals = At(detail, "GoalsContent", 310, 220, 580, 156);
  p->goalsContent = ui::RectTransform::Of(goals);
  LocalizedText::Keep(Label(detail, "RewardsLabel", 120, 318, 200, 22, 16, kGold, ui::TextAnchor::MiddleLeft),
                      "QUEST_REWARDS_HEADER", "Ödüller");
  GameObject* rewards = At(detail, "RewardsContent", 310, 380, 580, 88);
  p->rewardsContent = ui::RectTransform::Of(rewards);

  GameObject* goalRow = At(root, "GoalRowTemplate", 0, 0, 580, QuestPanelSkin::GoalRowHeight);
  Label(goalRow, "Text", 290, 13, 580, 26, 15, kCream, ui::TextAnchor::MiddleLeft);
  goalRow->SetActive(false);
  p->goalRowTemplate = goalRow;
  GameObject* rewardRow = At(root, "RewardRowTemplate", 0, 0, QuestPanelSkin::RewardRowWidth, QuestPanelSkin::RewardRowHeight);
  rewardRow->AddComponent<ui::Image>()->color = {0.12f, 0.1f, 0.08f, 0.95f};
  auto* rewardIcon = At(rewardRow, "RewardIcon", 36, 32, 52, 52)->AddComponent<ui::Image>();
  rewardIcon->preserveAspect = true;
  rewardIcon->raycastTarget = false;
  rewardIcon->sprite = render::PixelSprite::LoadPicture("Quests/reward_box.png");
  Label(rewardRow, "Amount", 36, 72, 70, 18, 13, kCream, ui::TextAnchor::MiddleCenter);
  rewardRow->SetActive(false);
  p->rewardRowTemplate = rewardRow;

  // This label is not bound to one key as the abandon label is, because ShowQuestDetail and
  // ClearDetail choose between two texts for it. That is why its text object is kept in
  // acceptButtonText.
  ui::Text* acceptLabel = nullptr;
  p->acceptButton =
      MakeButton(detail, "QuestAcceptButton", 120, 476, 200, 40, L("QUEST_ACCEPT_BUTTON_DEFAULT", "Görevi Başlat"), &acceptLabel);
  p->acceptButtonText = acceptLabel;
  // The window is built hidden: its label is found among inactive children too.
  ui::Button* abandon = MakeButton(detail, "QuestAbandonButton", 330, 476, 180, 40, L("QUEST_ABANDON_BUTTON", "Görevi Bırak"));
  LocalizedText::Keep(abandon, "QUEST_ABANDON_BUTTON", "Görevi Bırak");
  p->abandonButton = abandon;
  // The tracker button is a picture: the quest sign.
  p->openTrackerButton = MakeButton(detail, "QuestOpenTrackerButton", 520, 476, 40, 40, "");
  if (auto* img = p->openTrackerButton->GetComponent<ui::Image>()) {
    img->sprite = render::PixelSprite::LoadPicture("Quests/quest_icon.png");
    img->color = render::Color::White();
  }

  // RewardIcon falls back on these three when a reward names no picture of its own.
  p->defaultGoldIcon = "TopBarMenu/currency_gold";
  p->defaultPearlIcon = "TopBarMenu/currency_pearl";
  p->defaultXpIcon = "Quests/reward_xp.png";
  // The same three pictures for every other reward tile of the client (the daily missions).
  auto& icons = world.Service<RewardDefaultIcons>();
  // Just the empty entries are filled, so pictures set earlier by someone else stay in force.
  if (icons.gold.empty()) icons.gold = p->defaultGoldIcon;
  if (icons.pearl.empty()) icons.pearl = p->defaultPearlIcon;
  if (icons.xp.empty()) icons.xp = p->defaultXpIcon;
  // Waking the holder comes after the last reference is set: it runs Awake, and the skin applied
  // there works on the panel's parts.
  holder->SetActive(true);
  if (auto* top = TopPanelUI::Find(world)) top->questPanel = holder;
}

// ---- life ----

void QuestPanelUI::Awake() {
  // The skin goes on before the subscriptions, so a refresh set off by an event finds the window
  // already styled.
  QuestPanelSkin::Apply(*this);
  // Both events refresh the window even while it is hidden, since Refresh does not test IsShown.
  // The tracker is refreshed only when the event asks for it.
  refresh_ = ViewEvent<QuestPanelRefreshAsked>::Subscribe(world(), [this](const QuestPanelRefreshAsked& e) {
    Refresh();
    if (e.tracker)
      if (auto* t = Tracker()) t->Refresh();
  });
  level_ = ViewEvent<LevelInfoShown>::Subscribe(world(), [this](const LevelInfoShown&) { Refresh(); });
}

void QuestPanelUI::Start() {
  ScrollListFix::Ensure(questListContent.Get(), 0);
  // A button that is missing is passed over, so the window still works with the others.
  auto wire = [](engine::Handle<ui::Button>& b, std::function<void()> fn) {
    if (auto* button = b.Get()) button->onClick.AddListener(std::move(fn));
  };
  wire(closeButton, [this] { Close(); });
  wire(acceptButton, [this] { OnAcceptClicked(); });
  wire(abandonButton, [this] { OnAbandonClicked(); });
  wire(openTrackerButton, [this] { OpenTracker(); });
  // Toggle or OpenRaid may run before Start and set opening first; the window they showed then
  // stays open instead of being hidden here.
  if (auto* r = panelRoot.Get(); r && !opening) r->SetActive(false);
  for (auto* b : {acceptButton.Get(), abandonButton.Get()})
    if (b) b->interactable = false;
  started_ = true;
}

void QuestPanelUI::OnDestroy() {
  refresh_.Reset();
  level_.Reset();
}

// ---- opening and closing ----

bool QuestPanelUI::IsShown() const { return panelRoot.Get() && panelRoot->activeSelf(); }
// Both reads need the window to be shown. Toggle closes without clearing raidMode, so a hidden
// window may still hold a key, and RaidKey reports nullopt for it.
bool QuestPanelUI::IsRaidMode() const { return IsShown() && raidMode.has_value(); }
std::optional<std::string> QuestPanelUI::RaidKey() const { return IsRaidMode() ? raidMode : std::nullopt; }

// Clears the selection together with the raid, as the selected quest came from the raid's list. In
// normal mode it returns at once, so a quest selected there is still selected when the window
// opens again.
void QuestPanelUI::LeaveRaidMode() {
  if (!raidMode) return;
  raidMode.reset();
  selectedQuestId.clear();
}

void QuestPanelUI::Toggle() {
  GameObject* root = panelRoot.Get();
  if (!root) return;
  if (root->activeSelf()) {
    root->SetActive(false);
    UIAudioManager::PlayClose();
    return;
  }
  // Opening through Toggle means the normal list, so a raid left over from the last time is
  // dropped before Refresh reads raidMode.
  LeaveRaidMode();
  opening = true;
  root->SetActive(true);
  UIAudioManager::PlayOpen();
  Refresh();
}

void QuestPanelUI::OpenRaid(const std::string& raidKey) {
  GameObject* root = panelRoot.Get();
  if (!root) return;
  // The mode is set and the old selection cleared before Refresh, or the detail would show a quest
  // from another list. Called on an open window, it switches that window to the given raid.
  raidMode = raidKey;
  selectedQuestId.clear();
  opening = true;
  root->SetActive(true);
  UIAudioManager::PlayOpen();
  Refresh();
}

void QuestPanelUI::Close() {
  LeaveRaidMode();
  if (GameObject* root = panelRoot.Get()) root->SetActive(false);
  UIAudioManager::PlayClose();
}

// ---- reads ----

PlayerQuestOnline* QuestPanelUI::LocalQuests() const {
  // Null until there is a local player with the component, so callers check the result before use.
  auto* id = net::NetworkClient::For(world()).localPlayer();
  return id ? id->Owner()->GetComponent<PlayerQuestOnline>() : nullptr;
}

PlayerLevelOnline* QuestPanelUI::LocalLevel() const {
  auto* id = net::NetworkClient::For(world()).localPlayer();
  return id ? id->Owner()->GetComponent<PlayerLevelOnline>() : nullptr;
}

QuestTrackerUI* QuestPanelUI::Tracker() const { return world().FindObjectOfType<QuestTrackerUI>(true); }

std::string QuestPanelUI::BuildGoalText(const QuestGoal& goal, int64_t current) {
  return QuestPanelModel::GoalLine(goal, current, "V");
}

// ---- refresh ----

void QuestPanelUI::Refresh() {
  // The list comes first: it sets raidListEmpty, which is read below, and makes the rows that
  // ShowQuestDetail then repaints through MarkSelected.
  RebuildList();
  if (selectedQuestId.empty()) ClearDetail();
  else ShowQuestDetail(selectedQuestId);
  // With nothing to list and nothing selected, the quest name's place tells why the raid list is
  // empty. This has to follow ClearDetail, which would wipe the text.
  if (raidMode && raidListEmpty && selectedQuestId.empty())
    if (ui::Text* name = questNameText.Get()) {
      auto* raid = InvadersRaidEventManager::Instance();
      const LocalText why =
          QuestPanelModel::RaidEmptyText(*raidMode, WinterEventManager::ClientActive(), raid && raid->eventActive);
      name->text = L(why.key, why.fallback);
    }
}

// Old rows go before the checks, so a missing database, player or level component leaves an empty
// list and not one of outdated quests.
void QuestPanelUI::RebuildList() {
  DestroyRows(listRows);
  auto* db = QuestDatabase::Instance();
  ui::RectTransform* content = questListContent.Get();
  PlayerQuestOnline* quests = LocalQuests();
  PlayerLevelOnline* level = LocalLevel();
  if (!db || !content || !quests || !level) return;

  // The choice and order of quests are left to QuestPanelModel::List; this method gathers its
  // inputs from the live components and draws the result. The lambdas hold plain pointers and are
  // used within this call.
  QuestListInputs in;
  in.catalogue = db->allQuests;
  in.raidMode = raidMode;
  in.level = level->currentLevel;
  in.questXp = level->questXp;
  in.requiredXp = level->GetRequiredXpForCurrentLevel();
  if (auto* events = EventQuestManager::Instance()) in.todaysEventIds = events->TodaysEventQuestIds();
  // Asks for as many ids as there are active quests, so the list is not cut short at some smaller
  // limit.
  in.activeIds = quests->GetActiveQuestIds(quests->activeQuests.size());
  in.doneForList = [quests](const QuestDefinition& q) { return quests->IsDoneForList(&q); };
  in.raidOpen = [](const QuestDefinition& q) { return RaidQuests::IsOpen(&q); };
  const QuestListResult list = QuestPanelModel::List(in);
  // Written in raid mode only. Refresh tests raidMode before it, so a value left from an earlier
  // raid has no effect there.
  if (raidMode) raidListEmpty = list.raidListEmpty;

  GameObject* templ = questListRowTemplate.Get();
  if (!templ) return;
  float y = 0;
  for (const QuestDefinition* q : list.rows) {
    // The object name is what MarkSelected looks for later: ShowQuestDetail passes the same
    // "Quest_" plus id. Changing the prefix in one place would lose the highlight.
    GameObject* row = UiCopy::Copy(templ, &content->gameObject(), "Quest_" + q->questId);
    if (!row) continue;
    row->SetActive(true);
    auto* rt = ui::RectTransform::Of(row);
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    // y is the row's top edge and the position is its centre: the first row sits at -29, the
    // second at -64 - 29 = -93.
    rt->anchoredPosition = {0, -y - kListRowHeight / 2};
    y += kListRowHeight + kListRowGap;
    const bool running = quests->IsQuestActive(q->questId);
    if (GameObject* n = row->FindChild("QuestName")) SetText(n, QuestText::Name(q));
    if (GameObject* l = row->FindChild("LevelText")) SetText(l, QuestPanelModel::LevelLabel(*q, std::nullopt));
    if (auto* img = row->GetComponent<ui::Image>()) img->color = running ? kRunningRow : kNormalRow;
    // A quest without an icon, or with a picture that does not load, keeps the template's quest
    // sign.
    if (GameObject* icon = row->FindChild("QuestIcon"))
      if (auto* img = icon->GetComponent<ui::Image>(); img && !q->icon.empty())
        if (auto s = render::PixelSprite::LoadPicture(q->icon)) img->sprite = s;
    QuestPanelSkin::StyleListRow(row, running, q->questId == selectedQuestId, q->isLevelTest);
    if (auto* b = row->GetComponent<ui::Button>()) {
      // The click handler keeps its own copy of the id, as the loop's variables are gone by the
      // time it runs. ShowQuestDetail repaints the list without rebuilding it, so the clicked row
      // is not destroyed during its own click.
      const std::string id = q->questId;
      b->onClick.AddListener([this, id] { ShowQuestDetail(id); });
    }
    listRows.emplace_back(row);
  }
  // The scroll range is the sum of the steps, the gap after the last row included: three rows give
  // 3 * 64 = 192.
  content->sizeDelta.y = y;
}

// Selects a quest and redraws the whole right side: texts, icon, goal rows, reward tiles and
// buttons. The list is only repainted. An id the database does not know stays selected, but the
// detail is emptied.
void QuestPanelUI::ShowQuestDetail(const std::string& questId) {
  selectedQuestId = questId;
  auto* db = QuestDatabase::Instance();
  const QuestDefinition* q = db ? db->GetQuest(questId) : nullptr;
  if (!q) {
    ClearDetail();
    return;
  }
  if (auto* t = questNameText.Get()) t->text = QuestText::Name(q);
  if (auto* t = questDescriptionText.Get()) t->text = QuestText::Description(q);
  QuestPanelSkin::SetDetailIcon(*this, q->icon.empty() ? nullptr : render::PixelSprite::LoadPicture(q->icon));

  PlayerQuestOnline* quests = LocalQuests();
  DestroyRows(goalRows);
  // Without a local player the goals are still shown, with a progress of 0.
  const std::vector<int32_t> progress =
      quests ? quests->GetProgress(questId, q->goals.size()) : std::vector<int32_t>(q->goals.size(), 0);
  if (GameObject* templ = goalRowTemplate.Get(); templ && goalsContent.Get()) {
    for (size_t g = 0; g < q->goals.size(); ++g) {
      GameObject* row = UiCopy::Copy(templ, &goalsContent->gameObject(), "Goal" + std::to_string(g));
      if (!row) continue;
      row->SetActive(true);
      auto* rt = ui::RectTransform::Of(row);
      rt->anchorMin = rt->anchorMax = {0.5f, 1};
      // Rows are centred in steps of 26 from the top: goal 0 at -13, goal 1 at -39, goal 2 at -65.
      rt->anchoredPosition = {0, -QuestPanelSkin::GoalRowHeight * (static_cast<float>(g) + 0.5f)};
      SetText(row, BuildGoalText(q->goals[g], g < progress.size() ? progress[g] : 0));
      // Styling must follow SetText, because it reads the leading "V " or "- " of the fresh line
      // and turns it into a bullet.
      QuestPanelSkin::StyleGoalRow(row);
      goalRows.emplace_back(row);
    }
  }
  QuestPanelSkin::MarkSelected(questListContent.Get(), "Quest_" + questId);

  DestroyRows(rewardRows);
  if (GameObject* templ = rewardRowTemplate.Get(); templ && rewardsContent.Get()) {
    // Tiles run from the left with 10 px between them, their centres at 36, 118, 200 and so on.
    // Seven end at 528 + 36 = 564, within the 580 px Build gives the area.
    float x = QuestPanelSkin::RewardRowWidth / 2;
    for (size_t r = 0; r < q->rewards.size(); ++r) {
      const QuestReward& reward = q->rewards[r];
      GameObject* row = UiCopy::Copy(templ, &rewardsContent->gameObject(), "Reward" + std::to_string(r));
      if (!row) continue;
      row->SetActive(true);
      auto* rt = ui::RectTransform::Of(row);
      rt->anchorMin = rt->anchorMax = {0, 0.5f};
      rt->anchoredPosition = {x, 0};
      x += QuestPanelSkin::RewardRowWidth + 10;
      if (GameObject* amount = row->FindChild("Amount"))
        SetText(amount, util::ToText(reward.amount, "N0", LocalizationManager::CurrentNumberCulture()));
      if (GameObject* icon = row->FindChild("RewardIcon"))
        if (auto* img = icon->GetComponent<ui::Image>())
          if (auto s = render::PixelSprite::LoadPicture(RewardIcon(reward))) img->sprite = s;
      QuestPanelSkin::StyleRewardRow(row);
      rewardRows.emplace_back(row);
    }
  }

  // At most one of the two buttons is on: a finished quest has neither, a running one has abandon,
  // and one not yet taken has accept.
  const bool notDone = !quests || !quests->IsDoneForList(q);
  const bool running = quests && quests->IsQuestActive(questId);
  SetState(acceptButton.Get(), notDone && !running);
  SetState(abandonButton.Get(), notDone && running);
  if (auto* t = acceptButtonText.Get())
    t->text = q->isLevelTest ? L("QUEST_ACCEPT_BUTTON_LEVEL_TEST", "Level Görevini Başlat")
                             : L("QUEST_ACCEPT_BUTTON_DEFAULT", "Görevi Başlat");
}

// A reward's own picture wins. Next come the defaults for gold, pearl and quest experience, and
// other types are left to RewardUtil.
std::string QuestPanelUI::RewardIcon(const QuestReward& reward) const {
  if (!reward.icon.empty()) return reward.icon;
  switch (reward.rewardType) {
    case QuestRewardType::Gold: return defaultGoldIcon;
    case QuestRewardType::Pearl: return defaultPearlIcon;
    case QuestRewardType::QuestXp: return defaultXpIcon;
    default: return RewardUtil::Icon(&reward);
  }
}

// Empties the right side but leaves selectedQuestId alone; callers that want to drop the selection
// clear it themselves.
void QuestPanelUI::ClearDetail() {
  if (auto* t = questNameText.Get()) t->text.clear();
  if (auto* t = questDescriptionText.Get()) t->text.clear();
  QuestPanelSkin::SetDetailIcon(*this, nullptr);
  DestroyRows(goalRows);
  DestroyRows(rewardRows);
  for (auto* b : {acceptButton.Get(), abandonButton.Get()}) SetState(b, false);
  if (auto* t = acceptButtonText.Get()) t->text = L("QUEST_ACCEPT_BUTTON_DEFAULT", "Görevi Başlat");
}

// Updates the goal lines of the selected quest in place, without making new rows or touching the
// list, rewards or buttons. If no detail has been drawn yet there are no goal rows, and nothing
// happens.
void QuestPanelUI::RefreshCurrentProgress() {
  auto* db = QuestDatabase::Instance();
  const QuestDefinition* q = db && !selectedQuestId.empty() ? db->GetQuest(selectedQuestId) : nullptr;
  if (!q) return;
  PlayerQuestOnline* quests = LocalQuests();
  const std::vector<int32_t> progress =
      quests ? quests->GetProgress(selectedQuestId, q->goals.size()) : std::vector<int32_t>(q->goals.size(), 0);
  const size_t n = std::min(goalRows.size(), q->goals.size());
  for (size_t g = 0; g < n; ++g) {
    GameObject* row = goalRows[g].Get();
    if (!row) continue;
    // The full line is written again before styling, since the earlier styling replaced its
    // leading mark with a bullet.
    SetText(row, BuildGoalText(q->goals[g], progress[g]));
    QuestPanelSkin::StyleGoalRow(row);
  }
}

// ---- buttons ----

void QuestPanelUI::OnAcceptClicked() {
  PlayerQuestOnline* quests = LocalQuests();
  if (selectedQuestId.empty() || !quests) return;
  const std::string id = selectedQuestId;
  quests->CmdAcceptQuest(id);
  // Draws the synchronised state as it stands right after the command. If the quest's new state
  // arrives later, it shows at the next refresh.
  Refresh();
  if (auto* t = Tracker()) t->ShowQuest(id);
}

void QuestPanelUI::OnAbandonClicked() {
  PlayerQuestOnline* quests = LocalQuests();
  if (selectedQuestId.empty() || !quests) return;
  // The command needs the id, so the selection is cleared after it; the refresh that follows then
  // empties the detail. The tracker is hidden as a whole, even if other quests are still running.
  quests->CmdAbandonQuest(selectedQuestId);
  if (auto* t = Tracker()) t->Hide();
  selectedQuestId.clear();
  Refresh();
}

void QuestPanelUI::OpenTracker() {
  // Show does nothing while no quest is running, so this button may leave the tracker hidden.
  if (auto* t = Tracker()) t->Show();
}

}  // namespace tdw
