#include "engine/World.h"
#include "engine/PreferencesSink.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>

#include "engine/ComponentEpoch.h"
#include "engine/Resources.h"

namespace tdw::engine {

namespace {
thread_local World* tCurrent = nullptr;
}

// --- routines (promise parts that need the scheduler) ---

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  RoutineTask* task = p.task;
  if (task && !task->stopped && p.continuation) {
    task->leaf = p.continuation;
    return p.continuation;
  }
  if (task && !p.continuation) task->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  if (guard) {
    // The guard takes it; the routine ends and its awaiter goes on.
    if (guard->report) guard->report(std::current_exception());
    return;
  }
  if (continuation && task && !task->stopped) {
    error = std::current_exception();  // thrown again where it was awaited
    return;
  }
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("[Routine] Rutin hata ile durdu: {}", e.what());
  } catch (...) {
    Log::Error("[Routine] Rutin bilinmeyen hata ile durdu");
  }
  if (task) task->stopped = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& cp = h_.promise();
  cp.task = parent.promise().task;
  cp.continuation = parent;
  if (!cp.guard) cp.guard = parent.promise().guard;
  if (cp.task) cp.task->leaf = h_;
  return h_;
}

void detail::SetWait(RoutineTask* task, std::coroutine_handle<> leaf, WaitKind kind, double seconds,
                     std::function<bool()> cond) {
  if (!task || !task->world) return;
  const Time& t = task->world->time();
  task->leaf = leaf;
  task->wait.kind = kind;
  task->wait.frameSet = t.frameCount;
  task->wait.condition = std::move(cond);
  task->wait.until = kind == WaitKind::Seconds ? t.time + seconds
                     : kind == WaitKind::RealSeconds ? t.unscaledTime + seconds
                                                    : 0;
}

std::filesystem::path SourceDataDir() {
#ifdef TDW_SOURCE_DATA_DIR
  return TDW_SOURCE_DATA_DIR;
#else
  return "data";
#endif
}

// --- world ---

World::World(WorldOptions options) : options_(std::move(options)), random_(options_.randomSeed) {
  if (options_.batchMode) options_.noGraphics = true;
  if (options_.dataPath.empty()) {
    const char* env = std::getenv("TDW_DATA_ROOT");
    options_.dataPath = env && *env ? std::filesystem::path(env) : SourceDataDir();
  }
  if (options_.deviceIdentifier.empty()) options_.deviceIdentifier = SystemDeviceIdentifier();
  if (!options_.persistentDataPath.empty())
    prefs_.Open(options_.persistentDataPath / options_.preferencesFile);
}

World::~World() {
  Scope scope(*this);
  auto roots = roots_;
  for (GameObject* r : roots) DestroyNow(r);
  for (auto& t : tasks_)
    if (t->root) t->root.destroy();
  tasks_.clear();
  timers_.clear();
  // A sink of the preferences belongs to a service that goes below; later saves write here.
  SetPreferencesWriteSink(prefs_, {});
  // Services go in reverse order of creation: later ones may use earlier ones.
  // A service that asks for one already gone finds nothing.
  while (!services_.empty()) {
    auto owner = std::move(services_.back().second);
    serviceBySlot_[services_.back().first] = nullptr;
    services_.pop_back();
    owner.reset();
  }
}

size_t World::NewTypeSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

World* World::Current() { return tCurrent; }
World::Scope::Scope(World& w) : prev_(tCurrent) { tCurrent = &w; }
World::Scope::~Scope() { tCurrent = prev_; }

void World::Step(double dt) {
  Scope scope(*this);
  const auto stepStart = std::chrono::steady_clock::now();
  if (dt < 0) dt = 0;
  time_.frameCount++;
  time_.unscaledDeltaTime = static_cast<float>(dt);
  time_.deltaTime = static_cast<float>(dt * time_.timeScale);
  time_.unscaledTime += dt;
  time_.time += dt * time_.timeScale;
  frameTimings_.EndFrame();

  DrainPosted();
  if (!pendingScene_.empty()) {
    std::string s;
    s.swap(pendingScene_);
    DoLoadScene(s);
  }
  RunFrameHooks(FramePhase::Early);

  // Start, then Update, then LateUpdate; components added during a pass wait for the next frame.
  // A waiting component can start only once it came or was activated (ActivateComponent, for
  // its object or itself), which mark the queue: the frames between walk none of the waiting
  // ones (the inactive parts of every ship, a thousand ships' worth).
  if (startQueue_.dirty) {
    startQueue_.dirty = false;
    std::vector<Component*>& waiting = startQueue_.items;
    const size_t n = waiting.size();
    for (size_t i = 0; i < n && i < waiting.size(); ++i) {
      Component* c = waiting[i];
      if (c && !c->started_ && !c->destroyPending_ && c->isActiveAndEnabled()) {
        c->started_ = true;
        c->Start();
      }
    }
    // Those still waiting (inactive, or added during the pass) keep their order.
    size_t kept = 0;
    for (Component* c : waiting) {
      if (!c || c->started_) continue;
      c->startSlot_ = static_cast<uint32_t>(kept);
      waiting[kept++] = c;
    }
    waiting.resize(kept);
  }
  RunFixedSteps();
  {
    ScopedPhaseTimer timer(frameTimings_, TimedPhase::Update);
    RunPass<&Component::Update, &Component::noUpdate_, &Component::updateSlot_>(updaters_);
  }
  {
    ScopedPhaseTimer timer(frameTimings_, TimedPhase::LateUpdate);
    RunPass<&Component::LateUpdate, &Component::noLateUpdate_, &Component::lateUpdateSlot_>(lateUpdaters_);
  }

  RunTimers();
  RunRoutines(RoutinePass::Frame);
  RunRoutines(RoutinePass::EndOfFrame);

  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].due <= time_.time) {
      if (GameObject* g = delayedDestroys_[i].obj.Get()) MarkDestroy(g);
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  ProcessDestroyQueue();
  RunFrameHooks(FramePhase::Late);
  frameTimings_.SetLastStepMs(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart).count());
}

uint64_t World::AddFrameHook(FramePhase phase, std::function<void()> fn) {
  frameHooks_.push_back({++lastFrameHookId_, phase, std::move(fn)});
  return lastFrameHookId_;
}

void World::RemoveFrameHook(uint64_t id) {
  frameHooks_.erase(std::remove_if(frameHooks_.begin(), frameHooks_.end(),
                                   [id](const FrameHook& h) { return h.id == id; }),
                    frameHooks_.end());
}

void World::RunFrameHooks(FramePhase phase) {
  // A hook may add or remove hooks (a server stopping itself); work on a snapshot and
  // skip the ones removed meanwhile. The snapshot's buffer is kept: a frame allocates nothing.
  std::vector<uint64_t>& ids = hookSnapshot_;
  ids.clear();
  for (const auto& h : frameHooks_)
    if (h.phase == phase) ids.push_back(h.id);
  for (size_t i = 0; i < ids.size(); ++i) {
    const uint64_t id = ids[i];
    auto it = std::find_if(frameHooks_.begin(), frameHooks_.end(), [id](const FrameHook& h) { return h.id == id; });
    if (it == frameHooks_.end()) continue;
    auto fn = it->fn;
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error("[World] Kare kancası hata verdi: {}", e.what());
    }
  }
  ProcessDestroyQueue();
}

// --- objects ---

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = obj.get();
  objects_.emplace(raw->InstanceId(), std::move(obj));
  if (parent) {
    raw->parent_ = parent;
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(raw);
  } else {
    roots_.push_back(raw);
  }
  return raw;
}

void World::Register(Component* c) {
  c->registryIndex_ = components_.size();
  components_.push_back(c);
  ScansAdd(c);
  if (c->wantsFixedUpdate_) {
    c->fixedSlot_ = static_cast<uint32_t>(fixedComponents_.size());
    fixedComponents_.push_back(c);
  }
  c->updateSlot_ = static_cast<uint32_t>(updaters_.items.size());
  updaters_.items.push_back(c);
  c->lateUpdateSlot_ = static_cast<uint32_t>(lateUpdaters_.items.size());
  lateUpdaters_.items.push_back(c);
  c->startSlot_ = static_cast<uint32_t>(startQueue_.items.size());
  startQueue_.items.push_back(c);
  startQueue_.dirty = true;
}

void World::ScansAdd(Component* c) {
  // Registration appends to components_, so appending keeps each scan in its order.
  for (auto& scan : typeScans_)
    if (scan)
      if (void* t = scan->cast(c)) scan->found.emplace_back(c, t);
}

void World::ScansRemove(Component* c) {
  for (auto& scan : typeScans_) {
    if (!scan || !scan->cast(c)) continue;
    auto& found = scan->found;
    // Mostly the newest ones go: look from the back.
    for (size_t i = found.size(); i-- > 0;) {
      if (found[i].first != c) continue;
      found.erase(found.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
}

template <auto Call, auto Skip, auto Slot>
void World::RunPass(PassList& list) {
  if (list.dirty) {
    size_t w = 0;
    for (Component* c : list.items) {
      if (!c) continue;
      c->*Slot = static_cast<uint32_t>(w);
      list.items[w++] = c;
    }
    list.items.resize(w);
    list.dirty = false;
  }
  const size_t n = list.items.size();
  // A server's pass runs over thousands of components spread over the heap, and reading each
  // one's flags is a cache miss: each component is fetched some slots ahead, and its object a
  // few slots ahead once the component is there, so the misses overlap the calls before them.
  // The slots are read afresh, since a call may destroy a later component at once.
  constexpr size_t kAheadComponent = 8, kAheadObject = 4;
  for (size_t i = 0; i < n && i < list.items.size(); ++i) {
    if (i + kAheadComponent < list.items.size()) __builtin_prefetch(list.items[i + kAheadComponent]);
    if (i + kAheadObject < list.items.size())
      if (const Component* next = list.items[i + kAheadObject]; next && next->owner_)
        __builtin_prefetch(&next->owner_->activeInHierarchy_);
    Component* c = list.items[i];
    if (!c || !c->started_ || c->destroyPending_ || !c->isActiveAndEnabled()) continue;
    (c->*Call)();
    // Still registered (a call may destroy it at once), and its call was the empty default.
    if (list.items[i] == c && c->*Skip) {
      list.items[i] = nullptr;
      list.dirty = true;
    }
  }
}

namespace {
template <typename List>
bool Holds(const List& list, const Component& c, uint32_t slot) {
  return slot < list.items.size() && list.items[slot] == &c;
}
}  // namespace

bool World::InUpdatePass(const Component& c) const { return Holds(updaters_, c, c.updateSlot_); }
bool World::InLateUpdatePass(const Component& c) const { return Holds(lateUpdaters_, c, c.lateUpdateSlot_); }

void World::RunFixedSteps() {
  fixedAccum_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime > 0 ? time_.fixedDeltaTime : 0.02;
  fixedAccum_ = std::min(fixedAccum_, static_cast<double>(std::max(time_.maximumDeltaTime, time_.fixedDeltaTime)));
  if (fixedAccum_ + 1e-9 < step) return;
  if (fixedDirty_) {
    size_t w = 0;
    for (Component* c : fixedComponents_) {
      if (!c) continue;
      c->fixedSlot_ = static_cast<uint32_t>(w);
      fixedComponents_[w++] = c;
    }
    fixedComponents_.resize(w);
    fixedDirty_ = false;
  }
  if (fixedComponents_.empty()) {
    // Nothing uses the step: only the clock moves on.
    while (fixedAccum_ + 1e-9 >= step) {
      fixedAccum_ -= step;
      time_.fixedTime += step;
    }
    return;
  }
  ScopedPhaseTimer timer(frameTimings_, TimedPhase::FixedUpdate);
  while (fixedAccum_ + 1e-9 >= step) {
    fixedAccum_ -= step;
    time_.fixedTime += step;
    const size_t n = fixedComponents_.size();
    for (size_t i = 0; i < n && i < fixedComponents_.size(); ++i) {
      Component* c = fixedComponents_[i];
      if (c && c->started_ && !c->destroyPending_ && c->isActiveAndEnabled()) c->FixedUpdate();
    }
  }
}

void World::ActivateComponent(Component* c) {
  Scope scope(*this);
  if (!c->started_) startQueue_.dirty = true;  // it may start at the next frame
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (c->destroyed_ || c->destroyPending_) return;
  }
  if (c->enabled_ && !c->enabledCalled_ && c->owner_->activeInHierarchy()) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
}

void World::DeactivateComponent(Component* c) {
  Scope scope(*this);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
}

void World::MarkDestroy(GameObject* obj) {
  if (obj->destroyPending_ || obj->destroyed_) return;
  obj->destroyPending_ = true;
  for (auto& c : obj->components_) c->destroyPending_ = true;
  for (GameObject* ch : obj->children_) MarkDestroy(ch);
  pendingDestroyObjects_.push_back(obj);
}

void World::Destroy(GameObject* obj, double delaySeconds) {
  if (!obj) return;
  if (delaySeconds > 0) {
    delayedDestroys_.push_back({Handle<GameObject>(obj), time_.time + delaySeconds});
    return;
  }
  MarkDestroy(obj);
}

void World::Destroy(Component* c) {
  if (!c || c->destroyPending_ || c->destroyed_) return;
  c->destroyPending_ = true;
  pendingDestroyComponents_.push_back(c);
}

void World::DestroyImmediate(GameObject* obj) {
  if (obj) DestroyNow(obj);
}

void World::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // Only roots are kept; a child goes with its parent, so move it to the root first.
  if (obj->parent_) obj->SetParent(nullptr, true);
  obj->keepAcrossScenes_ = true;
}

void World::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  Scope scope(*this);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  if (c->owner_) {
    c->owner_->ForgetLookups();
    NoteComponentChange(*c, c->owner_->components_);
  } else {
    NoteComponentChange();
  }
  // Most components never start a routine or a timer: they skip the scans of both lists.
  if (c->startedRoutines_) StopRoutinesOf(c->id_);
  if (c->addedTimers_) CancelTimersOf(c->id_);
  c->life_.reset();
  if (c->registryIndex_ < components_.size() && components_[c->registryIndex_] == c) {
    components_[c->registryIndex_] = nullptr;
    ScansRemove(c);
    componentsDirty_ = true;
  }
  for (auto [list, slot] : {std::pair{&startQueue_, c->startSlot_}, std::pair{&updaters_, c->updateSlot_},
                            std::pair{&lateUpdaters_, c->lateUpdateSlot_}}) {
    if (slot < list->items.size() && list->items[slot] == c) {
      list->items[slot] = nullptr;
      list->dirty = true;
    }
  }
  if (c->wantsFixedUpdate_ && c->fixedSlot_ < fixedComponents_.size() && fixedComponents_[c->fixedSlot_] == c) {
    fixedComponents_[c->fixedSlot_] = nullptr;
    fixedDirty_ = true;
  }
}

void World::DestroyNow(GameObject* obj) {
  if (obj->destroyed_) return;
  // Marked for the end of the frame and now destroyed at once (a scene load): the queue
  // must not keep a pointer to it.
  if (obj->destroyPending_) std::erase(pendingDestroyObjects_, obj);
  obj->destroyed_ = true;
  obj->destroyPending_ = true;
  auto kids = obj->children_;
  for (GameObject* ch : kids) DestroyNow(ch);
  for (auto it = obj->components_.rbegin(); it != obj->components_.rend(); ++it) {
    (*it)->destroyPending_ = true;
    DestroyComponentNow(it->get());
  }
  obj->life_.reset();
  // A destroy already queued for it (or its components) must not outlive the object.
  if (!pendingDestroyObjects_.empty()) std::erase(pendingDestroyObjects_, obj);
  if (!pendingDestroyComponents_.empty())
    for (auto& c : obj->components_) std::erase(pendingDestroyComponents_, c.get());
  if (obj->parent_) {
    auto& sib = obj->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
    obj->parent_ = nullptr;
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end());
  }
  objects_.erase(obj->InstanceId());
}

void World::CompactComponents() {
  if (!componentsDirty_) return;
  size_t w = 0;
  for (size_t r = 0; r < components_.size(); ++r) {
    if (!components_[r]) continue;
    components_[r]->registryIndex_ = w;
    components_[w++] = components_[r];
  }
  components_.resize(w);
  componentsDirty_ = false;
}

void World::ProcessDestroyQueue() {
  // Destroying can queue more (OnDestroy destroying others); drain until quiet.
  while (!pendingDestroyComponents_.empty() || !pendingDestroyObjects_.empty()) {
    auto comps = std::move(pendingDestroyComponents_);
    pendingDestroyComponents_.clear();
    for (Component* c : comps) {
      if (c->destroyed_) continue;
      GameObject* owner = c->owner_;
      if (owner->destroyed_) continue;
      DestroyComponentNow(c);
      auto& list = owner->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
      owner->ForgetLookups();
    }
    auto objs = std::move(pendingDestroyObjects_);
    pendingDestroyObjects_.clear();
    // By id: an object may already be gone with an ancestor destroyed before it.
    std::vector<uint64_t> ids;
    ids.reserve(objs.size());
    for (GameObject* o : objs) ids.push_back(o->InstanceId());
    for (uint64_t id : ids) {
      auto it = objects_.find(id);
      if (it != objects_.end()) DestroyNow(it->second.get());
    }
  }
  CompactComponents();
}

GameObject* World::Find(std::string_view name) const {
  for (GameObject* r : roots_) {
    if (r->Destroyed() || !r->activeSelf_) continue;
    if (r->name_ == name) return r;
  }
  for (auto& [id, obj] : objects_) {
    (void)id;
    if (!obj->Destroyed() && obj->name_ == name && obj->activeInHierarchy()) return obj.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (GameObject* r : roots_)
    if (!r->Destroyed()) out.push_back(r);
  return out;
}

// --- scenes and prefabs ---

void World::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }
bool World::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

void World::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("[World] Bilinmeyen sahne: {}", name);
    return;
  }
  pendingScene_ = std::string(name);
}

bool World::LoadSceneImmediate(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("[World] Bilinmeyen sahne: {}", name);
    return false;
  }
  DoLoadScene(std::string(name));
  return true;
}

void World::DoLoadScene(const std::string& name) {
  Scope scope(*this);
  auto roots = roots_;
  for (GameObject* r : roots)
    if (!r->keepAcrossScenes_) DestroyNow(r);
  CompactComponents();
  activeScene_ = name;
  auto it = scenes_.find(name);
  if (it != scenes_.end()) it->second(*this);
  auto hooks = sceneLoadedHooks_;
  for (auto& h : hooks) h(name);
}

void World::RegisterPrefab(std::string name, PrefabFactory factory) { prefabs_[std::move(name)] = std::move(factory); }
bool World::HasPrefab(std::string_view name) const { return prefabs_.find(name) != prefabs_.end(); }
const PrefabFactory* World::FindPrefab(std::string_view name) const {
  auto it = prefabs_.find(name);
  return it == prefabs_.end() ? nullptr : &it->second;
}

GameObject* World::Instantiate(std::string_view prefabName) {
  auto it = prefabs_.find(prefabName);
  if (it == prefabs_.end()) {
    Log::Error("[World] Bilinmeyen prefab: {}", prefabName);
    return nullptr;
  }
  Scope scope(*this);
  return it->second(*this);
}

// --- threads ---

void World::Post(std::function<void()> fn) {
  std::lock_guard lock(postMu_);
  posted_.push_back(std::move(fn));
}

void World::DrainPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postMu_);
    work.swap(posted_);
  }
  for (auto& fn : work) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error("[World] Ana iş parçacığı görevi hata verdi: {}", e.what());
    }
  }
}

// --- application hooks ---

void World::RunQuit() {
  if (quitRan_) return;
  quitRan_ = true;
  Scope scope(*this);
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && !c->Destroyed() && c->awoken_) c->OnApplicationQuit();
  auto hooks = quitHooks_;
  for (auto& h : hooks) h();
  prefs_.Save();
}

void World::SetPaused(bool paused) {
  Scope scope(*this);
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && !c->Destroyed() && c->awoken_) c->OnApplicationPause(paused);
}

void World::SetFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  Scope scope(*this);
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && !c->Destroyed() && c->awoken_) c->OnApplicationFocus(focused);
  auto hooks = focusHooks_;
  for (auto& h : hooks) h(focused);
}

// --- routines ---

uint64_t World::StartRoutineFor(Component* owner, Routine r) {
  if (!r.Valid()) return 0;
  if (owner && (owner->Destroyed() || !owner->owner_->activeInHierarchy())) {
    Log::Warning("[World] Etkin olmayan nesnede rutin başlatılamaz: {}", owner->owner_->name());
    return 0;
  }
  Scope scope(*this);
  auto task = std::make_unique<RoutineTask>();
  task->world = this;
  task->id = ++lastTaskId_;
  if (owner) {
    task->ownerId = owner->InstanceId();
    task->ownerLife = owner->Life();
    task->owner = owner;
    owner->startedRoutines_ = true;
  }
  task->root = r.Release();
  task->root.promise().task = task.get();
  task->leaf = task->root;
  RoutineTask* raw = task.get();
  tasks_.push_back(std::move(task));
  uint64_t id = raw->id;
  ResumeTask(*raw);  // runs up to its first wait, as the engine does
  return id;
}

void World::ResumeTask(RoutineTask& task) {
  task.wait = RoutineWait{};
  task.leaf.resume();
}

void World::StopRoutine(uint64_t id) {
  for (auto& t : tasks_)
    if (t->id == id) t->stopped = true;
}

void World::StopRoutinesOf(uint64_t ownerId) {
  if (ownerId == 0) return;
  for (auto& t : tasks_)
    if (t->ownerId == ownerId) t->stopped = true;
}

size_t World::RunningRoutineCount() const {
  size_t n = 0;
  for (auto& t : tasks_)
    if (!t->done && !t->stopped) ++n;
  return n;
}

void World::RunFrameDrawn() {
  Scope scope(*this);
  RunRoutines(RoutinePass::FrameDrawn);
}

void World::RunRoutines(RoutinePass pass) {
  size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineTask& t = *tasks_[i];
    if (t.done || t.stopped) continue;
    if (t.ownerId != 0 && (t.ownerLife.expired() || t.owner->Destroyed())) { t.stopped = true; continue; }
    const RoutineWait& w = t.wait;
    bool later = time_.frameCount > w.frameSet;
    bool due = false;
    if (pass == RoutinePass::EndOfFrame) {
      due = w.kind == WaitKind::EndOfFrame;
    } else if (pass == RoutinePass::FrameDrawn) {
      due = w.kind == WaitKind::FrameDrawn;
    } else {
      switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: due = later; break;
        case WaitKind::Seconds: due = later && time_.time >= w.until; break;
        case WaitKind::RealSeconds: due = later && time_.unscaledTime >= w.until; break;
        case WaitKind::Until: due = later && w.condition && w.condition(); break;
        case WaitKind::EndOfFrame:
        case WaitKind::FrameDrawn: due = false; break;
      }
    }
    if (due) ResumeTask(t);
  }
  // Frames are freed only here, never while one of them runs.
  auto it = std::remove_if(tasks_.begin(), tasks_.end(), [](const std::unique_ptr<RoutineTask>& t) {
    if (!(t->done || t->stopped)) return false;
    if (t->root) t->root.destroy();
    return true;
  });
  tasks_.erase(it, tasks_.end());
}

// --- timers ---

uint64_t World::AddTimer(Component* owner, std::function<void()> fn, double delay, double repeat) {
  Timer t;
  t.id = ++lastTimerId_;
  t.ownerId = owner ? owner->InstanceId() : 0;
  if (owner) {
    t.ownerLife = owner->Life();
    owner->addedTimers_ = true;
  }
  t.owner = owner;
  t.due = time_.time + std::max(0.0, delay);
  t.repeat = repeat;
  t.fn = std::move(fn);
  timers_.push_back(std::move(t));
  return timers_.back().id;
}

namespace {
// The timer list is in creation order and ids only grow, so it is sorted by id: a lookup is
// a binary search, not a walk (a burst of logins has thousands of timers and many due at once).
template <typename Timers>
auto FindTimer(Timers& timers, uint64_t id) -> decltype(timers.data()) {
  auto it = std::lower_bound(timers.begin(), timers.end(), id, [](const auto& t, uint64_t v) { return t.id < v; });
  return it != timers.end() && it->id == id ? &*it : nullptr;
}
}  // namespace

void World::CancelTimer(uint64_t id) {
  if (Timer* t = FindTimer(timers_, id)) t->cancelled = true;
}

void World::CancelTimersOf(uint64_t ownerId) {
  for (auto& t : timers_)
    if (t.ownerId == ownerId) t.cancelled = true;
}

bool World::HasTimersOf(uint64_t ownerId) const {
  for (auto& t : timers_)
    if (t.ownerId == ownerId && !t.cancelled) return true;
  return false;
}

void World::RunTimers() {
  // Due timers fire in the order of their due time, then of creation (timers_ is in creation
  // order). The two lists are lent from call to call, so a frame with due timers allocates
  // nothing once they have grown; what they hold matters within one call only, and a timer
  // that steps a world meanwhile finds them lent out and starts lists of its own.
  thread_local std::vector<size_t> dueScratch;
  thread_local std::vector<uint64_t> idScratch;
  std::vector<size_t> due = std::move(dueScratch);
  std::vector<uint64_t> dueIds = std::move(idScratch);
  due.clear();
  dueIds.clear();
  for (size_t i = 0; i < timers_.size(); ++i) {
    const Timer& t = timers_[i];
    if (!t.cancelled && t.due <= time_.time) due.push_back(i);
  }
  std::sort(due.begin(), due.end(), [this](size_t a, size_t b) {
    return timers_[a].due < timers_[b].due || (timers_[a].due == timers_[b].due && a < b);
  });
  for (size_t i : due) dueIds.push_back(timers_[i].id);
  for (uint64_t id : dueIds) {
    Timer* it = FindTimer(timers_, id);
    if (!it || it->cancelled) continue;
    if (it->ownerId != 0 && it->ownerLife.expired()) { it->cancelled = true; continue; }
    if (it->owner && it->owner->Destroyed()) { it->cancelled = true; continue; }
    auto fn = it->fn;
    if (it->repeat < 0) it->cancelled = true;
    else it->due = std::max(it->due + it->repeat, it->repeat > 0 ? it->due + it->repeat : time_.time + 1e-9);
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error("[World] Zamanlanmış çağrı hata verdi: {}", e.what());
    }
  }
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.cancelled; }), timers_.end());
  dueScratch = std::move(due);
  idScratch = std::move(dueIds);
}

// --- log capture ---

void World::CaptureLog(LogLevel level, std::string_view message) {
  if (captureLogs_) capturedLogs_.push_back({level, std::string(message)});
  if (logListeners_.empty()) return;
  // A copy: a listener that logs or adds a listener must not disturb this pass.
  auto listeners = logListeners_;
  for (auto& [id, fn] : listeners) fn(level, message);
}

uint64_t World::AddLogListener(std::function<void(LogLevel, std::string_view)> fn) {
  logListeners_.emplace_back(++lastLogListenerId_, std::move(fn));
  return lastLogListenerId_;
}

void World::RemoveLogListener(uint64_t id) {
  std::erase_if(logListeners_, [id](const auto& l) { return l.first == id; });
}

bool World::LogContains(std::string_view fragment) const {
  for (const auto& e : capturedLogs_)
    if (e.message.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace tdw::engine
