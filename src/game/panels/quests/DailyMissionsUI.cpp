/*
 * Draws the daily missions over the quest window and keeps them in step with the local player's
 * state. EnsureCreated makes the component and Build hangs a tab and a view on the quest panel.
 * Update checks the tab, language and panel every frame, and on a slower poll sets the dots, the
 * timer and, if dirty is set, calls Refresh. Refresh rebuilds the rows when the mission ids differ
 * from those last built and otherwise updates them in place. Claim buttons just send a command;
 * the rows follow the player's state when next drawn.
 */
#include "game/panels/quests/DailyMissionsUI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "game/daily_missions/DailyMissionDefinition.h"
#include "game/login_bonus/GameDayRestartTime.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/login_bonus/RewardUtil.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/quests/QuestPanelModel.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "game/shell/AudioManager.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Shadow.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

using engine::GameObject;
using render::Color;

constexpr Color kTabBg{0.22f, 0.15f, 0.07f, 0.95f};
constexpr Color kTabOutline{0.85f, 0.65f, 0.3f, 0.9f};
constexpr Color kViewBg{0.035f, 0.03f, 0.025f, 1};
constexpr Color kHint{1, 0.82f, 0.75f, 1};
constexpr Color kBarBg{0, 0, 0, 0.7f};
constexpr Color kClaimPlain{0.2f, 0.6f, 0.2f, 1};
constexpr Color kClaimDisabled{0.35f, 0.35f, 0.35f, 0.45f};

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// By its centre from the parent's top-left corner (y down).
GameObject* At(GameObject* parent, const std::string& name, float cx, float cy, float w, float h) {
  return ui::CreateUiObjectAt(parent, name, cx, cy, w, h);
}

// Images ignore raycasts unless asked otherwise; the tab, the view's background and the claim
// buttons ask for them.
ui::Image* Img(GameObject* go, Color color, bool target = false) {
  auto* img = go->AddComponent<ui::Image>();
  img->color = color;
  img->raycastTarget = target;
  return img;
}

ui::Text* Label(GameObject* parent, const std::string& name, float cx, float cy, float w, float h, float size, Color color,
                ui::TextAnchor align, bool bold = false) {
  auto* t = At(parent, name, cx, cy, w, h)->AddComponent<ui::Text>();
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->enableWordWrapping = false;
  // With wrapping off, a text too long for its box is cut with an ellipsis instead of running into
  // its neighbours.
  t->overflow = ui::TextOverflow::Ellipsis;
  t->raycastTarget = false;
  t->richText = false;  // mission titles are shown as written
  t->outlineShare = 0.18f;
  t->outlineColor = Color::Black();
  if (bold) t->fontStyle = ui::FontStyle::Bold;
  return t;
}

// A soft white disc of radius 15 on 32 x 32, drawn once per process.
std::shared_ptr<render::Sprite> Disc() {
  static std::shared_ptr<render::Sprite> disc = render::PixelSprite::Draw(32, 32, [](int x, int y, int, int) {
    const float d = std::hypot(static_cast<float>(x) + 0.5f - 16, static_cast<float>(y) + 0.5f - 16);
    // Alpha falls from 1 to 0 over the last pixel: solid up to distance 14, half at 14.5, clear
    // from 15 on. That is the soft edge.
    return Color{1, 1, 1, std::clamp(15 - d, 0.0f, 1.0f)};
  });
  return disc;
}

GameObject* Dot(GameObject* parent, const std::string& name) {
  GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  auto* img = Img(go, DailyMissionsUI::DotRed);
  img->sprite = Disc();
  // Dots start hidden; the poll in Update shows them.
  go->SetActive(false);
  return go;
}

std::shared_ptr<render::Sprite> Picture(const std::string& path) {
  // An empty path gives no sprite. Callers take that as a sign to hide the icon or to keep the
  // plain button colour.
  return path.empty() ? nullptr : render::PixelSprite::LoadPicture(path);
}

}  // namespace

// ---- creation ----

DailyMissionsUI* DailyMissionsUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  if (!w) return nullptr;
  if (auto* existing = Instance()) return existing;
  // Without the mission catalogue, a quest panel or a canvas above it nothing is made and null is
  // returned, so a later call can try again.
  if (!DailyMissionDefinition::Load()) return nullptr;
  QuestPanelUI* panel = QuestPanelUI::Find(*w);
  if (!panel) return nullptr;
  GameObject* root = panel->panelRoot.Get() ? panel->panelRoot.Get() : panel->Owner();
  auto* canvas = root->GetComponentInParent<ui::Canvas>();
  if (!canvas) return nullptr;
  // The component goes under the outermost canvas rather than the panel root, because Update has
  // to go on while the panel is hidden: that is when it closes the view.
  GameObject* rootCanvas = ui::OutermostCanvasObject(canvas->Owner());
  GameObject* go = ui::CreateUiObject(*w, "DailyMissionsUI", rootCanvas);
  // The object stays inactive until both handles are set, so that Awake runs after them. Awake
  // calls Build, and Build makes nothing when panelRect is empty.
  go->SetActive(false);
  auto* ui = go->AddComponent<DailyMissionsUI>();
  ui->questPanel = panel;
  ui->panelRect = ui::RectTransform::Of(root);
  go->SetActive(true);
  return ui;
}

void DailyMissionsUI::MarkDirty() {
  // Only sets a flag, so many changes between two polls cost one redraw. Without an instance there
  // is nothing to mark.
  if (auto* v = Instance()) v->dirty = true;
}

void DailyMissionsUI::OpenMissions() {
  DailyMissionsUI* v = EnsureCreated();
  if (!v) return;
  QuestPanelUI* panel = v->questPanel.Get();
  // The quest window is opened first, since Update closes the missions view whenever the panel is
  // not active.
  if (panel && !panel->IsShown()) panel->Toggle();
  v->SetView(true);
}

void DailyMissionsUI::Awake() {
  world().SetSingleton<DailyMissionsUI>(this);
  refresh_ = ViewEvent<DailyMissionsRefreshAsked>::Subscribe(world(), [](const DailyMissionsRefreshAsked&) { MarkDirty(); });
  Build();
}

void DailyMissionsUI::OnDestroy() {
  refresh_.Reset();
  world().ClearSingleton<DailyMissionsUI>(this);
  // These three hang on the quest panel and the top bar, not under this component's object, so
  // they would outlive it if not destroyed here. The tab's own dot goes with the tab.
  for (auto* h : {&tabButton, &view, &questButtonDot})
    if (GameObject* g = h->Get()) world().Destroy(g);
}

void DailyMissionsUI::Build() {
  ui::RectTransform* rect = panelRect.Get();
  if (!rect) return;
  GameObject* root = &rect->gameObject();

  GameObject* tab = At(root, "DailyMissionsTab", 790, 30, 168, 28);
  auto* tabImg = Img(tab, kTabBg, true);
  auto* outline = tab->AddComponent<ui::Outline>();
  outline->effectColor = kTabOutline;
  outline->effectDistance = {1.2f, -1.2f};
  auto* tabBtn = tab->AddComponent<ui::Button>();
  tabBtn->targetGraphic = tabImg;
  tabBtn->onClick.AddListener([this] { ToggleView(); });
  tabLabel = Label(tab, "Label", 84, 14, 160, 24, 14, Gold, ui::TextAnchor::MiddleCenter, true);
  GameObject* dot = Dot(tab, "Dot");
  ui::RectTransform::Of(dot)->Place({0.5f, 0.5f}, {80, 11}, {12, 12});
  tabButton = tab;
  tabDot = dot;

  // Placed by its centre, the view covers y 68 to 584, below the tab, which ends at y 44.
  GameObject* v = At(root, "DailyMissionsView", 500, 326, 960, 516);
  Img(v, kViewBg, true);
  titleLine = Label(v, "Title", 212, 16, 400, 26, 18, Gold, ui::TextAnchor::MiddleLeft, true);
  timerLine = Label(v, "Timer", 778, 16, 340, 22, 14, Dim, ui::TextAnchor::MiddleRight);
  hintLine = Label(v, "Hint", 480, 40, 920, 20, 13, kHint, ui::TextAnchor::MiddleCenter);
  // The rows area covers y 58 to 436 of the view. The bonus row starts at 446 and ends at 510,
  // inside the view's 516; a change to one height means moving the other.
  rowsArea = ui::RectTransform::Of(At(v, "Rows", 480, 247, 940, 378));
  emptyText = Label(v, "Empty", 480, 258, 600, 40, 16, Dim, ui::TextAnchor::MiddleCenter);
  // The bonus row is built once and kept outside rows, so RebuildRows does not touch it.
  bonusRow = BuildRow(v, "BonusRow", 10 + 470, 446 + 32, 940, 64, true, {});
  v->SetActive(false);
  view = v;

  // Without a top bar or its quest button the dot's handle stays empty, and Update skips it.
  if (TopPanelUI* top = TopPanelUI::Find(world()))
    if (ui::Button* qb = top->questButton.Get()) {
      GameObject* qdot = Dot(qb->Owner(), "QuestDot");
      ui::RectTransform::Of(qdot)->Place({1, 1}, {-4, -4}, {12, 12});
      questButtonDot = qdot;
    }
  if (auto* t = tabLabel.Get()) t->text = TabText();
}

DailyMissionsUI::RowView DailyMissionsUI::BuildRow(GameObject* parent, const std::string& name, float cx, float cy,
                                                   float w, float h, bool bonus, const std::string& missionId) {
  RowView r;
  r.missionId = missionId;
  GameObject* row = At(parent, name, cx, cy, w, h);
  r.row = row;
  // The border is an image over the whole row; the background on top of it is 2 smaller each way,
  // which leaves a frame 1 wide.
  r.border = Img(row, RowBorder);
  Img(At(row, "Bg", w / 2, h / 2, w - 2, h - 2), RowBg);
  // The icon slot is at most 52 and keeps 5 free above and below in low rows: height 64 gives 52,
  // height 50 gives 40.
  const float s = std::min(52.0f, h - 10);
  GameObject* slot = At(row, "IconSlot", s / 2 + 8, h / 2, s, s);
  Img(slot, SlotBg);
  auto* icon = Img(At(slot, "Icon", s / 2, s / 2, s - 6, s - 6), Color::White());
  icon->preserveAspect = true;
  r.icon = icon;
  const float left = s + 16;
  r.title = Label(row, "Title", left + 185, 0.32f * h, 370, 22, 15, Color::White(), ui::TextAnchor::MiddleLeft);
  // The 380 is the room kept for what stands right of the bar. With w 940 and s 52, left is 68 and
  // the bar 492 wide, ending at 560; the counter takes 568 to 658, the rewards 658 to 808 and the
  // claim button 828 to 928.
  const float barW = std::max(280.0f, w - left - 380);
  GameObject* bar = At(row, "Bar", left + barW / 2, 0.7f * h, barW, 12);
  Img(bar, kBarBg);
  GameObject* fill = ui::CreateUiObject(world(), "Fill", bar);
  auto* frt = ui::RectTransform::Of(fill);
  // Anchor and pivot sit at the bar's left middle, so SetBar needs to change only the width and
  // the fill grows to the right.
  frt->anchorMin = frt->anchorMax = {0, 0.5f};
  frt->pivot = {0, 0.5f};
  frt->sizeDelta = {0, 12};
  r.barFill = Img(fill, BarFill);
  r.barWidth = barW;
  r.counter = Label(row, "Counter", left + barW + 8 + 45, 0.7f * h, 90, 18, 13, Dim, ui::TextAnchor::MiddleLeft);
  r.rewards = ui::RectTransform::Of(At(row, "Rewards", w - 207, h / 2, 150, h - 8));

  GameObject* claim = At(row, "Claim", w - 62, h / 2, 100, 32);
  auto* claimImg = Img(claim, kClaimPlain, true);
  // A picture from the catalogue replaces the plain green. The colour then becomes white so that
  // it does not tint the picture.
  if (const DailyMissionDefinition* cat = DailyMissionDefinition::Load())
    if (auto sprite = Picture(cat->data.claimButtonSprite)) {
      claimImg->sprite = sprite;
      claimImg->type = ui::ImageType::Sliced;
      claimImg->color = Color::White();
    }
  auto* btn = claim->AddComponent<ui::Button>();
  btn->targetGraphic = claimImg;
  btn->colors.disabledColor = kClaimDisabled;
  if (bonus) {
    btn->onClick.AddListener([this] {
      UIAudioManager::PlayOpen();
      if (auto* m = Local()) m->CmdClaimBonus();
    });
  } else {
    // The id is captured by value because the parameter is a reference that does not last until
    // the click. The player component is looked up at the click, not when the row is built.
    btn->onClick.AddListener([this, missionId] {
      UIAudioManager::PlayOpen();
      if (auto* m = Local()) m->CmdClaim(missionId);
    });
  }
  r.claimButton = btn;
  r.claimLabel = Label(claim, "Label", 50, 16, 96, 30, 15, Color::White(), ui::TextAnchor::MiddleCenter, true);
  // Shares its centre with the claim button; SetClaimState shows one of the two.
  r.doneLabel = Label(row, "Done", w - 62, h / 2, 110, 30, 15, BarFillDone, ui::TextAnchor::MiddleCenter, true);
  r.doneLabel->Owner()->SetActive(false);
  return r;
}

// ---- every frame ----

PlayerDailyMissionsOnline* DailyMissionsUI::Local() const {
  // Null while there is no local player or it lacks the component, so callers have to check.
  auto* id = net::NetworkClient::For(world()).localPlayer();
  return id ? id->Owner()->GetComponent<PlayerDailyMissionsOnline>() : nullptr;
}

void DailyMissionsUI::Update() {
  ui::RectTransform* rect = panelRect.Get();
  // The quest panel is gone, and with it the place for the tab and view, so the component removes
  // itself; OnDestroy then clears the top bar's dot.
  if (!rect) {
    world().Destroy(Owner());
    return;
  }
  const DailyMissionDefinition* cat = DailyMissionDefinition::Load();
  const bool usable = cat && cat->data.enabled;
  QuestPanelUI* panel = questPanel.Get();
  // Raid mode hides the tab. If the quest panel's handle is empty, the catalogue alone decides.
  const bool tabShown = usable && (!panel || !panel->IsRaidMode());
  if (GameObject* tab = tabButton.Get(); tab && tab->activeSelf() != tabShown) tab->SetActive(tabShown);
  if (const int language = LocalizationManager::LanguageNumber(world()); language != shownLanguage) {
    // A change of language re-texts the tab at once and the missions when next drawn.
    shownLanguage = language;
    if (auto* t = tabLabel.Get()) t->text = TabText();
    dirty = true;
  }
  const bool panelActive = rect->gameObject().activeInHierarchy();
  // Closing the window or losing the tab also leaves the missions view, so the window next opens
  // on the quests.
  if (showing_ && (!tabShown || !panelActive)) SetView(false);

  const double now = world().time().unscaledTime;
  // Everything above runs each frame, everything below at most every PollSeconds. Unscaled time
  // keeps the poll going when game time is slowed or stopped.
  if (now < nextCheck) return;
  nextCheck = now + PollSeconds;
  // With the catalogue missing or disabled the count is 0, which also turns off dots that were
  // lit.
  PlayerDailyMissionsOnline* local = usable ? Local() : nullptr;
  const int count = local ? local->ClaimableCount() : 0;
  if (GameObject* d = questButtonDot.Get(); d && d->activeSelf() != (count > 0)) d->SetActive(count > 0);
  // The tab's dot goes out while the view is open, where the claimable rows can be seen; the quest
  // button's dot stays lit as long as something can be claimed.
  const bool tabDotShown = count >= 1 && !showing_;
  if (GameObject* d = tabDot.Get(); d && d->activeSelf() != tabDotShown) d->SetActive(tabDotShown);
  if (showing_ && panelActive) {
    // The countdown is renewed at each poll, the rest only after a change.
    UpdateTimer();
    if (dirty) Refresh();
  }
}

// ---- tabs ----

std::string DailyMissionsUI::TabText() const {
  // The caption names where a click leads, not what is showing: back to the quests from the
  // missions, and the other way round.
  if (showing_) return "« " + L("TOPBAR_QUESTS", "Görevler");
  return L("DAILY_MISSIONS_TAB", "Günlük Görevler") + " »";
}

void DailyMissionsUI::ToggleView() {
  UIAudioManager::PlayOpen();
  SetView(!showing_);
}

void DailyMissionsUI::SetView(bool show) {
  showing_ = show;
  if (GameObject* v = view.Get()) {
    v->SetActive(show);
    if (show) {
      // Order matters: the view is raised first and the tab after it, so the tab ends up in front
      // and stays clickable as the way back.
      v->SetAsLastSibling();
      if (GameObject* tab = tabButton.Get()) tab->SetAsLastSibling();
    }
  }
  if (auto* t = tabLabel.Get()) t->text = TabText();
  dirty = true;
  // Drawn at once instead of waiting for the next poll, so the view does not open with old
  // contents.
  if (show) Refresh();
}

// ---- drawing ----

void DailyMissionsUI::UpdateTimer() {
  ui::Text* t = timerLine.Get();
  if (!t) return;
  // The defaults serve until the world has a GameDayRestartTime, whose hour and minute then take
  // over.
  int hour = PlayerLoginBonusOnline::DefaultRestartHour, minute = PlayerLoginBonusOnline::DefaultRestartMinute;
  if (auto* restart = world().GetSingleton<GameDayRestartTime>()) {
    hour = restart->RestartHourUtc();
    minute = restart->RestartMinuteUtc();
  }
  const auto left = DailyMissionsModel::TimeToNextDay(PlayerDailyMissionsOnline::UtcNow(), hour, minute);
  // Formatted in two steps so that a language can order each part its own way: with the fallbacks,
  // 5 hours and 7 minutes become "5s 7dk" and then "Yenilenmesine: 5s 7dk".
  const std::string hm = util::Format(L("DAILY_MISSIONS_TIME_HM", "{0}s {1}dk"), left.hours, left.minutes);
  t->text = util::Format(L("DAILY_MISSIONS_RESET", "Yenilenmesine: {0}"), hm);
}

void DailyMissionsUI::Refresh() {
  // Cleared before drawing, so a mark set while drawing is kept for the next poll.
  dirty = false;
  if (!view.Get()) return;
  PlayerDailyMissionsOnline* local = Local();
  const DailyMissionDefinition* cat = DailyMissionDefinition::Load();
  std::string title = L("DAILY_MISSIONS_TITLE", "Günlük Görevler");
  if (local && cat) {
    const std::string range = cat->TierRangeText(local->tier);
    if (!range.empty()) title += " " + util::Format(L("DAILY_MISSIONS_TIER", "(Seviye {0})"), range);
  }
  if (auto* t = titleLine.Get()) t->text = title;
  if (auto* t = hintLine.Get())
    t->text = L("DAILY_MISSIONS_HINT",
                "Görevleri tamamla, ödülünü al. Görevler her gün sunucu yeniden başladığında yenilenir.");
  if (auto* t = tabLabel.Get()) t->text = TabText();
  UpdateTimer();

  // A lasting empty list lets missions be a reference in both cases; without a player the rest of
  // the method then finds no missions.
  static const std::vector<const DailyMissionDefinition::Mission*> kNone;
  const auto& missions = local ? local->Missions() : kNone;
  const std::string ids = local ? local->missionIds.Value() : std::string();
  // builtFor starts out non-empty, so even an empty id list causes the first rebuild. Progress and
  // claims do not alter the ids and leave the row objects in place.
  if (ids != builtFor) RebuildRows(ids);
  if (auto* t = emptyText.Get()) {
    t->Owner()->SetActive(missions.empty());
    t->text = L("DAILY_MISSIONS_NONE", "Bugün görev yok.");
  }

  int done = 0;
  // Rows and missions are paired by index, so the loop stops at the shorter of the two.
  for (size_t i = 0; i < rows.size() && i < missions.size(); ++i) {
    RowView& r = rows[i];
    const auto* m = missions[i];
    // At least 1, because need is the divisor of the bar's fraction: a count of 0 is treated as 1.
    const int32_t need = std::max<int32_t>(1, m->count);
    // Progress beyond the goal is capped for display: 12 of 10 shows as 10 / 10 and counts as
    // complete.
    const int32_t shown = std::min(need, local->GetProgress(m->id));
    const bool complete = shown >= need;
    done += complete ? 1 : 0;
    if (auto* t = r.title.Get()) t->text = DailyMissionText::Title(m);
    if (auto* t = r.counter.Get())
      t->text = QuestPanelModel::Grouped(shown) + " / " + QuestPanelModel::Grouped(need);
    SetBar(r, static_cast<float>(shown) / static_cast<float>(need), complete);
    if (auto* b = r.border.Get()) b->color = complete ? RowBorderDone : RowBorder;
    SetClaimState(r, complete, local->IsClaimed(m->id));
  }

  const std::vector<QuestReward>* bonus = local ? local->BonusRewards() : nullptr;
  // No missions means no bonus row, which also keeps n, the divisor below, above zero. A shown
  // bonus implies that local is not null.
  const bool bonusShown = bonus && !bonus->empty() && !missions.empty();
  if (GameObject* b = bonusRow.row.Get()) b->SetActive(bonusShown);
  if (!bonusShown) return;
  const int n = static_cast<int>(missions.size());
  if (auto* t = bonusRow.title.Get()) t->text = L("DAILY_MISSIONS_BONUS", "Tüm günlük görevleri tamamla");
  if (auto* t = bonusRow.counter.Get()) t->text = std::to_string(done) + " / " + std::to_string(n);
  const bool all = done == n;
  SetBar(bonusRow, static_cast<float>(done) / static_cast<float>(n), all);
  if (auto* b = bonusRow.border.Get()) b->color = all ? RowBorderDone : BonusBorder;
  SetClaimState(bonusRow, all, local->bonusClaimed.Value());
  ui::RectTransform* area = bonusRow.rewards.Get();
  // The reward slots are refilled only when there are none yet or the tier has changed; other
  // redraws leave them alone.
  if (area && (area->gameObject().children().empty() || local->tier.Value() != bonusTier)) {
    bonusTier = local->tier.Value();
    FillRewards(bonusRow, *bonus);
    if (auto* icon = bonusRow.icon.Get()) {
      icon->sprite = Picture(RewardUtil::Icon(&bonus->front()));
      icon->Owner()->SetActive(icon->sprite != nullptr);
    }
  }
}

void DailyMissionsUI::RebuildRows(const std::string& ids) {
  builtFor = ids;
  // The objects go before the list is cleared, since the handles in it are the way to reach them.
  for (RowView& r : rows)
    if (GameObject* g = r.row.Get()) world().Destroy(g);
  rows.clear();
  PlayerDailyMissionsOnline* local = Local();
  ui::RectTransform* area = rowsArea.Get();
  if (!local || !area) return;
  const auto& missions = local->Missions();
  // The height follows from the number of missions, and all rows of one build share it.
  const float h = DailyMissionsModel::RowHeight(static_cast<int>(missions.size()));
  for (size_t i = 0; i < missions.size(); ++i) {
    const auto* m = missions[i];
    const float top = (h + DailyMissionsModel::RowGap) * static_cast<float>(i);
    RowView r = BuildRow(&area->gameObject(), "Mission_" + m->id, 470, top + h / 2, 940, h, false, m->id);
    std::string icon = m->icon;
    // A mission without an icon of its own borrows that of its first reward; if that yields no
    // picture, the icon is hidden below.
    if (icon.empty() && !m->rewards.empty()) icon = RewardUtil::Icon(&m->rewards.front());
    if (auto* img = r.icon.Get()) {
      img->sprite = Picture(icon);
      img->Owner()->SetActive(img->sprite != nullptr);
    }
    FillRewards(r, m->rewards);
    rows.push_back(std::move(r));
  }
}

void DailyMissionsUI::FillRewards(RowView& row, const std::vector<QuestReward>& rewards) {
  ui::RectTransform* area = row.rewards.Get();
  if (!area) return;
  GameObject* go = &area->gameObject();
  // Walks a copy of the child list, because detaching a child changes the list itself.
  for (GameObject* c : std::vector<GameObject*>(go->children())) {
    // Detached before being destroyed, so the old slots leave the area's child list at once and do
    // not mix with the new ones.
    c->SetParent(nullptr, false);
    world().Destroy(c);
  }
  const float areaH = area->sizeDelta.y;
  // Slots are square, as high as the area but at most 44: the bonus row's area is 56 high and
  // gives 44.
  const float m = std::min(44.0f, areaH);
  // Rewards beyond MaxRewardSlots are not drawn.
  const size_t n = std::min<size_t>(rewards.size(), DailyMissionsModel::MaxRewardSlots);
  for (size_t i = 0; i < n; ++i) {
    // Slots stand 6 apart. At size 44 the centres are 22, 72 and 122, so a third slot ends at 144,
    // within the area's 150.
    const float cx = m / 2 + (m + 6) * static_cast<float>(i);
    GameObject* slot = At(go, "R" + std::to_string(i), cx, areaH / 2, m, m);
    Img(slot, SlotBg);
    auto* pic = Img(At(slot, "Icon", m / 2, m / 2 - 3, m - 8, m - 14), Color::White());
    pic->preserveAspect = true;
    pic->sprite = Picture(RewardUtil::Icon(&rewards[i]));
    pic->Owner()->SetActive(pic->sprite != nullptr);
    // The amount lies along the slot's lower edge: at size 44 its centre is 37 down, under the
    // icon, which was shifted up by 3 to make room.
    Label(slot, "Amount", m / 2, m / 2 + (m / 2 - 7), m, 13, 11, Color::White(), ui::TextAnchor::MiddleCenter, true)->text =
        DailyMissionsModel::ShortAmount(rewards[i].amount);
  }
}

void DailyMissionsUI::SetClaimState(RowView& row, bool complete, bool claimed) {
  if (ui::Button* b = row.claimButton.Get()) {
    // Gives three states: unfinished shows a disabled button with a faded caption, finished a live
    // button, and claimed the done label in the button's place.
    b->Owner()->SetActive(!claimed);
    b->interactable = complete;
  }
  if (ui::Text* t = row.claimLabel.Get()) {
    t->text = L("LOGIN_BONUS_CLAIM", "Talep Et");
    t->color = {1, 1, 1, complete ? 1.0f : 0.45f};
  }
  if (ui::Text* t = row.doneLabel.Get()) {
    t->Owner()->SetActive(claimed);
    t->text = L("DAILY_MISSIONS_CLAIMED", "Alındı");
  }
}

void DailyMissionsUI::SetBar(RowView& row, float fraction, bool complete) {
  if (ui::Image* fill = row.barFill.Get()) {
    // The width is a share of the full width stored by BuildRow: 0.25 of 492 is 123. The clamp
    // keeps the fill inside the bar.
    ui::RectTransform::Of(fill->Owner())->sizeDelta = {std::clamp(fraction, 0.0f, 1.0f) * row.barWidth, 12};
    fill->color = complete ? BarFillDone : BarFill;
  }
}

ui::Button* DailyMissionsUI::ClaimButtonFor(const std::string& missionId) const {
  // Searches the mission rows only and gives null for an id not among them; the bonus button has
  // its own accessor.
  for (const RowView& r : rows)
    if (r.missionId == missionId) return r.claimButton.Get();
  return nullptr;
}

}  // namespace tdw
