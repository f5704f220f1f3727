/*
 * Gathers preference writes and saves them together. Request queues a writer per key on one object
 * of the current world, made at need, and sets a due time; Update or Flush then runs the writers
 * and saves the store once.
 */
#include "game/panels/common/DeferredPrefsSave.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace tdw {

namespace {
struct Slot {
  engine::Handle<DeferredPrefsSave> instance;
};
}  // namespace

DeferredPrefsSave* DeferredPrefsSave::Instance() {
  engine::World* w = engine::World::Current();
  auto* slot = w ? w->FindService<Slot>() : nullptr;
  return slot ? slot->instance.Get() : nullptr;
}

void DeferredPrefsSave::Request(std::string_view key, Writer writer, float delaySeconds) {
  engine::World* w = engine::World::Current();
  if (!w) return;
  auto& slot = w->Service<Slot>();
  if (!slot.instance) {
    auto* g = w->CreateObject(ObjectName);
    w->DontDestroyOnLoad(g);
    slot.instance = g->AddComponent<DeferredPrefsSave>();
  }
  DeferredPrefsSave& s = *slot.instance;
  // A newer writer replaces the one waiting under the same key, so only the latest runs.
  if (writer && !key.empty()) s.writers.insert_or_assign(std::string(key), std::move(writer));
  const double due = w->time().unscaledTime + std::max(0.0f, delaySeconds);
  // The earliest deadline wins: a request at 10 s with delay 5 is due at 15, and one at 12 s with
  // delay 1 pulls it to 13.
  if (s.dueTime < 0 || due < s.dueTime) s.dueTime = due;
}

void DeferredPrefsSave::Flush() {
  if (auto* s = Instance()) s->FlushNow();
}

void DeferredPrefsSave::Update() {
  if (dueTime >= 0 && world().time().unscaledTime >= dueTime) FlushNow();
}

void DeferredPrefsSave::FlushNow() {
  if (dueTime < 0 && writers.empty()) return;
  // Deadline and queue are both emptied before the writers run, so a request made inside a writer
  // waits for the next flush instead of changing the map being walked.
  dueTime = -1;
  auto waiting = std::move(writers);
  writers.clear();
  for (auto& [key, writer] : waiting) {
    try {
      writer();
    } catch (const std::exception& e) {
      engine::Log::Warning("[DeferredPrefsSave] {}", e.what());
    }
  }
  auto& prefs = world().prefs();
  // A store with no file (some test worlds) has nowhere to be saved.
  if (prefs.File().empty()) return;
  if (!prefs.Save()) engine::Log::Error("[DeferredPrefsSave] {}", "tercihler dosyaya yazılamadı");
}

}  // namespace tdw
