/*
 * Finds the visual centre of a ship's picture and moves the ship's ring children onto it. A lookup
 * first tries a per-world cache keyed by the sprite's address, then the text-keyed table, which is
 * loaded at most once. The component collects its body renderer and rings in Awake and checks in
 * LateUpdate whether the picture, position or scale changed before it computes again. WorldCenter
 * turns the last centre found into world space for other effects.
 */
#include "game/npc/view/NpcRingCenterer.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "util/Rounding.h"

namespace tdw {
namespace {

// One per world. In bySprite an empty optional records that a picture has no entry, so a miss is
// remembered as well as a hit.
struct RingCenterTable {
  bool loaded = false;
  std::map<std::string, engine::Vec2, std::less<>> map;
  std::map<const render::Sprite*, std::pair<std::weak_ptr<const render::Sprite>, std::optional<engine::Vec2>>> bySprite;
};

float SqrDistance(engine::Vec3 a, engine::Vec3 b) {
  const engine::Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// --- table ---

std::string NpcRingCenterData::Key(std::string_view name, float width, float height) {
  // The name "ships/frigate.png" at 128 by 64.5 gives "frigate|128|64", since a half rounds to the
  // even neighbour. The table's keys must be built the same way.
  const std::string stem = std::filesystem::path(std::string(name)).stem().string();
  return stem + "|" + std::to_string(static_cast<long long>(util::RoundHalfEven(width))) + "|" +
         std::to_string(static_cast<long long>(util::RoundHalfEven(height)));
}

std::string NpcRingCenterData::Key(const render::Sprite& sprite) {
  return Key(sprite.name, sprite.rect().width, sprite.rect().height);
}

std::map<std::string, engine::Vec2, std::less<>> NpcRingCenterData::Parse(std::string_view text) {
  std::map<std::string, engine::Vec2, std::less<>> out;
  // With exceptions turned off, malformed text comes back as a discarded value and yields an empty
  // table.
  const auto root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return out;
  const auto items = root.find("items");
  if (items == root.end() || !items->is_array()) return out;
  for (const auto& item : *items) {
    if (!item.is_object()) continue;
    const auto k = item.find("k");
    if (k == item.end() || !k->is_string() || k->get<std::string>().empty()) continue;
    // A missing or non-numeric coordinate counts as 0; the row is still kept.
    const auto num = [&](const char* field) {
      const auto f = item.find(field);
      return f != item.end() && f->is_number() ? f->get<float>() : 0.0f;
    };
    out[k->get<std::string>()] = {num("x"), num("y")};
  }
  return out;
}

void NpcRingCenterData::Install(engine::World& world, std::map<std::string, engine::Vec2, std::less<>> table) {
  auto& t = world.Service<RingCenterTable>();
  // Marked as loaded so that a later lookup does not replace this table with the resource. The
  // cache is emptied because its answers came from the previous table.
  t.loaded = true;
  t.map = std::move(table);
  t.bySprite.clear();
}

bool NpcRingCenterData::TryGet(engine::World& world, const std::shared_ptr<render::Sprite>& sprite, engine::Vec2& centre) {
  centre = {0, 0};
  if (!sprite) return false;
  auto& table = world.Service<RingCenterTable>();
  auto it = table.bySprite.find(sprite.get());
  if (it == table.bySprite.end() || it->second.first.expired()) {
    if (!table.loaded) {
      // Set before the read, so a missing resource is not tried again at every new picture.
      table.loaded = true;
      if (auto text = engine::Resources::LoadText(world, kResource)) table.map = Parse(*text);
    }
    std::optional<engine::Vec2> found;
    if (auto m = table.map.find(Key(*sprite)); m != table.map.end()) found = m->second;
    // The cache is keyed by the picture; a weak reference tells a reused address from it.
    std::weak_ptr<const render::Sprite> ref = sprite;
    // Must overwrite: an expired entry may still sit under this address, and a plain insert would
    // keep its old answer.
    it = table.bySprite.insert_or_assign(sprite.get(), std::make_pair(ref, found)).first;
  }
  if (!it->second.second) return false;
  centre = *it->second.second;
  return true;
}

// --- centerer ---

NpcRingCenterer* NpcRingCenterer::Ensure(engine::GameObject* object) {
  if (!object || DedicatedServer::ActiveIn(object->world())) return nullptr;
  if (auto* c = object->GetComponent<NpcRingCenterer>()) return c;
  return object->AddComponent<NpcRingCenterer>();
}

void NpcRingCenterer::Awake() {
  render::SpriteRenderer* body = GetComponent<render::SpriteRenderer>();
  bodyOnSelf_ = body != nullptr;
  if (!body)
    if (engine::GameObject* child = gameObject().FindChild("Body")) body = child->GetComponent<render::SpriteRenderer>();
  body_ = body;
  // The rings are looked up only here, so they must exist before Awake runs. Each ring's own z is
  // kept, so centring changes x and y alone.
  for (size_t i = 0; i < RingNames.size(); ++i) {
    engine::GameObject* ring = gameObject().FindChild(RingNames[i]);
    rings_[i] = ring;
    ringZ_[i] = ring ? ring->transform().localPosition.z : 0;
  }
}

void NpcRingCenterer::LateUpdate() {
  render::SpriteRenderer* body = body_.Get();
  if (!body) return;
  const engine::Transform& bt = body->transform();
  // The limit is on squared distance, so moves or scale changes under about 0.00001 units count as
  // none.
  if (computed_ && body->sprite == lastSprite_ && SqrDistance(bt.localPosition, lastBodyPos_) < 9.9999994e-11f &&
      SqrDistance(bt.localScale, lastBodyScale_) < 9.9999994e-11f)
    return;
  computed_ = true;
  lastSprite_ = body->sprite;
  lastBodyPos_ = bt.localPosition;
  lastBodyScale_ = bt.localScale;
  engine::Vec2 c;
  // The new state is already recorded above, so a picture without an entry is not looked up again
  // each frame; rings and centre stay where they were.
  if (!NpcRingCenterData::TryGet(world(), body->sprite, c)) return;
  const float cx = body->flipX ? -c.x : c.x;
  // A centre on the object's own renderer is already in its local space. For a Body child at (1,
  // 2) with scale 2, a centre of (0.5, 0.25) becomes (2, 2.5).
  const engine::Vec3 local = bodyOnSelf_ ? engine::Vec3{cx, c.y, 0}
                                         : engine::Vec3{lastBodyPos_.x + lastBodyScale_.x * cx,
                                                        lastBodyPos_.y + lastBodyScale_.y * c.y, lastBodyPos_.z};
  for (size_t i = 0; i < rings_.size(); ++i)
    if (engine::GameObject* ring = rings_[i].Get()) ring->transform().localPosition = {local.x, local.y, ringZ_[i]};
  centerLocal_ = local;
  hasCenter_ = true;
}

engine::Vec3 NpcRingCenterer::WorldCenter() const {
  return hasCenter_ ? transform().TransformPoint(centerLocal_) : transform().position();
}

}  // namespace tdw
