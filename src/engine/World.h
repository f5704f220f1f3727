#pragma once
// A World is one server or client instance: its objects, clock, singletons, preferences,
// routines and timers. Several can live in one process (tests run a server and clients
// side by side); the one being stepped on a thread is World::Current().
//
// Frame order of Step(dt):
//   1. posted main-thread work, a pending scene load
//   2. Start of components not started yet
//   2b. the fixed physics steps due (FixedUpdate of the components that use it)
//   3. Update of every active, enabled component (in the order they were added)
//   4. LateUpdate likewise
//   5. timed invocations due, then routines due
//   6. routines waiting for the end of the frame
//   7. destruction of objects and components destroyed during the frame
// Frame hooks of layers (networking) run before 2 (FramePhase::Early) and after 7
// (FramePhase::Late), in the order they were added.
#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/CommandLine.h"
#include "engine/FrameTimings.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace tdw::engine {

// The data/ folder of the source tree this build came from (or "data" outside a tree).
std::filesystem::path SourceDataDir();

struct WorldOptions {
  std::string name = "world";
  CommandLine args;
  // Application data folder (save files, server data, preferences).
  std::filesystem::path persistentDataPath;
  // Read-only game data (data/ of the source tree unless set).
  std::filesystem::path dataPath;
  // Where a resource missing from dataPath is looked for next (empty: nowhere). Lets a folder
  // of a few files stand over the whole game data.
  std::filesystem::path dataFallbackPath;
  // Headless start of the networking layer ("-batchmode") and no graphics device
  // ("-nographics", implied by batch mode).
  bool batchMode = false;
  bool noGraphics = false;
  uint64_t randomSeed = 0x7D3A11C5u;
  // Preferences file name inside persistentDataPath.
  std::string preferencesFile = "preferences.txt";
  // The device's identifier; empty takes the machine's (SystemDeviceIdentifier in
  // Resources.h). Tests set one to play another device.
  std::string deviceIdentifier;
  // The program's frame rate from "-framerate" (0: each role's own default). The dedicated
  // server keeps it; the client's frame-rate rules decide on their own.
  int frameRate = 0;
};

using SceneBuilder = std::function<void(World&)>;
using PrefabFactory = std::function<GameObject*(World&)>;

enum class FramePhase { Early, Late };

// A world starts with no prefabs, scenes or objects: the program registers them (the game
// through its module list); the engine runs nothing on its own.

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world being stepped (or set current) on this thread.
  static World* Current();
  // Makes a world current for a scope; restores the previous one after.
  class Scope {
   public:
    explicit Scope(World& w);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
   private:
    World* prev_;
  };

  const std::string& name() const { return options_.name; }
  const WorldOptions& options() const { return options_; }
  bool isBatchMode() const { return options_.batchMode; }
  bool hasGraphicsDevice() const { return !options_.noGraphics && !options_.batchMode; }

  // --- frame ---
  void Step(double dt);
  // Work a layer does every frame around the components (receive early, send late).
  // Returns an id for RemoveFrameHook; hooks added or removed during a pass take effect
  // from the next pass.
  uint64_t AddFrameHook(FramePhase phase, std::function<void()> fn);
  void RemoveFrameHook(uint64_t id);

  // --- objects ---
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  void Destroy(GameObject* obj, double delaySeconds = 0);
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* obj);
  void DontDestroyOnLoad(GameObject* obj);
  // Active object by name (roots and children), or nullptr.
  GameObject* Find(std::string_view name) const;
  std::vector<GameObject*> RootObjects() const;

  template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
  }
  // The same into a list the caller keeps, so a search repeated every frame reuses its room.
  // The components of a type are remembered until a component comes or goes, so a search
  // repeated while the scene stands casts nothing.
  template <typename T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    const TypeScan& scan = ScanOf<T>();
    for (const auto& [c, t] : scan.found) {
      if (c->Destroyed()) continue;
      if (!includeInactive && (!c->isActiveAndEnabled() || c->Owner()->isTemplate)) continue;
      out.push_back(static_cast<T*>(t));
    }
  }
  template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_) {
      if (!c || c->Destroyed()) continue;
      if (!includeInactive && (!c->isActiveAndEnabled() || c->Owner()->isTemplate)) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }

  // --- scenes and prefabs ---
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Loads at the start of the next frame: objects not kept across scene loads are
  // destroyed, then the scene's builder runs.
  void LoadScene(std::string_view name);
  // Loads now (start-up and tests).
  bool LoadSceneImmediate(std::string_view name);
  const std::string& ActiveScene() const { return activeScene_; }
  void AddSceneLoadedHook(std::function<void(const std::string&)> fn) { sceneLoadedHooks_.push_back(std::move(fn)); }
  void RegisterPrefab(std::string name, PrefabFactory factory);
  GameObject* Instantiate(std::string_view prefabName);
  bool HasPrefab(std::string_view name) const;
  // The factory registered under a name, or null.
  const PrefabFactory* FindPrefab(std::string_view name) const;

  // --- singletons (one per world) ---
  template <typename T> void SetSingleton(T* instance) { SlotFor<T>(singletons_) = instance; }
  template <typename T> T* GetSingleton() const { return static_cast<T*>(SlotOf<T>(singletons_)); }
  // Clears the slot only if it still holds this instance.
  template <typename T> void ClearSingleton(T* instance) {
    if (SlotOf<T>(singletons_) == instance) SlotFor<T>(singletons_) = nullptr;
  }
  // A service owned by the world, created on first use (layers keep their per-world state here).
  template <typename T> T& Service() {
    if (void* found = SlotOf<T>(serviceBySlot_)) return *static_cast<T*>(found);
    // Made before its slot is taken: its constructor may ask for other services.
    auto holder = std::make_shared<T>();
    T* made = holder.get();
    SlotFor<T>(serviceBySlot_) = made;
    services_.push_back({TypeSlot<T>(), std::move(holder)});
    return *made;
  }
  template <typename T> T* FindService() const { return static_cast<T*>(SlotOf<T>(serviceBySlot_)); }

  // --- time, randomness, settings ---
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  UtcClock& utc() { return utc_; }
  Random& random() { return random_; }
  Preferences& prefs() { return prefs_; }
  // Time spent per phase of the last frame (update passes timed here, others by layers).
  FrameTimings& frameTimings() { return frameTimings_; }
  const FrameTimings& frameTimings() const { return frameTimings_; }
  CommandLine& args() { return options_.args; }
  const CommandLine& args() const { return options_.args; }
  const std::filesystem::path& persistentDataPath() const { return options_.persistentDataPath; }
  const std::filesystem::path& dataPath() const { return options_.dataPath; }
  const std::string& deviceIdentifier() const { return options_.deviceIdentifier; }

  // --- frame pacing, read by the program's loop ---
  // Frames per second the loop aims for; -1 leaves the loop's own default.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  // Whether the loop keeps stepping at full pace while the window has no focus.
  bool runInBackground() const { return runInBackground_; }
  void SetRunInBackground(bool on) { runInBackground_ = on; }

  // --- threads ---
  // Queues work for this world's main thread; safe from any thread.
  void Post(std::function<void()> fn);

  // --- application hooks ---
  void AddQuitHook(std::function<void()> fn) { quitHooks_.push_back(std::move(fn)); }
  // The program ends after this frame and returns the exit code (the last request's).
  void RequestQuit(int exitCode = 0) {
    quitRequested_ = true;
    exitCode_ = exitCode;
  }
  bool QuitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }
  // The graphics have drawn the frame: resumes the routines waiting in FrameDrawn().
  void RunFrameDrawn();
  // Runs OnApplicationQuit of every component, then the quit hooks, then saves preferences.
  void RunQuit();
  void SetPaused(bool paused);
  void SetFocused(bool focused);
  bool focused() const { return focused_; }
  void AddFocusHook(std::function<void(bool)> fn) { focusHooks_.push_back(std::move(fn)); }

  // --- routines not owned by a component ---
  uint64_t StartRoutine(Routine r) { return StartRoutineFor(nullptr, std::move(r)); }
  void StopRoutine(uint64_t id);
  size_t RunningRoutineCount() const;

  // --- log capture (tests) ---
  void EnableLogCapture(bool on) { captureLogs_ = on; }
  void CaptureLog(LogLevel level, std::string_view message);
  const std::vector<LogEntry>& CapturedLogs() const { return capturedLogs_; }
  bool LogContains(std::string_view fragment) const;
  void ClearCapturedLogs() { capturedLogs_.clear(); }
  // Hears every message logged while this world is current, of any level; the id removes it.
  uint64_t AddLogListener(std::function<void(LogLevel, std::string_view)> fn);
  void RemoveLogListener(uint64_t id);

  uint64_t NextInstanceId() { return ++lastInstanceId_; }

  // Whether the component is still in the Update (LateUpdate) pass: false once its call
  // turned out to be the empty default or it stopped its updates.
  bool InUpdatePass(const Component& c) const;
  bool InLateUpdatePass(const Component& c) const;

 private:
  friend class Component;
  friend class GameObject;
  struct Timer {
    uint64_t id;
    uint64_t ownerId;
    std::weak_ptr<const uint64_t> ownerLife;
    Component* owner;
    double due;
    double repeat;  // < 0: once
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    Handle<GameObject> obj;
    double due;
  };

  void Register(Component* c);
  void ActivateComponent(Component* c);   // Awake/OnEnable when the object is active
  void DeactivateComponent(Component* c); // OnDisable
  uint64_t StartRoutineFor(Component* owner, Routine r);
  void StopRoutinesOf(uint64_t ownerId);
  uint64_t AddTimer(Component* owner, std::function<void()> fn, double delay, double repeat);
  void CancelTimer(uint64_t id);
  void CancelTimersOf(uint64_t ownerId);
  bool HasTimersOf(uint64_t ownerId) const;
  void ResumeTask(RoutineTask& task);
  enum class RoutinePass { Frame, EndOfFrame, FrameDrawn };
  void RunRoutines(RoutinePass pass);
  void RunTimers();
  void ProcessDestroyQueue();
  void DestroyNow(GameObject* obj);
  void DestroyComponentNow(Component* c);
  void MarkDestroy(GameObject* obj);
  void DrainPosted();
  void DoLoadScene(const std::string& name);
  void RunFrameHooks(FramePhase phase);

  WorldOptions options_;
  Time time_;
  UtcClock utc_;
  Random random_;
  Preferences prefs_;
  FrameTimings frameTimings_;

  std::unordered_map<uint64_t, std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;  // registration order = update order
  // The components of one type (each with its pointer as that type), in registration order.
  // Made by one walk of the scene the first time the type is asked for, then kept up to date
  // as components come and go (Register, DestroyComponentNow): a client makes and destroys
  // components every frame, and a walk per type asked after each frame was most of the
  // window stack's time.
  struct TypeScan {
    void* (*cast)(Component*) = nullptr;  // the component as the type, or nullptr
    std::vector<std::pair<Component*, void*>> found;
  };
  mutable std::vector<std::unique_ptr<TypeScan>> typeScans_;
  template <typename T> const TypeScan& ScanOf() const {
    const size_t i = TypeSlot<T>();
    if (i >= typeScans_.size()) typeScans_.resize(i + 1);
    if (!typeScans_[i]) {
      auto scan = std::make_unique<TypeScan>();
      scan->cast = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
      for (Component* c : components_)
        if (c)
          if (void* t = scan->cast(c)) scan->found.emplace_back(c, t);
      typeScans_[i] = std::move(scan);
    }
    return *typeScans_[i];
  }
  // Keep the type scans made so far up to date with a component that joined or leaves.
  void ScansAdd(Component* c);
  void ScansRemove(Component* c);
  std::vector<Component*> fixedComponents_;  // those that use FixedUpdate, in registration order
  bool fixedDirty_ = false;
  // Those whose Update or LateUpdate has not yet turned out to be the empty default, in
  // registration order; and those waiting for their Start.
  struct PassList {
    std::vector<Component*> items;
    bool dirty = false;
  };
  PassList updaters_;
  PassList lateUpdaters_;
  PassList startQueue_;
  template <auto Call, auto Skip, auto Slot>
  void RunPass(PassList& list);
  double fixedAccum_ = 0;
  void RunFixedSteps();
  std::vector<Component*> pendingDestroyComponents_;
  std::vector<GameObject*> pendingDestroyObjects_;
  std::vector<DelayedDestroy> delayedDestroys_;
  bool componentsDirty_ = false;
  void CompactComponents();

  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  uint64_t lastTaskId_ = 0;
  std::vector<Timer> timers_;
  uint64_t lastTimerId_ = 0;

  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::map<std::string, PrefabFactory, std::less<>> prefabs_;
  std::string activeScene_;
  std::string pendingScene_;
  std::vector<std::function<void(const std::string&)>> sceneLoadedHooks_;

  // Singletons and services by their type's slot: a look-up is an index, with no hashing.
  template <typename T> static size_t TypeSlot() {
    static const size_t slot = NewTypeSlot();
    return slot;
  }
  static size_t NewTypeSlot();
  template <typename T> static void* SlotOf(const std::vector<void*>& slots) {
    const size_t i = TypeSlot<T>();
    return i < slots.size() ? slots[i] : nullptr;
  }
  template <typename T> static void*& SlotFor(std::vector<void*>& slots) {
    const size_t i = TypeSlot<T>();
    if (i >= slots.size()) slots.resize(i + 1, nullptr);
    return slots[i];
  }
  std::vector<void*> singletons_;
  // In the order they were made; each owner beside its slot.
  std::vector<std::pair<size_t, std::shared_ptr<void>>> services_;
  std::vector<void*> serviceBySlot_;

  std::mutex postMu_;
  std::vector<std::function<void()>> posted_;

  struct FrameHook {
    uint64_t id;
    FramePhase phase;
    std::function<void()> fn;
  };
  std::vector<FrameHook> frameHooks_;
  std::vector<std::pair<uint64_t, std::function<void(LogLevel, std::string_view)>>> logListeners_;
  uint64_t lastLogListenerId_ = 0;
  std::vector<uint64_t> hookSnapshot_;
  uint64_t lastFrameHookId_ = 0;

  std::vector<std::function<void()>> quitHooks_;
  std::vector<std::function<void(bool)>> focusHooks_;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  bool quitRan_ = false;
  bool focused_ = true;
  int targetFrameRate_ = -1;
  bool runInBackground_ = false;

  bool captureLogs_ = false;
  std::vector<LogEntry> capturedLogs_;
  uint64_t lastInstanceId_ = 0;
};

// Per-world singleton access for classes that the game treats as singletons:
//   class AuditLog : public Component, public WorldSingleton<AuditLog> { ... };
//   AuditLog::Instance()  // the current world's instance, or nullptr
template <typename T>
struct WorldSingleton {
  static T* Instance() {
    World* w = World::Current();
    return w ? w->GetSingleton<T>() : nullptr;
  }
};

}  // namespace tdw::engine

