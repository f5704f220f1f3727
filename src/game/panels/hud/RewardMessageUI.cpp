/*
 * Shows short notices as a stack of text lines that follows the game view. Subscriptions made in
 * Awake turn events into text, and every path ends in ShowSimple, which translates the message,
 * records it, writes it to the logbook and creates a line with its own expiry routine. Without a
 * line template or container, one legacy text is reused instead. LateUpdate moves the area when
 * the camera rectangle or the canvas size changes. The queue activeLines is shared by ShowSimple,
 * which pushes old lines out, and ExpireLine, which removes them when their time is up.
 */
#include "game/panels/hud/RewardMessageUI.h"

#include "game/combat/CombatViewEvents.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/RoamingShipEventManager.h"
#include "game/level/LevelViewEvents.h"
#include "game/market/PlayerStarterPackOnline.h"
#include "game/panels/settings/LogbookPanelUI.h"
#include "game/player/PlayerViewEvents.h"
#include "game/shell/ScreenFrameManager.h"
#include "game/shell/ServerTextTranslator.h"
#include "render/Camera.h"
#include "ui/Canvas.h"
#include "ui/LayoutGroup.h"
#include "ui/LayoutRebuilder.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {

// Anchors and pivot share the top centre, so an anchored position of {0, -100} puts the top edge
// 100 units below the parent's top edge.
void TopCentre(ui::RectTransform* rt) {
  rt->anchorMin = rt->anchorMax = {0.5f, 1};
  rt->pivot = {0.5f, 1};
}

}  // namespace

std::string RewardMessageUI::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::string RewardMessageUI::FormatNumber(int64_t value) { return LocalizationManager::Amount(value); }

void RewardMessageUI::Awake() {
  // The callbacks capture this object, so each subscription is kept in a member and released in
  // OnDestroy. A new one needs both.
  killReward_ = ViewEvent<KillRewardShown>::Subscribe(
      world(), [this](const KillRewardShown& e) { ShowKillReward(e.victimName, e.awardedBp); });
  notice_ = ViewEvent<ShortNotice>::Subscribe(world(), [this](const ShortNotice& e) { ShowSimple(e.text); });
  npcReward_ = ViewEvent<NpcRewardShown>::Subscribe(world(), [this](const NpcRewardShown& e) {
    ShowNpcReward(e.npcName, e.gold, e.pearl, e.xp, e.crystal);
  });
  noviceStatus_ = ViewEvent<NoviceStatusShown>::Subscribe(world(), [this](const NoviceStatusShown& e) {
    ShowNoviceStatus(e.kind);
  });
  noviceTarget_ = ViewEvent<NoviceTargetProtectedShown>::Subscribe(
      world(), [this](const NoviceTargetProtectedShown& e) { ShowNoviceTargetProtected(e.targetName); });
  // A starter pack's summary, composed on the server.
  packReceived_ =
      ViewEvent<StarterPackReceived>::Subscribe(world(), [this](const StarterPackReceived& e) { ShowSimple(e.summary); });
  // A roaming-ship round: one line per map the ships were seen on.
  shipsSpotted_ = ViewEvent<RoamingShipsSpotted>::Subscribe(world(), [this](const RoamingShipsSpotted& e) {
    ShowPerMap(e.mapList, [&](const std::string& label) { return ShipSpottedOnMapLine(e.shipName, label); });
  });
  // An invaders round: one line per map.
  invadersSpotted_ = ViewEvent<InvadersSpotted>::Subscribe(world(), [this](const InvadersSpotted& e) {
    const std::string line = L("INVADERS_SPAWNED", "İstilacılar Baskını! {0} görüldü: {1}");
    ShowPerMap(e.mapList, [&](const std::string& label) { return util::Format(line, e.shipName, label); });
  });
}

void RewardMessageUI::OnDestroy() {
  notice_.Reset();
  shipsSpotted_.Reset();
  invadersSpotted_.Reset();
  killReward_.Reset();
  npcReward_.Reset();
  noviceStatus_.Reset();
  noviceTarget_.Reset();
  packReceived_.Reset();
}

void RewardMessageUI::Start() {
  // Clears text left in the scene's own text components, so that nothing shows before the first
  // notice.
  if (auto* legacy = messageText.Get()) legacy->text.clear();
  for (auto* t : gameObject().GetComponents<ui::Text>())
    if (t != messageText.Get()) t->text.clear();
  LayOut();
}

void RewardMessageUI::LayOut() {
  auto* self = ui::RectTransform::Of(&gameObject());
  if (self) {
    TopCentre(self);
    self->anchoredPosition = {0, -TopOffset};
    self->sizeDelta = {LineWidth, 10};
  }
  if (auto* box = content.Get()) {
    TopCentre(box);
    box->anchoredPosition = {0, 0};
    box->sizeDelta = {LineWidth, 0};
    // The layout group stacks the lines and gives them their width and height; the fitter then
    // makes the box as tall as its lines. Existing components are reused, so calling this again
    // adds no second one.
    auto* vl = box->gameObject().GetComponent<ui::VerticalLayoutGroup>();
    if (!vl) vl = box->gameObject().AddComponent<ui::VerticalLayoutGroup>();
    vl->childAlignment = ui::TextAnchor::UpperCenter;
    vl->spacing = LineSpacing;
    vl->padding = {};
    vl->childControlWidth = true;
    vl->childControlHeight = true;
    vl->childForceExpandWidth = true;
    vl->childForceExpandHeight = false;
    auto* fit = box->gameObject().GetComponent<ui::ContentSizeFitter>();
    if (!fit) fit = box->gameObject().AddComponent<ui::ContentSizeFitter>();
    // The width is left to LateUpdate, which sets it from the game view.
    fit->horizontalFit = ui::FitMode::Unconstrained;
    fit->verticalFit = ui::FitMode::PreferredSize;
  }
  // No real view has negative values, so the next LateUpdate is sure to place the area.
  lastViewport = {-1, -1, -1, -1};
}

// A full-screen view or a canvas without width keeps the defaults. Otherwise the area is centred
// on the view and hangs FrameTopGap below its top edge. View {0.2, 0, 0.4, 0.9} on a 1920 x 1080
// canvas gives x = 1920 * (0.4 - 0.5) = -192, y = -(108 + 55) = -163 and a width of 0.4 * 1920 *
// 0.92 = 706.56, which is below the limit of 760.
RewardMessageUI::Placement RewardMessageUI::PlaceFor(const render::Rect& view, engine::Vec2 canvas) {
  Placement p;
  if (canvas.x > 0 && (view.width < 0.999f || view.height < 0.999f)) {
    p.x = canvas.x * (view.x + view.width * 0.5f - 0.5f);
    p.y = -(canvas.y * (1 - (view.y + view.height)) + FrameTopGap);
    p.width = std::min(LineWidth, view.width * canvas.x * 0.92f);
  }
  return p;
}

void RewardMessageUI::LateUpdate() {
  auto* box = content.Get();
  if (!box) return;
  render::Rect view{0, 0, 1, 1};
  if (auto* frames = ScreenFrameManager::Instance()) {
    // The first camera in the list that still exists gives the view; with none, the full screen is
    // used.
    for (auto& cam : frames->gameCameras)
      if (auto* c = cam.Get()) {
        view = c->rect;
        break;
      }
  }
  engine::Vec2 canvasSize{0, 0};
  if (auto* canvas = gameObject().GetComponentInParent<ui::Canvas>()) {
    if (auto* root = canvas->rootCanvas())
      if (auto* rt = ui::RectTransform::Of(&root->gameObject())) canvasSize = rt->size();
  }
  const float dx = canvasSize.x - lastCanvasSize.x, dy = canvasSize.y - lastCanvasSize.y;
  const bool sameView = view.x == lastViewport.x && view.y == lastViewport.y && view.width == lastViewport.width &&
                        view.height == lastViewport.height;
  // Layout is touched only after a change. The canvas size has a tiny tolerance for float noise,
  // while the view must match exactly.
  if (sameView && dx * dx + dy * dy < 1e-10f) return;
  lastViewport = view;
  lastCanvasSize = canvasSize;
  const Placement p = PlaceFor(view, canvasSize);
  if (auto* self = ui::RectTransform::Of(&gameObject())) {
    self->anchoredPosition = {p.x, p.y};
    self->sizeDelta = {p.width, 10};
  }
  // Only the width is set here, because the content fitter decides the height.
  box->sizeDelta = {p.width, box->sizeDelta.y};
}

// Needs a live template and a live container; ShowSimple checks both before calling. The text
// itself is filled in by the caller.
ui::Text* RewardMessageUI::MakeLine() {
  auto* tpl = messageLinePrefab.Get();
  auto* box = content.Get();
  auto* go = ui::CreateUiObject(world(), "MessageLine", &box->gameObject());
  auto* line = go->AddComponent<ui::Text>();
  // A copy of the template's look.
  line->font = tpl->font;
  line->fontSize = tpl->fontSize;
  line->fontStyle = tpl->fontStyle;
  line->color = tpl->color;
  line->outlineWidth = tpl->outlineWidth;
  line->outlineColor = tpl->outlineColor;
  line->richText = tpl->richText;
  line->lineSpacing = tpl->lineSpacing;
  line->characterSpacing = tpl->characterSpacing;
  line->margin = tpl->margin;
  // Prepared: top centre, wrapping, no clipping, not clickable.
  line->alignment = ui::TextAnchor::UpperCenter;
  line->enableWordWrapping = true;
  line->overflow = ui::TextOverflow::Overflow;
  line->raycastTarget = false;
  TopCentre(ui::RectTransform::Of(go));
  return line;
}

// The handle is passed by value because the routine outlives the call that started it. By the time
// it wakes, the line may have been destroyed to make room for a newer one, so it checks again
// before touching anything.
engine::Routine RewardMessageUI::ExpireLine(engine::Handle<ui::Text> line, double seconds) {
  co_await engine::WaitSeconds(seconds);
  if (!line.Alive()) co_return;
  if (std::find(activeLines.begin(), activeLines.end(), line) == activeLines.end()) co_return;  // pushed out already
  std::deque<engine::Handle<ui::Text>> kept;
  // Rebuilding the queue removes this line and, in the same pass, any handle whose text has been
  // destroyed elsewhere. Order is kept, so the front stays the oldest.
  for (auto& h : activeLines)
    if (h.Alive() && !(h == line)) kept.push_back(h);
  activeLines = std::move(kept);
  world().Destroy(&line->gameObject());
}

engine::Routine RewardMessageUI::ClearLegacy(double seconds) {
  co_await engine::WaitSeconds(seconds);
  if (auto* legacy = messageText.Get()) legacy->text.clear();
}

void RewardMessageUI::ShowSimple(std::string_view message) {
  std::string text = ServerTextTranslator::Translate(message);
  // Makes room for one more: with 100 texts kept, 100 - 100 + 1 = 1 is erased, and the push below
  // brings the count back to 100.
  if (shown.size() >= ShownKept)
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shown.size() - ShownKept + 1));
  shown.push_back(text);

  LogbookPanelUI* logbook = LogbookPanelUI::Instance();
  // The search includes inactive objects, so a closed logbook still receives the entry.
  if (!logbook) logbook = world().FindObjectOfType<LogbookPanelUI>(true);
  if (logbook) logbook->AddLog(text);

  if (messageLinePrefab.Alive() && content.Alive()) {
    // At the limit the oldest line goes before its time is up. The check for an empty queue
    // protects front() when maxMessages is zero or less.
    if (static_cast<int>(activeLines.size()) >= maxMessages && !activeLines.empty()) {
      auto oldest = activeLines.front();
      activeLines.pop_front();
      if (auto* t = oldest.Get()) world().Destroy(&t->gameObject());
    }
    ui::Text* line = MakeLine();
    line->text = text;
    (void)line->layout();
    activeLines.emplace_back(line);
    // Places the new line in the stack at once instead of waiting for a later layout pass.
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(content.Get());
    StartRoutine(ExpireLine(line, showSeconds));
    return;
  }
  if (auto* legacy = messageText.Get()) {
    // Ends the clear still pending from the previous message. With 4 seconds per notice, a second
    // message at 3 s would otherwise be wiped at 4 s; this way it stays until 7 s.
    StopAllRoutines();
    legacy->gameObject().SetActive(true);
    legacy->text = text;
    StartRoutine(ClearLegacy(showSeconds));
  }
}

// Gives one notice for the sinking and a second one that joins all rewards. The reward pieces end
// in a blank so that they can simply be appended, and the last blank is trimmed. With the fallback
// texts, 1500 gold and 20 xp give "+1.500 Altın +20 EXP". Amounts of zero or less are left out,
// and with no reward the second notice is skipped.
void RewardMessageUI::ShowNpcReward(std::string_view npcName, int64_t gold, int64_t pearl, int xp, int64_t crystal) {
  ShowSimple(util::Format(L("MSG_SANK_NPC", "{0} batırdın!"), npcName));
  std::string line;
  if (gold >= 1) line += util::Format(L("MSG_GOLD_REWARD", "+{0} Altın "), FormatNumber(gold));
  if (pearl > 0) line += util::Format(L("MSG_PEARL_REWARD", "+{0} İnci "), FormatNumber(pearl));
  if (crystal > 0) line += util::Format(L("MSG_CRYSTAL_REWARD", "+{0} Kristal "), FormatNumber(crystal));
  if (xp > 0) line += util::Format(L("MSG_EXP_REWARD", "+{0} EXP"), FormatNumber(xp));
  line = util::Trim(line);
  if (!line.empty()) ShowSimple(line);
}

// Always two notices, even for an award of zero. The points are written as plain digits without
// grouping.
void RewardMessageUI::ShowKillReward(std::string_view victimName, int64_t awardedBp) {
  ShowSimple(util::Format(L("MSG_SANK_PLAYER", "{0} oyuncusunu batırdın."), victimName));
  ShowSimple(util::Format(L("MSG_BP_EARNED", "{0} BP kazandın."), std::to_string(awardedBp)));
}

void RewardMessageUI::ShowPerMap(std::string_view mapList,
                                 const std::function<std::string(const std::string&)>& lineFor) {
  if (util::Trim(mapList).empty() || !lineFor) return;
  const auto entries = util::Split(mapList, ',');
  int filled = 0;
  for (const auto& e : entries)
    if (!util::Trim(e).empty()) ++filled;
  // Raised before the first line is shown, so that a long list does not push out its own start.
  // Seven maps give max(5, 8) = 8: seven lines and room for one other notice. Blank entries, as in
  // "1/1,,2/3", are neither counted nor shown.
  maxMessages = std::max(maxMessages, filled + 1);
  for (const auto& e : entries) {
    const std::string label = util::Trim(e);
    if (!label.empty()) ShowSimple(lineFor(label));
  }
}

std::string RewardMessageUI::ShipSpottedOnMapLine(std::string_view shipName, std::string_view mapLabel) {
  const auto parts = util::Split(mapLabel, '/');
  // Only a label with exactly one slash is split, so "3/2" fills two placeholders and loses blanks
  // around the slash. A label with no slash or several goes whole into the general text.
  if (parts.size() == 2)
    return util::Format(L("NPC_ADMIRAL_SPOTTED", "{0} {1}/{2} haritasında görüldü!"), shipName,
                        util::Trim(parts[0]), util::Trim(parts[1]));
  return util::Format(L("ROAMING_SHIPS_SPAWNED", "{0} görüldü! Haritalar: {1}"), shipName, mapLabel);
}

void RewardMessageUI::ShowNoviceStatus(int kind) {
  switch (kind) {
    case 1:
      ShowSimple(L("NOVICE_LOST", "Bir oyuncuya saldırdın — acemi koruman kalktı, artık herkes sana saldırabilir."));
      break;
    case 2:
      ShowSimple(L("NOVICE_RESTORED", "Acemi koruman geri geldi. Kimseye saldırmadıkça oyuncular sana saldıramaz."));
      break;
    case 3:
      ShowSimple(
          L("NOVICE_RESTORE_SOON", "Battın — acemi koruman 1 saat sonra geri gelecek (bu sürede saldırmazsan)."));
      break;
    case 4:
      ShowSimple(L("NOVICE_ENDED", "Seviye 5 oldun — acemi koruman sona erdi, artık oyuncular sana saldırabilir."));
      break;
    default:
      break;
  }
}

void RewardMessageUI::ShowNoviceTargetProtected(std::string_view targetName) {
  // An unknown name has its own text without a placeholder, so no sentence starts with a gap.
  if (targetName.empty()) {
    ShowSimple(L("NOVICE_TARGET_PROTECTED_NONAME", "Bu geminin acemi koruması var! (Seviye 1-4) Saldıramazsın."));
    return;
  }
  ShowSimple(util::Format(L("NOVICE_TARGET_PROTECTED", "{0} gemisinin acemi koruması var! (Seviye 1-4) Saldıramazsın."),
                          targetName));
}

}  // namespace tdw
