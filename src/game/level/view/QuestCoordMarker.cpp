/*
 * Keeps the coordinate markers of a world and reports the local ship's arrival at them. View
 * events drive it: one asks for a marker, which is instantiated from a template and set up, one
 * asks whether a goal has a marker, and one drops markers. A world service holds the list that
 * markers join in Awake, together with the event subscriptions. Each marker's Update then measures
 * the distance to the local ship and sends the arrival command.
 */
#include "game/level/view/QuestCoordMarker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestViewEvents.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {

struct QuestMarkers {
  // Plain pointers that own nothing, so a marker has to leave the list before its memory goes.
  std::vector<QuestCoordMarker*> list;
  std::vector<ViewSubscription> subscriptions;
};

engine::GameObject* MakeMarker(engine::World& world) {
  auto* g = world.CreateObject(QuestCoordMarker::TemplateName);
  auto* sr = g->AddComponent<render::SpriteRenderer>();
  sr->sortingOrder = 4;
  g->AddComponent<QuestCoordMarker>()->markerSprite = sr;
  return g;
}

}  // namespace

void QuestCoordMarker::InstallTemplates(engine::World& world) {
  world.RegisterPrefab(TemplateName, MakeMarker);
}

void QuestCoordMarker::Awake() { world().Service<QuestMarkers>().list.push_back(this); }

void QuestCoordMarker::OnDestroy() {
  auto& list = world().Service<QuestMarkers>().list;
  // Finds nothing when DestroyForGoal already took the marker out, which is harmless.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void QuestCoordMarker::Setup(std::string_view questId, int32_t goalIndex, float x, float y,
                             std::shared_ptr<render::Sprite> sprite) {
  questId_ = std::string(questId);
  goalIndex_ = goalIndex;
  transform().SetPosition({x, y, 0});
  // Without a sprite the renderer keeps the picture it has.
  if (auto* sr = markerSprite.Get(); sr && sprite) sr->sprite = std::move(sprite);
}

bool QuestCoordMarker::ExistsForGoal(engine::World& world, std::string_view questId, int32_t goalIndex) {
  auto* markers = world.FindService<QuestMarkers>();
  if (!markers) return false;
  for (const QuestCoordMarker* m : markers->list)
    if (!m->Destroyed() && m->questId_ == questId && m->goalIndex_ == goalIndex) return true;
  return false;
}

void QuestCoordMarker::DestroyForGoal(engine::World& world, std::string_view questId, int32_t goalIndex) {
  auto* markers = world.FindService<QuestMarkers>();
  if (!markers) return;
  // A copy is walked because the loop erases from the live list, which would invalidate its
  // iterators.
  const auto list = markers->list;
  for (QuestCoordMarker* m : list) {
    if (m->Destroyed()) continue;
    const bool match = questId.empty() || (m->questId_ == questId && (goalIndex < 0 || m->goalIndex_ == goalIndex));
    if (!match) continue;
    // Gone from the list at once, so that a respawn in the same frame makes a new one.
    auto& live = markers->list;
    live.erase(std::remove(live.begin(), live.end(), m), live.end());
    world.Destroy(&m->gameObject());
  }
}

int QuestCoordMarker::Count(engine::World& world) {
  auto* markers = world.FindService<QuestMarkers>();
  return markers ? static_cast<int>(markers->list.size()) : 0;
}

void QuestCoordMarker::Update() {
  // Until Setup gives a quest id there is nothing to report.
  if (questId_.empty()) return;
  auto* ship = localPlayer_.Get();
  if (!ship) {
    auto* id = net::NetworkClient::For(world()).localPlayer();
    // The handle is filled for the next update; this one ends without a distance check.
    localPlayer_ = id ? id->Owner() : nullptr;
    return;
  }
  const engine::Vec3 a = transform().position(), b = ship->transform().position();
  if (std::hypot(double{a.x} - b.x, double{a.y} - b.y) > triggerRadius) return;
  const double now = world().time().time;
  if (now < nextAttemptTime) return;
  // Set before sending, so an arrival reported at 10.0 is not repeated at 10.5 but is again at
  // 11.0 if the ship is still in range.
  nextAttemptTime = now + RetryCooldownSeconds;
  if (auto* quests = ship->GetComponent<PlayerQuestOnline>()) quests->CmdNotifyCoordReached(questId_, goalIndex_);
}

void QuestCoordMarker::ListenIn(engine::World& world) {
  auto& markers = world.Service<QuestMarkers>();
  // A second call for the same world must not subscribe again, or one wanted event would make two
  // markers.
  if (!markers.subscriptions.empty()) return;
  engine::World* w = &world;
  auto& subs = markers.subscriptions;
  subs.push_back(ViewEvent<QuestMarkerWanted>::Subscribe(world, [w](const QuestMarkerWanted& e) {
    engine::GameObject* g = w->Instantiate(e.templateName);
    auto* marker = g ? g->GetComponent<QuestCoordMarker>() : nullptr;
    if (!marker) {
      // An object without the marker component never joins the list, so no later drop event could
      // remove it.
      if (g) w->Destroy(g);
      return;
    }
    marker->Setup(e.questId, e.goalIndex, e.x, e.y,
                  e.sprite.empty() ? nullptr : render::PixelSprite::LoadPicture(e.sprite));
  }));
  subs.push_back(ViewEvent<QuestMarkerAsked>::Subscribe(world, [w](const QuestMarkerAsked& e) {
    // Only ever writes true; the asker has to start the flag at false.
    if (e.exists && e.questId && ExistsForGoal(*w, *e.questId, e.goalIndex)) *e.exists = true;
  }));
  subs.push_back(ViewEvent<QuestMarkersDropped>::Subscribe(world, [w](const QuestMarkersDropped& e) {
    DestroyForGoal(*w, e.questId, e.goalIndex);
  }));
}

}  // namespace tdw
