/*
 * Decides whether a dropped connection should be retried, from state kept as a service of the
 * current world. A resume stamps the time, a disconnect soon after it sets the pending flag and
 * uses up one attempt, and ConsumePendingReconnect hands that flag out once. IsReconnecting only
 * looks at the flag and leaves it set.
 */
#include "game/player/MobileSession.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/player/ClientLoginData.h"

namespace tdw {
namespace {
MobileSession::State* Current() {
  auto* w = engine::World::Current();
  return w ? &MobileSession::StateOf(*w) : nullptr;
}

#if defined(__ANDROID__) || defined(TDW_IOS)
constexpr bool kMobilePlatform = true;
#else
constexpr bool kMobilePlatform = false;
#endif

}  // namespace

// Phones and tablets watch for resumes from the first scene on; servers never reconnect.
void MobileSession::Boot(engine::World& w) {
  if (!kMobilePlatform || w.isBatchMode()) return;
  MobileSession::StateOf(w).mobilePlatform = true;
  MobileSession::EnsureWatcher(w);
}

MobileSession::State& MobileSession::StateOf(engine::World& world) { return world.Service<State>(); }

bool MobileSession::IsReconnecting() {
  auto* s = Current();
  return s && s->pending;
}

void MobileSession::OnResumed() {
  auto* s = Current();
  if (!s || !s->mobilePlatform) return;
  s->lastResumeTime = static_cast<float>(engine::World::Current()->time().realtimeSinceStartup());
}

void MobileSession::OnClientDisconnected() {
  auto* s = Current();
  if (!s || !s->mobilePlatform) return;
  auto* login = ClientLoginData::Instance();
  if (!login || login->token.empty()) return;
  float now = static_cast<float>(engine::World::Current()->time().realtimeSinceStartup());
  // A resume at 100 s covers a drop at 129 s but not one at 130 s. The initial -999 keeps a drop
  // without an earlier resume outside the window.
  if (now - s->lastResumeTime >= ResumeWindowSeconds) return;
  if (s->attempts >= MaxAttempts) return;
  // Consuming the pending retry does not give the attempt back; MarkConnected does, so a fourth
  // drop with no connection in between is not retried.
  s->attempts += 1;
  s->pending = true;
}

bool MobileSession::ConsumePendingReconnect() {
  auto* s = Current();
  if (!s || !s->mobilePlatform) return false;
  bool was = s->pending;
  s->pending = false;
  return was;
}

void MobileSession::MarkConnected() {
  auto* s = Current();
  if (s && s->mobilePlatform) s->attempts = 0;
}

void MobileSession::EnsureWatcher(engine::World& world) {
  // One watcher serves the world: a repeated call finds it and creates nothing.
  if (world.FindObjectOfType<MobileSessionWatcher>(true)) return;
  auto* go = world.CreateObject("[MobileSession]");
  world.DontDestroyOnLoad(go);
  go->AddComponent<MobileSessionWatcher>();
}

void MobileSessionWatcher::OnApplicationPause(bool paused) {
  if (!paused) MobileSession::OnResumed();
}

}  // namespace tdw
