#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "support/TempDir.h"

using namespace tdw::engine;

namespace {

// Records every life-cycle call into a shared journal.
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
};

class Probe : public Component {
 public:
  Probe(Journal* j, std::string tag) : j_(j), tag_(std::move(tag)) {}
  std::function<void(Probe&)> onUpdate;
 protected:
  void Awake() override { j_->Add(tag_ + ".Awake"); }
  void OnEnable() override { j_->Add(tag_ + ".OnEnable"); }
  void Start() override { j_->Add(tag_ + ".Start"); }
  void Update() override {
    j_->Add(tag_ + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { j_->Add(tag_ + ".LateUpdate"); }
  void OnDisable() override { j_->Add(tag_ + ".OnDisable"); }
  void OnDestroy() override { j_->Add(tag_ + ".OnDestroy"); }
 private:
  Journal* j_;
  std::string tag_;
};

std::vector<std::string> Since(const Journal& j, size_t from) {
  return {j.lines.begin() + static_cast<long>(from), j.lines.end()};
}

}  // namespace

TEST(World, LifeCycleOrderAcrossFrames) {
  Journal j;  // outlives the world: components write to it while being destroyed
  World w;
  auto* a = w.CreateObject("a")->AddComponent<Probe>(&j, "a");
  auto* b = w.CreateObject("b")->AddComponent<Probe>(&j, "b");
  (void)a;
  (void)b;
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  w.Step(0.016);
  EXPECT_EQ(Since(j, 4), (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                   "b.LateUpdate"}));
}

TEST(World, ComponentAddedDuringUpdateStartsNextFrame) {
  Journal j;  // outlives the world: components write to it while being destroyed
  World w;
  auto* a = w.CreateObject("a")->AddComponent<Probe>(&j, "a");
  bool added = false;
  a->onUpdate = [&](Probe& self) {
    if (added) return;
    added = true;
    self.gameObject().AddComponent<Probe>(&j, "late");
  };
  w.Step(0.016);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "late.Update"), 0);
  w.Step(0.016);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "late.Start"), 1);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "late.Update"), 1);
}

TEST(World, DestroyDuringIterationIsDeferredToFrameEnd) {
  Journal j;  // outlives the world: components write to it while being destroyed
  World w;
  auto* a = w.CreateObject("a")->AddComponent<Probe>(&j, "a");
  auto* bObj = w.CreateObject("b");
  bObj->AddComponent<Probe>(&j, "b");
  Handle<GameObject> bHandle(bObj);
  a->onUpdate = [&](Probe& self) { self.world().Destroy(bHandle.Get()); };
  w.Step(0.016);
  // b's Update is skipped in the frame of its destruction, and it is gone at frame end.
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "b.Update"), 0);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "b.OnDestroy"), 1);
  EXPECT_FALSE(bHandle.Alive());
  EXPECT_TRUE(bHandle.Assigned());
  EXPECT_EQ(w.Find("b"), nullptr);
  w.Step(0.016);  // no dangling access
}

// Components without their own Update or LateUpdate drop out of those passes after one
// call; the rest keep their registration order through adds, destroys and an object that
// is only activated later, and a component waiting inactive for its Start keeps its place.
TEST(World, PassesSkipComponentsWithoutTheirOwnUpdateAndKeepTheOrder) {
  Journal j;  // outlives the world: components write to it while being destroyed
  World w;
  class Quiet : public Component {};
  auto* first = w.CreateObject("first");
  first->AddComponent<Quiet>();
  first->AddComponent<Probe>(&j, "a");
  auto* sleeper = w.CreateObject("sleeper");
  sleeper->SetActive(false);
  sleeper->AddComponent<Probe>(&j, "s");
  auto* doomed = w.CreateObject("doomed");
  doomed->AddComponent<Quiet>();
  doomed->AddComponent<Probe>(&j, "d");
  w.CreateObject("last")->AddComponent<Probe>(&j, "b");
  auto updates = [&] {
    std::vector<std::string> u;
    for (const auto& l : j.lines)
      if (l.ends_with(".Update") || l.ends_with(".Start")) u.push_back(l);
    j.lines.clear();
    return u;
  };
  w.Step(0.016);
  EXPECT_EQ(updates(), (std::vector<std::string>{"a.Start", "d.Start", "b.Start", "a.Update", "d.Update", "b.Update"}));
  w.Destroy(doomed);
  w.Step(0.016);
  EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update"}));
  sleeper->SetActive(true);
  first->AddComponent<Probe>(&j, "n");
  w.Step(0.016);
  EXPECT_EQ(updates(), (std::vector<std::string>{"s.Start", "n.Start", "a.Update", "s.Update", "b.Update", "n.Update"}));
  w.Step(0.016);
  EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "s.Update", "b.Update", "n.Update"}));
}

// A component that stops its Update or LateUpdate leaves that pass only, after the call that
// stopped it; the others keep their order, and the world says which pass still holds whom.
TEST(World, AComponentThatStopsItsUpdatesLeavesThatPassOnly) {
  World w;
  class Stopper : public Component {
   public:
    Stopper(std::vector<std::string>* log, std::string tag, int updates, int lateUpdates)
        : log_(log), tag_(std::move(tag)), updatesLeft_(updates), lateLeft_(lateUpdates) {}
   protected:
    void Update() override {
      log_->push_back(tag_ + ".Update");
      if (--updatesLeft_ == 0) StopUpdates();
    }
    void LateUpdate() override {
      log_->push_back(tag_ + ".LateUpdate");
      if (--lateLeft_ == 0) StopLateUpdates();
    }
   private:
    std::vector<std::string>* log_;
    std::string tag_;
    int updatesLeft_, lateLeft_;
  };
  std::vector<std::string> log;
  auto* a = w.CreateObject("a")->AddComponent<Stopper>(&log, "a", 2, -1);
  auto* b = w.CreateObject("b")->AddComponent<Stopper>(&log, "b", -1, 1);
  auto* c = w.CreateObject("c")->AddComponent<Stopper>(&log, "c", -1, -1);
  auto frame = [&] {
    log.clear();
    w.Step(0.016);
    return log;
  };
  using Lines = std::vector<std::string>;
  EXPECT_EQ(frame(), (Lines{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
  EXPECT_TRUE(w.InLateUpdatePass(*a));
  EXPECT_FALSE(w.InLateUpdatePass(*b));
  EXPECT_TRUE(w.InUpdatePass(*b));
  EXPECT_EQ(frame(), (Lines{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));
  EXPECT_FALSE(w.InUpdatePass(*a));
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(frame(), (Lines{"b.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));
  // Compacting the lists moved c: it is still found where it now stands.
  EXPECT_TRUE(w.InUpdatePass(*c));
  EXPECT_TRUE(w.InLateUpdatePass(*c));
  // A component added afterwards runs after those still in, and the stopped ones stay out.
  auto* d = w.CreateObject("d")->AddComponent<Stopper>(&log, "d", -1, -1);
  w.Step(0.016);
  EXPECT_EQ(frame(), (Lines{"b.Update", "c.Update", "d.Update", "a.LateUpdate", "c.LateUpdate", "d.LateUpdate"}));
  EXPECT_TRUE(w.InUpdatePass(*d));
  EXPECT_FALSE(w.InUpdatePass(*a));
}

// A component waiting for its Start (frames walk the waiting ones only after one came or was
// switched on) starts in the frame after it is switched on, by whichever way that happens;
// one that is switched on during another's Start starts a frame later.
TEST(World, AWaitingComponentStartsTheFrameAfterItIsSwitchedOnEachWay) {
  struct Way {
    const char* name;
    std::function<Probe*(World&, Journal&)> make;  // the probe, waiting
    std::function<void(Probe&)> switchOn;
  };
  const std::vector<Way> ways = {
      {"enabled", [](World& w, Journal& j) {
         auto* p = w.CreateObject("o")->AddComponent<Probe>(&j, "p");
         p->SetEnabled(false);
         return p;
       },
       [](Probe& p) { p.SetEnabled(true); }},
      {"its object activated", [](World& w, Journal& j) {
         auto* o = w.CreateObject("o");
         o->SetActive(false);
         return o->AddComponent<Probe>(&j, "p");
       },
       [](Probe& p) { p.gameObject().SetActive(true); }},
      {"its parent activated", [](World& w, Journal& j) {
         auto* parent = w.CreateObject("parent");
         parent->SetActive(false);
         return w.CreateObject("o", parent)->AddComponent<Probe>(&j, "p");
       },
       [](Probe& p) { p.gameObject().parent()->SetActive(true); }},
      {"moved out of an inactive parent", [](World& w, Journal& j) {
         auto* parent = w.CreateObject("parent");
         parent->SetActive(false);
         return w.CreateObject("o", parent)->AddComponent<Probe>(&j, "p");
       },
       [](Probe& p) { p.gameObject().SetParent(nullptr); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Journal j;
    World w;
    Probe* p = way.make(w, j);
    auto* other = w.CreateObject("other")->AddComponent<Probe>(&j, "o");
    for (int i = 0; i < 3; ++i) w.Step(0.016);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "p.Start"), 0);
    bool switched = false;
    other->onUpdate = [&](Probe&) {
      if (!std::exchange(switched, true)) way.switchOn(*p);
    };
    w.Step(0.016);  // switched on during this frame's Update
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "p.Start"), 0);
    w.Step(0.016);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "p.Start"), 1);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "p.Update"), 1);
  }
  // Switched on by another's Start: the pass that started the other has gone by.
  Journal j;
  World w;
  Probe* late = nullptr;
  struct Starter : Component {
    std::function<void()> onStart;
    void Start() override { onStart(); }
  };
  auto* waiting = w.CreateObject("waiting");
  waiting->SetActive(false);
  late = waiting->AddComponent<Probe>(&j, "late");
  w.Step(0.016);
  w.CreateObject("starter")->AddComponent<Starter>()->onStart = [&] { late->gameObject().SetActive(true); };
  w.Step(0.016);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "late.Start"), 0);
  w.Step(0.016);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "late.Start"), 1);
}

// Lookups by type are kept per object: a miss turns into the component added later, a
// destroyed component gives way to the next of its kind, and a base type finds the first
// derived one in component order; the kept lists of a type follow the same changes.
TEST(World, ComponentLookupsFollowAddsAndDestroys) {
  Journal j;
  World w;
  struct Tag : Component {};
  GameObject* g = w.CreateObject("g");
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
  auto* first = g->AddComponent<Probe>(&j, "first");
  EXPECT_EQ(g->GetComponent<Probe>(), first);
  EXPECT_EQ(g->KeptComponents<Probe>(), (std::vector<Probe*>{first}));
  auto* second = g->AddComponent<Probe>(&j, "second");
  auto* tag = g->AddComponent<Tag>();
  EXPECT_EQ(g->GetComponent<Probe>(), first);
  EXPECT_EQ(g->KeptComponents<Probe>(), (std::vector<Probe*>{first, second}));
  EXPECT_EQ(g->GetComponent<Component>(), first);
  EXPECT_EQ(g->GetComponent<Tag>(), tag);
  EXPECT_EQ(tag->GetComponent<const Tag>(), tag);
  w.Destroy(first);
  w.Step(0.016);
  EXPECT_EQ(g->GetComponent<Probe>(), second);
  EXPECT_EQ(g->GetComponent<Component>(), second);
  EXPECT_EQ(g->KeptComponents<Probe>(), (std::vector<Probe*>{second}));
  w.Destroy(second);
  w.Destroy(tag);
  w.Step(0.016);
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(g->GetComponent<Tag>(), nullptr);
  EXPECT_EQ(g->GetComponent<Component>(), nullptr);
  EXPECT_TRUE(g->KeptComponents<Probe>().empty());
}

// A search by type, repeated while the scene changes, finds what is there now: components
// added and destroyed since the last search, disabled ones only when asked for, in
// registration order.
TEST(World, SearchesByTypeFollowAddsDestroysAndEnabling) {
  Journal j;
  World w;
  struct Tag : Component {};
  GameObject* a = w.CreateObject("a");
  GameObject* b = w.CreateObject("b");
  auto* pa = a->AddComponent<Probe>(&j, "a");
  b->AddComponent<Tag>();
  EXPECT_EQ(w.FindObjectsOfType<Probe>(), (std::vector<Probe*>{pa}));
  auto* pb = b->AddComponent<Probe>(&j, "b");
  EXPECT_EQ(w.FindObjectsOfType<Probe>(), (std::vector<Probe*>{pa, pb}));
  pb->SetEnabled(false);
  EXPECT_EQ(w.FindObjectsOfType<Probe>(), (std::vector<Probe*>{pa}));
  EXPECT_EQ(w.FindObjectsOfType<Probe>(true), (std::vector<Probe*>{pa, pb}));
  w.Destroy(pa);
  EXPECT_EQ(w.FindObjectsOfType<Probe>(true), (std::vector<Probe*>{pb}));  // at once, though it goes at the frame's end
  w.Step(0.016);
  EXPECT_EQ(w.FindObjectsOfType<Probe>(true), (std::vector<Probe*>{pb}));
  EXPECT_EQ(w.FindObjectsOfType<Tag>().size(), 1u);
  w.Destroy(b);
  w.Step(0.016);
  EXPECT_TRUE(w.FindObjectsOfType<Probe>(true).empty());
  EXPECT_TRUE(w.FindObjectsOfType<Tag>(true).empty());

  // A type asked for before keeps following the scene, subclasses included, in the order the
  // components came; one that comes and goes within a frame is never found.
  struct Marked : Tag {};
  GameObject* c = w.CreateObject("c");
  auto* mc = c->AddComponent<Marked>();
  auto* tc = c->AddComponent<Tag>();
  GameObject* d = w.CreateObject("d");
  auto* md = d->AddComponent<Marked>();
  EXPECT_EQ(w.FindObjectsOfType<Tag>(), (std::vector<Tag*>{mc, tc, md}));
  EXPECT_EQ(w.FindObjectsOfType<Marked>(), (std::vector<Marked*>{mc, md}));
  w.Destroy(tc);
  w.Step(0.016);
  GameObject* e = w.CreateObject("e");
  e->AddComponent<Tag>();
  w.Destroy(e);
  EXPECT_EQ(w.FindObjectsOfType<Tag>(true), (std::vector<Tag*>{mc, md}));
  w.Step(0.016);
  EXPECT_EQ(w.FindObjectsOfType<Tag>(true), (std::vector<Tag*>{mc, md}));
  w.Destroy(c);
  w.Step(0.016);
  EXPECT_EQ(w.FindObjectsOfType<Marked>(true), (std::vector<Marked*>{md}));
  EXPECT_EQ(w.FindObjectsOfType<Tag>(true), (std::vector<Tag*>{md}));
}

TEST(World, DestroyedHandlesStayDistinctKeys) {
  World w;
  Handle<GameObject> h1(w.CreateObject("x"));
  Handle<GameObject> h2(w.CreateObject("x"));
  w.Destroy(h1.Get());
  w.Destroy(h2.Get());
  w.Step(0.01);
  std::unordered_map<Handle<GameObject>, int> m{{h1, 1}, {h2, 2}};
  EXPECT_EQ(m.size(), 2u);
  EXPECT_FALSE(h1 == h2);
}

TEST(World, DeactivationDisablesChildrenAndReactivationEnablesAgain) {
  Journal j;  // outlives the world: components write to it while being destroyed
  World w;
  auto* parent = w.CreateObject("p");
  auto* child = w.CreateObject("c", parent);
  child->AddComponent<Probe>(&j, "c");
  w.Step(0.01);
  size_t mark = j.lines.size();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  w.Step(0.01);
  parent->SetActive(true);
  EXPECT_EQ(Since(j, mark), (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
  EXPECT_NE(parent->GetComponentInChildren<Probe>(), nullptr);
  parent->SetActive(false);
  EXPECT_EQ(parent->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_NE(parent->GetComponentInChildren<Probe>(true), nullptr);
  EXPECT_EQ(w.FindObjectsOfType<Probe>().size(), 0u);
  EXPECT_EQ(w.FindObjectsOfType<Probe>(true).size(), 1u);
}

// Whether an object is active in the hierarchy follows every switch and move of the objects
// above it, and a component that hears of a switch already sees the new state below it.
TEST(World, ActiveInHierarchyFollowsSwitchesAndMoves) {
  struct Watcher : Component {
    GameObject* below = nullptr;
    std::vector<bool> seen;
    void OnEnable() override {
      if (below) seen.push_back(below->activeInHierarchy());
    }
    void OnDisable() override {
      if (below) seen.push_back(below->activeInHierarchy());
    }
  };
  World w;
  auto* root = w.CreateObject("root");
  auto* mid = w.CreateObject("mid", root);
  auto* leaf = w.CreateObject("leaf", mid);
  auto* other = w.CreateObject("other");
  auto* watcher = mid->AddComponent<Watcher>();
  watcher->below = leaf;
  auto states = [&] {
    return std::vector<bool>{root->activeInHierarchy(), mid->activeInHierarchy(), leaf->activeInHierarchy(),
                             other->activeInHierarchy()};
  };
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
  root->SetActive(false);
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(watcher->seen, (std::vector<bool>{false}));
  // A child made under an inactive parent, and one switched off while its parent is off.
  auto* late = w.CreateObject("late", mid);
  EXPECT_FALSE(late->activeInHierarchy());
  leaf->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, false, true}));
  EXPECT_TRUE(late->activeInHierarchy());
  leaf->SetActive(true);
  // Moved under an inactive object and back out.
  other->SetActive(false);
  mid->SetParent(other);
  EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false}));
  EXPECT_FALSE(late->activeInHierarchy());
  mid->SetParent(nullptr);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(watcher->seen, (std::vector<bool>{false, false, false, true}));
  other->SetActive(true);
  leaf->SetParent(other);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
  watcher->below = nullptr;  // the world goes in its own order
}

// A component the passes found unable to run is skipped without being read from then on, until
// something lets it run again: every way back brings its Update and LateUpdate back.
TEST(World, PassesRunAComponentAgainAfterEveryWayBackToRunning) {
  struct Ticks : Component {
    int updates = 0, lateUpdates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
  };
  struct Way {
    const char* name;
    std::function<void(GameObject& obj, GameObject& parent, GameObject& off, Ticks& t)> stop, resume;
  };
  const std::vector<Way> ways = {
      {"its object", [](GameObject& o, GameObject&, GameObject&, Ticks&) { o.SetActive(false); },
       [](GameObject& o, GameObject&, GameObject&, Ticks&) { o.SetActive(true); }},
      {"its parent", [](GameObject&, GameObject& p, GameObject&, Ticks&) { p.SetActive(false); },
       [](GameObject&, GameObject& p, GameObject&, Ticks&) { p.SetActive(true); }},
      {"itself", [](GameObject&, GameObject&, GameObject&, Ticks& t) { t.SetEnabled(false); },
       [](GameObject&, GameObject&, GameObject&, Ticks& t) { t.SetEnabled(true); }},
      {"a move under an inactive object", [](GameObject& o, GameObject&, GameObject& off, Ticks&) { o.SetParent(&off); },
       [](GameObject& o, GameObject& p, GameObject&, Ticks&) { o.SetParent(&p); }},
      {"disabled while its object is off, enabled once it is on",
       [](GameObject& o, GameObject&, GameObject&, Ticks& t) {
         o.SetActive(false);
         t.SetEnabled(false);
       },
       [](GameObject& o, GameObject&, GameObject&, Ticks& t) {
         o.SetActive(true);
         t.SetEnabled(true);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    World w;
    auto* parent = w.CreateObject("parent");
    auto* obj = w.CreateObject("obj", parent);
    auto* off = w.CreateObject("off");
    off->SetActive(false);
    // Neighbours in both passes that run throughout.
    auto* before = parent->AddComponent<Ticks>();
    auto* t = obj->AddComponent<Ticks>();
    auto* after = parent->AddComponent<Ticks>();
    w.Step(0.01);
    EXPECT_EQ(t->updates, 1);
    way.stop(*obj, *parent, *off, *t);
    for (int f = 0; f < 3; ++f) w.Step(0.01);
    EXPECT_EQ(t->updates, 1);
    EXPECT_EQ(t->lateUpdates, 1);
    way.resume(*obj, *parent, *off, *t);
    w.Step(0.01);
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(t->lateUpdates, 2);
    EXPECT_EQ(after->updates, before->updates);
  }
  // One that joins an inactive object waits, unread, until the object is switched on.
  World w;
  auto* obj = w.CreateObject("obj");
  obj->SetActive(false);
  auto* t = obj->AddComponent<Ticks>();
  for (int f = 0; f < 3; ++f) w.Step(0.01);
  obj->SetActive(true);
  w.Step(0.01);
  EXPECT_EQ(t->updates, 1);
  EXPECT_EQ(t->lateUpdates, 1);
}

TEST(World, FindByNameAndPath) {
  World w;
  auto* root = w.CreateObject("Canvas");
  auto* panel = w.CreateObject("Panel", root);
  auto* button = w.CreateObject("Button", panel);
  EXPECT_EQ(root->FindChild("Panel/Button"), button);
  EXPECT_EQ(root->FindInChildren("Button"), button);
  EXPECT_EQ(root->FindChild("Button"), nullptr);
  panel->SetActive(false);
  EXPECT_EQ(root->FindInChildren("Button"), button);  // inactive ones included
  EXPECT_EQ(w.Find("Button"), nullptr);               // only active objects
}

TEST(World, SiblingOrderCanBeChanged) {
  World w;
  auto* root = w.CreateObject("root");
  auto* a = w.CreateObject("a", root);
  auto* b = w.CreateObject("b", root);
  auto* c = w.CreateObject("c", root);
  a->SetAsLastSibling();
  EXPECT_EQ(root->children(), (std::vector<GameObject*>{b, c, a}));
  EXPECT_EQ(a->GetSiblingIndex(), 2);
  a->SetSiblingIndex(1);
  EXPECT_EQ(root->children(), (std::vector<GameObject*>{b, a, c}));
  c->SetAsFirstSibling();
  EXPECT_EQ(root->children(), (std::vector<GameObject*>{c, b, a}));
  c->SetSiblingIndex(-5);
  EXPECT_EQ(c->GetSiblingIndex(), 0);
  auto* r2 = w.CreateObject("r2");
  r2->SetAsFirstSibling();  // roots too
  EXPECT_EQ(w.RootObjects().front(), r2);
}

TEST(World, ReparentKeepsWorldPosition) {
  World w;
  auto* a = w.CreateObject("a");
  a->transform().localPosition = {10, 5, 0};
  a->transform().localEulerAngles.z = 90;
  auto* b = w.CreateObject("b");
  b->transform().localPosition = {11, 5, 0};
  b->SetParent(a, true);
  Vec3 p = b->transform().position();
  EXPECT_NEAR(p.x, 11, 1e-4);
  EXPECT_NEAR(p.y, 5, 1e-4);
  EXPECT_NEAR(b->transform().localPosition.y, -1, 1e-4);  // rotated into a's frame
}

TEST(World, TimedInvocationsOnceAndRepeating) {
  World w;
  auto* c = w.CreateObject("t")->AddComponent<Component>();
  std::vector<double> once, rep;
  c->Invoke([&] { once.push_back(w.time().time); }, 0.5);
  uint64_t r = c->InvokeRepeating([&] { rep.push_back(w.time().time); }, 0.1, 0.2);
  for (int i = 0; i < 10; ++i) w.Step(0.1);
  ASSERT_EQ(once.size(), 1u);
  EXPECT_NEAR(once[0], 0.5, 1e-9);
  // 0.1, 0.3, 0.5, 0.7, 0.9 (floating sums may land a frame late at most)
  EXPECT_GE(rep.size(), 4u);
  EXPECT_LE(rep.size(), 5u);
  c->CancelInvoke(r);
  size_t n = rep.size();
  for (int i = 0; i < 5; ++i) w.Step(0.1);
  EXPECT_EQ(rep.size(), n);
}

TEST(World, TimersDueInOneFrameFireByDueTimeThenCreationAndMayAddTimers) {
  World w;
  auto* c = w.CreateObject("t")->AddComponent<Component>();
  std::vector<std::string> fired;
  // All due within the first step of 0.5 s, created out of due order.
  c->Invoke([&] { fired.push_back("b 0.3"); }, 0.3);
  c->Invoke([&] { fired.push_back("a 0.1"); }, 0.1);
  c->Invoke([&] { fired.push_back("c 0.3"); }, 0.3);
  c->Invoke(
      [&] {
        fired.push_back("d 0.2");
        // A timer made while timers fire waits for a later frame, even when already due.
        c->Invoke([&] { fired.push_back("e later"); }, 0);
      },
      0.2);
  w.Step(0.5);
  EXPECT_EQ(fired, (std::vector<std::string>{"a 0.1", "d 0.2", "b 0.3", "c 0.3"}));
  w.Step(0.1);
  ASSERT_EQ(fired.size(), 5u);
  EXPECT_EQ(fired.back(), "e later");
}

TEST(World, TimersStopWithTheirComponent) {
  World w;
  auto* obj = w.CreateObject("t");
  auto* c = obj->AddComponent<Component>();
  int fired = 0;
  c->InvokeRepeating([&] { ++fired; }, 0, 0.1);
  w.Step(0.1);
  int before = fired;
  ASSERT_GE(before, 1) << "the timer runs while its component lives";
  w.Destroy(obj);
  w.Step(0.1);
  w.Step(0.1);
  EXPECT_EQ(fired, before);
}

namespace {
Routine Waiter(std::vector<std::pair<std::string, uint64_t>>* log, World* w) {
  log->push_back({"start", w->time().frameCount});
  co_await NextFrame();
  log->push_back({"next", w->time().frameCount});
  co_await WaitSeconds(0.3);
  log->push_back({"after0.3", w->time().frameCount});
  co_await EndOfFrame();
  log->push_back({"eof", w->time().frameCount});
}
Routine Inner(int* counter) {
  co_await NextFrame();
  ++*counter;
  co_await NextFrame();
  ++*counter;
}
Routine Outer(int* counter, bool* done) {
  co_await Inner(counter);
  *done = true;
}
Routine Forever(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await NextFrame();
  }
}
}  // namespace

TEST(World, RoutinesResumeInTheRightFrame) {
  World w;
  auto* c = w.CreateObject("r")->AddComponent<Component>();
  std::vector<std::pair<std::string, uint64_t>> log;
  w.Step(0.1);  // frame 1
  c->StartRoutine(Waiter(&log, &w));
  ASSERT_EQ(log.size(), 1u);  // ran up to the first wait at once
  EXPECT_EQ(log[0].second, 1u);
  w.Step(0.1);  // frame 2: NextFrame resumes
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].second, 2u);
  w.Step(0.1);  // t=0.3
  w.Step(0.1);  // t=0.4
  EXPECT_EQ(log.size(), 2u);
  w.Step(0.1);  // t=0.5 >= 0.2 + 0.3: resumes, then the end of the same frame
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2].second, 5u);
  EXPECT_EQ(log[3].second, 5u);
  EXPECT_EQ(w.RunningRoutineCount(), 0u);
}

TEST(World, NestedRoutinesRunToTheirEnd) {
  World w;
  auto* c = w.CreateObject("r")->AddComponent<Component>();
  int counter = 0;
  bool done = false;
  c->StartRoutine(Outer(&counter, &done));
  w.Step(0.1);
  EXPECT_EQ(counter, 1);
  EXPECT_FALSE(done);
  w.Step(0.1);
  EXPECT_EQ(counter, 2);
  EXPECT_TRUE(done);
}

namespace {
Routine Throws(int framesFirst, std::vector<std::string>* log) {
  for (int i = 0; i < framesFirst; ++i) co_await NextFrame();
  log->push_back("throw");
  throw std::runtime_error("boom");
}
Routine Catches(std::vector<std::string>* log) {
  try {
    co_await Throws(1, log);
    log->push_back("not reached");
  } catch (const std::runtime_error& e) {
    log->push_back(std::string("caught ") + e.what());
  }
  co_await NextFrame();
  log->push_back("after");
}
Routine Steps(std::vector<std::string>* log) {
  co_await Throws(0, log);  // throws before its first wait
  log->push_back("step 2");
  co_await Throws(1, log);
  log->push_back("step 3");
  throw std::logic_error("own step");
}
}  // namespace

TEST(World, AnErrorOfANestedRoutineIsThrownWhereItWasAwaited) {
  World w;
  auto* c = w.CreateObject("r")->AddComponent<Component>();
  std::vector<std::string> log;
  c->StartRoutine(Catches(&log));
  for (int i = 0; i < 4; ++i) w.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"throw", "caught boom", "after"}));
  EXPECT_EQ(w.RunningRoutineCount(), 0u);

  // Uncaught it stops the whole task: the awaiter does not go on.
  log.clear();
  c->StartRoutine(Steps(&log));
  for (int i = 0; i < 4; ++i) w.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"throw"}));
  EXPECT_EQ(w.RunningRoutineCount(), 0u);
}

TEST(World, AGuardEndsOnlyTheRoutineThatThrewAndReportsEachError) {
  World w;
  auto* c = w.CreateObject("r")->AddComponent<Component>();
  std::vector<std::string> log, reports;
  auto guard = std::make_shared<RoutineGuard>();
  guard->report = [&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      reports.push_back(x.what());
    }
  };
  Routine r = Steps(&log);
  r.SetGuard(guard);
  c->StartRoutine(std::move(r));
  for (int i = 0; i < 4; ++i) w.Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"throw", "step 2", "throw", "step 3"}));
  EXPECT_EQ(reports, (std::vector<std::string>{"boom", "boom", "own step"}));
  EXPECT_EQ(w.RunningRoutineCount(), 0u);
}

TEST(World, RoutinesStopWithTheirObject) {
  World w;
  auto* obj = w.CreateObject("r");
  auto* c = obj->AddComponent<Component>();
  int ticks = 0;
  c->StartRoutine(Forever(&ticks));
  w.Step(0.1);
  w.Step(0.1);
  EXPECT_EQ(ticks, 3);
  obj->SetActive(false);  // deactivation stops routines for good
  w.Step(0.1);
  obj->SetActive(true);
  w.Step(0.1);
  EXPECT_EQ(ticks, 3);
  c->StartRoutine(Forever(&ticks));
  EXPECT_EQ(ticks, 4);
  w.Destroy(obj);
  w.Step(0.1);
  w.Step(0.1);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(w.RunningRoutineCount(), 0u);
}

TEST(World, WaitUntilChecksFromTheNextFrame) {
  World w;
  auto* c = w.CreateObject("r")->AddComponent<Component>();
  bool flag = true;
  int resumed = 0;
  c->StartRoutine([](bool* f, int* r) -> Routine {
    co_await WaitUntil([f] { return *f; });
    ++*r;
  }(&flag, &resumed));
  EXPECT_EQ(resumed, 0);
  w.Step(0.1);
  EXPECT_EQ(resumed, 1);
}

TEST(World, ScaledAndRealSecondsDiffer) {
  World w;
  w.time().timeScale = 0.5f;
  auto* c = w.CreateObject("r")->AddComponent<Component>();
  int scaled = 0, real = 0;
  c->StartRoutine([](int* s) -> Routine { co_await WaitSeconds(1.0); ++*s; }(&scaled));
  c->StartRoutine([](int* r) -> Routine { co_await WaitSecondsRealtime(1.0); ++*r; }(&real));
  for (int i = 0; i < 11; ++i) w.Step(0.1);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(scaled, 0);
  for (int i = 0; i < 10; ++i) w.Step(0.1);  // one spare frame for rounding of the sums
  EXPECT_EQ(scaled, 1);
}

namespace {
struct Counter : Component, WorldSingleton<Counter> {
  int frames = 0;
  void Awake() override { world().SetSingleton<Counter>(this); }
  void OnDestroy() override { world().ClearSingleton<Counter>(this); }
  void Update() override { ++frames; }
};
}  // namespace

TEST(World, TwoWorldsStepIndependentlyWithTheirOwnSingletons) {
  World server({.name = "server"});
  World client({.name = "client"});
  auto* s = server.CreateObject("c")->AddComponent<Counter>();
  auto* c = client.CreateObject("c")->AddComponent<Counter>();
  for (int i = 0; i < 3; ++i) server.Step(0.1);
  client.Step(0.5);
  EXPECT_EQ(s->frames, 3);
  EXPECT_EQ(c->frames, 1);
  EXPECT_NEAR(server.time().time, 0.3, 1e-9);
  EXPECT_NEAR(client.time().time, 0.5, 1e-9);
  {
    World::Scope scope(server);
    EXPECT_EQ(Counter::Instance(), s);
  }
  {
    World::Scope scope(client);
    EXPECT_EQ(Counter::Instance(), c);
  }
  EXPECT_EQ(World::Current(), nullptr);
}

TEST(World, ObjectsKeptAcrossSceneLoads) {
  Journal j;  // outlives the world: components write to it while being destroyed
  World w;
  w.RegisterScene("A", [&](World& world) { world.CreateObject("fromA")->AddComponent<Probe>(&j, "fromA"); });
  w.RegisterScene("B", [&](World& world) { world.CreateObject("fromB"); });
  ASSERT_TRUE(w.LoadSceneImmediate("A"));
  auto* keep = w.CreateObject("keeper");
  w.DontDestroyOnLoad(keep);
  std::string loaded;
  w.AddSceneLoadedHook([&](const std::string& n) { loaded = n; });
  w.LoadScene("B");
  EXPECT_NE(w.Find("fromA"), nullptr);  // deferred to the next frame
  w.Step(0.01);
  EXPECT_EQ(w.Find("fromA"), nullptr);
  EXPECT_NE(w.Find("fromB"), nullptr);
  EXPECT_EQ(w.Find("keeper"), keep);
  EXPECT_EQ(loaded, "B");
  EXPECT_EQ(w.ActiveScene(), "B");
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "fromA.OnDestroy"), 1);
  EXPECT_FALSE(w.LoadSceneImmediate("Missing"));
}

TEST(World, AnObjectMarkedForDestroyAndRemovedByASceneLoadIsDestroyedOnce) {
  Journal j;
  World w;
  w.RegisterScene("A", [&](World& world) { world.CreateObject("fromA")->AddComponent<Probe>(&j, "fromA"); });
  w.RegisterScene("B", [](World&) {});
  ASSERT_TRUE(w.LoadSceneImmediate("A"));
  w.Destroy(w.Find("fromA"));
  w.LoadScene("B");
  w.Step(0.01);  // the load removes it first; the end-of-frame queue must not touch it again
  w.Step(0.01);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "fromA.OnDestroy"), 1);
}

TEST(World, PrefabsAndPostedWork) {
  World w;
  w.RegisterPrefab("Ship", [](World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<Component>();
    return g;
  });
  GameObject* g = w.Instantiate("Ship");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->components().size(), 1u);
  EXPECT_EQ(w.Instantiate("Nope"), nullptr);
  int ran = 0;
  std::thread t([&] { w.Post([&] { ++ran; }); });
  t.join();
  EXPECT_EQ(ran, 0);
  w.Step(0.01);
  EXPECT_EQ(ran, 1);
}

TEST(World, QuitHooksRunOnceAndSavePreferences) {
  tdw::test::TempDir dir;
  int hooks = 0;
  {
    World w({.persistentDataPath = dir.path()});
    w.prefs().SetInt("Volume", 7);
    w.AddQuitHook([&] { ++hooks; });
    w.RunQuit();
    w.RunQuit();
  }
  EXPECT_EQ(hooks, 1);
  World again({.persistentDataPath = dir.path()});
  EXPECT_EQ(again.prefs().GetInt("Volume"), 7);
}

TEST(World, FrameHooksRunAroundComponentsAndCanBeRemoved) {
  Journal j;
  World w;
  auto* g = w.CreateObject("A");
  g->AddComponent<Probe>(&j, "p");
  uint64_t late = 0;
  w.AddFrameHook(FramePhase::Early, [&] { j.Add("early"); });
  late = w.AddFrameHook(FramePhase::Late, [&] {
    j.Add("late");
    w.RemoveFrameHook(late);  // removing itself during the pass is safe
  });
  w.Step(0.1);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"p.Awake", "p.OnEnable", "early", "p.Start", "p.Update",
                                                "p.LateUpdate", "late"}));
  size_t mark = j.lines.size();
  w.Step(0.1);
  EXPECT_EQ(Since(j, mark), (std::vector<std::string>{"early", "p.Update", "p.LateUpdate"}));
}

TEST(World, DeviceIdentifierIsTheMachinesUnlessSetAndFramePacingIsASetting) {
  World machine;
  EXPECT_FALSE(machine.deviceIdentifier().empty());
  EXPECT_EQ(machine.deviceIdentifier(), SystemDeviceIdentifier());
  World other(WorldOptions{.deviceIdentifier = "phone-2"});
  EXPECT_EQ(other.deviceIdentifier(), "phone-2");

  EXPECT_EQ(machine.targetFrameRate(), -1);
  EXPECT_FALSE(machine.runInBackground());
  machine.SetTargetFrameRate(30);
  machine.SetRunInBackground(true);
  EXPECT_EQ(machine.targetFrameRate(), 30);
  EXPECT_TRUE(machine.runInBackground());
}

TEST(World, AnObjectQueuedForDestructionCanGoWithASceneLoadFirst) {
  World w;
  w.RegisterScene("Next", [](World& world) { world.CreateObject("Fresh"); });
  auto* doomed = w.CreateObject("Doomed");
  auto* keeper = w.CreateObject("Keeper");
  auto* part = keeper->AddComponent<Component>();
  w.Destroy(doomed);  // queued for the end of a frame
  w.Destroy(part);
  w.LoadScene("Next");  // the load at the start of the next frame takes both first
  w.Step(0.016);
  w.Step(0.016);
  EXPECT_EQ(w.Find("Doomed"), nullptr);
  EXPECT_EQ(w.Find("Keeper"), nullptr);
  EXPECT_NE(w.Find("Fresh"), nullptr);
}

namespace {
// Spends a little real time in each pass so the timings have something to show.
struct Busy : tdw::engine::Component {
  static void Spin() {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    while (std::chrono::steady_clock::now() < end) {}
  }
  void Update() override { Spin(); }
  void LateUpdate() override { Spin(); Spin(); }
};
}  // namespace

TEST(FrameTimingsTest, UpdatePassesAreTimedAndRollOverEachFrame) {
  using tdw::engine::TimedPhase;
  tdw::engine::World w;
  auto& t = w.frameTimings();
  for (auto p : {TimedPhase::Update, TimedPhase::LateUpdate, TimedPhase::Render}) EXPECT_FALSE(t.LastMs(p));
  w.CreateObject("busy")->AddComponent<Busy>();
  w.Step(0.016);
  w.Step(0.016);  // the values of the first frame are the last ones now
  ASSERT_TRUE(t.LastMs(TimedPhase::Update));
  ASSERT_TRUE(t.LastMs(TimedPhase::LateUpdate));
  EXPECT_GE(*t.LastMs(TimedPhase::Update), 2.0);
  EXPECT_GE(*t.LastMs(TimedPhase::LateUpdate), 4.0);
  EXPECT_FALSE(t.LastMs(TimedPhase::FixedUpdate));
  EXPECT_EQ(t.LastMsOrZero(TimedPhase::Physics), 0.0);

  // A layer's own phase adds up within a frame and is gone the frame after.
  w.frameTimings().Add(TimedPhase::Physics, 1.5);
  w.frameTimings().Add(TimedPhase::Physics, 1.0);
  w.frameTimings().Add(TimedPhase::Physics, -3.0);  // a clock step back counts as nothing
  w.Step(0.016);
  EXPECT_DOUBLE_EQ(t.LastMsOrZero(TimedPhase::Physics), 2.5);
  w.Step(0.016);
  EXPECT_FALSE(t.LastMs(TimedPhase::Physics));
}

namespace {
// Counts its fixed steps and the game time each one saw.
class FixedCounter : public Component {
 public:
  FixedCounter() { UseFixedUpdate(); }
  std::vector<double> at;
  int* steps = nullptr;  // outlives the component
  bool destroySelf = false;
 protected:
  void FixedUpdate() override {
    at.push_back(world().time().fixedTime);
    if (steps) ++*steps;
    if (destroySelf) world().Destroy(Owner());
  }
};
class NoFixed : public Component {
 public:
  int calls = 0;
 protected:
  void FixedUpdate() override { ++calls; }
};
}  // namespace

TEST(World, FixedStepsFollowGameTimeAndCatchUpWithinALimit) {
  World w;
  auto* c = w.CreateObject("fixed")->AddComponent<FixedCounter>();
  auto* quiet = w.CreateObject("quiet")->AddComponent<NoFixed>();
  w.Step(0.0);  // started
  for (int i = 0; i < 60; ++i) w.Step(1.0 / 60);
  // One second of frames at 60 Hz gives the 50 steps of 0.02 s, each at its own time.
  EXPECT_EQ(c->at.size(), 50u);
  ASSERT_FALSE(c->at.empty());
  EXPECT_NEAR(c->at.front(), 0.02, 1e-6);
  EXPECT_NEAR(c->at.back(), 1.0, 1e-6);
  // A component that did not ask for the step never gets it.
  EXPECT_EQ(quiet->calls, 0);

  // A 2 s stall catches up with a quarter second of steps, not two seconds.
  c->at.clear();
  w.Step(2.0);
  EXPECT_EQ(c->at.size(), 12u);

  // One destroyed in its own step is not stepped again.
  int steps = 0;
  c->steps = &steps;
  c->destroySelf = true;
  w.Step(0.1);
  w.Step(0.1);
  EXPECT_EQ(steps, 1);
}

// Components leave the FixedUpdate list by their place in it: after destroys in several
// frames (the list closing its gaps between them) and adds behind them, every survivor and
// newcomer steps once per step and no destroyed one steps again.
TEST(World, FixedStepsFollowDestroysAndAddsAcrossCompactions) {
  World w;
  std::vector<FixedCounter*> c;
  for (int i = 0; i < 6; ++i) c.push_back(w.CreateObject("f" + std::to_string(i))->AddComponent<FixedCounter>());
  w.Step(0.0);
  auto stepsOf = [&](std::vector<FixedCounter*> which) {
    for (auto* x : which) x->at.clear();
    w.Step(0.02);
    std::vector<size_t> n;
    for (auto* x : which) n.push_back(x->at.size());
    return n;
  };
  w.Destroy(c[1]->Owner());
  w.Destroy(c[4]->Owner());
  EXPECT_EQ(stepsOf({c[0], c[2], c[3], c[5]}), (std::vector<size_t>{1, 1, 1, 1}));
  w.Destroy(c[3]->Owner());  // its place moved when the list closed the two gaps
  auto* late = w.CreateObject("late")->AddComponent<FixedCounter>();
  w.Step(0.0);
  EXPECT_EQ(stepsOf({c[0], c[2], c[5], late}), (std::vector<size_t>{1, 1, 1, 1}));
  w.Destroy(c[0]->Owner());
  w.Destroy(late->Owner());
  EXPECT_EQ(stepsOf({c[2], c[5]}), (std::vector<size_t>{1, 1}));
}

namespace {
// Services that record their end, and one that makes another as it is made.
std::vector<std::string>* gServiceEnds = nullptr;
struct FirstService {
  int value = 1;
  ~FirstService() { gServiceEnds->push_back("first"); }
};
struct SecondService {
  SecondService() { World::Current()->Service<FirstService>().value = 2; }
  ~SecondService() {
    // Made before it, so still there while it goes.
    gServiceEnds->push_back(World::Current()->FindService<FirstService>() ? "second, first still there" : "second alone");
  }
};
struct NeverMade {};
}  // namespace

// A service is made once on first use (even from another's constructor), found without being
// made, and the services go in reverse order of making; singletons clear only for their holder.
TEST(World, ServicesAndSingletonsByType) {
  std::vector<std::string> ends;
  gServiceEnds = &ends;
  {
    WorldOptions o;
    o.batchMode = true;
    World w(o);
    World::Scope scope(w);
    EXPECT_EQ(w.FindService<FirstService>(), nullptr);
    SecondService& second = w.Service<SecondService>();
    ASSERT_NE(w.FindService<FirstService>(), nullptr);
    EXPECT_EQ(w.FindService<FirstService>()->value, 2);
    EXPECT_EQ(&w.Service<SecondService>(), &second);
    EXPECT_EQ(w.FindService<NeverMade>(), nullptr);

    int a = 0, b = 0;
    w.SetSingleton<int>(&a);
    w.ClearSingleton<int>(&b);
    EXPECT_EQ(w.GetSingleton<int>(), &a);
    w.ClearSingleton<int>(&a);
    EXPECT_EQ(w.GetSingleton<int>(), nullptr);
    EXPECT_EQ(w.GetSingleton<double>(), nullptr);
  }
  EXPECT_EQ(ends, (std::vector<std::string>{"second, first still there", "first"}));
  gServiceEnds = nullptr;
}

namespace typename_probe {
struct HullPatch : Component {};
struct ReinforcedHullPatch : HullPatch {};
template <typename T> class Holder : public Component {};
}  // namespace typename_probe

// Listings of the interface name each control by the class it is at run time, without its
// namespace, whatever handle it is reached through.
TEST(World, ComponentReportsItsRunTimeClassName) {
  World w;
  World::Scope s(w);
  auto* g = w.CreateObject("Ship");
  Component* plain = g->AddComponent<typename_probe::HullPatch>();
  Component* derived = g->AddComponent<typename_probe::ReinforcedHullPatch>();
  EXPECT_EQ(plain->TypeName(), "HullPatch");
  EXPECT_EQ(derived->TypeName(), "ReinforcedHullPatch");
  // The namespaces of template arguments stay: only the class's own are cut.
  const std::string held = g->AddComponent<typename_probe::Holder<std::string>>()->TypeName();
  EXPECT_EQ(held.rfind("Holder<", 0), 0u) << held;
  EXPECT_NE(held.find("std::"), std::string::npos) << held;
}
