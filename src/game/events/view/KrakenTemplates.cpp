/*
 * Registers the loot template and wraps the kraken's own factory, so that each kraken made through
 * it leaves with its visual parts already fitted. Install reads the tuning file once and keeps the
 * parts it needs in one shared Looks, which both factories hold and read each time they build an
 * object. The small readers at the top turn missing or mistyped members into fallbacks, so a
 * partly filled file still gives a usable look. ApplyClientScene is separate from this: it fills
 * the picture fields of a manager that is already in the scene and then attaches the poison
 * animation.
 */
#include "game/events/view/KrakenTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/events/KrakenEventManager.h"
#include "game/events/view/KrakenCreatureVisual.h"
#include "game/events/view/KrakenLootSparkle.h"
#include "game/events/view/KrakenPoisonFx.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/npc/view/NpcAnimatedSpriteController.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "util/Json.h"

namespace tdw::KrakenTemplates {
namespace {

constexpr int kBodyOrder = 5;
constexpr int kSparkleOrder = 8;

// Null stands for "no picture" throughout: an empty path gives it, and so does a world in batch
// mode, where objects are still built in full but nothing is loaded for them.
std::shared_ptr<render::Sprite> Picture(engine::World& world, const std::string& path) {
  if (path.empty() || world.isBatchMode()) return nullptr;
  return render::PixelSprite::LoadPicture(path);
}

std::string TextOf(const util::Json& obj, const char* member) {
  const util::Json* v = obj.is_object() ? util::FindMember(obj, member) : nullptr;
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

// Callers pass the field's present value as the fallback, so an absent or non-numeric member
// leaves the component's default in place.
float FloatOf(const util::Json& obj, const char* member, float fallback) {
  const util::Json* v = obj.is_object() ? util::FindMember(obj, member) : nullptr;
  return v && v->is_number() ? v->get<float>() : fallback;
}

// All or nothing: [1.5, -2] gives {1.5, -2}, while [1.5], [1, 2, 3] or ["1", 2] gives the whole
// fallback, never a mix of both.
engine::Vec2 PointOf(const util::Json& v, engine::Vec2 fallback) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return fallback;
  return {v[0].get<float>(), v[1].get<float>()};
}

// Entries that are not strings are skipped and the rest keep their order, so ["a", 3, "b"] yields
// "a", "b".
std::vector<std::string> TextsOf(const util::Json& obj, const char* member) {
  std::vector<std::string> out;
  const util::Json* v = obj.is_object() ? util::FindMember(obj, member) : nullptr;
  if (v && v->is_array())
    for (const auto& e : *v)
      if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

// The parts of the tuning file the looks read, kept with the world for the templates.
struct Looks {
  // The factories share ownership of this through a shared_ptr, because they run long after
  // Install has returned.
  std::string krakenPrefab, lootPrefab;
  util::Json creature, sparkle;
};

void DressKraken(engine::GameObject& g, const util::Json& c) {
  engine::World& world = g.world();
  // Makes dressing happen once per object. Without it a second pass, as when Install has wrapped
  // the factory twice, would add another body and lift the bar and the name again.
  if (g.GetComponent<KrakenCreatureVisual>()) return;
  // The rise component's body takes the hull's place; the hull's facing sets stay off.
  if (auto* hull = g.GetComponent<render::SpriteRenderer>()) hull->SetEnabled(false);
  if (auto* facings = g.GetComponent<NpcAnimatedSpriteController>()) facings->SetEnabled(false);
  auto* bodyObject = world.CreateObject("KrakenBody", &g);
  auto* body = bodyObject->AddComponent<render::SpriteRenderer>();
  body->sortingOrder = kBodyOrder;
  auto* v = g.AddComponent<KrakenCreatureVisual>();
  // The offsets below are read into the component before the body is placed, since the body's
  // starting position comes from poseOffset.
  v->body = body;
  v->framesPerSecond = FloatOf(c, "framesPerSecond", v->framesPerSecond);
  v->enterDistance = FloatOf(c, "enterDistance", v->enterDistance);
  v->exitDistance = FloatOf(c, "exitDistance", v->exitDistance);
  for (const auto& p : TextsOf(c, "rise"))
    if (auto s = Picture(world, p)) v->rise.push_back(std::move(s));
  for (const auto& p : TextsOf(c, "riseMirrored"))
    if (auto s = Picture(world, p)) v->riseMirrored.push_back(std::move(s));
  v->finalPose = Picture(world, TextOf(c, "finalPose"));
  v->finalPoseMirrored = Picture(world, TextOf(c, "finalPoseMirrored"));
  if (const util::Json* o = c.is_object() ? util::FindMember(c, "poseOffset") : nullptr)
    v->poseOffset = PointOf(*o, v->poseOffset);
  if (const util::Json* o = c.is_object() ? util::FindMember(c, "poseOffsetMirrored") : nullptr)
    v->poseOffsetMirrored = PointOf(*o, v->poseOffsetMirrored);
  // Until the player comes near, the creature shows its final pose.
  body->sprite = v->finalPose;
  // One factor for width and height; z stays 1. Without the member the body keeps its size.
  const float scale = FloatOf(c, "bodyScale", 1);
  bodyObject->transform().localScale = {scale, scale, 1};
  bodyObject->transform().localPosition = {v->poseOffset.x, v->poseOffset.y, 0};
  // The bar and the name float over the creature's head rather than across it.
  const float lift = FloatOf(c, "overheadLift", 0);
  // The lift is added to the position the template gave, so it must be applied just once to each
  // object. Only direct children with these two names move.
  for (engine::GameObject* child : g.children())
    if (child->name() == "HpBar" || child->name() == "NameLabel") child->transform().localPosition.y += lift;
}

engine::GameObject* MakeLoot(engine::World& world, const Looks& looks) {
  engine::GameObject* g = world.Instantiate(GlitterPickupOnline::kPrefabName);
  // Built on the ordinary pick-up, whose template must be registered by the time loot is made;
  // otherwise the result is null.
  if (!g) return nullptr;
  g->SetName(looks.lootPrefab);
  // The object must go by the id its own template is registered under, not by that of the pick-up
  // it was built from.
  if (auto* id = g->GetComponent<net::NetworkIdentity>()) id->SetPrefabId(looks.lootPrefab);
  auto* sparkle = g->AddComponent<KrakenLootSparkle>();
  sparkle->speed = FloatOf(looks.sparkle, "speed", sparkle->speed);
  // Loaded once and shared by all the sparkles of this object.
  const auto picture = Picture(world, TextOf(looks.sparkle, "picture"));
  const util::Json* points = looks.sparkle.is_object() ? util::FindMember(looks.sparkle, "points") : nullptr;
  const util::Json* scales = looks.sparkle.is_object() ? util::FindMember(looks.sparkle, "scales") : nullptr;
  if (points && points->is_array())
    for (size_t i = 0; i < points->size(); ++i) {
      auto* s = world.CreateObject("Sparkle", g);
      // A malformed point still makes a sparkle, at the centre, so that points and scales stay
      // paired by index.
      const engine::Vec2 at = PointOf((*points)[i], {0, 0});
      float scale = 1;
      // A short scales list is allowed: with three points and scales [0.5], the first sparkle gets
      // 0.5 and the other two keep 1.
      if (scales && scales->is_array() && i < scales->size() && (*scales)[i].is_number()) scale = (*scales)[i].get<float>();
      s->transform().localPosition = {at.x, at.y, 0};
      s->transform().localScale = {scale, scale, 1};
      auto* r = s->AddComponent<render::SpriteRenderer>();
      r->sprite = picture;
      r->sortingOrder = kSparkleOrder;
      sparkle->sparkles.emplace_back(r);
    }
  // Comes after the loop, when the list is complete and each sparkle has its final scale.
  sparkle->TakeBaseScales();
  return g;
}

}  // namespace

void Install(engine::World& world) {
  engine::World::Scope scope(world);
  const auto text = engine::Resources::LoadText(world, KrakenEventManager::kTuningFile);
  // A missing file is parsed as empty text, so it ends in the same error as a broken one.
  auto root = util::ParseJson(text.value_or(""));
  if (!root || !root->is_object()) {
    engine::Log::Error("[Kraken] {} okunamadı; Kraken görünümleri yok.", KrakenEventManager::kTuningFile);
    return;
  }
  auto looks = std::make_shared<Looks>();
  looks->krakenPrefab = TextOf(*root, "krakenPrefab");
  looks->lootPrefab = TextOf(*root, "lootPrefab");
  // If the part is absent, the value stays a JSON null, which the readers answer with their
  // fallbacks.
  if (const util::Json* c = util::FindMember(*root, "creature")) looks->creature = *c;
  if (const util::Json* s = util::FindMember(*root, "sparkle")) looks->sparkle = *s;
  if (!looks->lootPrefab.empty())
    world.RegisterPrefab(looks->lootPrefab, [looks](engine::World& w) { return MakeLoot(w, *looks); });
  // The kraken's kind has to be registered before this runs; if it is not found, nothing is
  // dressed.
  if (const engine::PrefabFactory* kind = looks->krakenPrefab.empty() ? nullptr : world.FindPrefab(looks->krakenPrefab)) {
    // The old factory is copied into the lambda because registering under the same name replaces
    // the entry that kind points to. The new factory calls that copy first and dresses what it
    // returns.
    world.RegisterPrefab(looks->krakenPrefab, [looks, make = *kind](engine::World& w) -> engine::GameObject* {
      engine::GameObject* g = make(w);
      if (g) DressKraken(*g, looks->creature);
      return g;
    });
  }
}

void ApplyClientScene(engine::World& world) {
  engine::World::Scope scope(world);
  KrakenEventManager* m = world.FindObjectOfType<KrakenEventManager>(true);
  if (!m) return;
  // Fills only empty icons, so a picture already set is kept and a repeated call loads nothing
  // twice.
  const auto load = [&world](std::shared_ptr<render::Sprite>& icon, const std::string& path) {
    if (!icon) icon = Picture(world, path);
  };
  load(m->queueIcon, m->queueIconPicture);
  load(m->insideIcon, m->insideIconPicture);
  load(m->tentacleIcon, m->tentacleIconPicture);
  load(m->deadIcon, m->deadIconPicture);
  load(m->poisonIcon, m->poisonIconPicture);
  if (m->poisonFrames.empty())
    for (const auto& p : m->poisonFramePictures)
      if (auto s = Picture(world, p)) m->poisonFrames.push_back(std::move(s));
  KrakenPoisonFx::AttachTo(*m);
}

}  // namespace tdw::KrakenTemplates
