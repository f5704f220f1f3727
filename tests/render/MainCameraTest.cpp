// The main camera as cameras come and go: it is read from the cameras kept as they are
// enabled and disabled, and must always be the one a search of every component finds (the
// first active camera tagged "MainCamera" in the world's order, else the first active one),
// never one destroyed, switched off or untagged since.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "render/Camera.h"

using namespace tdw;

namespace {

// The rule by a search of the world's components, as the answer must stay.
render::Camera* SearchedMain(engine::World& w) {
  render::Camera* first = nullptr;
  for (render::Camera* c : w.FindObjectsOfType<render::Camera>()) {
    if (c->gameObject().tag == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

// Three cameras made in the order a, b, c: a untagged, b tagged "MainCamera", c untagged
// and on an object made inactive.
struct Cameras {
  engine::World world;
  render::Camera* a;
  render::Camera* b;
  render::Camera* c;
  Cameras() {
    a = world.CreateObject("A")->AddComponent<render::Camera>();
    auto* bo = world.CreateObject("B");
    bo->tag = "MainCamera";
    b = bo->AddComponent<render::Camera>();
    auto* co = world.CreateObject("C");
    co->SetActive(false);
    c = co->AddComponent<render::Camera>();
  }
  std::string MainName() {
    render::Camera* m = render::Camera::Main(world);
    return m ? m->gameObject().name() : "none";
  }
};

struct Step {
  const char* what;
  std::function<void(Cameras&)> act;
  // The main camera's object right after the change, and after the frame that follows.
  const char* now;
  const char* afterFrame;
};

}  // namespace

TEST(MainCameraTest, FollowsEveryChangeOfTheCamerasAsASearchWould) {
  const std::vector<Step> steps = {
      {"the tagged camera wins over an earlier untagged one", [](Cameras&) {}, "B", "B"},
      {"the tagged one switched off", [](Cameras& s) { s.b->SetEnabled(false); }, "A", "A"},
      {"switched on again", [](Cameras& s) { s.b->SetEnabled(true); }, "B", "B"},
      {"its object deactivated", [](Cameras& s) { s.b->gameObject().SetActive(false); }, "A", "A"},
      {"its object active again", [](Cameras& s) { s.b->gameObject().SetActive(true); }, "B", "B"},
      {"untagged", [](Cameras& s) { s.b->gameObject().tag = ""; }, "A", "A"},
      {"a later camera tagged", [](Cameras& s) { s.c->gameObject().tag = "MainCamera"; }, "A", "A"},
      {"the tagged later camera's object activated", [](Cameras& s) { s.c->gameObject().SetActive(true); }, "C", "C"},
      {"an earlier camera tagged too: the world's order decides, not the order of enabling",
       [](Cameras& s) {
         // Enabled again after C, so that it is last in the order of enabling.
         s.b->gameObject().SetActive(false);
         s.b->gameObject().SetActive(true);
         s.b->gameObject().tag = "MainCamera";
       },
       "B", "B"},
      {"the main camera's object destroyed: gone at once, before its end of frame",
       [](Cameras& s) { s.world.Destroy(&s.b->gameObject()); }, "C", "C"},
      {"the next one's camera alone destroyed", [](Cameras& s) { s.world.Destroy(s.c); }, "A", "A"},
      {"the last one destroyed at once", [](Cameras& s) { s.world.DestroyImmediate(&s.a->gameObject()); }, "none", "none"},
      {"a new one added to a live world",
       [](Cameras& s) {
         auto* d = s.world.CreateObject("D");
         d->tag = "MainCamera";
         d->AddComponent<render::Camera>();
       },
       "D", "D"},
  };
  Cameras s;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(s);
    render::Camera* searched = SearchedMain(s.world);
    EXPECT_EQ(render::Camera::Main(s.world), searched);
    EXPECT_EQ(s.MainName(), step.now);
    s.world.Step(1.0 / 60);
    EXPECT_EQ(render::Camera::Main(s.world), SearchedMain(s.world));
    EXPECT_EQ(s.MainName(), step.afterFrame);
  }
}

TEST(MainCameraTest, CamerasOfTemplatesAndOfParentsSwitchedOffDoNotCount) {
  engine::World w;
  auto* parent = w.CreateObject("Rig");
  auto* child = w.CreateObject("Child", parent);
  child->tag = "MainCamera";
  auto* inRig = child->AddComponent<render::Camera>();
  auto* templ = w.CreateObject("Template");
  templ->tag = "MainCamera";
  templ->isTemplate = true;
  templ->AddComponent<render::Camera>();
  auto* plain = w.CreateObject("Plain")->AddComponent<render::Camera>();
  EXPECT_EQ(render::Camera::Main(w), inRig);
  parent->SetActive(false);
  EXPECT_EQ(render::Camera::Main(w), plain) << "a camera under a parent switched off is not the main one";
  EXPECT_EQ(render::Camera::Main(w), SearchedMain(w));
  parent->SetActive(true);
  EXPECT_EQ(render::Camera::Main(w), inRig);
  w.Destroy(parent);
  EXPECT_EQ(render::Camera::Main(w), plain) << "a camera whose parent is marked for destruction goes at once";
  w.Step(1.0 / 60);
  EXPECT_EQ(render::Camera::Main(w), plain);
  EXPECT_EQ(render::Camera::Main(w), SearchedMain(w));
}
