/*
 * Counts frames and, once per interval, turns them into a rate and rewrites the text through Line,
 * which gets the ping part from PingText. Start only places the text in its corner. The smoothed
 * ping is carried between refreshes, with a negative value meaning no sample yet.
 */
#include "game/panels/hud/PerformanceStatsUI.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/hud/HudWidgets.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/Rounding.h"

namespace tdw {

const char* PerformanceStatsUI::PingColor(int32_t ms, int32_t goodMs, int32_t okMs) {
  if (ms <= goodMs) return "#4CAF50";
  if (ms <= okMs) return "#FFC107";
  return "#F44336";
}

float PerformanceStatsUI::Smooth(float smoothed, float sampleMs) {
  // From 40, a sample of 80 gives 50, so one spike moves the display only partly.
  return smoothed < 0 ? sampleMs : smoothed + (sampleMs - smoothed) * 0.25f;
}

std::string PerformanceStatsUI::PingText() {
  auto& client = net::NetworkClient::For(world());
  const auto* server = world().FindService<net::NetworkServer>();
  if (!client.isConnected()) {
    smoothedPing = -1;
    return "<color=#9AA0A6>offline</color>";
  }
  if (server && server->active()) {
    // Clearing the value here and when offline makes the next connection start from its own first
    // sample.
    smoothedPing = -1;
    return "<color=#9AA0A6>host</color>";
  }
  // Each call takes one smoothing step, so calling Line more often would make the ping settle
  // faster.
  smoothedPing = Smooth(smoothedPing, static_cast<float>(client.rtt() * 1000.0));
  const int ms = static_cast<int>(util::RoundHalfEven(smoothedPing));
  return util::Format("<color={0}>{1} ms</color>", PingColor(ms, goodPingMs, okPingMs), std::to_string(ms));
}

std::string PerformanceStatsUI::Line() {
  const std::string ping = PingText();
  return util::Format("FPS: {0} | Ping: {1}", std::to_string(static_cast<int>(util::RoundHalfEven(fps))), ping);
}

void PerformanceStatsUI::Start() {
  auto* t = statsText.Get();
  if (!snapToCorner || !t) return;
  auto* rt = ui::RectTransform::Of(t->Owner());
  if (!rt) return;
  const float x = cornerPadding.x, y = cornerPadding.y;
  engine::Vec2 at, pos;
  switch (corner) {
    case ScreenCorner::TopLeft: at = {0, 1}; pos = {x, -y}; break;
    case ScreenCorner::TopRight: at = {1, 1}; pos = {-x, -y}; break;
    case ScreenCorner::BottomLeft: at = {0, 0}; pos = {x, y}; break;
    case ScreenCorner::BottomRight: at = {1, 0}; pos = {-x, y}; break;
  }
  // Anchors and pivot share the corner, and the signs above push the text inwards: bottom left
  // with the default padding gives (14, 12).
  rt->anchorMin = rt->anchorMax = rt->pivot = at;
  rt->anchoredPosition = pos;
  const bool right = corner == ScreenCorner::TopRight || corner == ScreenCorner::BottomRight;
  t->alignment = right ? ui::TextAnchor::UpperRight : ui::TextAnchor::UpperLeft;
}

void PerformanceStatsUI::Update() {
  ++frameCount;
  // Unscaled time keeps the rate right when game time is slowed or paused.
  timer += world().time().unscaledDeltaTime;
  if (timer < updateInterval) return;
  // Divides by the time really passed, not the interval: 30 frames in 0.6 s give 50.
  fps = static_cast<float>(frameCount) / timer;
  frameCount = 0;
  timer = 0;
  if (auto* t = statsText.Get()) t->text = Line();
}

PerformanceStatsUI* BuildPerformanceOverlay(engine::World& w, engine::GameObject* hud) {
  engine::World::Scope scope(w);
  if (!hud) return nullptr;
  // A repeated call returns the overlay already there instead of adding a second.
  if (auto* existing = w.FindObjectOfType<PerformanceStatsUI>(true)) return existing;
  engine::GameObject* go = ui::CreateUiObject(w, "PerformanceText", hud);
  ui::RectTransform::Of(go)->sizeDelta = {260, 22};
  ui::Text* t = AddHudLabel(*go, 14, ui::TextAnchor::UpperLeft);
  auto* stats = go->AddComponent<PerformanceStatsUI>();
  stats->statsText = t;
  return stats;
}

}  // namespace tdw
