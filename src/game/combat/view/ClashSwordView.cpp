/*
 * Draws the clash swords on the client from the state ClashSword last received. Each Update walks
 * the state's parallel lists: a sword without a holder goes to UpdateGroundSword, one with a
 * holder to UpdateAura, and whatever the state no longer covers is hidden or destroyed afterwards.
 * Ground sprites are kept by list index and auras by the holder's net id. Both take their size and
 * sorting from a ship's renderer, and their frames are loaded once in Awake.
 */
#include "game/combat/view/ClashSwordView.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/combat/ClashSword.h"
#include "game/combat/view/SpriteFrames.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/common/DedicatedServer.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {
namespace {

// One slot per world; the handle reads as null once the view is destroyed, which lets Ensure build
// a new one.
struct SwordViewSlot {
  engine::Handle<ClashSwordView> view;
};

}  // namespace

// Only looks the view up and may return null; Ensure is the call that creates it.
ClashSwordView* ClashSwordView::Instance() {
  auto* w = engine::World::Current();
  auto* slot = w ? w->FindService<SwordViewSlot>() : nullptr;
  return slot ? slot->view.Get() : nullptr;
}

ClashSwordView* ClashSwordView::Ensure() {
  auto* w = engine::World::Current();
  if (!w) return nullptr;
  auto& slot = w->Service<SwordViewSlot>();
  if (auto* v = slot.view.Get()) return v;
  engine::GameObject* g = w->CreateObject("ClashSwordView");
  w->DontDestroyOnLoad(g);
  slot.view = g->AddComponent<ClashSwordView>();
  return slot.view.Get();
}

std::vector<std::shared_ptr<render::Sprite>> ClashSwordView::LoadFrames(std::string_view path) {
  std::vector<std::shared_ptr<render::Sprite>> out;
  auto* w = engine::World::Current();
  if (!w) return out;
  const auto folder = engine::Resources::Resolve(*w, path);
  if (!folder) return out;
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code overload, a folder that cannot be opened gives an empty range instead of
  // throwing.
  for (const auto& e : std::filesystem::directory_iterator(*folder, ec)) {
    const auto ext = e.path().extension().string();
    if (e.is_regular_file(ec) && (ext == ".png" || ext == ".jpg")) names.push_back(e.path().filename().string());
  }
  // Directory order is unspecified, so the names are sorted to fix the animation order. The
  // comparison is by character: "10.png" comes before "2.png", so numbered frames need leading
  // zeros.
  std::sort(names.begin(), names.end());  // ordinal, by character code
  for (const std::string& name : names)
    if (auto s = CombatPicture(std::string(path) + "/" + name)) out.push_back(std::move(s));
  return out;
}

// The result points into the given vector and is valid only while that vector is unchanged; it is
// null just for an empty list.
const std::shared_ptr<render::Sprite>* ClashSwordView::Frame(const std::vector<std::shared_ptr<render::Sprite>>& frames,
                                                             float fps, double time) {
  if (frames.empty()) return nullptr;
  const auto step = static_cast<int64_t>(std::floor(time * static_cast<double>(fps)));
  const auto n = static_cast<int64_t>(frames.size());
  // The second modulo keeps the index in range for negative steps: step -1 with 4 frames gives -1,
  // then 3.
  return &frames[static_cast<size_t>(((step % n) + n) % n)];
}

float ClashSwordView::MatchShipScale(const render::Sprite* sprite, const render::SpriteRenderer* ship) {
  if (!sprite || !ship || !ship->sprite) return 1.2f;
  // Gives the sprite's pixels the same world size as the ship's. A sprite at 100 pixels per unit
  // beside a ship at 50 with scale 1 gets 2.0. The absolute value keeps a mirrored ship from
  // flipping the sprite.
  return sprite->pixelsPerUnit() / ship->sprite->pixelsPerUnit() * std::abs(ship->transform().lossyScale().y);
}

render::SpriteRenderer* ClashSwordView::ShipRenderer(engine::GameObject* object) {
  if (!object) return nullptr;
  if (auto* ctrl = object->GetComponent<ShipSpriteController>())
    if (auto* r = ctrl->shipSpriteRenderer.Get()) return r;
  return object->GetComponentInChildren<render::SpriteRenderer>(true);
}

const ClashSwordView::Aura* ClashSwordView::AuraOf(uint32_t holder) const {
  auto it = auras_.find(holder);
  return it == auras_.end() ? nullptr : &it->second;
}

void ClashSwordView::Awake() {
  swordFrames = LoadFrames(SwordPath);
  effectFrames = LoadFrames(EffectPath);
}

void ClashSwordView::Update() {
  if (DedicatedServer::ActiveIn(world())) return;
  const ClashSwordStateMsg& state = ClashSword::ClientState();
  auto* id = net::NetworkClient::For(world()).localPlayer();
  engine::GameObject* me = id ? &id->gameObject() : nullptr;
  // An inactive state counts as zero swords, so the passes below hide every ground sprite and
  // destroy every aura.
  const size_t n = state.active && state.maps ? state.maps->size() : 0;
  if (n > 0 && !warnedMissing && (swordFrames.empty() || effectFrames.empty())) {
    engine::Log::Warning(
        "[ClashSword] Görsel eksik: kılıç ve aura resimlerini \"{}\" ve \"{}\" kaynak yollarının altına koyun.",
        SwordPath, EffectPath);
    warnedMissing = true;
  }
  liveHolders_.clear();
  for (size_t i = 0; i < n; ++i) {
    // The maps list sets the count; the other lists may be absent or shorter, and a missing entry
    // reads as zero.
    const uint32_t h = state.holderNetIds && i < state.holderNetIds->size() ? (*state.holderNetIds)[i] : 0;
    const int map = (*state.maps)[i];
    const int layer = state.layers && i < state.layers->size() ? (*state.layers)[i] : 0;
    const engine::Vec3 pos = state.positions && i < state.positions->size() ? (*state.positions)[i] : engine::Vec3{};
    // Called for held swords too, with lying false, so the ground sprite disappears once somebody
    // picks the sword up. Map 0 shows neither a ground sword nor an aura.
    UpdateGroundSword(i, map != 0 && h == 0, map, layer, pos, me);
    if (h != 0 && map != 0) {
      liveHolders_.insert(h);
      UpdateAura(h, me);
    }
  }
  // Surplus ground sprites are only hidden, ready for reuse when the list grows again.
  for (size_t i = n; i < grounds_.size(); ++i)
    if (auto* g = grounds_[i].Get()) g->gameObject().SetActive(false);
  // Stale holders are collected first because DestroyAura erases from auras_, which would
  // invalidate the loop over it.
  staleHolders_.clear();
  for (const auto& [h, aura] : auras_)
    if (!liveHolders_.contains(h)) staleHolders_.push_back(h);
  for (uint32_t h : staleHolders_) DestroyAura(h);
}

void ClashSwordView::UpdateGroundSword(size_t index, bool lying, int map, int layer, engine::Vec3 pos,
                                       engine::GameObject* me) {
  if (grounds_.size() <= index) grounds_.resize(index + 1);
  auto* loc = me ? me->GetComponent<MapLocationOnline>() : nullptr;
  // The sword shows only to a local player on its map and layer. The check for frames also
  // guarantees that the Frame result dereferenced below is not null.
  const bool show = lying && loc && loc->mapNumber.Value() == map && loc->mapLayer.Value() == layer && !swordFrames.empty();
  render::SpriteRenderer* r = grounds_[index].Get();
  if (!show) {
    if (r) r->gameObject().SetActive(false);
    return;
  }
  if (!r) {
    engine::GameObject* g = world().CreateObject("ClashSwordGround_" + std::to_string(index + 1));
    world().DontDestroyOnLoad(g);
    r = g->AddComponent<render::SpriteRenderer>();
    grounds_[index] = r;
  }
  r->gameObject().SetActive(true);
  r->sprite = *Frame(swordFrames, SwordFps, world().time().time);
  r->transform().SetPosition(pos);
  render::SpriteRenderer* ship = ShipRenderer(me);
  const float s = MatchShipScale(r->sprite.get(), ship) * SwordScale;
  r->transform().localScale = {s, s, s};
  if (ship) {
    r->sortingLayer = ship->sortingLayer;
    r->sortingOrder = ship->sortingOrder - 1;
  }
}

void ClashSwordView::UpdateAura(uint32_t h, engine::GameObject* me) {
  auto* id = net::NetworkClient::For(world()).FindSpawned(h);
  if (!id || effectFrames.empty()) {
    DestroyAura(h);
    return;
  }
  engine::GameObject* holder = &id->gameObject();
  auto it = auras_.find(h);
  // An aura whose object has been destroyed is rebuilt, and insert_or_assign replaces the dead
  // entry under the same holder.
  if (it == auras_.end() || !it->second.go.Get()) {
    engine::GameObject* g = world().CreateObject("ClashSwordAura", holder);
    Aura a;
    a.go = g;
    a.renderer = g->AddComponent<render::SpriteRenderer>();
    a.ship = ShipRenderer(holder);
    it = auras_.insert_or_assign(h, a).first;
  }
  Aura& a = it->second;
  render::SpriteRenderer* r = a.renderer.Get();
  if (!r) return;
  auto* stats = holder->GetComponent<PlayerStatsOnline>();
  auto* items = holder->GetComponent<PlayerItemInventoryOnline>();
  // A dead holder shows no aura. An invisible one loses it for other players but still sees it on
  // their own ship.
  if ((stats && stats->isDead) || (holder != me && items && items->invisibleActive)) {
    r->SetEnabled(false);
    return;
  }
  render::SpriteRenderer* ship = a.ship.Get();
  if (ship) {
    // The aura follows the ship renderer's visibility, so it never shows around a hidden ship.
    r->SetEnabled(ship->enabled());
    if (!ship->enabled()) return;
  } else {
    r->SetEnabled(true);
  }
  r->sprite = *Frame(effectFrames, EffectFps, world().time().time);
  if (!ship) return;
  r->sortingLayer = ship->sortingLayer;
  r->sortingOrder = ship->sortingOrder - 4;
  const float s = MatchShipScale(r->sprite.get(), ship) * EffectScale;
  const engine::Vec3 hs = holder->transform().lossyScale();
  // The aura hangs under the holder, so dividing by the holder's scale cancels it: a wanted 1.2
  // under a holder scaled 2 becomes 0.6 locally. The lower bound avoids dividing by zero.
  r->transform().localScale = {s / std::max(std::abs(hs.x), 0.0001f), s / std::max(std::abs(hs.y), 0.0001f), 1};
  engine::Vec3 c[4];
  ship->WorldCorners(c);
  // The midpoint of two opposite corners centres the aura on the drawn ship picture rather than on
  // the holder's origin: (0, 0) and (4, 2) give (2, 1). The aura keeps its own z.
  r->transform().SetPosition({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, r->transform().position().z});
}

// Does nothing for a holder without an aura, so UpdateAura can call it freely. The entry is erased
// even when its object is already gone.
void ClashSwordView::DestroyAura(uint32_t h) {
  auto it = auras_.find(h);
  if (it == auras_.end()) return;
  if (auto* g = it->second.go.Get()) world().Destroy(g);
  auras_.erase(it);
}

}  // namespace tdw
